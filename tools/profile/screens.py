#!/usr/bin/env python3
"""Steady frames of every screen, through the automation driver: the `profile` figures (frame costs,
heap allocations a frame and the most in one frame) of each screen once it runs, idle and in play.

    tools/profile/screens.py build-before/paint-garage build/paint-garage [--drawn]

--drawn draws every frame offscreen (llvmpipe on a server), so the allocations of drawing count too.
Each screen is warmed up first (opened, its animations settled, one round of the play measured thrown
away), so what is left is what a frame costs once the screen runs.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from moments import Game, compare, figures, first_colour_cells, png_rgba  # noqa: E402

# A 3 x 2 picture of two colours: two paint buckets finish it, and the finished view shows the
# promotion card.
TINY_ROWS = [[(200, 40, 40), (200, 40, 40), (40, 160, 60)], [(40, 160, 60), (40, 160, 60), (200, 40, 40)]]


def tiny_picture(grey):
    def pixel(x, y):
        c = TINY_ROWS[y][x]
        if grey:
            g = (c[0] * 3 + c[1] * 6 + c[2]) // 10
            c = (g, g, g)
        return (*c, 255)
    return png_rgba(3, 2, pixel)


def drag(g, points, hold, between=0):
    """A finger held still on the first point for `hold` frames, then moved over the others."""
    g(f"press {points[0][0]:.1f} {points[0][1]:.1f}")
    g(f"frames {hold}")
    for x, y in points[1:]:
        g(f"move {x:.1f} {y:.1f}")
        if between:
            g(f"frames {between}")
    g("release")
    g("frames 30")


def steady(g, frames=240):
    g("profile")
    g(f"frames {frames}")
    return figures(g("profile"))


def twice(g, play):
    """The play once to warm up, then again measured."""
    play()
    g("profile")
    play()
    return figures(g("profile"))


def home(g, out):
    g("seconds 3")
    out["home idle"] = steady(g)
    g("app background")
    g("app foreground")
    g("seconds 0.5")
    out["ad countdown"] = steady(g, 60)
    g("ads answer 0")
    g("seconds 1")

    def scroll():  # down the library and back to its top: the rows measured are rows shown before
        for sign in (1, -1):
            start = 384 if sign > 0 else 1152
            g(f"press 540 {start}")
            for i in range(1, 31):
                g(f"move 540 {start + sign * i * 24}")
            g("release")
            g("frames 120")
    out["home scroll"] = twice(g, scroll)
    g("tap Canvas/topBar/setting")
    g("seconds 1")
    out["home settings panel"] = steady(g)
    g("tap Canvas/settingPanelBackdrop/settingPanel/openRatingPanel")
    g("seconds 1")
    out["home rating panel"] = steady(g)
    g("back")
    g("back")
    g("seconds 1")


def picture(g, assets, out):
    g("global set currentCategory 1")
    g("global set currentModel 0")
    g("change Main")
    g("seconds 3")
    out["main idle"] = steady(g)
    # The invite's reward claimed: its countdown text changes every second.
    g("tap UICanvas/middleIcons/InviteHolder/Invite")
    g("frames 6")
    g("tap UICanvas/middleIcons/InviteHolder/ClaimReward")
    g("seconds 2")
    out["main idle, invite countdown"] = steady(g)
    w, h, cells = first_colour_cells(os.path.join(assets, "List/1/Color/0.png"), 200)

    def screen(cell):
        s = g(f"screen {cell[0] + 0.5 - w / 2} {cell[1] + 0.5 - h / 2} 0")["screen"]
        return s[0], s[1]
    points = [screen(c) for c in cells]
    half = len(points) // 2

    drag(g, points[:half], 24)
    g("profile")
    drag(g, points[half:], 24)
    out["main colouring"] = figures(g("profile"))
    g("back")
    g("seconds 3")


def finished_picture(g, out):
    g("global set currentCategory 6")
    g("global set currentModel 5")
    g("change Main")
    g("seconds 3")
    g("tap UICanvas/middleIcons/paintbucket")
    g("frames 2")
    g("tap UICanvas/middleIcons/paintbucket")
    g("seconds 3")
    out["main finished, promotion card"] = steady(g)
    g("back")
    g("seconds 3")


def voxel(g, out):
    g("global set currentCategory 1")
    g("global set currentModel 32")
    g("change Voxel")
    g("seconds 3")
    out["voxel idle"] = steady(g)

    def turn():
        g("press 540 1400")
        for i in range(1, 61):
            g(f"move {540 + i * 5} 1400")
        g("release")
        g("frames 60")
    out["voxel rotating"] = twice(g, turn)
    group = g("get character/#0/#0")
    blocks = []
    for j in range(len(group.get("children", []))):
        b = g(f"get character/#0/#0/#{j}")
        if b["tag"] == "grey" and b.get("reach"):
            blocks.append(b["reach"])
    if len(blocks) >= 4:
        half = len(blocks) // 2
        drag(g, blocks[:half], 20, 2)
        g("profile")
        drag(g, blocks[half:], 20, 2)
        out["voxel colouring"] = figures(g("profile"))
    g("back")
    g("seconds 3")


def board(g, root):
    tree = g(f"tree {root} 2")["tree"][0]
    return [[c["name"] for c in lane.get("children", []) if c["name"] != "Cone"] for lane in tree["children"]]


def level_root(g):
    for _ in range(40):
        for node in g("tree")["tree"]:
            if node["name"].startswith("Level"):
                return node["name"]
        g("seconds 0.25")
    raise RuntimeError("no level on screen")


def car_sort(g, out):
    g("pref set int isTutorialShown 0")
    g("load CarSortTutorial")
    root = level_root(g)
    g("seconds 2")
    out["car sort tutorial idle"] = steady(g)
    g("profile")
    g(f"tap {root}/Lane0")
    g("seconds 0.5")
    g(f"tap {root}/Lane1")
    g("seconds 3")
    out["car sort tutorial move"] = figures(g("profile"))

    g("pref set int isTutorialShown 1")
    g("pref set int Level 5")
    g("load CarSort")
    root = level_root(g)
    g("seconds 3")
    out["car sort idle"] = steady(g)
    moves = 0
    g("profile")
    lanes = board(g, root)
    for a in range(len(lanes)):
        for b in range(len(lanes)):
            if a == b or moves >= 3:
                continue
            before = board(g, root)
            g(f"tap {root}/Lane{a}")
            g(f"tap {root}/Lane{b}")
            g("seconds 2")
            if board(g, root) != before:
                moves += 1
    play = figures(g("profile"))
    play["moves"] = moves
    out["car sort playing"] = play


def play(g, assets, out):
    g("clock set 2025-03-03 10:00:00")  # the date and time run on with the frames
    home(g, out)
    picture(g, assets, out)
    finished_picture(g, out)
    voxel(g, out)
    car_sort(g, out)


def main():
    compare(play, tiny_picture)


if __name__ == "__main__":
    main()
