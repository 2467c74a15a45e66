#!/usr/bin/python3
"""SVG files made to crash, stall or swell the artwork reader, and the worst
that its limits let through, each through pathtest-preview --svg-in and
uploaded to pathtest-studio: whether it is refused or drawn, how long that
takes and how much memory. The goal: every one refused or drawn within 5 s
and 500 MB, in the preview and through the studio."""

import argparse
import http.client
import itertools
import json
import os
import re
import string
import subprocess
import sys
import tempfile
import time

NS = "xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'"
PARAMS = "400 200;;();SlantUp;0.5"
GOAL_SECONDS, GOAL_MB = 5, 500


def svg(body, prolog=""):
    return prolog + f"<svg {NS}>" + body + "</svg>"


def nested(depth, inner):
    return "<g>" * depth + inner + "</g>" * depth


def use_hops(hops, depth, leaf="<rect id='l0' width='10' height='10'/>"):
    defs = leaf + "".join(f"<g id='l{k}'>" + nested(depth - 1, f"<use xlink:href='#l{k - 1}'/>") + "</g>"
                          for k in range(1, hops + 1))
    return svg(f"<defs>{defs}</defs><use xlink:href='#l{hops}'/>")


def used(leaf, per_group, groups):
    """The leaf (id 'l0') drawn per_group times in a group, that group
    drawn groups times."""
    return svg(f"<defs>{leaf}<g id='g1'>" + "<use xlink:href='#l0'/>" * per_group + "</g></defs>" +
               "<use xlink:href='#g1'/>" * groups)


def files():
    """(name, text) of each file."""
    rect = "<rect width='1' height='1'/>"
    blanks = ("<defs><path id='l0' d='M0 0" + " " * (250 * 1024) + " L1 1'/>" +
              "".join(f"<g id='l{i}'>" + f"<use xlink:href='#l{i - 1}'/>" * 10 + "</g>" for i in range(1, 6)) +
              "</defs><use xlink:href='#l5'/>")
    return [
        ("15 <use> hops through groups 190 deep", use_hops(15, 190)),
        ("<!DOCTYPE svg \"> before 2,000 nested groups", svg(nested(2000, rect), "<!DOCTYPE svg \">\n")),
        ("1,000 selectors x 10 KB x 2,000 rects",
         svg("<style>" + ",".join(["rect"] * 1000) + "{" + "fill:red;" * 1138 + "}</style>" + rect * 2000)),
        ("one 400 KB rule x 3,000 <g/>", svg("<style>g{" + "fill:red;" * 45512 + "}</style>" + "<g/>" * 3000)),
        ("<use> re-parsing 250 KB of blanks", svg(blanks)),
        ("nesting 99 deep through 8 <use>", use_hops(8, 11, "<path id='l0' stroke='red' d='M0 0 A5 5 0 0 1 10 0 Z'/>")),
        ("style sheets adding 16 MiB less a little",
         svg("<style>rect{" + "fill:red;" * 7270 + "}</style>" + rect * 256)),
        ("32 MiB of style less a little, through <use>",
         used("<rect id='l0' width='1' height='1' style='" + "fill:red;" * 6826 + "'/>", 30, 17)),
        ("a million path elements less a little, through <use>",
         used("<path id='l0' d='M0 0" + " L1 1" * 19999 + "'/>", 7, 7)),
        ("100,000 elements less a little, through <use>", used("<rect id='l0' width='1' height='1'/>", 150, 330)),
        ("20,000 rects, each through a mask of the whole page",
         svg("<mask id='m'><rect width='1000' height='2000' fill='white'/></mask>" + "".join(
             f"<rect x='{i % 100 * 10}' y='{i // 100 * 10}' width='8' height='8' mask='url(#m)'/>" for i in range(20000)))),
        ("20,000 rects, each through a clip of the whole page",
         svg("<clipPath id='c'><rect width='1000' height='2000'/></clipPath>" + "".join(
             f"<rect x='{i % 100 * 10}' y='{i // 100 * 10}' width='8' height='8' clip-path='url(#c)'/>"
             for i in range(20000)))),
        ("16 MiB of attributes, each of a name of its own", svg("<rect width='1' height='1' " + "".join(
            "".join(name) + "='' " for name in itertools.islice(
                itertools.product(string.ascii_lowercase, repeat=5), 1864000)) + "/>")),
    ]


def preview(program, text, workdir):
    """The exit status, seconds, peak resident MB and last line of standard
    error of one preview on the text, as /usr/bin/time measures them (a
    measure of this script's own child would count the pages of this script
    it was forked from)."""
    path, measure = os.path.join(workdir, "in.svg"), os.path.join(workdir, "time")
    with open(path, "w") as f:
        f.write(text)
    process = subprocess.run(["/usr/bin/time", "-f", "%e %M", "-o", measure, program, "--svg-in", path,
                              "-o", os.path.join(workdir, "out.png"), PARAMS],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    with open(measure) as f:
        seconds, kb = f.read().split()[-2:]
    errors = process.stderr.strip().splitlines()
    return process.returncode, float(seconds), int(kb) / 1024, (errors or [""])[-1]


class Studio:
    def __init__(self, program):
        self.process = subprocess.Popen([program, "--listen", "127.0.0.1:0"], stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True)
        self.port = int(re.search(r":(\d+)/", self.process.stdout.readline()).group(1))

    def upload(self, text):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=60)
        started = time.monotonic()
        connection.request("POST", "/api/render", json.dumps({"params": PARAMS, "svg": text}),
                           {"Content-Type": "application/json"})
        response = connection.getresponse()
        response.read()
        connection.close()
        return response.status, time.monotonic() - started

    def peak_mb(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            return int(re.search(r"VmHWM:\s+(\d+)", status.read()).group(1)) / 1024

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--preview", required=True)
    parser.add_argument("--studio", required=True)
    args = parser.parse_args()
    studio = Studio(args.studio)
    missed = []
    print(f"\nhostile SVG files (goal: refused or drawn within {GOAL_SECONDS} s and {GOAL_MB} MB)")
    print(f"{'file':56} {'bytes':>8}  {'preview':>18}  {'studio':>12}  outcome")
    with tempfile.TemporaryDirectory() as workdir:
        for name, text in files():
            status, seconds, mb, message = preview(args.preview, text, workdir)
            outcome = "drawn" if status == 0 else "refused: " + message.split(": ", 2)[-1][:70]
            answer = "-"
            if len(text.encode()) <= 512 * 1024:
                code, upload_seconds = studio.upload(text)
                answer = f"{code} {upload_seconds:5.2f} s"
                if upload_seconds > GOAL_SECONDS:
                    missed.append(f"{name}: the studio took {upload_seconds:.2f} s")
            print(f"{name:56} {len(text.encode()):8}  {seconds:5.2f} s {mb:6.0f} MB  {answer:>12}  {outcome}")
            if seconds > GOAL_SECONDS or mb > GOAL_MB:
                missed.append(f"{name}: the preview took {seconds:.2f} s and {mb:.0f} MB")
    peak = studio.peak_mb()
    studio.stop()
    print(f"the studio's resident memory at its peak: {peak:.0f} MB")
    if peak > GOAL_MB:
        missed.append(f"the studio reached {peak:.0f} MB")
    for line in missed:
        print("missed:", line)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
