#!/usr/bin/python3
"""The module's drawing in headless Chromium: drawRun paints the same
pictures as the native preview's PNG of the same outlines (a gradient's
joined bands as one gradient fill), and both studios size their canvas by
the screen's devicePixelRatio."""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "studio"))
from studio_browser_test import chromium  # noqa: E402
from studio_server import StaticSite, StudioServer  # noqa: E402

ARGS = None

PICTURES = [
    ("a three-colour headline", ["Summer", "Sale", "Everything must go"],
     "300 110;0.122 0.141 0.188;1.5;(0.91 0.255 0.173;0.961 0.769 0;0.184 0.357 0.827;)h;ChevronUp;0.6 0.5"),
    ("a word in a vertical gradient", ["Envelope"], "260 90;;(0.2 0.4 0.9;0.95 0.3 0.5;)v;SlantUp;0.5"),
    ("a word in a gradient of steep bands", ["Stop"], "200 80;;(1 0 0;0 1 0;0 0 1;1 1 0;0 0 0;)h;Stop;0.5 0.3"),
]

# The page's differences from the preview's pixels: the mean over every
# channel, and the share of pixels off by more than 48 levels in a channel
# (edges that the two rasterisers antialias apart).
COMPARE = """
const [d, params, png, done] = arguments;
(async () => {
  const { load, parseSvgPath, drawRun } = await import("./pathtest.mjs");
  const plugin = await load(new URL("pathtest.wasm", location.href));
  const image = await createImageBitmap(await (await fetch(png)).blob());
  const [width, height] = [image.width, image.height];
  const run = plugin.bend(parseSvgPath(d).map((e) => ({ ...e, y: -e.y })), params, { x: 20, y: height - 20 });
  const canvas = new OffscreenCanvas(width, height), native = new OffscreenCanvas(width, height);
  const context = canvas.getContext("2d");
  context.fillStyle = "white";
  context.fillRect(0, 0, width, height);
  drawRun(context, run, { width, height });
  native.getContext("2d").drawImage(image, 0, 0);
  const a = context.getImageData(0, 0, width, height).data, b = native.getContext("2d").getImageData(0, 0, width, height).data;
  let sum = 0, far = 0, painted = 0;
  for (let i = 0; i < a.length; i += 4) {
    let worst = 0;
    for (let k = 0; k < 3; k += 1) {
      const delta = Math.abs(a[i + k] - b[i + k]);
      sum += delta;
      worst = Math.max(worst, delta);
    }
    if (worst > 48) far += 1;
    if (b[i] + b[i + 1] + b[i + 2] < 3 * 250) painted += 1;
  }
  done({ result: run.result, mean: sum / (3 * width * height), far: far / painted,
    sweeps: run.layers.filter((l) => l.sweep).length });
})().catch((error) => done({ error: String(error.stack || error) }));
"""


class DrawingTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="pathtest-draw-")
        for source in (os.path.join(ROOT, "web", "package", "pathtest.mjs"), ARGS.module):
            shutil.copy(source, cls.folder)
        cls.site = StaticSite(cls.folder)
        cls.browser = chromium()
        cls.browser.set_script_timeout(60)
        cls.browser.get(cls.site.url)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.site.stop()
        shutil.rmtree(cls.folder)

    def test_drawn_run_matches_the_preview(self):
        for n, (what, lines, params) in enumerate(PICTURES):
            with self.subTest(what):
                artwork = os.path.join(self.folder, f"artwork{n}.svg")
                d = subprocess.run(["node", os.path.join(HERE, "outlines.mjs"),
                                    os.path.join(ARGS.fonts, "DejaVuSans-Bold.ttf"), artwork, *lines],
                                   check=True, capture_output=True, text=True).stdout
                png = f"native{n}.png"
                # The page the box and its margin, with the current point 20
                # in from its top-left corner, as the page's run is given it.
                width, height = (float(value) for value in params.split(";")[0].split())
                page = "%gx%g" % (width + 40, height + 40)
                subprocess.run([ARGS.preview, "--svg-in", artwork, "--page", page, "-o", os.path.join(self.folder, png),
                                params], check=True, capture_output=True)
                got = self.browser.execute_async_script(COMPARE, d, params, png)
                self.assertNotIn("error", got, got.get("error"))
                self.assertEqual(got["result"], 0)
                self.assertEqual(got["sweeps"], 1, "the bands did not join into one sweep")
                self.assertLess(got["mean"], 1, f"{what}: {got}")
                self.assertLess(got["far"], 0.01, f"{what}: {got}")


    def test_sweep_paints_nothing_past_the_strips_box(self):
        # The plain effect leaves the path 100 x 40; its box, and the strips, are 50 x 20.
        got = self.browser.execute_async_script("""
            const done = arguments[0];
            (async () => {
              const { load, drawRun } = await import("./pathtest.mjs");
              const plugin = await load(new URL("pathtest.wasm", location.href));
              const run = plugin.bend("M0 0H100V40H0Z", "50 20;;(1 0 0;0 0 1;)h;;", { x: 10, y: 90 });
              const canvas = new OffscreenCanvas(120, 100);
              const context = canvas.getContext("2d");
              drawRun(context, run, { width: 120, height: 100 });
              const at = (x, y) => [...context.getImageData(x, y, 1, 1).data];
              done({ inside: [at(11, 11), at(58, 28)], outside: [at(80, 20), at(30, 40), at(62, 12)] });
            })().catch((error) => done({ error: String(error.stack || error) }));""")
        self.assertNotIn("error", got, got.get("error"))
        (left, right) = got["inside"]
        self.assertTrue(left[0] > 230 and left[2] < 25 and right[2] > 230 and right[0] < 25, got)
        for pixel in got["outside"]:
            self.assertEqual(pixel[3], 0, f"painted past the strips' box: {got}")


SIZE = """
    const c = document.getElementById('picture');
    return [devicePixelRatio, c.width, c.height, Number(c.dataset.width), Number(c.dataset.height),
            c.getBoundingClientRect().width];"""


class PixelRatioTest(unittest.TestCase):
    """Both studios on a screen of two device pixels a unit: the canvas holds
    two pixels a unit each way and shows as many units as the picture has."""

    def canvas(self, url):
        browser = chromium("--force-device-scale-factor=2")
        try:
            browser.get(url)
            deadline = time.monotonic() + 30
            while not browser.execute_script("return window.studio && window.studio.frames > 0"):
                self.assertLess(time.monotonic(), deadline, "the studio drew nothing")
                time.sleep(0.05)
            size = browser.execute_script(SIZE)
            # Moved to a screen of three pixels a unit, the page draws again at three.
            browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": 1360, "height": 1060, "deviceScaleFactor": 3, "mobile": False})
            deadline = time.monotonic() + 30
            while True:
                moved = browser.execute_script(SIZE)
                if moved[1] == round(3 * moved[3]) or time.monotonic() > deadline:
                    return size, moved
                time.sleep(0.05)
        finally:
            browser.quit()

    def test_both_studios_draw_two_pixels_a_unit(self):
        for what, serve in [("the static studio", lambda: StaticSite(ARGS.site)),
                            ("the server's studio", lambda: StudioServer(ARGS.studio))]:
            with self.subTest(what):
                server = serve()
                try:
                    size, moved = self.canvas(server.url)
                finally:
                    server.stop()
                self.assertEqual((moved[0], moved[1]), (3, round(3 * moved[3])),
                                 f"{what}: on a screen of three pixels a unit: {moved}")
                ratio, width, height, units_wide, units_high, shown = size
                self.assertEqual(ratio, 2)
                self.assertGreater(units_wide, 100, f"{what}: {size}")
                self.assertEqual((width, height), (round(2 * units_wide), round(2 * units_high)), f"{what}: {size}")
                self.assertLessEqual(abs(shown - units_wide), 1,
                                     f"{what}: the canvas shows {shown} pixels wide for {units_wide} units")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--module", required=True)
    parser.add_argument("--preview", required=True)
    parser.add_argument("--fonts", required=True)
    parser.add_argument("--site", required=True)
    parser.add_argument("--studio", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest])
