#!/usr/bin/env python3
"""The first-use tour, frame by frame: what a new player's first minutes cost in drawn frames.

A fresh data folder; Home; every library tab scrolled to its end; a small and a 1024 x 1024 picture
opened, coloured and left; a voxel model opened; car sort on a big board (16 to 18 lanes); its shop
opened. Prints the driver's `profile` figures of each step and of the whole tour (its largest frame
and 99th percentile are what the player feels the first time).

    tools/profile/first_use.py build-before/paint-garage build/paint-garage --drawn [--runs=3]

--drawn draws every frame offscreen (llvmpipe on a server) at 1080 x 1920; without it only the
game's own work counts. --runs=N takes each figure's median over N turns.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from moments import big_picture, compare, figures, first_colour_cells, fling_up  # noqa: E402

LIBRARY = "Canvas/gridArea/simpleDemo/Content"


def step(g, out, name, actions):
    """The figures of the frames actions() ran, under name; every frame also counts for the tour."""
    p = g("profile")
    out["tour"].append(p)
    actions()
    p = g("profile")
    out["tour"].append(p)
    out[name] = figures(p)


def scroll_to_end(g):
    """Flings the library up until its content stops moving: its end."""
    last = None
    for _ in range(40):
        fling_up(g, 500, 20, 40, 40)
        y = g(f"get {LIBRARY}")["localPosition"][1]
        if last is not None and abs(y - last) < 0.5:
            break
        last = y


def tabs(g):
    return [c["name"] for c in g("tree Canvas/tabBar/scrollRect/categoryList 1")["tree"][0].get("children", [])]


def colour(g, png, count):
    """A stroke over the first cells of the colour selected on opening."""
    w, h, cells = first_colour_cells(png, count)
    points = []
    for x, y in cells:
        s = g(f"screen {x + 0.5 - w / 2} {y + 0.5 - h / 2} 0")["screen"]
        points.append((s[0], s[1]))
    if not points:
        return
    g(f"press {points[0][0]:.1f} {points[0][1]:.1f}")
    g("frames 24")
    for x, y in points[1:]:
        g(f"move {x:.1f} {y:.1f}")
    g("release")
    g("frames 30")


def picture(g, assets, out, category, model, name):
    def run():
        g(f"global set currentCategory {category}")
        g(f"global set currentModel {model}")
        g("change Main")
        g("seconds 3")
        colour(g, os.path.join(assets, f"List/{category}/Color/{model}.png"), 200)
        g("back")
        g("settle")
        g("seconds 2")
    step(g, out, f"picture {name}: open, colour, leave", run)


def play(g, assets, out):
    out["tour"] = []
    step(g, out, "start and Home", lambda: g("seconds 3"))

    def library():
        for tab in tabs(g):
            g(f"tap Canvas/tabBar/scrollRect/categoryList/{tab}")
            g("frames 30")
            scroll_to_end(g)
    step(g, out, "library: every tab to its end", library)
    picture(g, assets, out, 6, 4, "107x35")
    picture(g, assets, out, 6, 5, "1024x1024")

    def voxel():
        g("global set currentCategory 1")
        g("global set currentModel 32")
        g("change Voxel")
        g("seconds 3")
        g("press 540 1400")
        for i in range(1, 41):
            g(f"move {540 + i * 5} 1400")
        g("release")
        g("frames 60")
        g("back")
        g("settle")
        g("seconds 2")
    step(g, out, "voxel model: open, turn, leave", voxel)

    def car_sort():
        g("pref set int isTutorialShown 1")
        g("pref set int Level 400")  # past level 200 boards hold 16 to 18 lanes
        g("change CarSort")
        g("seconds 3")
    step(g, out, "car sort: big board", car_sort)

    def shop():
        g("tap Canvas/topBar/openShop")
        g("seconds 2")
    step(g, out, "car sort: shop", shop)

    # The whole tour: the worst of every step, and the step each figure came from.
    parts = out.pop("tour")
    worst = max(parts, key=lambda p: p["maxMs"])
    out["whole tour"] = {
        "frames": sum(p["frames"] for p in parts),
        "maxMs": worst["maxMs"],
        "p99MsWorstStep": max(p["p99Ms"] for p in parts),
        "maxAllocations": max(p["maxAllocations"] for p in parts),
    }


def main():
    compare(play, big_picture)


if __name__ == "__main__":
    main()
