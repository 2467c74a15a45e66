#!/usr/bin/python3
"""The same requests given to pathtest-studio and to the static studio, whose
back end runs in headless Chromium: each answers with the same status and says
the same things in the same words and order, or refuses it for the same
reason; and for the same design in every script the studios offer draws the
same picture, but for the edges that cairo and the browser's canvas smooth
each their own way."""

import argparse
import base64
import io
import json
import os
import re
import sys
import tempfile
import unittest
import urllib.error
import urllib.parse
import urllib.request

import numpy
from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service

from studio_server import OPENER, StaticSite, StudioServer

ARGS = None
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
with open(os.path.join(ROOT, "fuzz", "corpus", "artwork", "logo.svg")) as f:
    LOGO_WITH_TEXT = f.read()
# The server lays text out in its fonts; the module has none and names the
# text as not drawn. The answers are compared on the logo without its text,
# and on the text apart.
LOGO = re.sub(r"<text>.*?</text>\s*", "", LOGO_WITH_TEXT)
TYPICAL = "300 110;0 0 0;1.5;(0.9 0.25 0.17;0.96 0.77 0;0.18 0.36 0.83;)h;ChevronUp;0.6 0.5"

# A request, and what is compared of both answers.
CASES = [
    ("a picture with nothing to say", {"params": TYPICAL}),
    ("a name that is no effect", {"params": "300 110;;(1 0 0;);Slantup;0.5"}),
    ("a drawing cut at a page given", {"params": "400 80;;(1 0 0;);SlantUp;.5", "page": [300, 100]}),
    ("a text of blanks", {"params": TYPICAL, "text": "  "}),
    ("a font of no size", {"params": TYPICAL, "font": "Sans Bold 0"}),
    ("a drawing beside a page given", {"params": "-3000 -3000;;(1 0 0;);FadeUp;.01", "page": [100, 100]}),
    ("an outline far wider than the page", {"params": "100 40;0 0 0;1000;(1 0 0;);SlantUp;0.5", "page": [200, 100]}),
    ("a box past the page limit", {"params": "5000 100;;(0 0 1;);SlantUp;.5"}),
    ("a box past the page limit at a scale", {"params": "2000 1000;;(1 0 0;);SlantUp;.5", "scale": 2}),
    ("a page past the limit at a scale", {"params": TYPICAL, "page": [2000, 2000], "scale": 1.5}),
    ("a string the command rejects", {"params": "100;;();"}),
    ("a string whose shape overflows", {"params": "100 50;;(1 0 0;);SlantUp;1e308"}),
    ("a subdivision into more pieces than the limit", {"params": TYPICAL, "subdivide": 0.0001}),
    ("a subdivision past the most pieces a segment takes", {"params": TYPICAL, "subdivide": 0.001, "text": "."}),
    ("artwork in its own paint", {"params": "300 110;;();ChevronUp;0.6 0.5", "svg": LOGO}),
    ("artwork in the string's colours", {"params": TYPICAL, "svg": LOGO, "keepAspect": True}),
    ("artwork with a name that is no effect", {"params": "300 110;0 0 0;2;();Slantup;0.5", "svg": LOGO}),
    ("artwork past the page limit", {"params": "5000 100;;();SlantUp;0.5", "svg": LOGO}),
    ("artwork split into more pieces than the reader takes", {"params": TYPICAL, "svg": LOGO, "subdivide": 0.0001}),
    ("an SVG file cut short", {"params": TYPICAL, "svg": "<svg xmlns='http://www.w3.org/2000/svg'>\n<rect width='1'\n"}),
    ("an SVG file of no shapes", {"params": TYPICAL, "svg": "<svg xmlns='http://www.w3.org/2000/svg'/>"}),
    ("a file that is no SVG", {"params": TYPICAL, "svg": "<html><body>hello</body></html>"}),
    ("a split that follows the bend closely", {"params": TYPICAL, "flatness": 0.01}),
    ("a uniform split", {"params": TYPICAL, "subdivide": 3}),
    ("no split", {"params": TYPICAL, "subdivide": 0}),
]

