#!/usr/bin/python3
"""Bends SVG files with the identity in place and compares what rsvg-convert
draws of each file before and after.

Every file is bent by `pathtest-preview --svg-in FILE --in-place` with the
empty effect (the plain effect at the artwork's own bounds), which must give
back the same picture. Both the original and the result are drawn by
rsvg-convert, each fitted into 256 x 256 pixels keeping its proportions; a
result whose proportions differ is a miss, and so is one whose root does
not keep the width, height and viewBox that the original's gives, where
SVG reads them. Both are laid over
white; a pixel differs when one of its channels differs by more than 32 of
255, and a file matches when at most 1 % of its pixels differ (edges drawn
from curves made of cubics, a little off the arcs they stand for, stay well
below that).

Files that rsvg-convert itself cannot draw are not counted. A miss is
listed with its reason: the preview's refusal, or the warnings it printed,
or "silent" when it printed none.

    scripts/svg_sweep.py [--preview P] [--jobs N] [--list FILE] [--strict] [FILE ...]

Without files it takes every *.svg under /usr/share. --list reads the
files from FILE, one a line ('#' starts a comment); files it names that are
not on this machine are skipped and counted. --strict exits 1 when any
counted file misses.
"""

import argparse
import collections
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

from lxml import etree
from PIL import Image, ImageChops

SIZE = 256
CHANNEL_TOLERANCE = 32
PIXEL_FRACTION = 0.01
SECONDS = 60


def render(svg, png):
    command = ["rsvg-convert", "-b", "white", "-o", png, "-a", "-w", str(SIZE), "-h", str(SIZE)]
    try:
        done = subprocess.run(command + [svg], capture_output=True, timeout=SECONDS)
    except subprocess.TimeoutExpired:
        return "rsvg-convert ran past %d s" % SECONDS
    if done.returncode != 0 or not os.path.exists(png):
        return (done.stderr.decode(errors="replace").strip().splitlines() or ["rsvg-convert failed"])[0]
    return None


def differing(a, b):
    """The fraction of pixels of two same-sized images that differ."""
    channels = ImageChops.difference(a.convert("RGB"), b.convert("RGB")).split()
    over = [c.point(lambda v: 255 if v > CHANNEL_TOLERANCE else 0) for c in channels]
    marked = ImageChops.lighter(ImageChops.lighter(over[0], over[1]), over[2])
    return marked.histogram()[255] / max(1, a.size[0] * a.size[1])


LENGTH = re.compile(r"\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?(px|pt|pc|mm|cm|in|em|ex|%)?\s*$")


def root_size(path):
    """The root's width and height where SVG reads them, and its viewBox's
    numbers; None when the file cannot be parsed here."""
    try:
        root = etree.parse(path, etree.XMLParser(resolve_entities=False, no_network=True, huge_tree=True)).getroot()
    except (etree.XMLSyntaxError, OSError, ValueError):
        return None
    size = {}
    for name in ("width", "height"):
        value = root.get(name)
        if value is not None and LENGTH.match(value) and not value.strip().startswith("-"):
            size[name] = value
    try:
        box = [float(n) for n in re.split(r"[\s,]+", (root.get("viewBox") or "").strip())]
        if len(box) == 4 and box[2] > 0 and box[3] > 0:
            size["viewBox"] = box
    except ValueError:
        pass
    return size


def size_kept(original, result):
    if original is None or result is None:
        return True
    if any(original.get(n) != result.get(n) for n in ("width", "height")):
        return False
    a, b = original.get("viewBox"), result.get("viewBox")
    if (a is None) != (b is None):
        return False
    return a is None or all(abs(x - y) <= 1e-9 * max(1.0, abs(x)) for x, y in zip(a, b))


def warnings_of(stderr, path):
    lines = []
    for line in stderr.decode(errors="replace").splitlines():
        line = line.strip()
        for prefix in ("pathtest-preview: ", "warning: ", path + ": "):
            if line.startswith(prefix):
                line = line[len(prefix):]
        if line:
            lines.append(line)
    return lines


def sweep_one(preview, path):
    """(state, detail, warnings): state is 'match', 'miss' or 'uncounted'."""
    with tempfile.TemporaryDirectory(prefix="svg-sweep-") as work:
        original, bent, bent_png = (os.path.join(work, n) for n in ("original.png", "bent.svg", "bent.png"))
        failure = render(path, original)
        if failure:
            return "uncounted", "rsvg-convert cannot draw the original: " + failure, []
        try:
            done = subprocess.run([preview, "--svg-in", path, "--in-place", "--background", "none", "-o", bent,
                                   "--", "1 1;;();"], capture_output=True, timeout=SECONDS)
        except subprocess.TimeoutExpired:
            return "miss", "the preview ran past %d s" % SECONDS, []
        warnings = warnings_of(done.stderr, path)
        if done.returncode != 0 or not os.path.exists(bent):
            return "miss", "refused: " + (warnings[0] if warnings else "exit status %d" % done.returncode), []
        if not size_kept(root_size(path), root_size(bent)):
            return "miss", "the result's root does not keep the original's width, height or viewBox", warnings
        failure = render(bent, bent_png)
        if failure:
            return "miss", "rsvg-convert cannot draw the result: " + failure, warnings
        with Image.open(original) as a, Image.open(bent_png) as b:
            if a.size != b.size:
                return "miss", "the result is drawn %d x %d, the original %d x %d" % (b.size + a.size), warnings
            fraction = differing(a, b)
        if fraction <= PIXEL_FRACTION:
            return "match", "", warnings
        return "miss", "%.1f %% of pixels differ" % (100 * fraction), warnings


def files_from(args):
    if args.files:
        return list(args.files), 0
    if args.list:
        wanted = []
        with open(args.list) as listing:
            for line in listing:
                line = line.split("#", 1)[0].strip()
                if line:
                    wanted.append(line)
        present = [f for f in wanted if os.path.isfile(f)]
        return present, len(wanted) - len(present)
    found = []
    for root, _, names in os.walk("/usr/share"):
        found += [os.path.join(root, n) for n in names if n.endswith(".svg")]
    return sorted(found), 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--preview", default=os.path.join(here, "..", "build", "native", "pathtest-preview"))
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--list")
    parser.add_argument("--strict", action="store_true")
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    files, absent = files_from(args)

    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {pool.submit(sweep_one, args.preview, f): f for f in files}
        for future in concurrent.futures.as_completed(futures):
            results[futures[future]] = future.result()

    counted = [f for f in files if results[f][0] != "uncounted"]
    misses = [f for f in counted if results[f][0] == "miss"]
    reasons = collections.Counter()
    for f in misses:
        state, detail, warnings = results[f]
        print("miss: %s: %s; %s" % (f, detail, "; ".join(warnings) if warnings else "silent"))
        for w in warnings or [detail if detail.startswith("refused") else "silent"]:
            reasons[w[:100]] += 1
    for f in files:
        if results[f][0] == "uncounted":
            print("not counted: %s: %s" % (f, results[f][1]))
    matched = len(counted) - len(misses)
    print("matched %d of %d (%.1f %%); %d not counted, %d listed but absent" %
          (matched, len(counted), 100.0 * matched / max(1, len(counted)),
           len(files) - len(counted), absent))
    if reasons:
        print("reasons among the misses, most first:")
        for reason, count in reasons.most_common(15):
            print("  %5d  %s" % (count, reason))
    return 1 if args.strict and misses else 0


if __name__ == "__main__":
    sys.exit(main())
