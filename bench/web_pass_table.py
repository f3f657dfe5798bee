#!/usr/bin/env python3
"""Where the browser's level frame goes, pass by pass: the `web.level_frame` scene (a Parking
level at medium, 1280x720) timed in headless Chromium (software WebGL 2) and in the desktop build
under Xvfb, with one pass or feature left out at a time (present/FrameProbe.h names them). Prints
a markdown table: each row's frame and what leaving it out saved, on both sides.

Usage: web_pass_table.py [--rounds N] [--browser-only] SITE DESKTOP_BINARY [PROBE ...]
(default: every switch in turn, one round). With more rounds every switch is timed once a round
and the medians are printed: on a loaded machine a single round moves by tens of ms.
"""
import os
import statistics
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "tools", "web"))
import web_budgets  # noqa: E402
from browser import Browser, Site  # noqa: E402

FRAMES = 20
PROBES = ["", "shadow", "shadow512", "taps1", "smooth", "sky", "shading", "aniso", "mips", "faded", "transparent", "ui",
          "lowpoly", "shadow,smooth,sky,shading,ui"]


def browser_frames(site, probes, rounds):
    out = {}
    with Site(site) as served, Browser() as browser:
        page = web_budgets.open_level_page(browser, served)
        for _ in range(rounds):
            for probe in probes:
                wrong = page.evaluate(f"carpark.frameProbe({probe!r})")
                if wrong:
                    sys.exit(f"browser: {wrong}")
                page.value({"cmd": "frames", "count": 5})  # a new draw state's first use compiles
                out.setdefault(probe, []).append(web_budgets.page_frame_ms(page, FRAMES))
        page.evaluate("carpark.frameProbe('')")
    return {p: statistics.median(v) for p, v in out.items()}


def main():
    args = sys.argv[1:]
    rounds, desktop = 1, True
    while args and args[0].startswith("--"):
        flag = args.pop(0)
        if flag == "--rounds" and args:
            rounds = int(args.pop(0))
        elif flag == "--browser-only":
            desktop = False
        else:
            sys.exit(f"web_pass_table.py: unknown option {flag}")
    if len(args) < 2:
        sys.exit("usage: web_pass_table.py [--rounds N] [--browser-only] SITE DESKTOP_BINARY [PROBE ...]")
    site, binary = args[0], args[1]
    probes = [""] + [p for p in (args[2:] or PROBES) if p]
    load = os.getloadavg()[0]
    web = browser_frames(site, probes, rounds)
    desk = {p: web_budgets.desktop_frame(binary, {"CARPARK_FRAME_PROBE": p}) for p in (probes if desktop else [""])}
    print(f"load average {load:.1f} at the start, {os.getloadavg()[0]:.1f} at the end; medians of {rounds} round(s)")
    print("| Left out | Browser ms | Saved | Desktop ms | Saved | Ratio |")
    print("|---|---|---|---|---|---|")
    for p in probes:
        w, d = web[p], desk.get(p)
        desk_cells = f"{d:.1f} | {desk[''] - d:.1f} | {w / d:.2f}" if d else f"- | - | {w / desk[''] :.2f}"
        print(f"| {p or '(nothing: the medium frame)'} | {w:.1f} | {web[''] - w:.1f} | {desk_cells} |", flush=True)


if __name__ == "__main__":
    main()