# Requests refused before anything is drawn, for what they ask.
REFUSALS = [
    ("no parameter string", {"text": "Envelope"}),
    ("a parameter string that is no string", {"params": 5}),
    ("a parameter string past the limit", {"params": "300 110;;(1 0 0;);SlantUp;" + "5" * 3000}),
    ("a text past the limit", {"params": TYPICAL, "text": "é" * 201}),
    ("a font past the limit", {"params": TYPICAL, "font": "Sans " * 100}),
    ("a page of one number", {"params": TYPICAL, "page": [300]}),
    ("a page of a word", {"params": TYPICAL, "page": [300, "tall"]}),
    ("a page under 1 by 1", {"params": TYPICAL, "page": [0.5, 100]}),
    ("a page past the limit", {"params": TYPICAL, "page": [4001, 100]}),
    ("a background that is no colour", {"params": TYPICAL, "background": "purple"}),
    ("an alignment that is none", {"params": TYPICAL, "align": "middle"}),
    ("a scale past the most", {"params": TYPICAL, "scale": 9}),
    ("a scale of nothing", {"params": TYPICAL, "scale": 0}),
    ("a negative subdivision", {"params": TYPICAL, "subdivide": -1}),
    ("a format that is none", {"params": TYPICAL, "format": "gif"}),
    ("a keepAspect that is no boolean", {"params": TYPICAL, "keepAspect": "yes"}),
    ("a string the command rejects beside a text too long", {"params": "100;;();", "text": "x" * 401}),
    ("two ways to split", {"params": TYPICAL, "subdivide": 3, "flatness": 1}),
    ("a flatness of nothing", {"params": TYPICAL, "flatness": 0}),
]

# A design in each script, in the faces the studio offers; the picture
# each studio draws of it is compared.
DESIGNS = [
    ("Latin", "SUMMER\nSALE", "Sans Bold 72", "center"),
    ("Latin in a serif italic", "Northwind", "Serif Italic 72", "left"),
    ("Cyrillic", "Распродажа", "Serif Bold 60", "left"),
    ("Greek", "Εκπτώσεις", "Sans Bold Italic 60", "left"),
    ("Arabic", "تخفيضات", "Sans Bold 72", "left"),
    ("Hebrew", "מבצע גדול", "Serif 60", "right"),
    ("Devanagari", "नमस्ते दुनिया", "Sans 60", "left"),
    ("Chinese", "夏季大减价", "Sans 60", "left"),
    ("Japanese", "セール中です", "Serif 60", "left"),
    ("mixed directions on two lines", "Sale تخفيضات 50%\nשלום world", "Serif Bold 40", "center"),
]
DESIGN_PARAMS = "420 160;0 0 0;1;(0.9 0.25 0.17;0.18 0.36 0.83;)h;ChevronUp;0.6 0.5"
# A page given, so that the pictures are the same size whatever each studio
# measures of the stroke's joins.
DESIGN_PAGE = [470, 210]

# Two pictures of one design differ only at the edges of shapes, where each
# renderer smooths in its own way: no more than MAX_DIFFERING of the pixels (they measure well under 0.01 %)
# may differ by more than DIFFERING_LEVEL (of 255) in some channel. A glyph
# out of place or of another face leaves whole strokes apart, and a line
# drawn backwards most of them.
DIFFERING_LEVEL = 96
MAX_DIFFERING = 0.001


def chromium():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--no-proxy-server",
                 f"--user-data-dir={tempfile.mkdtemp(prefix='studio-chromium-')}"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def server_answer(url, body):
    request = urllib.request.Request(url + "api/render", json.dumps(body).encode(),
                                     {"Content-Type": "application/json"})
    try:
        with OPENER.open(request, timeout=60) as response:
            response.read()
            return {"status": response.status,
                    "warning": urllib.parse.unquote(response.headers.get("X-Pathtest-Warning", ""))}
    except urllib.error.HTTPError as error:
        answer = json.loads(error.read())
        return {"status": error.code, "error": answer.get("error", answer.get("message"))}


class BothStudiosTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = StudioServer(ARGS.studio)
        cls.site = StaticSite(ARGS.site)
        cls.browser = chromium()
        cls.browser.set_script_timeout(60)
        cls.browser.get(cls.site.url + "index.html")

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.site.stop()
        cls.server.stop()

    def static_answer(self, body):
        return self.browser.execute_async_script("""
            const [body, done] = arguments;
            (async () => {
              const { openBackend } = await import(new URL("backend.js", location.href));
              window.backendOfTest ??= await openBackend();
              // The picture as a download makes it, at the scale asked.
              const made = await window.backendOfTest.run(body, body.scale ?? 1);
              if (!made.refused) return { status: 200, warning: made.warning };
              return { status: made.refused.status, error: made.refused.answer.error ?? made.refused.answer.message };
            })().then(done, (error) => done({ failed: String(error) }));
        """, body)

    def static_picture(self, body):
        encoded = self.browser.execute_async_script("""
            const [body, done] = arguments;
            (async () => {
              const { openBackend } = await import(new URL("backend.js", location.href));
              window.backendOfTest ??= await openBackend();
              const made = await window.backendOfTest.download(body, "png");
              if (!made.ok) return { failed: JSON.stringify(made) };
              const bytes = new Uint8Array(await made.blob.arrayBuffer());
              let text = "";
              for (const byte of bytes) text += String.fromCharCode(byte);
              return btoa(text);
            })().then(done, (error) => done({ failed: String(error) }));
        """, body)
        if isinstance(encoded, dict):
            self.fail(f"the static studio drew no picture: {encoded['failed']}")
        return Image.open(io.BytesIO(base64.b64decode(encoded)))

    def test_both_studios_draw_the_same_picture_in_every_script(self):
        for what, text, font, align in DESIGNS:
            with self.subTest(what):
                body = {"params": DESIGN_PARAMS, "text": text, "font": font, "align": align, "page": DESIGN_PAGE}
                request = urllib.request.Request(self.server.url + "api/render", json.dumps(body).encode(),
                                                 {"Content-Type": "application/json"})
                with OPENER.open(request, timeout=60) as response:
                    server = Image.open(io.BytesIO(response.read()))
                static = self.static_picture(body)
                self.assertEqual(static.size, server.size, f"{what}: the pictures' sizes")
                apart = numpy.abs(numpy.asarray(static.convert("RGB"), dtype=int) -
                                  numpy.asarray(server.convert("RGB"), dtype=int)).max(axis=2)
                differing = float((apart > DIFFERING_LEVEL).mean())
                self.assertLessEqual(differing, MAX_DIFFERING,
                                     f"{what}: {differing:.2%} of the pixels differ by more than {DIFFERING_LEVEL}")

    def test_both_studios_answer_a_request_in_the_same_words(self):
        for what, body in CASES:
            with self.subTest(what):
                server = server_answer(self.server.url, body)
                static = self.static_answer(body)
                self.assertEqual(static, server, f"{what}: the static studio answered otherwise than the server")

    def test_the_server_draws_the_text_of_artwork_and_the_static_studio_names_it(self):
        body = {"params": "300 110;;();ChevronUp;0.6 0.5", "svg": LOGO_WITH_TEXT}
        self.assertNotEqual(LOGO, LOGO_WITH_TEXT)
        server = server_answer(self.server.url, body)
        static = self.static_answer(body)
        self.assertEqual((server["status"], static["status"]), (200, 200))
        self.assertNotIn("text", server["warning"])
        self.assertIn("1 <text> is not drawn here, where no fonts are at hand", static["warning"])

    def test_both_studios_refuse_a_request_with_the_same_status_and_reason(self):
        for what, body in REFUSALS:
            with self.subTest(what):
                server = server_answer(self.server.url, body)
                self.assertGreaterEqual(server["status"], 400, f"{what}: the server drew it")
                static = self.static_answer(body)
                self.assertEqual(static, server, f"{what}: the static studio refused it otherwise than the server")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--studio", required=True)
    parser.add_argument("--site", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest])
