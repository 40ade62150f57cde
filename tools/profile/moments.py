#!/usr/bin/env python3
"""Frame profiles of the moments a player feels, through the automation driver.

Opens and leaves a small and a 1024 x 1024 picture, strokes, pinch-zooms from fit to the closest
zoom and back, and scrolls Home; prints the driver's `profile` figures for each, and resident memory
at fit and zoomed in. Run it with several programs to compare them in one run:

    tools/profile/moments.py build-before/paint-garage build/paint-garage [--drawn] [--runs=N]

--drawn draws every frame offscreen (llvmpipe on a server), so the figures include drawing.
--runs=N runs every program N times, taking turns, and prints each figure's median over the runs
(a shared machine's busy moments otherwise decide the largest frames).
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

BIG = 1024


def png_rgba(w, h, pixel):
    """PNG bytes of a w x h RGBA picture; pixel(x, y) with y counted from the top."""
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw.extend(pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 6)) + chunk(b"IEND", b""))


def big_picture(grey):
    """Blocks of 24 colours on a large background and a transparent border, like a big vehicle picture."""
    def pixel(x, y):
        if x == BIG - 1 or y == 0:
            return (0, 0, 0, 0)
        if (x * 3 + y) % 8 != 5:
            c = (230, 230, 230)
        else:
            b = ((x // 5) * 7 + (y // 3) * 3) % 24
            c = (40 + b * 9, 200 - b * 7, (b * 37) % 255)
        if grey:
            g = (c[0] * 3 + c[1] * 6 + c[2]) // 10
            c = (g, g, g)
        return (*c, 255)
    return png_rgba(BIG, BIG, pixel)


def read_png_rgba(path):
    """(w, h, rows) of an 8-bit RGB or RGBA PNG, rows top first as lists of (r, g, b, a)."""
    data = open(path, "rb").read()
    pos, idat, w, h, ctype = 8, b"", 0, 0, 6
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = 4 if ctype == 6 else 3
    raw = zlib.decompress(idat)
    stride = w * bpp
    prev = bytearray(stride)
    rows = []
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + bpp]) + ((255,) if bpp == 3 else ()) for x in range(w)])
        prev = line
    return w, h, rows


def first_colour_cells(path, limit):
    """Cells (x, y from the bottom) of palette number 0, in scan order: the colour selected on opening."""
    w, h, rows = read_png_rgba(path)
    q = lambda p: tuple(round(v / 255 * 10) for v in p)
    first, cells = None, []
    for y in range(h):
        row = rows[h - 1 - y]
        for x in range(w):
            p = row[x]
            if p[3] < 128:
                continue
            if first is None:
                first = q(p)
            if q(p) == first:
                cells.append((x, y))
                if len(cells) >= limit:
                    return w, h, cells
    return w, h, cells


class Game:
    def __init__(self, program, assets, data, drawn):
        args = [program, "--headless", "--drive", "--assets", assets, "--data-dir", data]
        if drawn:
            args.append("--draw")
        self.p = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def __call__(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        answer = json.loads(self.p.stdout.readline())
        if not answer.get("ok"):
            raise RuntimeError(line + " -> " + json.dumps(answer))
        return answer

    def rss_mb(self):
        for line in open(f"/proc/{self.p.pid}/status"):
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
        return 0

    def close(self):
        self("quit")
        self.p.wait()


def figures(p):
    return {k: p[k] for k in ("frames", "medianMs", "p99Ms", "maxMs", "allocationsPerFrame", "maxAllocations")}


def picture_moments(g, category, model, png, out, name):
    g(f"global set currentCategory {category}")
    g(f"global set currentModel {model}")
    g("profile")
    g("change Main")
    g("seconds 3")
    out[f"open {name}"] = figures(g("profile"))
    rss_fit = g.rss_mb()
    w, h, cells = first_colour_cells(png, 400)
    root = [0, 0, 0]  # the picture root stands at the origin until the player pans

    def screen(cell):
        x, y = cell
        s = g(f"screen {root[0] + x + 0.5 - w / 2} {root[1] + y + 0.5 - h / 2} 0")["screen"]
        return s[0], s[1]

    # A stroke: held still on a cell of the selected colour, then over the next ones, one a frame.
    points = [screen(c) for c in cells[:300]]
    g(f"press {points[0][0]:.1f} {points[0][1]:.1f}")
    g("frames 24")
    g("profile")
    for x, y in points[1:]:
        g(f"move {x:.1f} {y:.1f}")
    g("release")
    out[f"stroke {name}"] = figures(g("profile"))
    out[f"stroke {name}"]["fill"] = g("get UICanvas/topIcons/completeProgressBar/completeProgress").get("fill")
    # Pinches about the middle from fit to the closest zoom (fingers spread), then back out to fit.
    def pinch(outwards):
        d = 40 if outwards else 1000
        g(f"touch 0 began {cx - d} {cy} 1 began {cx + d} {cy}")
        for _ in range(30):
            d += 16 if outwards else -16
            g(f"touch 0 moved {cx - d} {cy} 1 moved {cx + d} {cy}")
        g(f"touch 0 ended {cx - d} {cy} 1 ended {cx + d} {cy}")
        return g("get Main Camera")["orthographicSize"]

    def pinch_until_still(outwards):
        size, gestures = g("get Main Camera")["orthographicSize"], 0
        while gestures < 100:
            now = pinch(outwards)
            gestures += 1
            if abs(now - size) < 1e-3:
                break
            size = now
        return size, gestures

    cx, cy = 540, 960
    fit = g("get Main Camera")["orthographicSize"]
    g("profile")
    closest, gestures_in = pinch_until_still(True)
    g("frames 30")
    zoom_in = figures(g("profile"))
    for i in range(120):  # a pan at the closest zoom shows new cells
        g(f"move {cx + (i % 60) * 8} {cy + (i % 60) * 8}" if i else f"press {cx} {cy}")
    g("release")
    rss_zoomed = g.rss_mb()
    back, gestures_out = pinch_until_still(False)
    g("frames 30")
    out[f"pinch {name}"] = {"in": zoom_in, "out": figures(g("profile")),
                            "sizes": [round(fit, 2), round(closest, 2), round(back, 2)],
                            "gestures": [gestures_in, gestures_out]}
    out[f"memory {name}"] = {"fitMb": round(rss_fit, 1), "zoomedMb": round(rss_zoomed, 1),
                             "ratio": round(rss_zoomed / rss_fit, 2)}
    g("profile")
    g("back")
    g("seconds 3")
    out[f"leave {name}"] = figures(g("profile"))


def fling_up(g, start, moves, step, settle):
    """A drag up the middle of the screen from y = start, moves of step pixels a frame, then its fling."""
    g(f"press 540 {start}")
    for i in range(1, moves + 1):
        g(f"move 540 {start + i * step}")
    g("release")
    g(f"frames {settle}")


def play(g, assets, out):
    g("seconds 3")
    g("profile")
    # Home scrolling: a drag up the library and its fling.
    for _ in range(3):
        fling_up(g, 700, 30, 30, 90)
    out["home scroll"] = figures(g("profile"))
    picture_moments(g, 6, 4, os.path.join(assets, "List/6/Color/4.png"), out, "107x35")
    picture_moments(g, 6, 5, os.path.join(assets, "List/6/Color/5.png"), out, "1024x1024")


def session(program, assets, drawn, play):
    """play(g, assets, out) on a fresh data folder with the learner's panels off; the figures it gathered."""
    data = tempfile.mkdtemp(prefix="pg-moments-")
    g = Game(program, assets, data, drawn)
    out = {}
    try:
        g("pref set int IsLearning 1")
        play(g, assets, out)
    finally:
        g.close()
        shutil.rmtree(data, ignore_errors=True)
    return out


