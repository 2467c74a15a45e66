#!/usr/bin/python3
"""pathtest-studio over HTTP on loopback: every route, malformed and
oversized requests, the page's files and nothing else, the limits, and many
clients at once."""

import argparse
import concurrent.futures
import http.client
import json
import os
import re
import socket
import struct
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

from studio_server import StudioServer

ARGS = None
TIMEOUT = 30  # seconds for any one request

EFFECTS = ["SlantUp", "SlantDown", "CascadeUp", "CascadeDown", "ChevronUp", "ChevronDown", "TriangleUp",
           "TriangleDown", "Stop", "FadeUp", "FadeDown", "FadeRight", "FadeLeft"]
TYPICAL = "300 110;0 0 0;1.5;(0.9 0.25 0.17;0.96 0.77 0;0.18 0.36 0.83;)h;ChevronUp;0.6 0.5"


def png_size(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n", data[:16]
    return struct.unpack(">II", data[16:24])


class Client:
    def __init__(self, port):
        self.connection = http.client.HTTPConnection("127.0.0.1", port, timeout=TIMEOUT)

    def ask(self, method, path, body=None, headers=None):
        if isinstance(body, (dict, list)):
            body = json.dumps(body)
        if headers is None:
            headers = {"Content-Type": "application/json"} if body is not None else {}
        for attempt in (1, 2):
            try:
                self.connection.request(method, path, body=body, headers=headers)
                response = self.connection.getresponse()
                answer = response.status, response.getheader("Content-Type", ""), response.read()
                if response.will_close:
                    self.connection.close()
                return answer
            except (http.client.HTTPException, ConnectionError):
                # The server closes a connection whose request it refused
                # unread; the next request opens a new one.
                self.connection.close()
                if attempt == 2:
                    raise

    def render(self, body):
        return self.ask("POST", "/api/render", body)


def raw_get(port, target):
    """The status of a request line sent as it stands, unnormalised."""
    with socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT) as s:
        s.sendall(f"GET {target} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nConnection: close\r\n\r\n".encode())
        answer = b""
        while len(answer) < 1 << 20:
            chunk = s.recv(65536)
            if not chunk:
                break
            answer += chunk
    head, _, body = answer.partition(b"\r\n\r\n")
    return int(head.split()[1]), body


def exchange(port, raw, seconds=4):
    """Everything the server sends for raw bytes sent as they stand, and
    whether it closed the connection within the seconds given."""
    with socket.create_connection(("127.0.0.1", port), timeout=seconds) as s:
        s.sendall(raw)
        answer = b""
        try:
            while chunk := s.recv(65536):
                answer += chunk
        except socket.timeout:
            return answer, False
    return answer, True


class StudioServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The server runs in an empty directory, which must stay empty.
        cls.cwd = tempfile.mkdtemp(prefix="studio-cwd-")
        here = os.getcwd()
        os.chdir(cls.cwd)
        try:
            cls.server = StudioServer(ARGS.studio)
        finally:
            os.chdir(here)
        cls.client = Client(cls.server.port)

    @classmethod
    def tearDownClass(cls):
        status = cls.server.stop()
        assert os.listdir(cls.cwd) == [], f"the server wrote {os.listdir(cls.cwd)}"
        os.rmdir(cls.cwd)
        assert status == 0, f"the server stopped with status {status}"

    def assert_json_error(self, status, kind, body, expected_status, what):
        self.assertEqual(status, expected_status, f"{what}: {body[:200]!r}")
        self.assertEqual(kind, "application/json", what)
        self.assertTrue(json.loads(body)["error"], what)

    def test_effects_list_the_thirteen_and_the_plain_one_with_their_parameters(self):
        status, kind, body = self.client.ask("GET", "/api/effects")
        self.assertEqual((status, kind), (200, "application/json"))
        effects = json.loads(body)
        self.assertEqual([e["name"] for e in effects], [""] + EFFECTS)
        counts = {"": 0, "Stop": 2, **{n: 1 for n in EFFECTS if "Slant" in n or "Fade" in n}}
        for effect in effects:
            params = effect["parameters"]
            self.assertEqual(len(params), counts.get(effect["name"], 2), effect["name"])
            for p in params:
                self.assertTrue(p["meaning"] and p["name"], effect)
                self.assertLessEqual(p["min"], p["default"], effect)
                self.assertLessEqual(p["default"], p["max"], effect)
            # The defaults make a string the command draws.
            values = " ".join(str(p["default"]) for p in params)
            status, _, picture = self.client.render({"params": f"200 80;;(1 0 0;);{effect['name']};{values}"})
            self.assertEqual(status, 200, f"{effect['name']} {values}: {picture[:200]!r}")

    def test_fonts_are_the_installed_families(self):
        status, kind, body = self.client.ask("GET", "/api/fonts")
        self.assertEqual((status, kind), (200, "application/json"))
        families = json.loads(body)
        self.assertIn("DejaVu Sans", families)
        self.assertEqual(families, sorted(families))

    def test_render_answers_each_format_with_its_content_type(self):
        for format, kind, magic in [("png", "image/png", b"\x89PNG"), ("svg", "image/svg+xml", b"<?xml"),
                                    ("pdf", "application/pdf", b"%PDF-")]:
            status, got, body = self.client.render({"params": TYPICAL, "format": format, "page": [340, 150]})
            self.assertEqual((status, got), (200, kind), format)
            self.assertTrue(body.startswith(magic), f"{format}: {body[:20]!r}")

    def test_render_fields_take_the_previews_defaults_and_are_used(self):
        status, _, plain = self.client.render({"params": TYPICAL})
        self.assertEqual(status, 200)
        _, _, sized = self.client.render({"params": TYPICAL, "page": [123, 77]})
        self.assertEqual(png_size(sized), (123, 77))
        defaults = {"text": "Envelope", "font": "Sans Bold 72", "background": "white", "flatness": 0.25,
                    "format": "png", "align": "left", "scale": 1}
        self.assertEqual(self.client.render({"params": TYPICAL, **defaults})[2], plain)
        for field, value in [("text", "Other"), ("font", "Serif 72"), ("background", "#336699"),
                             ("background", "#369"), ("subdivide", 3), ("subdivide", 0), ("flatness", 2),
                             ("page", [400, 240])]:
            _, _, changed = self.client.render({"params": TYPICAL, field: value})
            self.assertNotEqual(changed, plain, f"{field} {value!r} made no difference")

    def test_an_svg_file_is_bent_in_place_of_the_text_each_shape_in_its_own_paint(self):
        logo = ("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 120 60'>"
                "<rect id='badge' y='10' width='60' height='40' rx='8' fill='#ff0000'/>"
                "<circle id='dot' cx='85' cy='30' r='15' style='fill:#0000ff'/><text id='word' y='50'>x</text></svg>")
        status, kind, body = self.client.render(
            {"params": "300 110;;();SlantUp;0.5", "svg": logo, "format": "svg", "page": [340, 150]})
        self.assertEqual((status, kind), (200, "image/svg+xml"), body[:300])
        self.assertEqual(re.findall(rb'<path id="(\w+)"[^>]* fill="(#\w+)"', body),
                         [(b"badge", b"#ff0000"), (b"dot", b"#0000ff"), (b"word", b"#000000")])
        # With the string's colours the command paints it all, the text's outlines too.
        connection = http.client.HTTPConnection("127.0.0.1", self.server.port, timeout=TIMEOUT)
        connection.request("POST", "/api/render", json.dumps(
            {"params": "300 110;;(0 1 0;);SlantUp;0.5", "svg": logo, "page": [340, 150]}),
            {"Content-Type": "application/json"})
        response = connection.getresponse()
        self.assertEqual(response.status, 200)
        self.assertNotIn("text", response.getheader("X-Pathtest-Warning", ""))
        self.assertEqual(png_size(response.read()), (340, 150))
        connection.close()
        for svg, reason in [("<svg xmlns='http://www.w3.org/2000/svg'>\n<rect\n", "line 3, column 1: not well-formed"),
                            ("<!DOCTYPE svg [<!ENTITY a 'b'>]><svg>&a;</svg>", "line 1, column 15: the document type"),
                            ("<html/>", "no SVG document")]:
            status, kind, body = self.client.render({"params": "300 110;;();SlantUp;0.5", "svg": svg})
            self.assertEqual((status, kind), (422, "application/json"), svg)
            self.assertTrue(json.loads(body)["svg"].startswith(reason), body)
        status, _, body = self.client.render({"params": "300 110;;(;SlantUp;0.5", "svg": logo})
        self.assertEqual((status, json.loads(body)["item"]), (422, 5), "a rejected string is diagnosed as with text")

    def test_an_svg_picture_is_in_points_and_names_its_text_and_string(self):
        """Both writers, cairo's for text and the artwork's own, read by a
        conforming XML parser, which folds a raw line break in an attribute."""
        from xml.etree import ElementTree
        ns = {"svg": "http://www.w3.org/2000/svg", "pathtest": "urn:pathtest:design"}
        logo = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 120 60'><rect width='60' height='40'/></svg>"
        # XML holds no control character but a tab, a line feed and a carriage return.
        text = 'Summer\nsale & "more" <3\t\x01'
        shown = text.replace("\x01", "\ufffd")
        params = "300 110;;();SlantUp;0.5"
        # The string as the command ran it: the artwork's proportions set its box's height.
        for body, name, ran, record in [
                ({"text": text, "font": "Serif Italic 40", "align": "center", "background": "#336699",
                  "subdivide": 3}, shown, params,
                 {"text": shown, "font": "Serif Italic 40", "align": "center", "background": "#336699",
                  "subdivide": "3"}),
                ({"svg": logo, "keepAspect": True, "page": [350, 260.5]}, "bent artwork", "300 200;;();SlantUp;0.5",
                 {"keep-aspect": "true", "page": "350 260.5", "background": "white", "flatness": "0.25"})]:
            status, _, picture = self.client.render({"params": params, "format": "svg", **body})
            self.assertEqual(status, 200, picture[:300])
            root = ElementTree.fromstring(picture)
            width, height = root.get("width"), root.get("height")
            self.assertTrue(width.endswith("pt") and height.endswith("pt"), (width, height))
            self.assertEqual(root.get("viewBox"), f"0 0 {width[:-2]} {height[:-2]}")
            self.assertEqual((root.get("role"), root.get("aria-label")), ("img", name))
            self.assertEqual(root.find("svg:title", ns).text, name)
            self.assertEqual(root.find("svg:desc", ns).text, ran)
            design = root.find("svg:metadata/pathtest:design", ns)
            self.assertEqual(dict(design.attrib), {"params": ran, **record})

    def test_without_a_page_the_page_fits_the_drawing_and_a_scale_multiplies_the_png(self):
        box = "300 110;;(1 0 0;);ChevronUp;0.6 0.5"
        for body, size in [({}, (340, 150)), ({"scale": 3}, (1020, 450)), ({"scale": 1.5}, (510, 225)),
                           # The plain effect keeps the text's size, two lines of it past the box.
                           ({"text": "Two\nlines", "font": "Sans 100"}, None)]:
            params = "10 10;;(1 0 0;);;" if "text" in body else box
            status, _, picture = self.client.render({"params": params, **body})
            self.assertEqual(status, 200, body)
            if size:
                self.assertEqual(png_size(picture), size, body)
            else:
                width, height = png_size(picture)
                self.assertGreater(height, 2 * 100, "two lines of a font 100 units tall, and the margins")
        # A vector picture keeps its units whatever the scale.
        svg = [self.client.render({"params": box, "format": "svg", **scale})[2] for scale in ({}, {"scale": 3})]
        # (cairo numbers its ids afresh in every file)
        self.assertEqual(*(re.sub(rb"\d{4,}", b"N", picture) for picture in svg))
        self.assertIn(b'width="340"', svg[0])

    def test_a_box_past_the_page_limit_is_refused_for_the_box(self):
        for body, words in [({"params": "5000 100;;(1 0 0;);SlantUp;.5"},
                             "the box 5000 by 100 needs a page of 5040 by 140 units with its margin, past the page limit"),
                            ({"params": "2000 1000;;(1 0 0;);SlantUp;.5", "scale": 2},
                             "a PNG of 4080 by 2080 pixels, past the page limit"),
                            ({"params": TYPICAL, "page": [2000, 2000], "scale": 1.5},
                             "the page 2000 by 2000 at a scale of 1.5 makes a PNG of 3000 by 3000 pixels")]:
            status, kind, answer = self.client.render(body)
            self.assert_json_error(status, kind, answer, 413, words)
            self.assertIn(words, json.loads(answer)["error"])
        # The lines of a text stand as asked, under the widest.
        lines = {"params": "10 10;;(1 0 0;);;", "text": "Wide line\nI", "font": "Sans 40"}
        pictures = {align: self.client.render({**lines, "align": align})[2] for align in ("left", "center", "right")}
        self.assertEqual(len(set(pictures.values())), 3, "the alignment made no difference")
        self.assertEqual(len({png_size(p) for p in pictures.values()}), 1, "the alignment changed the page")
        self.assert_json_error(*self.client.render({"params": TYPICAL, "scale": 0}), 400, "a scale of 0")
        self.assert_json_error(*self.client.render({"params": TYPICAL, "align": "middle"}), 400, "an unknown side")

    def test_warnings_say_what_the_preview_says(self):
        for body, words in [({"params": TYPICAL, "font": "NoSuchFamilyAtAll Bold 40"},
                             "the font family 'NoSuchFamilyAtAll' is not installed"),
                            ({"params": "400 80;;(1 0 0;);SlantUp;.5", "page": [300, 100]},
                             "the drawing reaches past the page, 120 units past the right edge"),
                            # A segment is split into so many pieces at most, as in the preview.
                            ({"params": TYPICAL, "text": "l", "subdivide": 0.01},
                             "subdividing: a segment needed more than 4096 pieces")]:
            self.client.connection.request("POST", "/api/render", json.dumps(body),
                                           {"Content-Type": "application/json"})
            response = self.client.connection.getresponse()
            response.read()
            self.assertEqual(response.status, 200, body)
            self.assertIn(words, urllib.parse.unquote(response.getheader("X-Pathtest-Warning", "")), body)

    def test_warnings_past_their_bound_are_counted_and_no_header_passes_8_kb(self):
        # As many references outside the file as an upload holds, each its own warning.
        svg = ("<svg xmlns='http://www.w3.org/2000/svg' xmlns:x='http://www.w3.org/1999/xlink'>"
               "<rect width='9' height='9'/>" + "".join(f"<use x:href='{i}'/>" for i in range(25000)) + "</svg>")
        body = {"params": "300 110;;(1 0 0;);SlantUp;0.5", "svg": svg}
        self.client.connection.request("POST", "/api/render", json.dumps(body), {"Content-Type": "application/json"})
        response = self.client.connection.getresponse()
        response.read()
        self.assertEqual(response.status, 200)
        self.assertLessEqual(max(len(f"{k}: {v}") for k, v in response.getheaders()), 8192)
        warning = urllib.parse.unquote(response.getheader("X-Pathtest-Warning"))
        more = re.search(r"; \u2026 and ([\d,]+) more$", warning)
        self.assertTrue(more, warning[-200:])
        shown = re.findall(r"references outside the document \(files and URLs, the first '(\d+)'\)", warning)
        self.assertEqual(shown, [str(i) for i in range(len(shown))], "the first warnings, in their order")
        self.assertEqual(len(shown) + int(more.group(1).replace(",", "")), 25000, warning[-200:])

    def test_rejected_strings_get_the_diagnosis(self):
        for params, item in [("100;;();", 1), ("100 50;(1 0 0;);Stop;0.5", None), ("100 50;;(1 0 0;0 0 1;)", None),
("1e309 50;;();", 1), ("100 50;;()H;", 7),
                             ("100 50;;();ChevronUp;0.5", 9), ("", None)]:
            status, kind, body = self.client.render({"params": params})
            self.assertEqual((status, kind), (422, "application/json"), f"{params!r}: {body[:200]!r}")
            answer = json.loads(body)
            self.assertEqual(answer["result"], -120, params)
            self.assertTrue(answer["message"], params)
            self.assertIn("expected", answer, params)
            self.assertLessEqual(answer["at"], len(params.encode()), params)
            if item is not None:
                self.assertEqual(answer["item"], item, f"{params!r}: {answer}")

    def test_a_string_that_reads_but_asks_for_an_overflowing_shape_is_said_to_overflow(self):
        status, kind, body = self.client.render({"params": "100 50;;(1 0 0;);SlantUp;1e308"})
        self.assertEqual((status, kind), (422, "application/json"), body[:200])
        answer = json.loads(body)
        self.assertEqual(answer["result"], -120)
        self.assertNotIn("item", answer, "no item of the string is at fault")
        self.assertIn("cannot be represented", answer["message"])

    def test_a_name_that_is_no_effect_is_drawn_plain_with_a_warning_header(self):
        for name in ["slantup", "Slant\r\nSet-Cookie: x=1", "Ärger 100%"]:
            self.client.connection.request("POST", "/api/render", json.dumps({"params": f"200 80;;(1 0 0;);{name};.5"}),
                                           {"Content-Type": "application/json"})
            response = self.client.connection.getresponse()
            response.read()
            self.assertEqual(response.status, 200, name)
            self.assertIsNone(response.getheader("Set-Cookie"), name)
            warnings = response.headers.get_all("X-Pathtest-Warning")
            self.assertEqual(len(warnings), 1, name)
            self.assertTrue(all(" " < c < "\x7f" for c in warnings[0]), warnings[0])
            # The warning shows a line break in the name as a blank.
            shown = name.replace("\r", " ").replace("\n", " ")
            self.assertIn(f"'{shown}' is not an effect name", urllib.parse.unquote(warnings[0]))
        self.client.connection.request("POST", "/api/render", json.dumps({"params": TYPICAL}),
                                       {"Content-Type": "application/json"})
        response = self.client.connection.getresponse()
        response.read()
        self.assertIsNone(response.getheader("X-Pathtest-Warning"), "a warning for an effect name that is one")

    def render_with_headers(self, body, header="X-Pathtest-Warning"):
        """The status, the cache's word, the picture and the named header."""
        self.client.connection.request("POST", "/api/render", json.dumps(body), {"Content-Type": "application/json"})
        response = self.client.connection.getresponse()
        picture = response.read()
        return response.status, response.getheader("X-Pathtest-Cache"), picture, response.getheader(header)

    def test_characters_that_no_font_draws_are_warned_of_beside_a_wrong_effect_name(self):
        for text, params, notes in [
                ("A\U0010FFFDB", TYPICAL, ["1 character of the text has no glyph"]),
                ("\U0010FFFD\nline \U0010FFFC", "200 80;;(1 0 0;);slantup;.5",
                 ["'slantup' is not an effect name", "2 characters of the text have no glyph"]),
                ("Caf\u00e9 \u039a\u03b1\u03bb\u03b7 \u4f60\u597d", TYPICAL, [])]:
            status, _, _, warning = self.render_with_headers({"params": params, "text": text}, "X-Pathtest-Warning")
            self.assertEqual(status, 200, text)
            warning = urllib.parse.unquote(warning or "")
            self.assertEqual(bool(notes), bool(warning), warning)
            for note in notes:
                self.assertIn(note, warning)


    def test_a_picture_asked_for_again_comes_from_the_cache_unchanged(self):
        body = {"params": "120 40;;(0.3 0.5 0.7;0.9 0.2 0.1;)h;SlantUp;0.37", "text": "cache me", "page": [160, 80]}
        status, cache, first, _ = self.render_with_headers(body)
        self.assertEqual((status, cache), (200, "miss"))
        status, cache, again, _ = self.render_with_headers(body)
        self.assertEqual((status, cache), (200, "hit"))
        self.assertEqual(again, first)
        # Any other field is another picture.
        status, cache, other, _ = self.render_with_headers({**body, "format": "svg"})
        self.assertEqual((status, cache), (200, "miss"))
        self.assertNotEqual(other, first)
        # A rejection is told again, not kept.
        for _ in range(2):
            status, cache, _, _ = self.render_with_headers({"params": "100;;();"})
            self.assertEqual((status, cache), (422, "miss"))

    def test_the_cache_keeps_only_the_pictures_used_last(self):
        def body(i):
            return {"params": f"60 20;;(1 0 0;);SlantUp;0.{i:04d}", "text": "x", "page": [80, 40]}
        self.assertEqual(self.render_with_headers(body(0))[1], "miss")
        for i in range(1, 300):
            self.assertEqual(self.render_with_headers(body(i))[0], 200)
        self.assertEqual(self.render_with_headers(body(299))[1], "hit")
        self.assertEqual(self.render_with_headers(body(0))[1], "miss", "held past 256 pictures")

    def test_the_pages_files_carry_a_tag_and_an_unchanged_one_is_not_sent_again(self):
        for path in ["/", "/main.js", "/studio.css"]:
            self.client.connection.request("GET", path)
            response = self.client.connection.getresponse()
            content = response.read()
            self.assertEqual(response.status, 200, path)
            tag = response.getheader("ETag")
            self.assertTrue(tag and tag.startswith('"') and tag.endswith('"'), tag)
            self.assertEqual(response.getheader("Cache-Control"), "no-cache", path)
            self.assertTrue(content, path)
            for header, status in [(tag, 304), (f'"other", W/{tag}', 304), ('"other"', 200)]:
                self.client.connection.request("GET", path, headers={"If-None-Match": header})
                response = self.client.connection.getresponse()
                again = response.read()
                self.assertEqual(response.status, status, f"{path} with {header}")
                self.assertEqual(again, b"" if status == 304 else content, f"{path} with {header}")
                self.assertEqual(response.getheader("ETag"), tag, path)

    def test_bad_command_lines_are_refused_and_other_addresses_warned_of(self):
        for args, status, message in [(["--listen", "127.0.0.1"], 2, "ADDR:PORT"),
                                      (["--listen", "127.0.0.1:65536"], 2, "ADDR:PORT"),
                                      (["--web"], 2, "needs a value"), (["--bogus"], 2, "unknown option"),
                                      (["--render-seconds", "0"], 2, "--render-seconds takes"),
                                      (["--render-seconds", "5s"], 2, "--render-seconds takes"),
                                      (["--plugin", "/nonexistent/libpathtest.so"], 3, "nonexistent"),
                                      (["--web", "/nonexistent"], 3, "--web DIR"),
                                      # An address of no machine here: warned of, then not bound.
                                      (["--listen", "192.0.2.1:0"], 4, "warning: listening on 192.0.2.1")]:
            run = subprocess.run([ARGS.studio, *args], capture_output=True, text=True, timeout=TIMEOUT)
            self.assertEqual(run.returncode, status, f"{args}: {run.stderr}")
            self.assertIn(message, run.stderr, args)

    def test_a_request_framed_two_ways_is_refused_and_its_connection_closed(self):
        port = self.server.port
        host = f"Host: 127.0.0.1:{port}\r\n"
        render = json.dumps({"params": TYPICAL, "page": [40, 20]}).encode()
        post = f"POST /api/render HTTP/1.1\r\n{host}Content-Type: application/json\r\n"
        # Sent behind each request: were it taken for a request of its own, it would be answered.
        smuggled = f"GET /api/effects HTTP/1.1\r\n{host}\r\n".encode()
        cases = [
            ("a length and chunks", f"{post}Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400),
            ("chunks and a length", f"{post}Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n", 400),
            ("two different lengths", f"{post}Content-Length: {len(render)}\r\nContent-Length: 3\r\n\r\n", 400),
            ("two lengths in one field", f"{post}Content-Length: {len(render)}, {len(render)}\r\n\r\n", 400),
            ("a length with a sign", f"{post}Content-Length: +{len(render)}\r\n\r\n", 400),
            ("a negative length", f"{post}Content-Length: -1\r\n\r\n", 400),
            ("two Hosts", f"GET /api/effects HTTP/1.1\r\n{host}Host: attacker.example\r\n\r\n", 400),
            ("two Hosts, the first another's", f"GET /api/effects HTTP/1.1\r\nHost: attacker.example\r\n{host}\r\n", 400),
            ("no Host", "GET /api/effects HTTP/1.1\r\n\r\n", 400),
            ("an unknown coding", f"{post}Transfer-Encoding: gzip\r\n\r\n", 400),
            ("an unknown coding before chunks", f"{post}Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", 400),
            ("chunks twice", f"{post}Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400),
            ("chunks in HTTP/1.0", f"POST /api/render HTTP/1.0\r\n{host}Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400),
            ("a blank before the colon", f"{post}Content-Length : 5\r\n\r\n", 400),
            ("a folded line", f"{post}X-Note: a\r\n Content-Length: 5\r\n\r\n", 400),
            ("a bare line feed", f"{post}X-Note: a\nContent-Length: 5\r\n\r\n", 400),
            ("a body to a GET", f"GET /api/effects HTTP/1.1\r\n{host}Content-Length: {len(smuggled)}\r\n\r\n", 400),
            ("a length past the limit", f"{post}Content-Length: 1000000000000\r\n\r\n", 413),
            ("chunks alone", f"{post}Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 411),
            ("a POST with no length", f"{post}\r\n", 411),
        ]
        for what, head, status in cases:
            answer, closed = exchange(port, head.encode() + (render if status == 400 else b"") + smuggled)
            self.assertEqual(answer.count(b"HTTP/1.1 "), 1, f"{what}: {answer[:400]!r}")
            self.assertTrue(answer.startswith(f"HTTP/1.1 {status} ".encode()), f"{what}: {answer[:200]!r}")
            headers, _, body = answer.partition(b"\r\n\r\n")
            self.assertIn(b"Connection: close", headers, what)
            self.assertTrue(json.loads(body)["error"], what)
            self.assertTrue(closed, f"{what}: the connection was left open")
        # The same length twice is one length, and the connection goes on.
        twice = f"{post}Content-Length: {len(render)}\r\nContent-Length: {len(render)}\r\n\r\n".encode() + render
        answer, _ = exchange(port, twice + smuggled.replace(b"\r\n\r\n", b"\r\nConnection: close\r\n\r\n"))
        self.assertEqual(re.findall(rb"HTTP/1.1 (\d+)", answer), [b"200", b"200"], answer[:300])

    def test_malformed_requests_are_refused_with_a_message(self):
        for body, what in [("{", "broken JSON"), ("[1, 2]", "an array"), ("{}", "no params"),
                           ({"params": 5}, "params a number"), ({"params": TYPICAL, "page": [100]}, "one side"),
                           ({"params": TYPICAL, "page": ["a", 100]}, "a side a string"),
                           ({"params": TYPICAL, "page": [0, 100]}, "a side zero"),
                           ({"params": TYPICAL, "format": "gif"}, "an unknown format"),
                           ({"params": TYPICAL, "background": "purple"}, "an unknown background"),
                           ({"params": TYPICAL, "subdivide": -1}, "a negative subdivision"),
                           ({"params": TYPICAL, "flatness": 0}, "a flatness of nothing"),
                           ({"params": TYPICAL, "flatness": 1, "subdivide": 2}, "two ways to split"),
                           ({"params": TYPICAL, "text": ["a"]}, "text not a string")]:
            self.assert_json_error(*self.client.render(body), 400, what)

    def test_a_text_past_its_limit_does_not_hide_the_strings_own_fault(self):
        status, _, body = self.client.render({"params": "100;;();", "text": "x" * 401})
        self.assertEqual(status, 422, body)
        answer = json.loads(body)
        self.assertEqual(answer["item"], 1, answer)
        self.assertIn("expected two numbers", answer["message"])
        self.assertIn('"text" is longer than 400 bytes', answer["error"])

    def test_requests_past_a_limit_get_413_and_the_server_stays_up(self):
        for body, what in [("{" + " " * (530 * 1024) + "}", "a body over 528 KiB"),
                           ({"params": TYPICAL, "svg": "<svg/>" + " " * (512 * 1024)}, "an SVG file over 512 KiB"),
                           ({"params": TYPICAL, "text": "x" * 401}, "text over 400 bytes"),
                           ({"params": TYPICAL + " " * 2048}, "a string over 2048 bytes"),
                           ({"params": TYPICAL, "page": [4001, 10]}, "a side over 4000"),
                           ({"params": TYPICAL, "page": [2001, 2000]}, "a page over 4 million units"),
                           ({"params": TYPICAL, "text": "W" * 400, "subdivide": 0.01}, "a subdivision too fine")]:
            self.assert_json_error(*self.client.render(body), 413, what)
            self.assertEqual(self.client.render({"params": TYPICAL})[0], 200, f"after {what}")
        # The largest inputs the limits allow are drawn.
        for big in [{"text": "Wide " * 80, "page": [4000, 1000]}, {"text": "Envelope", "subdivide": 1}]:
            status, _, _ = self.client.render(
                {"params": "3990 990;0 0 0;1;(1 0 0;0 1 0;0 0 1;)h;Stop;0.3 0.2", "page": [4000, 1000], **big})
            self.assertEqual(status, 200, big)

    def test_unknown_routes_and_methods_get_404_with_a_message(self):
        for method, path in [("GET", "/api/nothing"), ("GET", "/nothing.html"), ("GET", "/api/render"),
                             ("POST", "/api/effects"), ("POST", "/"), ("GET", "/index.exe")]:
            status, kind, body = self.client.ask(method, path, "{}" if method == "POST" else None)
            self.assertIn(status, (404, 405), f"{method} {path}")
            self.assertEqual(kind, "application/json", f"{method} {path}")

    def test_only_the_pages_own_files_are_served(self):
        status, kind, body = self.client.ask("GET", "/")
        self.assertEqual((status, kind), (200, "text/html; charset=utf-8"))
        self.assertIn(b"main.js", body)
        self.assertEqual(self.client.ask("GET", "/main.js")[:2], (200, "text/javascript; charset=utf-8"))
        outside = os.path.basename(os.path.dirname(os.path.abspath(ARGS.studio)))
        for target in ["/../CMakeCache.txt", "/..%2fCMakeCache.txt", "/%2e%2e/CMakeCache.txt",
                       "/%2E%2E%2FCMakeCache.txt", "/../../../../etc/passwd", "/%2e%2e/%2e%2e/%2e%2e/etc/passwd",
                       f"/../../{outside}/CMakeCache.txt", "/./index.html", "/.copied", "//etc/passwd",
                       "/index.html%00.css", "/..\\CMakeCache.txt"]:
            status, body = raw_get(self.server.port, target)
            self.assertIn(status, (400, 404), target)
            self.assertNotIn(b"CMAKE", body, target)
            self.assertNotIn(b"root:", body, target)

    def test_links_out_of_the_folder_are_not_followed(self):
        web = tempfile.mkdtemp(prefix="studio-web-")
        secret = tempfile.NamedTemporaryFile("w", suffix=".html", delete=False)
        secret.write("secret")
        secret.close()
        with open(os.path.join(web, "index.html"), "w") as f:
            f.write("page")
        os.symlink(secret.name, os.path.join(web, "out.html"))
        os.symlink(os.path.dirname(secret.name), os.path.join(web, "dir"))
        os.symlink("index.html", os.path.join(web, "in.html"))
        try:
            with StudioServer(ARGS.studio, "--web", web) as server:
                client = Client(server.port)
                self.assertEqual(client.ask("GET", "/in.html")[::2], (200, b"page"))
                for path in ["/out.html", "/dir/" + os.path.basename(secret.name)]:
                    status, _, body = client.ask("GET", path)
                    self.assertEqual(status, 404, path)
                    self.assertNotIn(b"secret", body, path)
        finally:
            for name in ["index.html", "out.html", "dir", "in.html"]:
                os.unlink(os.path.join(web, name))
            os.rmdir(web)
            os.unlink(secret.name)

    def test_many_clients_at_once_each_get_their_own_picture(self):
        cases = [{"params": TYPICAL, "text": "Envelope"},
                 {"params": "260 90;;(1 0 0;0 0 1;)v;TriangleUp;0.3 0.5", "text": "Tête-à-tête"},
                 {"params": "200 100;0 0 0;2;(1 1 0;);SlantDown;0.4", "text": "два\nслова", "font": "Serif 60"},
                 {"params": "300 80;;(0 .5 .5;.3 .9 .6;)h;FadeLeft;0.3", "text": "HEH", "subdivide": 4},
                 {"params": "100;;();", "text": "rejected"},
                 {"params": "280 90;0 0 0;1;(.8 0 0;1 .6 .6;.8 0 0;)h;Stop;.4 .3", "format": "svg"},
                 {"params": "240 90;;(0 0 1;);CascadeUp;0.3 1", "format": "pdf", "text": "PDF"},
                 {"params": "300 110;;();", "text": "日本語"}]
        alone = [self.client.render(case) for case in cases]
        # PDF carries the time it was made, and cairo numbers SVG surfaces
        # across the process; compare without either.
        strip = lambda body: re.sub(rb"surface\d+", b"surface", b"".join(
            l for l in body.split(b"\n") if b"Date" not in l))

        def client(k):
            c = Client(self.server.port)
            wrong = []
            for i in range(200):
                case = (k + i) % len(cases)
                got = c.render(cases[case])
                if got[0] != alone[case][0] or strip(got[2]) != strip(alone[case][2]):
                    wrong.append((i, cases[case]["params"], got[0]))
            return wrong

        with concurrent.futures.ThreadPoolExecutor(8) as pool:
            wrong = [w for ws in pool.map(client, range(8)) for w in ws]
        self.assertEqual(wrong, [], f"{len(wrong)} of 1600 pictures differed from a lone render")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--studio", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
