#!/usr/bin/env python3
"""The browser build end to end: the real page (index.html, .js, .wasm, .data) in headless
Chromium with software WebGL 2, driven through the page's carpark.drive(line) entry point over
the DevTools protocol. Run: browser_test.py --site build/web-test/site (make test does).

The splash reaches the menu; a touch on the page and a key press reach the game's input; a level
starts and parking the car completes it; the menu and the level look like themselves; the
coins earned survive a reload of the page.

Tests that do not look at the picture draw the cheap one ("GameQuality" low): software WebGL
draws every driven frame.
"""

import argparse
import math
import os
import struct
import sys
import time
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "web"))
from browser import Browser, BrowserError, Site  # noqa: E402

SITE = None
CLOCK = "2026-12-23T09:00:00%2B01:00"  # the query string's '+'
CLAIM = "/Canvas/DailyRewardPanel/Box/ClaimBtn"
HIGH, LOW = 0, 2  # "GameQuality"


def decode_png(data):
    """(width, height, RGBA bytes) of an 8-bit RGB or RGBA PNG, with the five row filters."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, color = struct.unpack(">IIBB", body[:10])
            if depth != 8 or color not in (2, 6):
                raise ValueError(f"unsupported PNG (depth {depth}, colour type {color})")
            channels = 3 if color == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    out = bytearray(height * stride)
    prev = bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = row[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if f == 1:
                row[x] = (row[x] + a) & 255
            elif f == 2:
                row[x] = (row[x] + b) & 255
            elif f == 3:
                row[x] = (row[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out[y * stride:(y + 1) * stride] = row
        prev = row
    if channels == 3:
        rgba = bytearray()
        for i in range(0, len(out), 3):
            rgba += out[i:i + 3] + b"\xff"
        out = rgba
    return width, height, bytes(out)


def region_mean(png, x0, y0, x1, y1):
    """Mean (r, g, b) over a rectangle given as fractions of the picture."""
    w, h, px = png
    total, n = [0, 0, 0], 0
    for y in range(int(y0 * h), int(y1 * h), 4):
        for x in range(int(x0 * w), int(x1 * w), 4):
            i = (y * w + x) * 4
            total[0] += px[i]
            total[1] += px[i + 1]
            total[2] += px[i + 2]
            n += 1
    return tuple(t / n for t in total)


class PageCase(unittest.TestCase):
    """One browser for the class; each test opens its own page (localStorage is shared)."""

    browser_options = {}

    @classmethod
    def setUpClass(cls):
        cls.site = Site(SITE).__enter__()
        cls.browser = Browser(**cls.browser_options)
        probe = cls.browser.open("about:blank")
        has_webgl2 = probe.evaluate("!!document.createElement('canvas').getContext('webgl2')")
        cls.browser.call("Target.closeTarget", {"targetId": probe.target})
        if not has_webgl2:
            cls.browser.close()
            cls.site.__exit__(None, None, None)
            raise BrowserError("Chromium gives no WebGL 2 context (getContext('webgl2') is null): the page cannot draw. "
                               "It needs --use-angle=swiftshader --enable-unsafe-swiftshader and a working GL in Chromium.")

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.site.__exit__(None, None, None)

    # The page's size in CSS pixels: small unless a test looks at the picture (every driven frame
    # is drawn by software WebGL).
    def open(self, query="?drive&seed=11&clock=" + CLOCK, width=640, height=360, mobile=False):
        page = self.browser.open("about:blank")
        if mobile:  # before the page loads: it asks once whether its pointer is a finger
            page.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        page.call("Emulation.setDeviceMetricsOverride", {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile})
        page.navigate(self.site.url(query))
        self.boot(page)
        return page

    def boot(self, page):
        """Waits for the game, then has it draw the cheap picture."""
        try:
            page.wait_ready()
        except BrowserError as e:
            log = page.evaluate("window.carpark ? carpark.log.slice(-20).join('\\n') : ''")
            raise BrowserError(f"the page did not boot: {e}\n{log}") from e
        page.value({"cmd": "setpref", "key": "GameQuality", "value": LOW})

    def reload(self, page):
        page.reload()
        self.boot(page)

    def to_menu(self, page):
        page.value({"cmd": "advance", "seconds": 10.2})
        self.assertEqual(page.value({"cmd": "scene"})["name"], "MainMenu")
        page.value({"cmd": "setpref", "key": "GameQuality", "value": LOW})  # over the first-run defaults

    def screenshot(self, page, name):
        page.value({"cmd": "screenshot", "path": f"/tmp/{name}.png"})
        return decode_png(page.read_file(f"/tmp/{name}.png"))

    def start_parking_level(self, page, level):
        page.value({"cmd": "set", "path": "MainMenuHandler.ModeSelected", "value": 0})
        page.value({"cmd": "set", "path": "MainMenuHandler.ParkinglevelIndex", "value": level})
        page.value({"cmd": "call", "target": "MainMenuHandler.OnlevelNext"})
        for _ in range(10):
            if page.value({"cmd": "scene"})["index"] == 2:
                break
            page.value({"cmd": "advance", "seconds": 1.0})
        self.assertEqual(page.value({"cmd": "scene"})["name"], "Gameplay")
        page.value({"cmd": "advance", "seconds": 0.5})

    def park(self, page, level):
        """Drives in from 7 m before the bay along its axis and brakes to rest inside it (the
        judge counts a car as parked once it stands still in the bay)."""
        spot = page.value({"cmd": "pose", "path": f"GameManager.ParkingLevels[{level}].LevelHandler.ParkingPoint"})
        r = math.radians(spot["yaw"])
        ax, az = math.sin(r), math.cos(r)

        def along():
            car = page.value({"cmd": "pose", "path": "GameManager.player"})
            return (car["x"] - spot["x"]) * ax + (car["z"] - spot["z"]) * az

        def parked():
            return page.value({"cmd": "get", "path": "GameManager.player.LevelDecider.isCarHasParked"})

        page.value({"cmd": "input", "throttle": 0, "brake": 0, "steer": 0})
        page.value({"cmd": "teleport", "x": spot["x"] - ax * 7.0, "z": spot["z"] - az * 7.0, "yaw": spot["yaw"]})
        page.value({"cmd": "call", "target": "GameManager.player.VehicleController.ShiftGear", "arg": 0})
        s = previous = along()
        speed, dt = 0.0, 0.05
        for _ in range(400):
            if -s <= speed * speed / 12.0 + speed * dt:  # braking at 6 m/s^2 stops it at the centre
                break
            page.value({"cmd": "input", "throttle": 0.3 if speed < 2.0 else 0.0, "brake": 0})
            page.value({"cmd": "advance", "seconds": dt})
            s = along()
            speed, previous = (s - previous) / dt, s
        page.value({"cmd": "input", "throttle": 0, "brake": 1})
        t = 0.0
        while t < 1.5 and not parked():
            page.value({"cmd": "advance", "seconds": dt})
            t += dt
        self.assertTrue(parked(), "the car never parked in its bay")

    def clear_storage(self, page):
        page.evaluate("localStorage.clear(), true")


class BootAndLook(PageCase):
    def test_the_splash_reaches_the_menu_on_the_pages_own_frames(self):
        page = self.open("?seed=11")  # not driven: the page's animation frames run the game
        self.assertTrue(page.evaluate("document.visibilityState === 'visible'"))
        answer = None
        for _ in range(300):
            answer = page.value({"cmd": "scene"})
            if answer["name"] == "MainMenu":
                break
            page.evaluate("new Promise(r => setTimeout(() => r(true), 100))")
        self.assertEqual(answer["name"], "MainMenu", "the splash never handed over to the menu")
        self.assertEqual(page.evaluate("document.getElementById('status').className"), "cover gone")

    def test_the_menu_and_a_level_have_their_colours(self):
        page = self.open(width=1280, height=720)
        self.clear_storage(page)
        self.to_menu(page)
        page.value({"cmd": "setpref", "key": "GameQuality", "value": HIGH})  # the picture as a player first sees it
        page.value({"cmd": "click", "path": "/Canvas/DailyRewardPanel/Box/CloseBtn"})
        page.value({"cmd": "advance", "seconds": 0.5})
        menu = self.screenshot(page, "menu")
        self.assertEqual(menu[:2], (1280, 720))
        # The green PLAY button at the bottom centre; the orange daily-reward button on the left.
        r, g, b = region_mean(menu, 0.42, 0.80, 0.58, 0.86)
        self.assertTrue(g > r + 40 and g > b + 40, f"no green PLAY button: {(r, g, b)}")
        r, g, b = region_mean(menu, 0.04, 0.22, 0.08, 0.28)
        self.assertTrue(r > b + 60 and r > 150, f"no orange button on the left: {(r, g, b)}")

        page.value({"cmd": "setpref", "key": "GameQuality", "value": LOW})  # the way there
        self.start_parking_level(page, 0)
        page.value({"cmd": "advance", "seconds": 2.5})  # past the fly-over from the bay: the chase view
        page.value({"cmd": "setpref", "key": "GameQuality", "value": HIGH})
        page.value({"cmd": "frames", "count": 2})
        level = self.screenshot(page, "level")
        # Blue sky above the horizon, a grey-brown ground below it (under the level's help overlay).
        sky = region_mean(level, 0.40, 0.02, 0.70, 0.10)
        ground = region_mean(level, 0.02, 0.62, 0.15, 0.72)
        self.assertTrue(sky[2] > sky[0] + 8 and sky[2] - sky[0] > ground[2] - ground[0] + 8, f"no blue sky above the horizon: {sky} over {ground}")
        self.assertTrue(ground[2] <= ground[0] + 5, f"the ground below is not grey-brown: {ground}")
        self.assertTrue(30 < sum(ground) / 3 < 220, f"the ground is black or white: {ground}")


class Input(PageCase):
    def test_a_tap_claims_the_daily_reward_and_escape_closes_a_panel(self):
        page = self.open()
        self.clear_storage(page)
        self.reload(page)
        self.to_menu(page)
        coins = page.value({"cmd": "pref", "key": "Coins"})
        rect = page.value({"cmd": "rect", "path": CLAIM})
        x, y = rect["x"] + rect["w"] / 2, rect["y"] + rect["h"] / 2
        page.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        page.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y, "id": 1}]})
        page.value({"cmd": "frames", "count": 2})
        page.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        page.value({"cmd": "frames", "count": 2})
        self.assertEqual(page.value({"cmd": "pref", "key": "Coins"}), coins + 100, "the tap did not press CLAIM")

        # The daily panel again, closed by the keyboard this time.
        page.value({"cmd": "call", "target": "MainMenuHandler.DailyRewardBtnPress"})
        page.value({"cmd": "advance", "seconds": 0.5})
        self.assertTrue(page.value({"cmd": "active", "path": "/Canvas/DailyRewardPanel"}))
        page.call("Input.dispatchKeyEvent", {"type": "keyDown", "code": "Escape", "key": "Escape", "windowsVirtualKeyCode": 27})
        page.value({"cmd": "frames", "count": 2})
        page.call("Input.dispatchKeyEvent", {"type": "keyUp", "code": "Escape", "key": "Escape", "windowsVirtualKeyCode": 27})
        page.value({"cmd": "advance", "seconds": 0.5})
        self.assertFalse(page.value({"cmd": "active", "path": "/Canvas/DailyRewardPanel"}), "Escape did not close the panel")


    def test_two_fingers_hold_the_gas_and_steer_at_once(self):
        page = self.open()
        self.clear_storage(page)
        self.to_menu(page)
        self.start_parking_level(page, 0)
        page.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

        def centre(name):
            found = [o["object"] for o in page.value({"cmd": "find", "name": name}) if o["active"] and "/ArrowButtons/" in o["object"]]
            self.assertEqual(len(found), 1, f"on-screen {name} button: {found}")
            r = page.value({"cmd": "rect", "path": found[0]})
            return r["x"] + r["w"] / 2, r["y"] + r["h"] / 2

        def touch(kind, points):
            page.call("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [{"x": x, "y": y, "id": i} for i, (x, y) in points]})
            page.value({"cmd": "frames", "count": 2})

        touch("touchStart", [(1, (320, 150))])  # the help overlay goes on the first tap
        touch("touchEnd", [])
        page.value({"cmd": "advance", "seconds": 1.0})  # and has faded out
        self.assertFalse(page.value({"cmd": "active", "path": "/HUD/SwipeTutorial"}))
        before = page.value({"cmd": "pose", "path": "GameManager.player"})
        gas, right = centre("Gas"), centre("Right")
        touch("touchStart", [(1, gas)])
        touch("touchStart", [(1, gas), (2, right)])
        page.value({"cmd": "advance", "seconds": 1.5})
        after = page.value({"cmd": "pose", "path": "GameManager.player"})
        touch("touchEnd", [(2, right)])
        touch("touchEnd", [])
        moved = math.hypot(after["x"] - before["x"], after["z"] - before["z"])
        turn = (after["yaw"] - before["yaw"] + 540) % 360 - 180
        self.assertGreater(moved, 0.5, "holding the gas pedal did not move the car")
        self.assertGreater(turn, 2.0, "holding the right arrow with the gas did not turn the car right")


class PlayAndKeep(PageCase):
    def test_parking_completes_the_level_and_the_coins_survive_a_reload(self):
        page = self.open()
        self.clear_storage(page)
        self.reload(page)
        self.to_menu(page)
        coins = page.value({"cmd": "pref", "key": "Coins"})
        self.start_parking_level(page, 0)
        self.park(page, 0)
        self.assertEqual(page.value({"cmd": "pref", "key": "Coins"}), coins + 1000)
        self.assertEqual(page.value({"cmd": "pref", "key": "ParkingLevelsCompleted"}), 1)
        page.value({"cmd": "advance", "seconds": 3.2})
        self.assertTrue(page.value({"cmd": "active", "path": "GameManager.levelCompletePannel"}))

        self.reload(page)
        self.assertEqual(page.value({"cmd": "pref", "key": "Coins"}), coins + 1000, "the coins did not survive the reload")
        self.assertEqual(page.value({"cmd": "pref", "key": "ParkingLevelsCompleted"}), 1)
        self.to_menu(page)
        self.assertIn(str(coins + 1000), page.value({"cmd": "text", "path": "MainMenuHandler.coinsTextUI"}))


class Phone(PageCase):
    """A phone held upright, then turned and touched: a finger for a pointer, and sound as a
    browser ships it, silent until the player's first gesture. One page serves every check.

    Waits on the page's own state (Web Audio, fullscreen, the tab) poll it for a bounded span
    of real time from here; nothing awaits a browser promise that needs a gesture."""

    browser_options = {"sound_needs_gesture": True}

    def sound(self, page):
        return page.evaluate("carpark.sound()")

    def becomes(self, probe, want, why, seconds=20):
        """Polls `probe()` until every check in `want` holds (Web Audio, fullscreen and the tab's
        visibility change a moment after they are asked to); fails after `seconds`."""
        deadline = time.monotonic() + seconds
        state = probe()
        while not all(check(state) for check in want):
            if time.monotonic() > deadline:
                self.fail(f"{why} within {seconds} s: {state}")
            time.sleep(0.1)
            state = probe()
        return state

    def tap(self, page, x, y):
        page.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y, "id": 1}]}, timeout=120)
        page.value({"cmd": "frames", "count": 2})
        page.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []}, timeout=120)

    def test_upright_hint_then_the_first_touch_goes_fullscreen_starts_the_sound_and_a_hidden_tab_holds_it(self):
        hint = "getComputedStyle(document.getElementById('turn')).display"
        page = self.open(width=390, height=844, mobile=True)
        with page.step("the phone held upright"):
            self.assertEqual(page.evaluate(hint), "flex", "no hint over the game in portrait")
            self.assertEqual(page.evaluate("document.getElementById('turn').innerText.trim().split('\\n').pop()"), "turn your phone")
        with page.step("the menu before any gesture"):
            self.to_menu(page)
            self.assertTrue(any(a["clip"] == "MenuMusic" for a in page.value({"cmd": "audio"})), "the menu plays no music")
            self.assertEqual(self.sound(page)["context"], "suspended", "the sound started before any gesture")

        with page.step("the phone turned"):
            page.call("Emulation.setDeviceMetricsOverride", {"width": 844, "height": 390, "deviceScaleFactor": 1, "mobile": True}, timeout=60)
            page.value({"cmd": "frames", "count": 1})
            self.assertEqual(page.evaluate(hint), "none", "the hint stays over the game in landscape")
            self.assertEqual(page.evaluate("carpark.screen"), {"fullscreen": "not asked", "landscape": "not asked"})

        with page.step("the first touch"):
            rect = page.value({"cmd": "rect", "path": "/Canvas/DailyRewardPanel/Box/CloseBtn"})
            self.tap(page, rect["x"] + rect["w"] / 2, rect["y"] + rect["h"] / 2)
            page.value({"cmd": "advance", "seconds": 0.5})
            self.assertFalse(page.value({"cmd": "active", "path": "/Canvas/DailyRewardPanel"}), "the tap did not reach the game")
            playing = self.becomes(lambda: self.sound(page), [lambda s: s["context"] == "running", lambda s: s["voices"] > 0],
                                   "the first touch did not start the sound")
            # Fullscreen first, then the lock, each answered by the browser in its own time (a
            # desktop Chromium may refuse the lock: asking is the page's part).
            asked = self.becomes(lambda: page.evaluate("carpark.screen"),
                                 [lambda a: a["fullscreen"] != "not asked", lambda a: a["landscape"] != "not asked"],
                                 "the first touch did not ask for fullscreen and landscape")
            self.assertEqual(asked["fullscreen"], "granted")
            self.assertTrue(page.evaluate("document.fullscreenElement === document.documentElement"), "the page is not fullscreen")

        with page.step("another tab in front"):
            other = self.browser.call("Target.createTarget", {"url": "about:blank"}, timeout=60)["targetId"]
            self.browser.call("Target.activateTarget", {"targetId": other}, timeout=60)
            self.becomes(lambda: self.sound(page), [lambda s: s["hidden"], lambda s: s["context"] == "suspended", lambda s: s["voices"] == 0],
                         "a hidden tab kept its sound")
        with page.step("the tab shown again"):
            self.browser.call("Target.activateTarget", {"targetId": page.target}, timeout=60)
            self.browser.call("Target.closeTarget", {"targetId": other}, timeout=60)
            self.becomes(lambda: self.sound(page), [lambda s: not s["hidden"], lambda s: s["context"] == "running",
                                                     lambda s: s["voices"] == playing["voices"]], "the sound did not come back with the tab")


GARAGE = "/Canvas/CarSelection"
CUSTOMIZE = GARAGE + "/CarView/Customize"


class Walk(PageCase):
    """A player's way through the page on one load, at the cheap picture: the menus with the
    mouse, the garage's views and a paint bought, a level of each mode from the menu with the
    pedals under a finger, and Vertical Parking's drive into its building."""

    def active(self, page, path):
        return page.value({"cmd": "active", "path": path})

    def centre(self, page, path):
        r = page.value({"cmd": "rect", "path": path})
        return r["x"] + r["w"] / 2, r["y"] + r["h"] / 2

    def mouse_click(self, page, path):
        x, y = self.centre(page, path)
        page.call("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y}, timeout=120)
        for kind in ("mousePressed", "mouseReleased"):
            page.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1}, timeout=120)
            page.value({"cmd": "frames", "count": 2})
        page.value({"cmd": "advance", "seconds": 0.3})

    def touch(self, page, kind, points):
        page.call("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [{"x": x, "y": y, "id": i} for i, (x, y) in points]},
                  timeout=120)
        page.value({"cmd": "frames", "count": 2})

    def hold_gas(self, page, seconds, until=None):
        """Holds the on-screen gas pedal for up to `seconds` of game time (less once `until()`)."""
        gas = self.centre(page, "/HUD/MobileUI/ArrowButtons/Gas")
        self.touch(page, "touchStart", [(1, gas)])
        t = 0.0
        while t < seconds and not (until and until()):
            page.value({"cmd": "advance", "seconds": 0.25})
            t += 0.25
        self.touch(page, "touchEnd", [])
        return t

    def to_level(self, page, mode, name):
        grid = f"/Canvas/{name}LevelSelection"
        for path in ("/Canvas/StartScreen/PlayButton", GARAGE + "/NextButton", f"/Canvas/ModePanel/{name}",
                     "/Canvas/ModePanel/NextButton", grid + "/Levels/Level1", grid + "/PlayButton"):
            self.mouse_click(page, path)
        for _ in range(10):
            if page.value({"cmd": "scene"})["index"] == 2:
                break
            page.value({"cmd": "advance", "seconds": 1.0})
        self.assertEqual(page.value({"cmd": "scene"})["name"], "Gameplay")
        self.assertEqual(page.value({"cmd": "get", "path": "MainMenuHandler.ModeSelected"}), mode)
        page.value({"cmd": "advance", "seconds": 2.5})  # past the start's fly-over from the bay

    def test_the_garage_and_a_level_of_each_mode_by_mouse_and_finger(self):
        page = self.open()
        self.clear_storage(page)
        self.reload(page)
        self.to_menu(page)
        page.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        with page.step("the daily panel closed with the mouse"):
            self.mouse_click(page, "/Canvas/DailyRewardPanel/Box/CloseBtn")
            self.assertFalse(self.active(page, "/Canvas/DailyRewardPanel"))

        with page.step("the garage's views"):
            self.mouse_click(page, "/Canvas/StartScreen/PlayButton")
            self.assertTrue(self.active(page, GARAGE), "PLAY did not open the garage")
            for tab, panel, index in (("StickersTab", "StickerPanel", 2), ("RimsTab", "RimPanel", 0), ("PaintTab", "PaintPanel", 1)):
                self.mouse_click(page, f"{CUSTOMIZE}/{tab}")
                page.value({"cmd": "advance", "seconds": 1.0})  # the camera's move to the view
                self.assertTrue(self.active(page, f"{CUSTOMIZE}/{panel}"), f"{tab} did not open its panel")
                self.assertEqual(page.value({"cmd": "get", "path": "Customization.currentCarPannelIndex"}), index, tab)
            self.mouse_click(page, GARAGE + "/CarView/DriverButton")
            self.assertTrue(self.active(page, GARAGE + "/DriverView"), "DRIVER did not show the driver view")
            self.assertFalse(self.active(page, GARAGE + "/CarView"))
            self.mouse_click(page, GARAGE + "/DriverView/CarsButton")
            self.assertTrue(self.active(page, GARAGE + "/CarView"), "CARS did not bring the cars back")

        with page.step("a paint bought in the garage"):
            page.value({"cmd": "setpref", "key": "Coins", "value": 2000})
            self.mouse_click(page, f"{CUSTOMIZE}/PaintPanel/Viewport/paint1")
            self.mouse_click(page, f"{CUSTOMIZE}/BuyButton")
            self.assertEqual(page.value({"cmd": "pref", "key": "Coins"}), 0, "the paint's 2000 coins were not paid")
            self.assertEqual(page.value({"cmd": "pref", "key": "Color1"}), 1)
            self.assertEqual(page.value({"cmd": "pref", "key": "SelectedColor"}), 1)
            self.assertEqual(page.value({"cmd": "text", "path": "MainMenuHandler.coinsTextUI"}), "0")
            self.mouse_click(page, "/Canvas/TopBar/ExitBtn")
            self.assertTrue(self.active(page, "/Canvas/StartScreen"), "back did not leave the garage")
            self.assertFalse(self.active(page, GARAGE))

        for mode, name in ((0, "Parking"), (1, "ReverseParking"), (3, "VerticalParking")):
            with page.step(f"a {name} level from the menu"):
                self.to_level(page, mode, name)
            with page.step(f"the {name} car on the pedals"):
                self.touch(page, "touchStart", [(1, (320, 150))])  # the help overlay goes on the first tap
                self.touch(page, "touchEnd", [])
                page.value({"cmd": "advance", "seconds": 1.0})
                before = page.value({"cmd": "pose", "path": "GameManager.player"})
                self.hold_gas(page, 1.5)
                after = page.value({"cmd": "pose", "path": "GameManager.player"})
                self.assertGreater(math.hypot(after["x"] - before["x"], after["z"] - before["z"]), 0.5, "the gas pedal did not move the car")
            if mode == 3:
                with page.step("Vertical Parking's drive into the building"):
                    trigger = page.value({"cmd": "pose", "path": "/VerticalParkingWorld/Levels/VerticalParkingLevel1/Outdoor/CutsceneTrigger"})
                    r = math.radians(trigger["yaw"])
                    page.value({"cmd": "teleport", "x": trigger["x"] - math.sin(r) * 6.0, "z": trigger["z"] - math.cos(r) * 6.0, "yaw": trigger["yaw"]})
                    self.hold_gas(page, 10.0, until=lambda: not self.active(page, "GameManager.player"))
                    self.assertFalse(self.active(page, "GameManager.player"), "driving at the door did not start the cutscene")
                    self.assertTrue(self.active(page, "GameManager.Cutscenes[0]"))
                    duration = page.value({"cmd": "get", "path": "GameManager.Cutscenes[0].PlayableDirector.duration"})
                    page.value({"cmd": "advance", "seconds": duration + 0.3})
                    self.assertTrue(self.active(page, "GameManager.player"), "the cutscene never gave the car back")
                    self.assertTrue(self.active(page, "GameManager.VerticalParkingInteriorLevels[0]"), "the car is not indoors")
            with page.step(f"home from the {name} level"):
                self.mouse_click(page, "/HUD/HomeButton")
                for _ in range(10):
                    if page.value({"cmd": "scene"})["index"] == 1:
                        break
                    page.value({"cmd": "advance", "seconds": 1.0})
                self.assertEqual(page.value({"cmd": "scene"})["name"], "MainMenu")
                page.value({"cmd": "advance", "seconds": 1.0})
                if self.active(page, "/Canvas/DailyRewardPanel"):
                    self.mouse_click(page, "/Canvas/DailyRewardPanel/Box/CloseBtn")
                self.assertTrue(self.active(page, "/Canvas/StartScreen"), "home did not reach the start screen")


class Harness(PageCase):
    def test_a_wait_the_browser_never_answers_fails_in_time_naming_its_step(self):
        page = self.browser.open("about:blank")
        try:
            started = time.monotonic()
            with self.assertRaises(BrowserError) as caught:
                with page.step("a promise that never settles"):
                    page.evaluate("new Promise(() => {})", timeout=1)
            self.assertLess(time.monotonic() - started, 30, "the wait outlived its timeout")
            self.assertIn("a promise that never settles: ", str(caught.exception))
            self.assertIn("Runtime.evaluate", str(caught.exception))
            self.assertEqual(page.evaluate("6 * 7"), 42, "the page is not usable after a timed-out wait")
        finally:
            self.browser.call("Target.closeTarget", {"targetId": page.target})


def main():
    global SITE
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True, help="the built page's folder (index.html and its files)")
    args, rest = parser.parse_known_args()
    SITE = args.site
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
