#!/usr/bin/python3
"""The wasm build's benchmark: a run's cost in node and in headless Chromium
beside the native x86-64 library, each on the null host, for a word, a
three-line headline and paths of 60,000 and 100,000 elements; the module's
size; drawRun of 100,000 elements and an animated gradient's frames a second;
and, on the static studio served from a loopback port, the time from loading
the page to its first picture (of Latin text, and of text in Chinese and in
Arabic, whose faces come in pieces of their own), what the page fetched for
it, and the time from an input to its pixels on screen."""

import argparse
import gzip
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "studio"))
from studio_browser_test import chromium  # noqa: E402
from studio_server import StaticSite  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
TURNS = 3


def assemble(site, module, folder):
    shutil.copytree(site, folder, dirs_exist_ok=True)
    shutil.copy(module, os.path.join(folder, "pathtest.wasm"))
    for name in os.listdir(os.path.join(ROOT, "bench", "web")):
        shutil.copy(os.path.join(ROOT, "bench", "web", name), folder)
    shutil.copy(os.path.join(ROOT, "tests", "web", "cases.mjs"), folder)


def wait(browser, script, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = browser.execute_script(script)
        if value:
            return value
        time.sleep(0.01)
    raise RuntimeError(f"waited {timeout} s for {script}")


README_HEADLINE = ("Every glyph of a long headline, line after line:\nCafé naïve Ünïcödé · Καλημέρα · Привет · שלום\n"
                   "你好世界 · नमस्ते · مرحبا · and back to Latin again")

# Texts whose first picture is timed: the default design's Latin first.
FIRST_TEXTS = [("Latin", None), ("Chinese", "夏季大减价"), ("Arabic", "تخفيضات كبيرة")]


def first_picture(browser, url, text):
    """Milliseconds from navigation to the first picture of text (best of
    five loads, each with a cold cache), and the bytes the best load fetched,
    as {folder or file: bytes}."""
    from urllib.parse import urlencode
    best = None
    for _ in range(5):
        browser.execute_cdp_cmd("Network.clearBrowserCache", {})
        query = {"cold": str(time.monotonic())}
        if text:
            query["text"] = text
        browser.get(url + "?" + urlencode(query))
        at = wait(browser, "return window.studio && window.studio.frames > 0 && window.studio.drawnAt")
        fetched = browser.execute_script("""return performance.getEntriesByType('resource')
            .map(e => [new URL(e.name).pathname, e.encodedBodySize])""")
        if best is None or at < best[0]:
            best = (at, fetched)
    sizes = {}
    for path, size in best[1]:
        part = path.split("/")[1] if path.count("/") > 1 else "page"
        sizes[part] = sizes.get(part, 0) + size
    return best[0], sizes


def studio_figures(browser, url):
    """The first pictures of FIRST_TEXTS, and milliseconds from an input to
    the redrawn canvas on a three-line headline (median and slowest of forty
    edits)."""
    browser.execute_cdp_cmd("Network.enable", {})
    firsts = [(name, *first_picture(browser, url, text)) for name, text in FIRST_TEXTS]
    from urllib.parse import urlencode
    browser.get(url + "?" + urlencode({"text": README_HEADLINE, "font": "Sans Bold 72",
                                      "p": "860 260;0 0 0;1;(1 .3 0;.9 .1 .5;.2 .3 .9;)h;SlantUp;.4"}))
    wait(browser, "return window.studio && window.studio.frames > 0")
    size = browser.execute_script("const c = document.getElementById('picture'); "
                                  "return [Number(c.dataset.width) || c.width, Number(c.dataset.height) || c.height]")
    edits = browser.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const slider = document.getElementById('effect-p');
        const canvas = document.getElementById('picture');
        const times = [];
        const poll = new MessageChannel();
        let k = 0, frames = 0, start = 0;
        poll.port1.onmessage = () => {
          if (window.studio.frames === frames) return poll.port2.postMessage(0);
          requestAnimationFrame(() => {
            canvas.getContext('2d').getImageData(0, 0, 1, 1);
            times.push(performance.now() - start);
            if (++k < 40) setTimeout(edit, 30); else done(times);
          });
        };
        const edit = () => {
          frames = window.studio.frames;
          start = performance.now();
          slider.value = (0.3 + 0.01 * k).toFixed(2);
          slider.dispatchEvent(new Event('input', {bubbles: true}));
          poll.port2.postMessage(0);
        };
        edit();""")
    return firsts, statistics.median(edits), max(edits), size


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", default=os.path.join(ROOT, "out", "web"))
    # The package's module, which the site does not ship: its pages load the studio's.
    parser.add_argument("--module", default=os.path.join(ROOT, "build", "wasm", "pathtest.wasm"))
    parser.add_argument("--native", default=os.path.join(ROOT, "build", "native", "pathtest_trace"))
    args = parser.parse_args()
    module = args.module
    for path, what in [(args.site, "make web"), (module, "make web"), (args.native, "the native tree")]:
        if not os.path.exists(path):
            sys.exit(f"web bench: {path} is missing; build {what} first")

    folder = tempfile.mkdtemp(prefix="pathtest-web-bench-")
    try:
        assemble(args.site, module, folder)
        browser = chromium()
        browser.set_script_timeout(120)
        try:
            with StaticSite(folder) as site:
                # By turns, so that a slow spell on a shared machine falls on
                # the native library and the module alike; the best of each.
                node, timed = None, None
                for _ in range(TURNS):
                    turn = json.loads(subprocess.run(["node", os.path.join(folder, "node_bench.mjs"), args.native],
                                                     check=True, capture_output=True, text=True).stdout)
                    browser.get(site.url + "bench.html")
                    page = wait(browser, "return window.bench", timeout=120)
                    if isinstance(page, dict):
                        sys.exit(f"web bench: the page failed: {page['error']}")
                    node = turn if node is None else {**node, "node": list(map(min, node["node"], turn["node"])),
                                                      "native": list(map(min, node["native"], turn["native"]))}
                    timed = page if timed is None else list(map(min, timed, page))
                browser.get(site.url + "drawing.html")
                drawing = wait(browser, "return window.bench", timeout=120)
                if "error" in drawing:
                    sys.exit(f"web bench: the drawing page failed: {drawing['error']}")
                firsts, median, slowest, size = studio_figures(browser, site.url)
        finally:
            browser.quit()
    finally:
        shutil.rmtree(folder)

    with open(module, "rb") as f:
        wasm = f.read()
    wasm_size, packed = len(wasm), len(gzip.compress(wasm, 9))
    print(f"web: a run on the null host, microseconds (fastest of seven 20 ms batches, best of {TURNS} turns)")
    print(f"{'run':40} {'native':>9} {'node':>9} {'Chromium':>9} {'/native':>8}")
    for name, n, js, chrome in zip(node["names"], node["native"], node["node"], timed):
        print(f"{name:40} {n:9.1f} {js:9.1f} {chrome:9.1f} {chrome / n:8.2f}")
    print()
    ratio = timed[3] / node["native"][3]
    print(f"module: {wasm_size} bytes, {packed} gzipped (goal: at most 102400 and 40960)")
    print(f"Chromium on the 100,000-element path: {ratio:.2f} x native (goal: at most 3)")
    print(f"drawRun of a three-colour gradient of 100,000 elements on 1200 x 500: {drawing['drawRun']:.1f} ms to its "
          f"pixels (goal: within 40); with an outline 1.5 wide {drawing['outlined']:.1f} ms; the run {drawing['run']:.1f} ms")
    print(f"a three-colour gradient animated at 10,000 elements on 1200 x 500: {drawing['fps']:.1f} frames a second, "
          f"{drawing['frame']:.1f} ms a frame (goal: 60)")
    for name, at, sizes in firsts:
        fetched = ", ".join(f"{part} {size / 1024:.0f} KB" for part, size in sorted(sizes.items()))
        goal = " (goal: within 300)" if name == "Latin" else ""
        print(f"first picture of {name} text: {at:.0f} ms after navigation{goal}; fetched {fetched}")
    print(f"an edit of the README's headline on {size[0]:g} x {size[1]:g} to its pixels on screen: "
          f"median {median:.1f} ms, slowest {slowest:.1f} ms (goal: within 16)")


if __name__ == "__main__":
    main()
