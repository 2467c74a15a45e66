#!/usr/bin/python3
"""pathtest-studio as a service on a person's machine, tried as an attacker
on the same machine or a page of another site would: many threads of random
text, requests under foreign names and origins, trickling and hoarded
connections, renders that run long, and a stop while renders are in flight.
Each test that may leave the server in a bad way has a server of its own;
every wait is bounded, so a hung server fails a test instead of hanging it."""

import argparse
import concurrent.futures
import http.client
import json
import random
import re
import signal
import socket
import sys
import threading
import time
import unittest

from studio_server import StudioServer

ARGS = None
TIMEOUT = 20  # seconds for any one request
# What counts as at once. The studio takes a tenth of a second where it
# could hang for good; the bound leaves room for a loaded machine.
PROMPTLY = 5
HEAVY = {"params": "3990 990;0 0 0;1;(1 0 0;0 1 0;0 0 1;)h;Stop;0.3 0.2", "page": [4000, 1000],
         "text": "Wide " * 80}
TYPICAL = "300 110;0 0 0;1.5;(0.9 0.25 0.17;0.96 0.77 0;0.18 0.36 0.83;)h;ChevronUp;0.6 0.5"
JSON = {"Content-Type": "application/json"}


def ask(port, method, path, body=None, headers=None, timeout=TIMEOUT):
    """(status, headers, body) of one request on a connection of its own."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    try:
        connection.request(method, path, body=json.dumps(body) if isinstance(body, dict) else body,
                           headers=headers if headers is not None else (JSON if body is not None else {}))
        response = connection.getresponse()
        return response.status, response.headers, response.read()
    finally:
        connection.close()


def random_text(rng):
    """Up to 400 bytes: CJK, or code points from every plane of Unicode."""
    if rng.random() < 0.5:
        chars = [chr(rng.randint(0x4E00, 0x9FFF)) for _ in range(rng.randint(1, 120))]
    else:
        chars = []
        for _ in range(rng.randint(1, 90)):
            plane = rng.randint(0, 16)
            code = (plane << 16) | rng.randint(0, 0xFFFF)
            chars.append("\n" if 0xD800 <= code <= 0xDFFF else chr(code))
    text = "".join(chars)
    while len(text.encode()) > 400:
        text = text[:-1]
    return text


class TricklingClient(threading.Thread):
    """Sends a request one byte every half second until the server closes:
    its head, or with body, its head at once and then its body."""

    def __init__(self, port, body=False):
        super().__init__(daemon=True)
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT)
        head = f"POST /api/render HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nContent-Type: application/json\r\n"
        if body:
            self.socket.sendall(f"{head}Content-Length: 400\r\n\r\n".encode())
            self.request = b"{" + b" " * 398 + b"}"
        else:
            self.request = (head + "X-Slow: 1\r\n" * 200).encode()
        self.closed_after = None
        self.stopping = threading.Event()

    def run(self):
        start = time.monotonic()
        for byte in self.request:
            if self.stopping.wait(0.5):
                break
            try:
                self.socket.send(bytes([byte]))
                # Any answer, or the end of the connection, cuts it off.
                self.socket.setblocking(False)
                try:
                    self.socket.recv(4096)
                    raise ConnectionError
                except BlockingIOError:
                    pass
                finally:
                    self.socket.setblocking(True)
            except OSError:
                self.closed_after = time.monotonic() - start
                break
        self.socket.close()


def is_closed(s):
    """Whether the server has closed the socket (or answered on it)."""
    s.setblocking(False)
    try:
        s.recv(1)
        return True
    except BlockingIOError:
        return False
    except OSError:
        return True
    finally:
        s.setblocking(True)


class StudioServiceTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = StudioServer(ARGS.studio)
        cls.port = cls.server.port

    @classmethod
    def tearDownClass(cls):
        assert cls.server.stop() == 0

    def assert_guarded(self, headers, what):
        self.assertEqual(headers.get("X-Content-Type-Options"), "nosniff", what)
        self.assertIn("frame-ancestors 'none'", headers.get("Content-Security-Policy", ""), what)
        self.assertFalse([h for h in headers if h.lower().startswith("access-control-")], what)

    def test_sixteen_threads_of_random_text_leave_it_answering_at_once(self):
        fonts = ["Sans", "Serif Bold 40", "Monospace 30", "WenQuanYi Micro Hei 50", "DejaVu Sans Italic 60"]
        with StudioServer(ARGS.studio) as server:
            end = time.monotonic() + 5

            def client(seed):
                rng = random.Random(seed)
                statuses, failures = {}, []
                while time.monotonic() < end:
                    body = {"params": "300 110;0 0 0;1;(1 0 0;0 0 1;)h;SlantUp;0.3", "text": random_text(rng),
                            "font": rng.choice(fonts), "format": rng.choice(["png", "svg"])}
                    try:
                        status = ask(server.port, "POST", "/api/render", body)[0]
                        statuses[status] = statuses.get(status, 0) + 1
                    except (OSError, http.client.HTTPException) as e:
                        failures.append(repr(e))
                        break
                return statuses, failures

            with concurrent.futures.ThreadPoolExecutor(16) as pool:
                results = list(pool.map(client, range(16)))
            failures = [f for _, fs in results for f in fs]
            statuses = {}
            for s, _ in results:
                for status, n in s.items():
                    statuses[status] = statuses.get(status, 0) + n
            self.assertEqual(failures, [], f"requests that got no answer; the server "
                                           f"{'died' if server.process.poll() is not None else 'hung'}")
            self.assertEqual(set(statuses) - {200, 503}, set(), f"answers by status: {statuses}")
            self.assertGreater(statuses.get(200, 0), 16, f"answers by status: {statuses}")
            started = time.monotonic()
            self.assertEqual(ask(server.port, "GET", "/api/effects", timeout=PROMPTLY)[0], 200)
            self.assertLess(time.monotonic() - started, PROMPTLY, "the studio was slow to answer after the run")

    def test_only_its_own_pages_may_drive_it(self):
        own = f"127.0.0.1:{self.port}"
        render = json.dumps({"params": TYPICAL})
        cases = [
            ("a page under another name (DNS rebinding)", "GET", "/api/fonts", {"Host": f"attacker.example:{self.port}"}, None, 403),
            ("another name that ends like localhost", "GET", "/", {"Host": f"localhost.attacker.example:{self.port}"}, None, 403),
            ("the right address and another port", "GET", "/api/fonts", {"Host": "127.0.0.1:1"}, None, 403),
            ("a render under another name", "POST", "/api/render", {"Host": f"attacker.example:{self.port}", **JSON}, render, 403),
            ("a cross-site text/plain POST", "POST", "/api/render", {"Host": own, "Content-Type": "text/plain"}, render, 415),
            ("a cross-site form POST", "POST", "/api/render",
             {"Host": own, "Content-Type": "application/x-www-form-urlencoded"}, render, 415),
            ("a multipart form POST", "POST", "/api/render",
             {"Host": own, "Content-Type": "multipart/form-data; boundary=x"}, render, 415),
            ("a POST saying no type", "POST", "/api/render", {"Host": own}, render, 415),
            ("JSON from another origin", "POST", "/api/render", {"Host": own, "Origin": "http://attacker.example", **JSON}, render, 403),
            ("JSON from an opaque origin", "POST", "/api/render", {"Host": own, "Origin": "null", **JSON}, render, 403),
            ("a preflight from another origin", "OPTIONS", "/api/render",
             {"Host": own, "Origin": "http://attacker.example", "Access-Control-Request-Method": "POST"}, None, 403),
            ("a method the studio does not take", "PUT", "/api/render", {"Host": own, **JSON}, render, 405),
            ("the studio's own page", "POST", "/api/render", {"Host": own, "Origin": f"http://{own}", **JSON}, render, 200),
            ("its own page as localhost", "POST", "/api/render",
             {"Host": f"localhost:{self.port}", "Origin": f"http://localhost:{self.port}",
              "Content-Type": "application/json; charset=utf-8"}, render, 200),
            ("the fonts under localhost", "GET", "/api/fonts", {"Host": f"LocalHost:{self.port}"}, None, 200),
            ("the page under the loopback address", "GET", "/", {"Host": own}, None, 200),
        ]
        for what, method, path, headers, body, expected in cases:
            status, answer_headers, answer = ask(self.port, method, path, body, headers)
            self.assertEqual(status, expected, f"{what}: {answer[:200]!r}")
            self.assert_guarded(answer_headers, what)
            if expected >= 400:
                self.assertEqual(answer_headers.get("Content-Type"), "application/json", what)
                self.assertTrue(json.loads(answer)["error"], what)

    def test_rejected_strings_with_any_text_get_422_and_the_caret_under_the_character(self):
        for params, under in [("100 50;;é(1 0 0;);Stop;0.5", "é"), ("100 50;;(1 0 0;)€h;Stop", "€"),
                              ("日本 50;;();", "日"), ("100 50;;(1 0 0;😀 0 0;)h;Stop;0.5", "😀"),
                              ("100 50;;(1 0 0;)h;Stop;ж", "ж"), ("100 50;1 0 0;é;();", "é")]:
            status, headers, body = ask(self.port, "POST", "/api/render", {"params": params})
            self.assertEqual((status, headers.get("Content-Type")), (422, "application/json"), f"{params}: {body!r}")
            answer = json.loads(body)
            self.assertTrue(params.encode()[answer["at"]:].decode().startswith(under), f"{params}: {answer}")
            self.assertIn(under, answer["message"], params)

    def test_a_range_is_ignored_and_every_answer_whole(self):
        ranges = "bytes=" + ",".join(["0-"] * 450)
        for path in ["/api/effects", "/main.js"]:
            whole = ask(self.port, "GET", path)
            status, headers, body = ask(self.port, "GET", path, headers={"Range": ranges})
            self.assertEqual((status, body), (200, whole[2]), path)
            self.assertFalse(headers.get("Content-Type", "").startswith("multipart"), path)

    def test_a_stroke_far_wider_than_the_page_is_drawn_and_said_so(self):
        status, headers, body = ask(self.port, "POST", "/api/render",
                                    {"params": "300 110;0 0 0;1e12;(1 0 0;);SlantUp;0.5"})
        self.assertEqual(status, 200, body[:200])
        self.assertIn("line%20width", headers.get("X-Pathtest-Warning", ""))

    def test_trickling_clients_do_not_hold_up_a_new_one_and_are_cut_off(self):
        with StudioServer(ARGS.studio) as server:
            tricklers = [TricklingClient(server.port) for _ in range(14)]
            for t in tricklers:
                t.start()
            time.sleep(1)
            # Were they to hold the server until their deadline, it would
            # wait four seconds.
            started = time.monotonic()
            self.assertEqual(ask(server.port, "POST", "/api/render", {"params": TYPICAL})[0], 200)
            waited = time.monotonic() - started
            self.assertLess(waited, 2.5, "a new client waited behind the trickling ones")
            deadline = time.monotonic() + 15
            for t in tricklers:
                t.join(timeout=max(0, deadline - time.monotonic()))
                t.stopping.set()
            cut = [t.closed_after for t in tricklers]
            self.assertTrue(all(c is not None and c < 15 for c in cut),
                            f"seconds until each trickling client was cut off: {cut}")

    def test_a_browser_is_served_at_once_beside_fifty_slow_sockets(self):
        """Slow sockets from the browser's own address: heads and bodies sent a
        byte at a time, and connections that send nothing."""
        with StudioServer(ARGS.studio) as server:
            slow = [TricklingClient(server.port, body=k % 2 == 1) for k in range(34)]
            silent = [socket.create_connection(("127.0.0.1", server.port), timeout=TIMEOUT) for _ in range(16)]
            try:
                for t in slow:
                    t.start()
                time.sleep(1)
                browser = http.client.HTTPConnection("127.0.0.1", server.port, timeout=TIMEOUT)
                asked = [("GET", "/", None), ("GET", "/main.js", None), ("GET", "/api/effects", None),
                         ("GET", "/api/fonts", None)]
                asked += [("POST", "/api/render", json.dumps({"params": TYPICAL, "text": f"frame {i}"}))
                          for i in range(10)]
                waits = []
                for method, path, body in asked:
                    started = time.monotonic()
                    browser.request(method, path, body, JSON if body else {})
                    response = browser.getresponse()
                    response.read()
                    waits.append(round(time.monotonic() - started, 3))
                    self.assertEqual(response.status, 200, f"{method} {path}")
                browser.close()
                self.assertLess(max(waits), PROMPTLY / 2, f"seconds each request of the browser waited: {waits}")
                self.assertEqual([t.closed_after for t in slow], [None] * len(slow),
                                 "the slow sockets were cut off before the browser was served")
                self.assertFalse(any(is_closed(s) for s in silent), "the silent sockets were closed")
            finally:
                for t in slow:
                    t.stopping.set()
                for s in silent:
                    s.close()

    def test_connections_past_the_cap_close_the_longest_waiting_to_make_room(self):
        with StudioServer(ARGS.studio) as server:
            hoard = [socket.create_connection(("127.0.0.1", server.port), timeout=TIMEOUT) for _ in range(300)]
            try:
                time.sleep(0.5)
                started = time.monotonic()
                status, _, body = ask(server.port, "POST", "/api/render", {"params": TYPICAL})
                self.assertEqual(status, 200, body[:200])
                self.assertLess(time.monotonic() - started, PROMPTLY)
                closed = [is_closed(s) for s in hoard]
                first_open = closed.index(False)
                self.assertGreaterEqual(first_open, 300 - 256, "fewer were closed than the cap makes room for")
                self.assertNotIn(True, closed[first_open:], "a connection was closed before one that waited longer")
            finally:
                for s in hoard:
                    s.close()

    def test_a_render_past_its_time_is_abandoned_with_503_and_the_server_goes_on(self):
        with StudioServer(ARGS.studio, "--render-seconds", "0.05") as server:
            status, headers, body = ask(server.port, "POST", "/api/render", HEAVY)
            self.assertEqual((status, headers.get("Content-Type")), (503, "application/json"), body[:200])
            self.assertIn("abandoned", json.loads(body)["error"])
            self.assertEqual(ask(server.port, "GET", "/api/effects")[0], 200)
            self.assertIsNone(server.process.poll())

    def test_an_svg_file_read_past_the_render_time_is_abandoned_with_503_not_read_to_its_end(self):
        # A path of 20,000 segments drawn 60 times: read to its end, some 40 ms
        # on the development machine, it is refused for its million path elements.
        svg = ("<svg xmlns='http://www.w3.org/2000/svg'><defs><path id='p' d='M0 0" + " L1 1" * 20000 +
               "'/></defs>" + "<use href='#p'/>" * 60 + "</svg>")
        with StudioServer(ARGS.studio, "--render-seconds", "0.005") as server:
            status, _, body = ask(server.port, "POST", "/api/render", {"params": TYPICAL, "svg": svg})
            self.assertEqual(status, 503, body[:200])
            self.assertIn("abandoned", json.loads(body)["error"])

    def test_a_studio_that_let_its_fonts_go_while_idle_draws_the_same_pictures_again(self):
        bodies = [{"params": TYPICAL, "text": "Idle Πάυση 休息 विराम", "font": font, "format": format}
                  for font in ["Sans Bold 72", "Serif Italic 40"] for format in ["png", "svg", "pdf"]]
        with StudioServer(ARGS.studio) as server:
            before = [ask(server.port, "POST", "/api/render", body) for body in bodies]
            # Past the ten seconds after which an idle studio lets go of its
            # kept pictures, its fonts and cairo's caches.
            time.sleep(11.5)
            after = [ask(server.port, "POST", "/api/render", body) for body in bodies]
            self.assertIsNone(server.process.poll(), "the studio died once idle")
        for body, (status, _, picture), (status_after, _, picture_after) in zip(bodies, before, after):
            self.assertEqual((status, status_after), (200, 200), body)
            if body["format"] == "pdf":  # its date differs
                picture, picture_after = (p.split(b"/CreationDate")[0] for p in (picture, picture_after))
            # cairo numbers the surfaces of the process's SVG documents one after another.
            picture, picture_after = (re.sub(rb"surface\d+", b"surface", p) for p in (picture, picture_after))
            self.assertEqual(picture_after, picture, f"{body['font']} {body['format']} drawn otherwise after the pause")

    def test_sigterm_stops_it_within_a_second_with_renders_in_flight(self):
        for stop in [signal.SIGTERM, signal.SIGINT]:
            with StudioServer(ARGS.studio) as server:
                running = threading.Event()
                running.set()

                def render():
                    while running.is_set():
                        try:
                            ask(server.port, "POST", "/api/render", HEAVY)
                        except (OSError, http.client.HTTPException):
                            return

                renders = [threading.Thread(target=render, daemon=True) for _ in range(8)]
                trickler = TricklingClient(server.port)
                idle = socket.create_connection(("127.0.0.1", server.port), timeout=TIMEOUT)
                for t in [*renders, trickler]:
                    t.start()
                time.sleep(1.5)
                started = time.monotonic()
                server.process.send_signal(stop)
                try:
                    status = server.process.wait(timeout=10)
                finally:
                    running.clear()
                    trickler.stopping.set()
                    idle.close()
                self.assertEqual(status, 0, stop)
                self.assertLess(time.monotonic() - started, PROMPTLY, f"{stop!r} took this long to stop the studio")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--studio", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
