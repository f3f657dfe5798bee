#!/usr/bin/env python3
"""Two builds of the page side by side: the `web.level_frame` scene (a Parking level at medium,
1280x720) timed in headless Chromium, the two sites taking turns round by round in one browser
(one page open at a time: a second WebGL page in the GPU process slowed the first), so both see
the same machine. For before/after figures of a renderer change (e.g. a copy of build/web from
before the change against build/web).

Usage: web_site_ab.py [--rounds N] [--probe NAMES] SITE_A SITE_B
Prints each round's frames and the medians, and B's median over A's.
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


def open_level(browser, served, probe):
    page = web_budgets.open_level_page(browser, served)
    if probe:
        wrong = page.evaluate(f"carpark.frameProbe({probe!r})")
        if wrong:
            sys.exit(f"web_site_ab.py: {wrong}")
        page.value({"cmd": "frames", "count": 5})
    return page


def main():
    args = sys.argv[1:]
    rounds, probe = 3, ""
    while args and args[0].startswith("--"):
        flag = args.pop(0)
        if flag == "--rounds" and args:
            rounds = int(args.pop(0))
        elif flag == "--probe" and args:
            probe = args.pop(0)
        else:
            sys.exit(f"web_site_ab.py: unknown option {flag}")
    if len(args) != 2:
        sys.exit("usage: web_site_ab.py [--rounds N] [--probe NAMES] SITE_A SITE_B")
    load_before = os.getloadavg()[0]
    times = {"A": [], "B": []}
    with Site(args[0]) as a, Site(args[1]) as b, Browser() as browser:
        sites = {"A": a, "B": b}
        for r in range(rounds):
            for name in ("A", "B") if r % 2 == 0 else ("B", "A"):
                page = open_level(browser, sites[name], probe)
                times[name].append(web_budgets.page_frame_ms(page, FRAMES))
                browser.call("Target.closeTarget", {"targetId": page.target})
            print(f"round {r + 1}: A {times['A'][-1]:.1f} ms, B {times['B'][-1]:.1f} ms", flush=True)
    ma, mb = statistics.median(times["A"]), statistics.median(times["B"])
    print(f"load average {load_before:.1f} at the start, {os.getloadavg()[0]:.1f} at the end; probe '{probe}'")
    print(f"A {args[0]}: {ma:.1f} ms; B {args[1]}: {mb:.1f} ms; B/A {mb / ma:.3f}")


if __name__ == "__main__":
    main()
