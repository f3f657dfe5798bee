#!/usr/bin/env python3
"""The browser build's budgets, as `NAME ratio=R bound=B` lines (R over its budget, or over the
desktop's figure measured in the same run):

  web.download            gzip-compressed .wasm + .js + .data over 20 MB
  web.time_to_interactive seconds from navigation to the first drawn frame with input live
                          (the splash running) over 4 s; the menu's arrival after the splash's
                          own designed duration is printed beside it
  web.level_frame         one frame of a Parking level at medium quality in headless Chromium
                          (software WebGL 2) over the same frame of the desktop build under Xvfb

Usage: web_budgets.py SITE DESKTOP_BINARY (bench/run passes build/web and build/release's game).
"""
import gzip
import json
import os
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tools", "web"))
from browser import Browser, Site  # noqa: E402

FRAMES = 60
# Both sides time FRAMES drawn frames (the page draws only a driver command's last frame, so it
# runs FRAMES commands of one frame) and one screenshot, less the time of a screenshot alone: reading
# the picture back waits for the GPU (the browser's runs in another process and queues the
# drawing), so every frame's drawing is counted, and the readback itself is not.
LEVEL_COMMANDS = [
    {"cmd": "setpref", "key": "GameQuality", "value": 1},
    {"cmd": "advance", "seconds": 10.2},
    {"cmd": "setpref", "key": "GameQuality", "value": 1},  # over the menu's first-run defaults (high)
    {"cmd": "set", "path": "MainMenuHandler.ModeSelected", "value": 0},
    {"cmd": "set", "path": "MainMenuHandler.ParkinglevelIndex", "value": 0},
    {"cmd": "call", "target": "MainMenuHandler.OnlevelNext"},
    {"cmd": "advance", "seconds": 3.0},
    {"cmd": "frames", "count": 10},  # warm: every texture and text made once
]


def line(name, ratio, bound, extra):
    over = " OVER" if ratio > bound else ""
    return f"{name} ratio={ratio:.2f} bound={bound:g}{over}  ({extra})"


def download(site):
    total = 0
    for name in ("index.wasm", "index.js", "index.data"):
        with open(os.path.join(site, name), "rb") as f:
            total += len(gzip.compress(f.read(), 9))
    mb = total / 1e6
    return line("web.download", mb / 20.0, 1.0, f"{mb:.1f} MB compressed")


def open_level_page(browser, served):
    """A driven 1280x720 page of `served` at the measured level (LEVEL_COMMANDS played)."""
    page = browser.open("about:blank")
    page.call("Emulation.setDeviceMetricsOverride", {"width": 1280, "height": 720, "deviceScaleFactor": 1, "mobile": False})
    page.navigate(served.url("?drive&seed=11"))
    page.wait_ready()
    for c in LEVEL_COMMANDS:
        page.value(c)
    return page


def page_frame_ms(page, frames):
    """The mean drawn frame of a driven page, in ms (see FRAMES)."""
    return page.evaluate(f"""(() => {{
        const run = line => {{ const a = JSON.parse(carpark.drive(line)); if (!a.ok) throw new Error(line + ' ' + JSON.stringify(a)); }};
        const shot = '{{"cmd":"screenshot","path":"/tmp/frame.png"}}';
        run(shot);  // the warm-up frames drawn
        let t = performance.now();
        run(shot);
        const shotMs = performance.now() - t;
        t = performance.now();
        for (let i = 0; i < {frames}; ++i) run('{{"cmd":"frames","count":1}}');  // a command draws its last frame only
        run(shot);
        return (performance.now() - t - shotMs) / {frames}; }})()""", timeout=600)


def web_figures(site):
    with Site(site) as served, Browser() as browser:
        page = browser.open("about:blank")
        page.call("Emulation.setDeviceMetricsOverride", {"width": 1280, "height": 720, "deviceScaleFactor": 1, "mobile": False})
        page.navigate(served.url("?seed=11"))
        with page.step("the page's boot"):
            page.wait_ready()
        ready_s = page.evaluate("carpark.readyAt") / 1000.0  # performance.now() counts from navigation
        # The splash plays its designed seconds on the page's own frames (drawn at the first-run
        # quality, high): on a loaded machine's software WebGL that takes minutes of real time.
        with page.step("the splash handing over to the menu"):
            menu_ms = page.evaluate("""new Promise(resolve => {
                const poll = () => JSON.parse(carpark.drive('{"cmd":"scene"}')).value.name === 'MainMenu'
                    ? resolve(performance.now()) : requestAnimationFrame(poll);
                poll(); })""", timeout=300)

        frame_ms = page_frame_ms(open_level_page(browser, served), FRAMES)
    return ready_s, menu_ms / 1000.0, frame_ms


def desktop_frame(binary, env=None):
    """The desktop build's mean frame of the same level under Xvfb, in ms; `env` adds to the
    game's environment."""
    with tempfile.TemporaryDirectory() as data:
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", binary, "--drive", "--data-dir", data, "--seed", "11"]
        proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                env={**os.environ, **(env or {})})

        def send(c):
            proc.stdin.write(json.dumps(c) + "\n")
            proc.stdin.flush()
            answer = json.loads(proc.stdout.readline())
            if not answer.get("ok"):
                raise RuntimeError(f"desktop driver: {c} -> {answer}")
            return answer

        try:
            for c in LEVEL_COMMANDS:
                send(c)
            shot = {"cmd": "screenshot", "path": os.path.join(data, "frame.png")}
            send(shot)
            t = time.perf_counter()
            send(shot)
            shot_s = time.perf_counter() - t
            t = time.perf_counter()
            send({"cmd": "frames", "count": FRAMES})
            send(shot)
            ms = (time.perf_counter() - t - shot_s) * 1000.0 / FRAMES
            send({"cmd": "quit"})
        finally:
            proc.stdin.close()
            proc.wait(timeout=30)
    return ms


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: web_budgets.py SITE DESKTOP_BINARY")
    site, binary = sys.argv[1], sys.argv[2]
    lines = [download(site)]
    ready_s, menu_s, web_ms = web_figures(site)
    lines.append(line("web.time_to_interactive", ready_s / 4.0, 1.0, f"{ready_s:.2f} s; menu after the splash at {menu_s:.1f} s"))
    desk_ms = desktop_frame(binary)
    lines.append(line("web.level_frame", web_ms / desk_ms, 2.0, f"browser {web_ms:.1f} ms, desktop {desk_ms:.1f} ms"))
    print("\n".join(lines))
    sys.exit(1 if any(" OVER" in l for l in lines) else 0)


if __name__ == "__main__":
    main()
