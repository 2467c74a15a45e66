#!/usr/bin/python3
"""The wasm build's benchmark: a run's cost in node and in headless Chromium
beside the native x86-64 library, each on the null host, for a word, a
three-line headline and a path of 60,000 elements; the module's size; and,
on the static studio served from a loopback port, the time from loading the
page to its first picture (of Latin text, and of text in Chinese and in
Arabic, whose faces come in pieces of their own), what the page fetched for
it, and the time from an input to the redrawn canvas."""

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
HEADLINE = "Summer\nSale\nEverything must go"


def assemble(site, folder):
    shutil.copytree(site, folder, dirs_exist_ok=True)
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
    browser.get(url + "?" + urlencode({"text": HEADLINE, "font": "Sans Bold 72",
                                      "p": "300 110;0.122 0.141 0.188;1.5;(0.91 0.255 0.173;0.961 0.769 0;"
                                           "0.184 0.357 0.827;)h;ChevronUp;0.6 0.5"}))
    wait(browser, "return window.studio && window.studio.frames > 0")
    edits = browser.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const slider = document.getElementById('effect-turn');
        const times = [];
        let k = 0;
        const edit = () => {
          const frames = window.studio.frames;
          const start = performance.now();
          slider.value = (0.3 + 0.01 * k).toFixed(2);
          slider.dispatchEvent(new Event('input', {bubbles: true}));
          const check = () => {
            if (window.studio.frames === frames) return setTimeout(check, 0);
            times.push(window.studio.drawnAt - start);
            if (++k < 40) setTimeout(edit, 30); else done(times);
          };
          check();
        };
        edit();""")
    return firsts, statistics.median(edits), max(edits)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", default=os.path.join(ROOT, "out", "web"))
    parser.add_argument("--native", default=os.path.join(ROOT, "build", "native", "pathtest_trace"))
    args = parser.parse_args()
    module = os.path.join(args.site, "pathtest.wasm")
    for path, what in [(module, "make web"), (args.native, "the native tree")]:
        if not os.path.exists(path):
            sys.exit(f"web bench: {path} is missing; build {what} first")

    folder = tempfile.mkdtemp(prefix="pathtest-web-bench-")
    try:
        assemble(args.site, folder)
        node = json.loads(subprocess.run(["node", os.path.join(folder, "node_bench.mjs"), args.native],
                                         check=True, capture_output=True, text=True).stdout)
        browser = chromium()
        browser.set_script_timeout(120)
        try:
            with StaticSite(folder) as site:
                browser.get(site.url + "bench.html")
                timed = wait(browser, "return window.bench", timeout=120)
                if isinstance(timed, dict):
                    sys.exit(f"web bench: the page failed: {timed['error']}")
                firsts, median, slowest = studio_figures(browser, site.url)
        finally:
            browser.quit()
    finally:
        shutil.rmtree(folder)

    with open(module, "rb") as f:
        wasm = f.read()
    size, packed = len(wasm), len(gzip.compress(wasm, 9))
    print("web: a run on the null host, microseconds (fastest of seven 20 ms batches)")
    print(f"{'run':40} {'native':>9} {'node':>9} {'Chromium':>9} {'/native':>8}")
    for name, n, js, chrome in zip(node["names"], node["native"], node["node"], timed):
        print(f"{name:40} {n:9.1f} {js:9.1f} {chrome:9.1f} {chrome / n:8.2f}")
    print()
    ratio = timed[2] / node["native"][2]
    print(f"module: {size} bytes, {packed} gzipped (goal: at most 102400 and 40960)")
    print(f"Chromium on the 60,000-element path: {ratio:.2f} x native (goal: at most 3)")
    for name, at, sizes in firsts:
        fetched = ", ".join(f"{part} {size / 1024:.0f} KB" for part, size in sorted(sizes.items()))
        goal = " (goal: within 300)" if name == "Latin" else ""
        print(f"first picture of {name} text: {at:.0f} ms after navigation{goal}; fetched {fetched}")
    print(f"an edit of a three-line headline to its redrawn canvas: median {median:.1f} ms, "
          f"slowest {slowest:.1f} ms (goal: within 16)")


if __name__ == "__main__":
    main()