def median_of(runs):
    """Each figure's median over the runs (nested figures alike); lists are taken from the first run."""
    first = runs[0]
    if isinstance(first, dict):
        return {k: median_of([r.get(k) for r in runs]) for k in first}
    if isinstance(first, (int, float)) and not isinstance(first, bool):
        ordered = sorted(runs)
        m = ordered[len(ordered) // 2]
        return round(m, 3) if isinstance(m, float) else m
    return first


def compare(play, picture):
    """A session of play for every program named on the command line, on a copy of its build's
    assets whose picture 5 of category 6 is picture(grey); prints the figures side by side.
    --runs=N plays N sessions of every program, taking turns, and prints each figure's median."""
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    drawn = "--drawn" in sys.argv
    runs = next((int(a.split("=", 1)[1]) for a in sys.argv[1:] if a.startswith("--runs=")), 1)
    programs = args or ["build/paint-garage"]
    results = {program: [] for program in programs}
    # Programs take turns run by run, so a busy moment of the machine falls on all of them alike.
    for _ in range(runs):
        for program in programs:
            src = os.path.join(os.path.dirname(os.path.abspath(program)), "assets")
            assets = tempfile.mkdtemp(prefix="pg-moments-assets-")
            shutil.copytree(src, assets, dirs_exist_ok=True)
            open(os.path.join(assets, "List/6/Color/5.png"), "wb").write(picture(False))
            open(os.path.join(assets, "List/6/Grey/5.png"), "wb").write(picture(True))
            try:
                results[program].append(session(program, assets, drawn, play))
            finally:
                shutil.rmtree(assets, ignore_errors=True)
    merged = {program: median_of(r) for program, r in results.items()}
    if runs > 1:
        print(f"medians of {runs} runs")
    keys = list(next(iter(merged.values())).keys())
    for k in keys:
        print(k)
        for program in programs:
            print(f"  {program}: {json.dumps(merged[program].get(k))}")


def main():
    compare(play, big_picture)


if __name__ == "__main__":
    main()
