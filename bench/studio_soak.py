#!/usr/bin/python3
"""pathtest-studio's memory under a long run of random clients: 32 threads
for ten minutes, each on connections of its own, asking for text in every
plane of Unicode in random fonts, formats, pages and scales, bending random
SVG files (groups, <use>, styles, references outside the file, 25,000 of
them at times) and sending parameter strings of every extreme (thousands of
colours, numbers at the ends of the doubles, bytes that are no text). The
resident memory is sampled all along, then after the clients stop and the
studio has been idle; the goals are at most 400 MB at the end of the run
and at most 150 MB idle. A request that gets no answer or a 500, or a
studio that dies, fails the run."""

import argparse
import concurrent.futures
import http.client
import json
import os
import random
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "studio"))
from studio_server import StudioServer  # noqa: E402

EFFECTS = ["", "SlantUp", "SlantDown", "CascadeUp", "CascadeDown", "ChevronUp", "ChevronDown", "TriangleUp",
           "TriangleDown", "Stop", "FadeUp", "FadeDown", "FadeRight", "FadeLeft"]
FONTS = ["Sans", "Serif Bold 40", "Monospace 30", "WenQuanYi Micro Hei 50", "DejaVu Sans Italic 60",
         "Lohit Devanagari 48", "Sans Bold 72", "NoSuchFamily 20", "Serif 200"]
END_RUN_MB, IDLE_MB = 400, 150


def resident_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def threads_of(pid):
    return len(os.listdir(f"/proc/{pid}/task"))


def random_text(rng):
    """Up to 400 bytes: CJK, or code points from every plane of Unicode."""
    if rng.random() < 0.3:
        chars = [chr(rng.randint(0x4E00, 0x9FFF)) for _ in range(rng.randint(1, 130))]
    else:
        chars = []
        for _ in range(rng.randint(1, 100)):
            code = (rng.randint(0, 16) << 16) | rng.randint(0, 0xFFFF)
            chars.append("\n" if 0xD800 <= code <= 0xDFFF else chr(code))
    text = "".join(chars)
    while len(text.encode()) > 400:
        text = text[:-1]
    return text


def number(rng):
    return rng.choice([f"{rng.uniform(-2, 2):.3f}", f"{rng.uniform(0, 1):.4f}", "1e308", "-1e308", "1e-320",
                       "0", "-0", str(rng.randint(1, 4000)), "1e12", "nan", "1e309", "."])


def colours(rng, n):
    return "".join(f"{rng.random():.2f} {rng.random():.2f} {rng.random():.2f};" for _ in range(n))


def extreme_params(rng):
    """A parameter string of at most 2048 bytes from the ends of what it may say."""
    box = f"{rng.choice(['300 110', '3990 990', '1 1', '0 0', '-300 110', '1e308 1', '1e-300 1e-300'])}"
    outline = rng.choice(["", "0 0 0;1.5", "0 0 0;1e12", "1 0 0;0", "0 0 0;-4"])
    shape = rng.random()
    if shape < 0.4:
        fill = f"({colours(rng, rng.randint(50, 110))}){rng.choice(['h', 'v', ''])}"
    elif shape < 0.6:
        fill = "(" + "".join(chr(rng.randint(1, 0x2FFF)) for _ in range(rng.randint(1, 500))) + ")"
    else:
        fill = f"({colours(rng, rng.randint(0, 4))}){rng.choice(['h', 'v', ''])}"
    params = f"{box};{outline};{fill};{rng.choice(EFFECTS)};{number(rng)} {number(rng)}"
    if rng.random() < 0.2:
        params += ";" + "9" * rng.randint(1, 1500)
    while len(params.encode()) > 2048:
        params = params[:-1]
    return params


def random_svg(rng):
    """An SVG file of random shapes, groups, uses, styles and outside references."""
    if rng.random() < 0.03:
        # As many references outside the file as the upload holds.
        return ("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'><rect width='9' height='9'/>" +
                "".join(f"<use href='f{i}'/>" for i in range(25000)) + "</svg>")
    parts, ids = [], []
    depth = 0
    for i in range(rng.randint(1, 600)):
        r = rng.random()
        paint = rng.choice(["red", "#00f", "none", "url(#g)", "url(x.svg#a)", "currentColor", "rgb(1,2,3)"])
        if r < 0.1 and depth < 30:
            parts.append(f"<g transform='rotate({rng.randint(0, 359)}) scale({rng.uniform(0.2, 3):.2f})' "
                         f"class='c{rng.randint(0, 5)}'>")
            depth += 1
        elif r < 0.15 and depth:
            parts.append("</g>")
            depth -= 1
        elif r < 0.2 and ids:
            parts.append(f"<use href='#{rng.choice(ids)}' x='{rng.randint(0, 50)}'/>")
        elif r < 0.25:
            parts.append(f"<use href='other{rng.randint(0, 10**6)}.svg#x'/>")
        elif r < 0.55:
            ids.append(f"r{i}")
            parts.append(f"<rect id='r{i}' x='{rng.uniform(-50, 150):.1f}' y='{rng.uniform(-50, 150):.1f}' "
                         f"width='{rng.uniform(0, 80):.1f}' height='{rng.uniform(0, 80):.1f}' fill='{paint}' "
                         f"stroke-width='{rng.uniform(-2, 5):.1f}' stroke='{rng.choice(['black', 'none'])}'/>")
        elif r < 0.75:
            points = " ".join(f"{rng.choice('MLCQZ')}{rng.uniform(0, 100):.1f} {rng.uniform(0, 100):.1f}"
                              for _ in range(rng.randint(1, 60)))
            parts.append(f"<path d='{points}' style='fill:{paint};opacity:{rng.random():.2f}'/>")
        elif r < 0.9:
            parts.append(f"<circle cx='{rng.uniform(0, 100):.1f}' cy='{rng.uniform(0, 100):.1f}' "
                         f"r='{rng.uniform(-5, 40):.1f}'/>")
        else:
            parts.append(f"<text x='1' y='20'>{rng.randint(0, 99)}</text>")
    parts.extend(["</g>"] * depth)
    style = "".join(f".c{k}{{fill:#{rng.randint(0, 0xFFFFFF):06x};stroke-width:{rng.randint(0, 9)}}}"
                    for k in range(rng.randint(0, 6)))
    return ("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 120 120'>"
            "<defs><linearGradient id='g'><stop offset='0' stop-color='red'/></linearGradient></defs>"
            f"<style>{style}</style>" + "".join(parts) + "</svg>")


