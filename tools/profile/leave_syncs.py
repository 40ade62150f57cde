#!/usr/bin/env python3
"""Sync calls, renames and bytes written by a leave-and-save of a started picture, under strace: the
first (which makes the picture's folder) and a later one.

    tools/profile/leave_syncs.py build/paint-garage [more programs...]
"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import moments  # noqa: E402


def measure(program):
    assets = os.path.join(os.path.dirname(os.path.abspath(program)), "assets")
    w, h, cells = moments.first_colour_cells(os.path.join(assets, "List/6/Color/4.png"), 4)
    with tempfile.TemporaryDirectory(prefix="pg-syncs-") as d:
        # Screen points of the cells come from the driver itself, in a first run.
        probe = ["pref set int IsLearning 1", "global set currentCategory 6", "global set currentModel 4", "change Main",
                 "seconds 3"] + [f"screen {x + 0.5 - w / 2} {y + 0.5 - h / 2} 0" for x, y in cells] + ["quit"]
        out = subprocess.run([program, "--headless", "--drive", "--data-dir", os.path.join(d, "probe")],
                             input="\n".join(probe) + "\n", capture_output=True, text=True).stdout.splitlines()
        points = [moments.json.loads(l)["screen"] for l in out if '"screen"' in l]
        cmds = probe[:5]
        for p in points[:-1]:
            cmds += [f"press {p[0]:.1f} {p[1]:.1f}", "release", "frames 2"]
        cmds += ["get Before1", "back", "frames 10", "get After1", "seconds 3"]
        # A later visit: the picture's folder is there now, as it is for a player's every save but the first.
        cmds += ["change Main", "seconds 3", f"press {points[-1][0]:.1f} {points[-1][1]:.1f}", "release", "frames 2"]
        cmds += ["get Before2", "back", "frames 10", "get After2", "seconds 3", "quit"]
        trace = os.path.join(d, "trace")
        subprocess.run(["strace", "-f", "-qq", "-e", "trace=fsync,fdatasync,rename,renameat,renameat2,write,pwrite64",
                        "-o", trace, program, "--headless", "--drive", "--data-dir", os.path.join(d, "data")],
                       input="\n".join(cmds) + "\n", capture_output=True, text=True)
        lines = open(trace).read().splitlines()
    return [count(lines, f"Before{k}", f"After{k}") for k in (1, 2)]


def count(lines, before, after):
    a = next(i for i, l in enumerate(lines) if f"no object at {before}" in l)
    b = next(i for i, l in enumerate(lines) if f"no object at {after}" in l)
    seg = lines[a + 1:b]
    syncs = sum(1 for l in seg if re.search(r"\b(fsync|fdatasync)\(", l))
    renames = sum(1 for l in seg if re.search(r"\brename(at2?)?\(", l))
    written = 0
    for l in seg:
        m = re.search(r"\bp?write(64)?\((\d+),.*\)\s*=\s*(\d+)", l)
        if m and m.group(2) not in ("1", "2"):
            written += int(m.group(3))
    return syncs, renames, written


for program in sys.argv[1:] or ["build/paint-garage"]:
    for what, (s, r, n) in zip(("first leave", "a later leave"), measure(program)):
        print(f"{program}: {what}: {s} sync calls, {r} renames, {n} bytes written")