def random_body(rng):
    r = rng.random()
    body = {"params": f"300 110;0 0 0;1;({colours(rng, rng.randint(1, 5))})h;{rng.choice(EFFECTS)};"
                      f"{rng.random():.2f} {rng.random():.2f}"}
    if r < 0.45:
        body.update(text=random_text(rng), font=rng.choice(FONTS))
    elif r < 0.7:
        body.update(svg=random_svg(rng), keepAspect=rng.random() < 0.5)
    else:
        body.update(params=extreme_params(rng), text=random_text(rng) if rng.random() < 0.5 else "Envelope")
    body["format"] = rng.choice(["png", "png", "svg", "pdf"])
    if rng.random() < 0.4:
        body["page"] = rng.choice([[340, 150], [4000, 1000], [2000, 2000], [1200, 500], [1, 1]])
    if rng.random() < 0.3:
        body["scale"] = rng.choice([0.5, 1.5, 2, 3])
    if rng.random() < 0.15:
        body["subdivide"] = rng.choice([0, 0.5, 2, 10])
    elif rng.random() < 0.15:
        body["flatness"] = rng.choice([0.01, 0.1, 1])
    if rng.random() < 0.2:
        body["align"] = rng.choice(["left", "center", "right"])
    return json.dumps(body)


def client(port, seed, end, failures):
    rng = random.Random(seed)
    statuses = {}
    connection = None
    while time.monotonic() < end and not failures:
        if connection is None or rng.random() < 0.1:
            if connection:
                connection.close()
            connection = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
        body = random_body(rng)
        try:
            connection.request("POST", "/api/render", body, {"Content-Type": "application/json"})
            response = connection.getresponse()
            response.read()
            statuses[response.status] = statuses.get(response.status, 0) + 1
            if response.status == 500:
                failures.append(f"500 for {body[:300]}")
            if response.will_close:
                connection.close()
                connection = None
        except (OSError, http.client.HTTPException) as e:
            failures.append(f"{e!r} for {body[:300]}")
    if connection:
        connection.close()
    return statuses


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--studio", required=True)
    parser.add_argument("--seconds", type=float, default=600)
    parser.add_argument("--clients", type=int, default=32)
    parser.add_argument("--idle", type=float, default=30)
    parser.add_argument("--seed", type=int, default=29)
    args = parser.parse_args()

    with StudioServer(args.studio) as server:
        pid = server.process.pid
        start = time.monotonic()
        end = start + args.seconds
        failures, samples = [], []
        stop_sampling = threading.Event()

        def sample():
            while not stop_sampling.wait(1):
                samples.append((time.monotonic() - start, resident_mb(pid), threads_of(pid)))

        sampler = threading.Thread(target=sample, daemon=True)
        sampler.start()
        with concurrent.futures.ThreadPoolExecutor(args.clients) as pool:
            runs = list(pool.map(lambda k: client(server.port, args.seed * 1000 + k, end, failures),
                                 range(args.clients)))
        stop_sampling.set()
        sampler.join()
        at_end = resident_mb(pid)
        time.sleep(args.idle)
        idle = resident_mb(pid)
        alive = server.process.poll() is None

    statuses = {}
    for run in runs:
        for status, n in run.items():
            statuses[status] = statuses.get(status, 0) + n
    peak = max((mb for _, mb, _ in samples), default=at_end)
    print(f"studio soak: {args.clients} clients for {args.seconds:.0f} s: "
          f"{sum(statuses.values())} requests, by status {dict(sorted(statuses.items()))}")
    for t, mb, threads in samples[:: max(1, len(samples) // 10)]:
        print(f"  at {t:6.1f} s: {mb:7.1f} MB resident, {threads} threads")
    print(f"  peak {peak:.1f} MB, {at_end:.1f} MB as the clients stopped, {idle:.1f} MB after {args.idle:.0f} s idle")
    print("goals:")
    for what, value, limit in [("studio soak: MB resident as the clients stop", at_end, END_RUN_MB),
                               (f"studio soak: MB resident after {args.idle:.0f} s idle", idle, IDLE_MB)]:
        print(f"  {what:78} {value:8.1f}, goal at most {limit}: {'met' if value <= limit else 'missed'}")
    if failures or not alive:
        print(f"studio soak: FAILED: {'the studio died; ' if not alive else ''}{len(failures)} requests failed, "
              f"the first: {failures[:1]}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
