#!/usr/bin/env python3
"""Builds assets/scenes/MainMenu.json: the menu scene with its start screen, top bar, garage
view, mode panel, the three level grids, loading panel, settings, daily reward, rate-us panel,
the confirm popup, the video offers and the music.

  make_menu.py           writes the scene and the shared assets (assets/scenes/Shared.json)
  make_menu.py --check   exits 1 when either committed file differs from what this gives
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source folder free of caches
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, ".."), os.path.join(HERE, "..", "content")]
import scenelib as lib  # noqa: E402
import scenemodels as M  # noqa: E402
from modes import MODES  # noqa: E402
import controlsui  # noqa: E402
from scenelib import BLUE, BOX, GOLD, GREEN, ORANGE, RED, WHITE, comp, image, obj, rt, stretch, text  # noqa: E402

OUT = os.path.join(lib.ROOT, "assets", "scenes", "MainMenu.json")
# The assets every scene shares for the whole run; the app loads them once at boot.
SHARED_OUT = os.path.join(lib.ROOT, "assets", "scenes", "Shared.json")

PRIZES = [100, 5, 200, 10, 300, 15, 500]  # day 1..7: coins on odd days, diamonds on even days
# The modes the menu offers, each with its level grid (tools/content/modes.json).
MENU_MODES = [m for m in MODES if m["menu"]]

DIM = [0.02, 0.03, 0.07, 0.78]
GREY = [0.55, 0.58, 0.66, 1]


# ---- helpers ---------------------------------------------------------------------------------
# The menu's own widgets on the shared building blocks (tools/scenelib.py).

def call(method, target="menu", arg=None):
    """A binding; the menu's go to its MainMenuHandler object unless told otherwise."""
    return lib.call(method, target, arg)


def label(s, size=28, color=WHITE, bold=True, id_=None, name="Label", **kw):
    return obj(name, [stretch(), text(s, size, color, bold=bold)], id_=id_, **kw)


def button(name, caption, rect, onclick, color=GREEN, sprite="Round", size=30, id_=None, children=None, active=True,
           interactable=None):
    fields = {"onClick": onclick if isinstance(onclick, list) else [onclick]}
    if interactable is not None:
        fields["interactable"] = interactable
    kids = [label(caption, size)] if caption else []
    return obj(name, [rect, image(color, sprite), comp("Button", fields)], (children or []) + kids, id_=id_, active=active)


def icon(name, sprite, rect, color=WHITE, id_=None, active=True):
    return obj(name, [rect, image(color, sprite, raycast=False)], id_=id_, active=active)


def panel(name, id_, children, active=False, color=DIM, components=None):
    return obj(name, [stretch(), image(color)] + (components or []), children, id_=id_, active=active)


def box(name, size, children, id_=None, components=None, pos=(0, 0)):
    return obj(name, [rt((0.5, 0.5), pos, size), image(BOX, "Round")] + (components or []), children, id_=id_)


def title(s, y=-100, size=44, color=GOLD, width=560):
    """A panel's title: under the top bar on a full panel (clear of the exit button and the
    counters), at the top of a box when given its own y."""
    return obj("Title", [rt((0.5, 1), (0, y), (width, 70), (0.5, 1), anchor_max=(0.5, 1)), text(s, size, color, bold=True)])


# ---- assets ----------------------------------------------------------------------------------

def assets():
    textures = [
        {"name": "FloorTex", "source": "gen:tiles"},
        {"name": "LevelLockedTex", "source": "gen:level-locked", "tint": [0.36, 0.38, 0.44, 1]},
        {"name": "LevelClearTex", "source": "gen:round", "tint": [0.2, 0.68, 0.35, 1]},
        {"name": "LevelSelectedTex", "source": "gen:round", "tint": [1, 0.6, 0.1, 1]},
        {"name": "ArrowTex", "source": "gen:arrow"},
    ]
    materials = [
        {"name": "FloorMat", "mainTexture": "FloorTex", "mainTextureScale": [6, 6], "color": [0.6, 0.62, 0.7, 1]},
        {"name": "TurntableMat", "color": [0.25, 0.27, 0.32, 1]},
        {"name": "PaintMat", "color": [0.1, 0.45, 0.85, 1]},
        {"name": "GlassMat", "color": [0.12, 0.16, 0.22, 1]},
        {"name": "HeadlightMat", "color": [1, 1, 0.85, 1], "shader": "emissive"},
    ]
    # The cars' paint and rim materials and the rim pictures are the run-long shared assets.
    g_textures, g_materials, g_sprites = garage_assets()
    textures += g_textures
    materials += g_materials
    sprites = [{"name": n, "source": "gen:" + s} for n, s in [
        ("Round", "round"), ("Circle", "circle"), ("Ring", "ring"), ("Arrow", "arrow"), ("Star", "star"),
        ("Check", "check"), ("Cross", "cross"), ("Triangle", "triangle"), ("Diamond", "diamond"), ("Coin", "coin"),
        ("Lock", "lock"), ("Heart", "heart"), ("Gradient", "gradient")]]
    sprites += [{"name": "LevelLocked", "texture": "LevelLockedTex"}, {"name": "LevelClear", "texture": "LevelClearTex"},
                {"name": "LevelSelected", "texture": "LevelSelectedTex"},
                {"name": "Back", "texture": "ArrowTex", "uv": [1, 0, -1, 1]}]  # the arrow, pointing left
    sprites += lib.icon_sprites()
    sprites += g_sprites
    # The showroom props' pictures (showroom_props).
    textures.append({"name": "MarqueeTex", "source": "gen:arrow"})
    materials += [
        {"name": "DisplayTyreMat", "mainTexture": "Rim3"},
        {"name": "StandMat", "color": [0.3, 0.32, 0.38, 1]},
        # Blended, so the stripe's mesh can fade its arrows in and out at its ends.
        {"name": "StripeMat", "mainTexture": "MarqueeTex", "mainTextureScale": [5, 1], "color": [0.3, 0.8, 1, 1],
         "shader": "transparent"},
        {"name": "MarqueeMat", "mainTexture": "MarqueeTex", "mainTextureScale": [8, 1], "color": [1, 0.75, 0.2, 1],
         "shader": "unlit"},
    ]
    clips = [{"name": "Click", "source": "gen:click", "length": 0.1},
             {"name": "MenuMusic", "source": "gen:music1", "length": 16},
             {"name": "LevelMenuMusic", "source": "gen:music2", "length": 16}]
    meshes = [{"name": n, "primitive": n} for n in ("Box", "Plane", "FadedPlane", "Cylinder", "Wheel", "Sphere", "Quad")]
    return {"textures": textures, "materials": materials, "sprites": sprites, "clips": clips, "meshes": meshes}


# ---- the garage ------------------------------------------------------------------------------
# Six cars on a turntable, each with a body, a paint material per paint id, a rim material, fifteen
# stickers and a floor effect; the rim, paint and sticker panels with frames, locks, prices and
# the buy button; the notice popup; the driver figure; the anchors and the camera rig.

CARS = len(M.PLAYER_CARS)
STICKERS = 15
PAINTS = [("White", [0.95, 0.95, 0.95, 1]), ("Red", [0.85, 0.06, 0.06, 1]), ("Green", [0.1, 0.7, 0.15, 1]),
          ("Blue", [0.1, 0.3, 0.9, 1]), ("Pink", [0.95, 0.4, 0.7, 1]), ("Yellow", [0.98, 0.82, 0.08, 1])]
PAINT_METHODS = ["WhiteColor", "RedColor", "GreenColor", "BlueColor", "PinkColor", "YellowColor"]
# Prices: (coins?, amount) by item id.
RIM_PRICES = [(True, 1000)] * 4 + [(False, 10), (False, 10), (True, 1000), (False, 10)]
PAINT_PRICES = [(True, 2000)] * 4 + [(False, 20), (False, 20)]
STICKER_PRICES = [(False, 30) if k in (2, 5, 6, 7, 10, 14, 15) else (True, 5000) for k in range(STICKERS + 1)]
FLAGS = ["FirstState", "RimTrigger", "RimReverse", "StickerTrigger", "StickerReverse"]
FRAME_GREEN = [0.25, 0.9, 0.4, 1]
FRAME_DARK = [0.16, 0.18, 0.26, 1]


def shared_assets():
    """The assets every scene shares for the whole run (assets/scenes/Shared.json)."""
    textures = [{"name": "Rim%d" % k, "source": "gen:rim%d" % k} for k in range(8)]
    materials = []
    for n in range(1, CARS + 1):
        materials += [{"name": "Car%d%s" % (n, p), "color": c} for p, c in PAINTS]
        # A rim picture is a whole wheel (the rubber ring outside 0.36 of its half width); a model's
        # rim disc shows the metal inside the ring: its UVs 0..1 take the picture's middle.
        materials.append({"name": "Car%dRim" % n, "mainTexture": "Rim0", "mainTextureScale": [0.72, 0.72],
                          "mainTextureOffset": [0.14, 0.14], "metallic": 0.8, "roughness": 0.3})
    return {"assets": {"textures": textures, "materials": materials}}


def garage_assets():
    textures = [{"name": "Sticker%dTex" % k, "source": "gen:sticker%d" % k} for k in range(1, STICKERS + 1)]
    textures += [{"name": "FrameGreenTex", "source": "gen:round", "tint": FRAME_GREEN},
                 {"name": "FrameDarkTex", "source": "gen:round", "tint": FRAME_DARK},
                 {"name": "WallTex", "source": "gen:concrete", "tint": [0.55, 0.58, 0.68, 1]}]
    # The paint pictures of the first three paint buttons, one set per car (a shade apart).
    for n in range(1, CARS + 1):
        for p in range(3):
            shade = 1 - 0.06 * (n - 1)
            textures.append({"name": "Car%dThumb%d" % (n, p), "source": "gen:round",
                             "tint": [PAINTS[p][1][0] * shade, PAINTS[p][1][1] * shade, PAINTS[p][1][2] * shade, 1]})
    textures += [{"name": "Paint%dTex" % p, "source": "gen:round", "tint": PAINTS[p][1]} for p in range(6)]
    textures += [{"name": "Shirt%dTex" % k, "source": "gen:tiles", "tint": t}
                 for k, t in enumerate([[0.9, 0.2, 0.2, 1], [0.2, 0.4, 0.9, 1], [0.2, 0.75, 0.3, 1]])]
    materials = [{"name": "Sticker%dMat" % k, "mainTexture": "Sticker%dTex" % k, "shader": "transparent"}
                 for k in range(1, STICKERS + 1)]
    materials += [
        {"name": "WallMat", "mainTexture": "WallTex", "mainTextureScale": [4, 1]},
        {"name": "ShirtMat", "mainTexture": "Shirt0Tex"},
        {"name": "SkinMat", "color": [0.95, 0.75, 0.6, 1]},
        {"name": "HairMat", "color": [0.25, 0.15, 0.08, 1]},
        {"name": "HairBlondMat", "color": [0.9, 0.75, 0.35, 1]},
        {"name": "HatMat", "color": [0.9, 0.15, 0.15, 1]},
        {"name": "HelmetMat", "color": [0.95, 0.95, 0.95, 1]},
        {"name": "TrousersMat", "color": [0.15, 0.17, 0.3, 1]},
        {"name": "LensMat", "color": [0.05, 0.05, 0.07, 1]},
        {"name": "SpotMat", "color": [1, 0.97, 0.85, 1], "shader": "emissive"},
    ]
    sprites = [{"name": "FrameGreen", "texture": "FrameGreenTex"}, {"name": "FrameDark", "texture": "FrameDarkTex"}]
    sprites += [{"name": "RimPic%d" % k, "texture": "Rim%d" % k} for k in range(8)]
    sprites += [{"name": "StickerPic%d" % k, "texture": "Sticker%dTex" % k} for k in range(1, STICKERS + 1)]
    sprites += [{"name": "Car%dThumb%d" % (n, p), "texture": "Car%dThumb%d" % (n, p)}
                for n in range(1, CARS + 1) for p in range(3)]
    sprites += [{"name": "PaintPic%d" % p, "texture": "Paint%dTex" % p} for p in range(6)]
    return textures, materials, sprites


# The garage camera's views: local position (the rig sits at the origin, so it equals the camera
# anchor) and pitch/yaw/roll of the camera in each.
# The paint view is also the start screen's: it keeps the turntable between the start screen's
# left and right button columns and left of the garage's item panel at every layout size.
CAM_VIEWS = {"Paint": ((0.6, 2.7, -8.2), (12, 0, 0)),
             "Rim": ((1.3, 1.6, -5.6), (10, 0, 0)),
             "Sticker": ((1.2, 2.7, -5.8), (20, 0, 0))}
CAM_BLEND_SECONDS = 0.8
CAM_BLEND_KEYS = 6  # keys per blend, eased in and out


def camera_rig_states():
    """The rig animator's states and transitions, driven by the CameraBlending flags.

    Rim view while "RimTrigger" is set; sticker view while "StickerTrigger" is set and
    "RimTrigger" is not; paint view otherwise. Each blend "AToB" glides the camera from view A to
    view B; "Paint" is the entry state (the camera at its scene pose). Leaving the rim view needs
    both flags, so it passes through "RimOut" (one frame holding the rim pose) which picks the
    paint or the sticker blend by "StickerTrigger"."""
    cam = "CarSelectionCamera"
    comps = []

    def track(clip, prop, frm, to):
        times, values = [], []
        for k in range(CAM_BLEND_KEYS):
            u = k / (CAM_BLEND_KEYS - 1)
            e = u * u * (3 - 2 * u)
            times.append(round(u * CAM_BLEND_SECONDS, 4))
            values.append([round(a + (b - a) * e, 4) for a, b in zip(frm, to)])
        return comp("KeyframeTrack", {"clip": clip, "target": cam, "property": prop, "times": times, "values": values})

    for a, b in [("Paint", "Rim"), ("Sticker", "Rim"), ("Rim", "Paint"), ("Sticker", "Paint"),
                 ("Paint", "Sticker"), ("Rim", "Sticker")]:
        clip = a + "To" + b
        comps.append(track(clip, "Position", CAM_VIEWS[a][0], CAM_VIEWS[b][0]))
        comps.append(track(clip, "Rotation", CAM_VIEWS[a][1], CAM_VIEWS[b][1]))
    for prop, i in (("Position", 0), ("Rotation", 1)):
        comps.append(comp("KeyframeTrack", {"clip": "RimOut", "target": cam, "property": prop, "times": [0],
                                            "values": [list(CAM_VIEWS["Rim"][i])]}))

    def go(frm, to, flag, value):
        return comp("AnimatorTransition", {"from": frm, "to": to, "flag": flag, "value": value})

    for st in ("Paint", "RimToPaint", "StickerToPaint"):
        comps += [go(st, "PaintToRim", "RimTrigger", True), go(st, "PaintToSticker", "StickerTrigger", True)]
    for st in ("PaintToRim", "StickerToRim"):
        comps.append(go(st, "RimOut", "RimTrigger", False))
    comps += [go("RimOut", "RimToSticker", "StickerTrigger", True), go("RimOut", "RimToPaint", "StickerTrigger", False)]
    for st in ("PaintToSticker", "RimToSticker"):
        comps += [go(st, "StickerToRim", "RimTrigger", True), go(st, "StickerToPaint", "StickerTrigger", False)]
    return comps


def garage_view():
    def box3(n, p, s, mat, **kw):
        return obj(n, [comp("MeshRenderer", {"mesh": "Box", "materials": [mat]})], position=p, scale=s, **kw)

    def car(c):
        n = c + 1
        model = M.PLAYER_CARS[c]["model"]
        body = M.part("Body", model, "Body", ["Car%dWhite" % n], id_="g%d_body" % n,
                      children=[M.part("TailLights", model, "TailLights")])
        wheels = [M.wheel("Wheel" + s, model, s, ["Car%dRim" % n]) for s in ("FL", "FR", "RL", "RR")]
        # Stickers lie flat at the model's sticker anchor, no larger than the flat patch there.
        anchor_at, anchor_rot = M.pose(model, "StickerAnchor")
        size = lib.r3(min(M.node(model, "StickerAnchor")["extras"]["stickerSize"]) * 0.85)
        stickers = obj("Stickers", position=anchor_at, rotation=anchor_rot, children=[
            lib.use("CarSticker", id_="g%d_s${i}" % n, position=(0, 0.008, 0), repeat=STICKERS, start=1,
                    scale=lib.vec(size, size, 1))])
        return obj("Car%d" % n, [comp("SelectionCameraRotation", {"GunRootPos": "g%d" % n}, enabled=False)], [
            body,
            M.part("Cabin", model, "Glass"),
            M.part("HeadLights", model, "HeadLights", ["HeadlightMat"]),
        ] + wheels + [stickers], id_="g%d" % n, active=c == 0, position=[0, 0.05, 0])

    def anchor(name, id_, p, r=(0, 0, 0)):
        return obj(name, id_=id_, position=list(p), rotation=list(r))

    # The driver model; the costume code shows one hair style, hat or pair of glasses at a time
    # and swaps the shirt material's picture.
    figure = lambda name, id_=None, materials=None: M.part(name, "driver", name, materials, id_=id_, active=id_ is None)
    driver = obj("Driver", [comp("PlayerConstumeHandler", {
        "shirtMat": "ShirtMat", "playerShirts": ["Shirt%dTex" % k for k in range(3)],
        "playerhairs": ["hair1", "hair2"], "playerHats": ["hat1", "hat2"], "playerGlasses": ["glasses1"]})], [
        figure("Legs"), figure("Shirt", materials=["ShirtMat"]), figure("Hands"), figure("Head"),
        figure("Hair1", "hair1"), figure("Hair2", "hair2"), figure("Hat1", "hat1"), figure("Hat2", "hat2"),
        figure("Glasses", "glasses1"),
    ], id_="driver", active=False, position=[0, 0.05, 0], rotation=[0, 180, 0])

    floor_fx = obj("FloorEffects", children=[
        obj("FloorEffect%d" % (c + 1), [comp("ParticleSystem", {"count": 30, "color": [0.5, 0.8, 1, 1], "speed": 2,
                                                                  "lifetime": 1.2, "size": 0.15, "gravity": 1,
                                                                  "playOnAwake": False})],
            id_="fx%d" % (c + 1), active=False, position=[0, 0.1, 0]) for c in range(CARS)])

    return [
        obj("CameraRig", [comp("Animator", {"parameters": FLAGS, "entryState": "Paint", "holdLastPose": False}),
                          comp("CameraBlending", {
            "playerCars": ["g%d" % (c + 1) for c in range(CARS)],
            "carCustomizeBtns": ["tabRims", "tabPaint", "tabStickers", "arrowLeft", "arrowRight"]})]
            + camera_rig_states(), [
            obj("CarSelectionCamera", [comp("Camera", {"fieldOfView": 50, "clearFlags": "SolidColor",
                                                       "clearColor": [0.1, 0.12, 0.2, 1]})],
                id_="carCamera", position=list(CAM_VIEWS["Paint"][0]), rotation=list(CAM_VIEWS["Paint"][1])),
        ], id_="cameraRig"),
        obj("MainCamera", [comp("Camera", {"depth": 1, "fieldOfView": 55, "clearFlags": "SolidColor",
                                           "clearColor": [0.08, 0.1, 0.18, 1]})],
            id_="mainCamera", active=False, position=[0, 9, -14], rotation=[30, 0, 0]),
        obj("Light", [comp("Light", {"intensity": 1.1})], position=[0, 10, 0], rotation=[50, -30, 0]),
        obj("GarageRoom", children=M.parts("garage_room")),
        obj("Turntable", [comp("AutoRotator", {"angularSpeed": [0, 20, 0]})], [
            M.part("Disc", "turntable", "Disc", position=(0, -0.05, 0)),
        ] + [car(c) for c in range(CARS)], id_="garageCars", position=[0, 0.05, 0]),
        floor_fx,
        driver,
        obj("Anchors", children=[
            anchor("RimsChangeCarPos", "rimCarPos", (0, 0.1, 0), (0, 90, 0)),
            anchor("RimsChangeCameraPos", "rimCamPos", CAM_VIEWS["Rim"][0]),
            anchor("StickerChangeCarPos", "stickerCarPos", (0, 0.1, 0), (0, 180, 0)),
            anchor("StickerChangeCameraPos", "stickerCamPos", CAM_VIEWS["Sticker"][0]),
            anchor("PaintChangeCameraPos", "paintCamPos", CAM_VIEWS["Paint"][0]),
        ]),
    ]


def showroom_props():
    """The standard banner's loader and the showroom's moving props: a display tyre spinning on
    its stand beside the garage car, a marquee of arrows scrolling along the wall behind it and a
    stripe of arrows running across the floor in front of it, the way they point."""
    return [
        obj("BannerLoader", [comp("SceneStartCalls", {"onStart": [call("MainMenuHandler.LoadBanner")]})]),
        # A root object: nothing above it moves, so its spin is all its own.
        obj("TyreStand", [lib.mesh("Cylinder", "StandMat")], position=(4.2, 0, 3.2), scale=(0.9, 0.9, 0.9)),
        obj("DisplayTyre", [lib.mesh("Wheel", "DisplayTyreMat"), comp("Rotate")], position=(4.2, 1.45, 3.2),
            scale=(1.1, 1.1, 1.1)),
        obj("Marquee", [lib.mesh("Plane", "MarqueeMat"),
                        comp("OffsetMove", {"scrollSpeed": 0.4, "OffsetX": True, "OffsetY": False})],
            position=(0, 3.6, 9), rotation=(-90, 0, 0), scale=(2.4, 1, 0.08)),
        # Five arrows along 5 m, faded in and out over the outer quarters (FadedPlane); the
        # offset's growth moves the picture towards -u, so a negative speed runs the arrows the
        # way they point.
        obj("EntranceStripe", [lib.mesh("FadedPlane", "StripeMat"), comp("OffsetMover", {"scrollSpeed": -0.25})],
            position=(0, 0.02, -3.3), scale=(0.5, 1, 0.06)),
    ]


# The item grid: every item of a kind shows at once (the lists do not scroll) and each kind fills
# the same 484 x 332 grid under the tabs, so the box holds no empty band on any tab: stickers in
# four rows of four small tiles, the eight rims and six paints in two rows of tall tiles with a
# larger picture under the badge row (the lock or tick at the top left, the guide's pointer at the
# top right stay clear of it). A tile is wide enough for its price and "OWNED" in the 26-unit type
# a phone needs (docs/ui.md).
ITEM_TYPE = 26        # prices, "OWNED" and the tabs
ITEM_ROW = 34         # the price / "OWNED" row at a tile's bottom
ITEM_GAP = 4          # between neighbouring tiles
ITEM_GRID_H = 332     # the grid's height under the tabs


class ItemGrid:
    def __init__(self, cols, rows, tile_w, picture, picture_top):
        self.cols, self.rows = cols, rows
        self.tile = (tile_w, (ITEM_GRID_H + ITEM_GAP) // rows - ITEM_GAP)
        self.pitch = (tile_w + ITEM_GAP, self.tile[1] + ITEM_GAP)
        self.picture, self.picture_top = picture, picture_top

    def size(self):
        return (self.cols * self.pitch[0] - ITEM_GAP, self.rows * self.pitch[1] - ITEM_GAP)


STICKER_GRID = ItemGrid(4, 4, 118, 40, 4)
RIM_GRID = ItemGrid(4, 2, 118, 88, 36)
PAINT_GRID = ItemGrid(3, 2, 158, 88, 36)


def price_tag(coins, amount):
    return obj("Price", [rt((0, 0), (0, 2), (0, ITEM_ROW), (0.5, 0), anchor_max=(1, 0))], [
        icon("Icon", "Coin" if coins else "Diamond", rt((0, 0.5), (14, 0), (22, 22)),
             GOLD if coins else [0.45, 0.85, 1, 1]),
        obj("Amount", [rt((0, 0), (13, 0), (-26, 0), anchor_max=(1, 1)), text(str(amount), ITEM_TYPE, WHITE, bold=True)]),
    ])


def item_button(kind, i, picture, onclick, price, grid):
    """Children: 0 picture, 1 price, 2 blocked shade, 3 pointer, 4 lock, 5 unlocked mark."""
    (w, h), (gx, gy) = grid.tile, grid.pitch
    x = (i % grid.cols - (grid.cols - 1) / 2) * gx
    y = -(i // grid.cols) * gy
    pic = grid.picture
    return obj("%s%d" % (kind, i), [rt((0.5, 1), (x, y), (w, h), (0.5, 1)), image(WHITE, "FrameDark"),
                                     comp("Button", {"onClick": [onclick]})], [
        obj("Picture", [rt((0.5, 1), (0, -grid.picture_top), (pic, pic), (0.5, 1)), image(WHITE, picture, raycast=False)]),
        price_tag(*price),
        obj("Blocked", [stretch(), image([0, 0, 0, 0.55], "Round", raycast=False)], active=False),
        obj("Pointer", [rt((1, 1), (6, 6), (34, 34), (1, 1)), image(GOLD, "Arrow", raycast=False)],
            id_="%s%d_hand" % (kind, i), active=False),
        icon("Lock", "Lock", rt((0, 1), (6, -6), (24, 24), (0, 1)), [1, 1, 1, 0.95], id_="%s%d_lock" % (kind, i)),
        # Owned: "OWNED" over the price row, and a white tick on a dark dot in front of the picture.
        obj("Unlocked", [stretch()], [
            obj("Owned", [rt((0, 0), (0, 2), (0, ITEM_ROW), (0.5, 0), anchor_max=(1, 0)),
                          image(BOX, "Round", raycast=False)], [label("OWNED", ITEM_TYPE)]),
            obj("Tick", [rt((0, 1), (6, -6), (26, 26), (0, 1)), image([0, 0, 0, 0.7], "Circle", raycast=False)],
                [icon("Check", "Check", rt((0.5, 0.5), (0, 0), (20, 20)))]),
        ], id_="%s%d_open" % (kind, i), active=False),
    ], id_="%s%d" % (kind, i))


def item_panel(name, id_, kind, items, active, grid):
    # The panel scrolls its list; the first child is the list's clipping mask.
    return obj(name, [rt((0.5, 1), (0, -70), grid.size(), (0.5, 1)), comp("ScrollView", {"scrollEnabled": True}),
                      comp("PanelAnimator")], [
        obj("Viewport", [stretch(), image([0, 0, 0, 0.01], None, raycast=False), comp("Mask", {"showMaskGraphic": False})],
            items),
    ], id_=id_, active=active)


CUSTOMIZE_W = 500  # the item box: tabs, the item grid, BUY
GUIDE_X = -122     # the reward walk's centre from the canvas's: midway between x 292 and 744


def garage_panel():
    rims = [item_button("rim", i, "RimPic%d" % i, call("Customization.RimUIBtn", "garage", i), RIM_PRICES[i], RIM_GRID)
            for i in range(8)]
    paints = [item_button("paint", i, "Car1Thumb%d" % i if i < 3 else "PaintPic%d" % i,
                          call("Customization." + PAINT_METHODS[i], "garage"), PAINT_PRICES[i], PAINT_GRID)
              for i in range(6)]
    stickers = [item_button("sticker", i, "StickerPic%d" % i if i else "Cross",
                            call("Customization.StickerBtnPress", "garage", i), STICKER_PRICES[i], STICKER_GRID)
                for i in range(STICKERS + 1)]

    def tab(name, id_, caption, x, actions, mark_id, marked):
        return obj(name, [rt((0.5, 1), (x, -12), (152, 50), (0.5, 1)), image(GREY, "Round"),
                          comp("Button", {"onClick": actions})], [
            obj("Mark", [stretch(), image(ORANGE, "Round", raycast=False)], id_=mark_id, active=marked),
            label(caption, ITEM_TYPE),
        ], id_=id_)

    # Right of the car, between the top bar and NEXT.
    customize = obj("Customize", [rt((1, 0.5), (-24, 16), (CUSTOMIZE_W, 476), (1, 0.5)), image(BOX, "Round")], [
        tab("RimsTab", "tabRims", "RIMS", -160, [call("Customization.RimPannel", "garage"),
                                                 call("CameraBlending.RimsBtnPress", "cameraRig")], "rimMark", False),
        tab("PaintTab", "tabPaint", "PAINT", 0, [call("Customization.ColorsPannel", "garage"),
                                                 call("CameraBlending.PaintBtnPress", "cameraRig")], "paintMark", True),
        tab("StickersTab", "tabStickers", "STICKERS", 160, [call("Customization.StickerPannel", "garage"),
                                                           call("CameraBlending.StickerBtnPress", "cameraRig")],
            "stickerMark", False),
        item_panel("RimPanel", "rimPanel", "rim", rims, False, RIM_GRID),
        item_panel("PaintPanel", "paintPanel", "paint", paints, True, PAINT_GRID),
        item_panel("StickerPanel", "stickerPanel", "sticker", stickers, False, STICKER_GRID),
        obj("Outline", [stretch(), image([1, 1, 1, 0.04], "Round", raycast=False), comp("PanelAnimator")], id_="outline"),
        button("BuyButton", "BUY", rt((0.5, 0), (0, 12), (200, 54), (0.5, 0)),
               call("Customization.BuyCarItemBtn", "garage"), color=ORANGE, size=32, id_="buyBtn", active=False),
    ], id_="customizeBox")

    car_ui = obj("CarView", [stretch()], [
        button("LeftArrow", "", rt((0, 0.5), (36, 30), (86, 86), (0, 0.5)), call("Customization.LeftArrowBtn", "garage"),
               color=WHITE, sprite="Back", id_="arrowLeft"),
        button("RightArrow", "", rt((1, 0.5), (-(24 + CUSTOMIZE_W + 12), 30), (86, 86), (1, 0.5)),
               call("Customization.RightArrowBtn", "garage"), color=WHITE, sprite="Arrow", id_="arrowRight"),
        customize,
        button("DriverButton", "DRIVER", rt((0, 0), (40, 145), (240, 70), (0, 0)),
               call("Customization.GarageBack", "garage"), color=[0.55, 0.3, 0.9, 1], size=36),
    ], id_="carView")
    driver_ui = obj("DriverView", [stretch()], [
        # Under the garage's title (which ends 170 px from the top), never over it.
        obj("Caption", [rt((0.5, 1), (0, -172), (900, 50), (0.5, 1)), text("YOUR DRIVER", 32, WHITE, bold=True)]),
        button("CarsButton", "CARS", rt((0, 0), (40, 145), (240, 70), (0, 0)),
               call("Customization.PlayerCustomizeNextBtn", "garage"), color=[0.55, 0.3, 0.9, 1], size=36),
    ], id_="driverView", active=False)
    notice = obj("Notice", [rt((0.5, 1), (0, -110), (660, 96), (0.5, 1)), image([0.05, 0.07, 0.12, 0.94], "Round"),
                            comp("PanelAnimator")], [
        obj("Text", [stretch(), text("", 30, GOLD, bold=True)], id_="noticeText"),
    ], id_="notice", active=False)
    # The walk's two lines on a dark pill of their own over the garage's picture, with its buttons
    # under them: all in the band between the left-hand buttons (to x 280) and the item box (from
    # x 756) on the narrowest canvas (1280 units).
    gx = GUIDE_X
    guide = obj("RewardGuide", [stretch()], [
        obj("HintBacking", [rt((0.5, 0), (gx, 136), (452, 92), (0.5, 0)), image(ICON_DISC, "Round", raycast=False)]),
        obj("Hint", [rt((0.5, 0), (gx, 184), (436, 36), (0.5, 0)), text("A FREE LOOK FOR YOUR CAR", 26, GOLD, bold=True)]),
        obj("RimsHint", [rt((0.5, 0), (gx, 144), (436, 36), (0.5, 0)), text("Try the new rims", 26, WHITE, bold=True)],
            id_="guideRims"),
        obj("PaintHint", [rt((0.5, 0), (gx, 144), (436, 36), (0.5, 0)), text("Try a new paint", 26, WHITE, bold=True)],
            id_="guidePaint", active=False),
        obj("StickerHint", [rt((0.5, 0), (gx, 144), (436, 36), (0.5, 0)), text("Try a sticker", 26, WHITE, bold=True)],
            id_="guideStickers", active=False),
        button("GuideBuy", "BUY", rt((0.5, 0), (gx, 40), (220, 80), (0.5, 0)),
               [call("Customization.BuyCarItemBtn", "garage"), call("RewardNavigation.NextNavigationPress")],
               color=ORANGE, size=34, id_="guideBuy", active=False),
        button("GuideNext", "NEXT ITEM", rt((0.5, 0), (gx, 40), (220, 80), (0.5, 0)),
               call("RewardNavigation.NextNavigationPress"), color=GREEN, size=30, id_="guideNext", active=False),
        button("GuideSelect", "SELECT", rt((0.5, 0), (gx, 40), (220, 80), (0.5, 0)),
               call("RewardNavigation.NextNavigationPress"), color=GREEN, size=34, id_="guideSelect", active=False),
        button("GuideBack", "", rt((0, 1), (16, -110), (64, 64), (0, 1)), call("MainMenuHandler.BackMenuBtn"),
               color=RED, sprite="Back", id_="guideBack"),
    ], id_="rewardGuide", active=False)
    return obj("CarSelection", [stretch()], [
        title("GARAGE", width=240),  # narrow: the item box starts right of it
        car_ui,
        driver_ui,
        button("NextButton", "NEXT", rt((1, 0), (-40, 40), (260, 90), (1, 0)), call("MainMenuHandler.NextMenuBtn"),
               color=GREEN, size=44, id_="garageNext"),
        button("DriveButton", "DRIVE", rt((0, 0), (40, 40), (240, 90), (0, 0)), call("Customization.GarageNext", "garage"),
               color=BLUE, size=40),
        guide,
        notice,
    ], id_="garagePanel", active=False)


def garage_fields():
    ids = lambda kind, n, suffix="": ["%s%d%s" % (kind, i, suffix) for i in range(n)]
    f = {
        "playerCars": ["g%d" % (c + 1) for c in range(CARS)],
        "playerCarBodies": ["g%d_body" % (c + 1) for c in range(CARS)],
        "carTyreMat": ["Car%dRim" % (c + 1) for c in range(CARS)],
        "carRimTextures": ["Rim%d" % k for k in range(8)],
        "carRimBtns": ids("rim", 8), "carColorsBtns": ids("paint", 6), "carStickersBtns": ids("sticker", STICKERS + 1),
        "rimItemLocks": ids("rim", 8, "_lock"), "colorItemLocks": ids("paint", 6, "_lock"),
        "stickerItemLocks": ids("sticker", STICKERS + 1, "_lock"),
        "rimItemUnlocks": ids("rim", 8, "_open"), "colorItemUnlocks": ids("paint", 6, "_open"),
        "stickerItemUnlocks": ids("sticker", STICKERS + 1, "_open"),
        "greenRectangleHighlighter": "FrameGreen", "darkRectangleHighlighter": "FrameDark",
        "rimPannel": "rimPanel", "colorsPannel": "paintPanel", "stickerPannel": "stickerPanel",
        "rimHilighter": "rimMark", "paintHilighter": "paintMark", "stickerHilighter": "stickerMark",
        "buyCarItemBtn": "buyBtn", "garageCars": "garageCars", "playerCharacter": "driver",
        "carCustomizeUI": "carView", "playerCustomizeUI": "driverView",
        "notificationPannel": "notice", "notifyText": "noticeText",
    }
    for p in range(6):
        f["carMaterials" + ("_%d" % p if p else "")] = ["Car%d%s" % (c + 1, PAINTS[p][0]) for c in range(CARS)]
    for c in range(CARS):
        f["car%dStickers" % (c + 1)] = ["g%d_s%d" % (c + 1, k) for k in range(1, STICKERS + 1)]
        f["car_%d_sprite" % (c + 1)] = ["Car%dThumb%d" % (c + 1, p) for p in range(3)]
    return f


def car_selection_fields():
    return {
        "PlayerCars": ["g%d" % (c + 1) for c in range(CARS)],
        "RimsChangeCarPos": "rimCarPos", "RimsChangeCameraPos": "rimCamPos",
        "StickerChangeCarPos": "stickerCarPos", "StickerChangeCameraPos": "stickerCamPos",
        "PaintChangeCameraPos": "paintCamPos", "Rotator": "garageCars",
        "FloorParticle": ["fx%d" % (c + 1) for c in range(CARS)],
    }


def reward_fields():
    ids = lambda kind, n, suffix="": ["%s%d%s" % (kind, i, suffix) for i in range(n)]
    return {
        "rewardPannelCars": "rewardGuide", "buyCarSelectionBtn": "guideBuy", "nextItemCarSelectionBtn": "guideNext",
        "selectCarSelectionBtn": "guideSelect", "buyBackCarBtn": "guideBack", "selectCarBackNextbtn": "garageNext",
        "exitTopBarBtn": "exitBtn", "privacyTopBarBtn": None,
        "rimsPannel": "guideRims", "colorPannel": "guidePaint", "stickerPannel": "guideStickers",
        "allCar": ["g%d" % (c + 1) for c in range(CARS)],
        "rimBtn": ids("rim", 8), "colorBtn": ids("paint", 6), "stickerBtn": ids("sticker", STICKERS + 1),
        "rims_HandPointers": ids("rim", 8, "_hand"), "colors_HandPointers": ids("paint", 6, "_hand"),
        "sticker_HandPointers": ids("sticker", STICKERS + 1, "_hand"),
        "rimScrollView": "rimPanel", "colorScrollView": "paintPanel", "stickerScrollView": "stickerPanel",
    }


# ---- UI --------------------------------------------------------------------------------------

def top_bar():
    counter = lambda name, sprite, id_, x, color: obj(name, [rt((1, 1), (x, -16), (210, 56), (1, 1)),
                                                          image([0, 0, 0, 0.45], "Round")], [
        icon("Icon", sprite, rt((0, 0.5), (30, 0), (44, 44)), color),
        obj("Value", [rt((0, 0), (22, 0), (-60, 0), anchor_max=(1, 1)), text("0", 30, WHITE, "MiddleRight", True),
                         comp("CountUpText", {"seconds": 0.6})], id_=id_),
    ])
    return obj("TopBar", [rt((0, 1), (0, 0), (0, 90), (0.5, 1), anchor_max=(1, 1))], [
        obj("ExitBtn", [rt((0, 1), (16, -14), (64, 64), (0, 1)), image(RED, lib.icon_sprite("exit")),
                        comp("Button", {"onClick": [call("MainMenuHandler.BackMenuBtn")]})], id_="exitBtn"),
        counter("Coins", "Coin", "coinsText", -250, GOLD),
        counter("Diamonds", "Diamond", "diamondText", -24, [0.45, 0.85, 1, 1]),
        button("SettingBtn", "", rt((0, 1), (96, -14), (64, 64), (0, 1)), call("MainMenuHandler.SettingBtnPress"),
               color=GREY, sprite="Circle", id_="settingBtn",
               children=[icon("Gear", lib.icon_sprite("settings"), rt((0.5, 0.5), (0, 0), (40, 40)), [0.15, 0.17, 0.22, 1])]),
    ], id_="topBar")


ICON_DISC = [0.05, 0.07, 0.12, 0.75]  # a dark backing for what lies on a light or a like-coloured ground


def start_screen():
    side = lambda name, caption, y, onclick, color, sprite_icon, extra=None: button(
        name, "", rt((0, 0.5), (40, y), (250, 72), (0, 0.5)), onclick, color=color,
        children=[icon("Icon", sprite_icon, rt((0, 0.5), (38, 0), (46, 46))),
                  obj("Label", [rt((0, 0), (30, 0), (-60, 0), anchor_max=(1, 1)), text(caption, 26, WHITE, bold=True)])] + (extra or []))
    # The coin and the diamond keep their own colours, as gold and blue as their buttons: each sits
    # on a dark disc.
    right = lambda name, caption, y, onclick, color, sprite_icon: button(
        name, "", rt((1, 0.5), (-40, y), (250, 72), (1, 0.5)), onclick, color=color,
        children=[icon("Disc", "Circle", rt((0, 0.5), (38, 0), (56, 56)), ICON_DISC),
                  icon("Icon", sprite_icon, rt((0, 0.5), (38, 0), (46, 46))),
                  obj("Label", [rt((0, 0), (30, 0), (-60, 0), anchor_max=(1, 1)), text(caption, 26, WHITE, bold=True)])])
    return obj("StartScreen", [stretch()], [
        obj("Title", [rt((0.5, 1), (0, -96), (680, 130), (0.5, 1)), text("CAR PARK", 96, GOLD, bold=True)]),
        # On a dark pill: it lies across the garage's light wall and its dark windows.
        obj("Subtitle", [rt((0.5, 1), (0, -232), (420, 46), (0.5, 1)), image(ICON_DISC, "Round", raycast=False),
                         text("PARKING SIMULATOR", 30, [0.85, 0.9, 1, 1], bold=True)]),
        button("PlayButton", "PLAY", rt((0.5, 0), (0, 50), (340, 100), (0.5, 0)),
               call("MainMenuHandler.NextMenuBtn"), color=GREEN, size=54),
        side("DailyRewardBtn", "DAILY REWARD", 170, call("MainMenuHandler.DailyRewardBtnPress"), ORANGE, "Star",
             # Under the button, over the wall: gold on a dark pill, shown with the time only.
             [obj("Countdown", [rt((0.5, 0), (0, -20), (180, 36)), image(ICON_DISC, "Round", raycast=False),
                                text("", 26, GOLD, bold=True), comp("TextBacking")], id_="dailyButtonTime")]),
        side("RateBtn", "RATE US", 50, call("MainMenuHandler.RateUsPress"), BLUE, "Heart"),
        side("MoreGamesBtn", "MORE GAMES", -50, call("MainMenuHandler.MoreGamesBtnPress"), [0.55, 0.3, 0.9, 1], "Triangle"),
        side("PrivacyBtn", "PRIVACY", -150, call("MainMenuHandler.PrivacyBtnPress"), GREY, "Lock"),
        right("FreeCoinsBtn", "FREE COINS", 100, call("MainMenuHandler.WatchVideoBtnClick"), [0.85, 0.6, 0.05, 1], "Coin"),
        right("FreeDiamondsBtn", "FREE DIAMONDS", 0, call("MainMenuHandler.ShowRewardedAd_diamond"), [0.1, 0.6, 0.8, 1],
              "Diamond"),
    ], id_="startScreen")


def mode_panel():
    entries = []
    looks = [(-380, GREEN, MODE_PICTURES[0]), (0, BLUE, MODE_PICTURES[1]), (380, ORANGE, MODE_PICTURES[3])]  # x, colour, icon
    assert len(looks) == len(MENU_MODES)
    for m, (x, color, picture) in zip(MENU_MODES, looks):
        mode, caption = m["mode"], m["menu"]["title"].replace(" ", "\n")
        entries.append(obj(m["name"],
                           [rt((0.5, 0.5), (x, 10), (320, 340)), image(color, "Round"),
                            comp("Button", {"onClick": [call("ModeSelection.selectMode", "modePanel", mode)]})], [
            icon("Selected", "Check", rt((1, 1), (-14, -14), (78, 78), (1, 1)), GOLD, active=mode == 0),
            icon("Icon", picture, rt((0.5, 0.5), (0, 60), (120, 120))),
            obj("Label", [rt((0.5, 0.5), (0, -90), (300, 110)), text(caption, 34, WHITE, bold=True)]),
        ], id_="mode%d" % mode))
    return panel("ModePanel", "modePanel", [title("SELECT MODE")] + entries + [
        button("NextButton", "NEXT", rt((1, 0), (-40, 40), (260, 90), (1, 0)),
               call("MainMenuHandler.OnModeSelectionNext"), color=GREEN, size=44),
    ], color=[0.05, 0.07, 0.13, 0.93],
        components=[comp("ModeSelection", {m["name"] + "Mode": "mode%d" % m["mode"] for m in MENU_MODES})])


# The drawn picture of each parking mode by its number (the menu has no Spiral Parking entry).
MODE_PICTURES = {0: lib.icon_sprite("mode-parking"), 1: lib.icon_sprite("mode-reverse"), 3: lib.icon_sprite("mode-vertical")}
MODE_TIPS = {0: "Tip: brake early, then creep into the bay.",
             1: "Tip: the rear view and R show you the way back.",
             3: "Tip: take the ramps slowly, the walls are close."}

LEVEL_COLS = 5
LEVEL_BUTTON = (150, 70)  # size
LEVEL_PITCH = (175, 84)   # between neighbouring buttons
# From the centre of the button it sits on: the video tag left of the number (a locked tile's
# padlock is at its right end); the "all levels open" tick in the last button's top right corner.
VIDEO_TAG_OFFSET = (-47, 0)
VIDEO_TAG_SIZE = (40, 30)
ALL_OPEN_OFFSET = (40, 15)
# The best grade's stars, in the type a phone needs (docs/ui.md), fill the tile's left half; a
# graded tile draws its number in the right half (LevelGradeBadges moves it).
GRADE_BADGE_AT = (-31, 0)
GRADE_BADGE_SIZE = (84, 40)
GRADE_TYPE = 30


def whole(v):
    """A grid coordinate as the whole number a template expression gives."""
    assert v == int(v), v
    return int(v)


def grade_badge():
    """The level's best star grade, left of the number inside its button (written by LevelGradeBadges)."""
    # On a dark pill of its own: gold reads on the grey tiles and on the chosen level's orange.
    return obj("Grade", [rt((0.5, 0.5), GRADE_BADGE_AT, GRADE_BADGE_SIZE), image(ICON_DISC, "Round", raycast=False),
                         text("", GRADE_TYPE, GOLD), comp("TextBacking")])


def grid_templates():
    """A level button (its index i: Level{i+1}, caption i+1) and the red video tag; the grids
    place them and bind them."""
    return {
        "LevelButton": button("Level${i+1}", "${i+1}", rt((0.5, 0.5), (0, 0), LEVEL_BUTTON), [], color=WHITE,
                              sprite="LevelLocked", size=34, interactable=False, children=[grade_badge()]),
        "VideoTag": button("Video${i+1}", "", rt((0.5, 0.5), (0, 0), VIDEO_TAG_SIZE),
                           call("MainMenuHandler.ShowRewardedAd_unlockLevel"), color=RED, active=False,
                           children=[icon("Play", "Triangle", rt((0.5, 0.5), (0, 0), (20, 20)))]),
    }


def grid_panel(m):
    mode, count = m["mode"], m["levelCount"]
    prefix, name, caption, select = (m["menu"][k] for k in ("buttonPrefix", "grid", "title", "select"))
    cols = LEVEL_COLS
    rows = (count + cols - 1) // cols
    gx, gy = LEVEL_PITCH
    left = whole(-(cols - 1) * gx / 2)
    top = whole((rows - 1) * gy / 2 + 10)

    def at(cell, dx=0, dy=0):
        # The anchored position of grid cell `cell` (an expression over i), shifted by (dx, dy).
        return {"anchoredPosition": ["${((%s)%%%d)*%d%+d}" % (cell, cols, gx, left + dx),
                                     "${%d-((%s)/%d)*%d}" % (top + dy, cell, cols, gy)]}

    buttons = lib.use("LevelButton", id_=prefix + "${i}", repeat=count, overrides={
        "RectTransform": at("i"),
        "Button": {"onClick": [call("MainMenuHandler." + select, arg="${i}")]}})
    # The video shown at the highest open level unlocks the next one: it sits on that next button
    # (the last one's on the last button).
    videos = lib.use("VideoTag", id_=prefix + "v${i}", repeat=count - 1, overrides={
        "RectTransform": at("i+1", *VIDEO_TAG_OFFSET)})
    # At full progress the grid shows the last video object: it reads "all levels open" (a tick on
    # the last button) and offers no video.
    last = count - 1
    all_open = obj("AllOpen", [rt((0.5, 0.5), ((last % cols) * gx + left + ALL_OPEN_OFFSET[0],
                                               top + ALL_OPEN_OFFSET[1] - (last // cols) * gy), (34, 34)),
                               image(GREEN, "Circle", raycast=False)],
                   [icon("Tick", "Check", rt((0.5, 0.5), (0, 0), (24, 24)))], id_=prefix + "v%d" % last, active=False)
    return panel(name, "grid%d" % mode, [
        title(caption),
        # Between the title and the hint line; the hint stops short of PLAY.
        obj("Levels", [rt((0.5, 0.5), (0, -30), (900, 440))], [buttons, videos, all_open]),
        obj("Hint", [rt((0.5, 0), (-50, 56), (740, 40)),
                     text("Pick a level. The red tag opens the next one.", 26, [0.8, 0.85, 0.95, 1])]),
        button("PlayButton", "PLAY", rt((1, 0), (-40, 40), (260, 90), (1, 0)), call("MainMenuHandler.OnlevelNext"),
               color=GREEN, size=44),
    ], color=[0.05, 0.07, 0.13, 0.93],
        components=[comp("ParkingLevelSelection", {"levelButtons": ["%s%d" % (prefix, i) for i in range(count)],
                                                   "levelButtons_Vedioad": ["%sv%d" % (prefix, i) for i in range(count)]}),
                    comp("LevelGradeBadges", {"mode": mode, "buttons": ["%s%d" % (prefix, i) for i in range(count)]})])


def loading_panel():
    """The loading panel: the title, the chosen mode's picture, the progress line and a tip."""
    pictures = [icon("Mode%d" % mode, sprite, rt((0.5, 0.5), (0, 40), (150, 150)), GOLD, id_="loadingMode%d" % mode,
                     active=False) for mode, sprite in sorted(MODE_PICTURES.items())]
    return panel("ParkingLoadingPanel", "loadingPanel", [
        obj("Title", [rt((0.5, 1), (0, -60), (700, 110), (0.5, 1)), text("CAR PARK", 80, GOLD, bold=True)]),
        obj("Pictures", [stretch()], pictures),
        obj("LoadingText", [rt((0.5, 0.5), (0, -90), (600, 70)), text("Loading...", 44, WHITE, bold=True)],
            id_="loadingText"),
        obj("Tip", [rt((0.5, 0), (0, 70), (900, 44)), text("", 26, [0.8, 0.85, 0.95, 1], bold=True)], id_="loadingTip"),
    ], color=[0.04, 0.05, 0.1, 1],
        components=[comp("LoadingBarScript", {"LoadingSceneName": "Gameplay", "loadingText": "loadingText"}),
                    comp("ModeShowcase", {"pictures": [("loadingMode%d" % m) if m in MODE_PICTURES else None
                                                       for m in range(4)],
                                          "tips": [MODE_TIPS.get(m, "") for m in range(4)], "tipText": "loadingTip"})])


def settings_panel():
    def row(caption, y, children):
        return obj(caption.title().replace(" ", ""), [rt((0.5, 1), (0, y), (620, 70), (0.5, 1))], [
            obj("Caption", [rt((0, 0), (0, 0), (0, 0), anchor_max=(0.5, 1)), text(caption, 30, WHITE, "MiddleLeft", True)])] + children)

    toggle = lambda name, onclick, on_id, off_id, target="menu": button(
        name, "", rt((1, 0.5), (0, 0), (200, 60), (1, 0.5)), call(onclick, target), color=GREY, children=[
            obj("On", [stretch(), image(GREEN, "Round")], [label("ON", 30)], id_=on_id),
            obj("Off", [stretch(), image(RED, "Round")], [label("OFF", 30)], id_=off_id, active=False)])
    quality = button("QualityBtn", "", rt((1, 0.5), (0, 0), (200, 60), (1, 0.5)), call("MainMenuHandler.GameQualityBtnPress"),
                     color=GREY, children=[
                         obj("High", [stretch(), image(GREEN, "Round")], [label("HIGH", 28)], id_="highQuality"),
                         obj("Medium", [stretch(), image(ORANGE, "Round")], [label("MEDIUM", 28)], id_="medQuality", active=False),
                         obj("Low", [stretch(), image(RED, "Round")], [label("LOW", 28)], id_="lowQuality", active=False)])
    control = lambda name, caption, x, onclick, hid: button(
        name, "", rt((1, 0.5), (x, 0), (150, 60), (1, 0.5)), call(onclick), color=GREY, children=[
            # The chosen layout is blue and carries a tick (colour alone is not enough).
            obj("Highlight", [stretch(), image(BLUE, "Round")], [
                obj("Badge", [rt((1, 1), (-2, -2), (28, 28)), image(GOLD, "Circle", raycast=False)], [
                    icon("Tick", "Check", rt((0.5, 0.5), (0, 0), (18, 18)), [0.1, 0.13, 0.22, 1])])],
                id_=hid, active=False),
            label(caption, 26)])
    # The player aids side by side on one line: parking sensors and the best run's ghost, each on
    # or off under a saved key of its own, switched by its half's AidToggle.
    def aid_half(caption, x, key, name):
        low = name.lower()
        button_id, on_id, off_id = low + "Toggle", low + "On", low + "Off"
        switch = button(name + "Btn", "", rt((1, 0.5), (0, 0), (130, 60), (1, 0.5)), call("AidToggle.Toggle", button_id),
                        color=GREY, children=[
                            obj("On", [stretch(), image(GREEN, "Round")], [label("ON", 30)], id_=on_id),
                            obj("Off", [stretch(), image(RED, "Round")], [label("OFF", 30)], id_=off_id, active=False)])
        return obj(name, [rt((0.5, 1), (x, -440), (300, 70), (0.5, 1)),
                          comp("AidToggle", {"key": key, "onIndicator": on_id, "offIndicator": off_id})], [
            obj("Caption", [rt((0, 0), (0, 0), (0, 0), anchor_max=(0.55, 1)), text(caption, 30, WHITE, "MiddleLeft", True)]),
            switch], id_=button_id)

    gui = box("SettingGui", (720, 690), [
        title("SETTINGS", -24, width=500),
        row("MUSIC", -100, [toggle("MusicBtn", "MainMenuHandler.MusicBtnPress", "musicOn", "musicOff")]),
        row("SOUND", -185, [toggle("SoundBtn", "MainMenuHandler.SoundBtnPress", "soundOn", "soundOff")]),
        row("QUALITY", -270, [quality]),
        row("CONTROLS", -355, [control("ArrowsBtn", "ARROWS", -160, "MainMenuHandler.ArrowsPress", "arrowsHilighter"),
                               control("SteerBtn", "WHEEL", 0, "MainMenuHandler.SteerPress", "steerHilighter")]),
        aid_half("SENSORS", -160, "AidSensors", "Sensors"),
        aid_half("GHOST", 160, "AidGhost", "Ghost"),
        # The controls page (tools/controlsui.py): keys, pad buttons and the steering feel.
        button("KeysBtn", "KEYS, PAD & STEERING", rt((0.5, 1), (0, -546), (620, 56)),
               call("ControlsPage.Open", target="controlsPanel"), color=BLUE, size=26),
        button("CloseBtn", "", rt((1, 1), (-12, -12), (56, 56), (1, 1)), call("MainMenuHandler.SettingBtnBack"),
               color=RED, sprite="Cross"),
        button("OkBtn", "OK", rt((0.5, 0), (0, 24), (200, 64), (0.5, 0)), call("MainMenuHandler.SettingPannelOff"),
               color=GREEN, size=32),
    ], id_="settingGui", components=[comp("PanelAnimator")])
    # The medium-rectangle banner shows while the settings panel is open.
    return panel("SettingPanel", "settingPanel", [gui], components=[comp("NativeBannerAdSCript")])


def day_templates():
    """A day cell of the daily reward (its index i is the day) with a coin or a diamond prize; each
    use adds the prize's amount and the claimed mark."""
    def cell(prize, color):
        return obj("Day${i}", [rt((0.5, 0.5), ("${(i-4)*150}", 0), (134, 190)), image([0.18, 0.22, 0.34, 1], "Round"),
                               comp("DailyRewardUI", {"claimedSprit": "claimed${i}"}),
                               comp("PanelAnimator", enabled=False)], [
            obj("Label", [rt((0.5, 1), (0, -10), (130, 36), (0.5, 1)), text("DAY ${i}", 26, GOLD, bold=True)]),
            # The prize sits in a soft disc; the glow (the third child, which the daily reward shows
            # on the cell of the next prize) lies under the prize, so the prize keeps its colours.
            icon("Disc", "Circle", rt((0.5, 0.5), (0, 6), (92, 92)), [0.1, 0.12, 0.2, 0.6]),
            icon("Highlight", "Round", rt((0.5, 0.5), (0, 0), (134, 190)), [1, 0.55, 0.12, 0.35], active=False),
            icon("Prize", prize, rt((0.5, 0.5), (0, 6), (64, 64)), color),
        ], id_="day${i}")
    return {"CoinDay": cell("Coin", GOLD), "DiamondDay": cell("Diamond", [0.45, 0.85, 1, 1])}


def daily_panel():
    cells = [lib.use("CoinDay" if d % 2 == 1 else "DiamondDay", start=d, children=[
        obj("Amount", [rt((0.5, 0), (0, 14), (130, 36), (0.5, 0)), text(str(PRIZES[d - 1]), 28, WHITE, bold=True)]),
        icon("Claimed", "Check", rt((0.5, 0.5), (0, 0), (110, 110)), GREEN, id_="claimed%d" % d, active=False),
    ]) for d in range(1, 8)]
    popup = panel("RewardPopup", "rewardPopup", [
        box("Box", (560, 300), [
            title("CONGRATULATIONS", -24, 38),
            obj("Text", [rt((0.5, 0.5), (0, 10), (520, 80)), text("", 36, WHITE, bold=True)], id_="rewardText"),
            button("OkBtn", "OK", rt((0.5, 0), (0, 24), (200, 64), (0.5, 0)),
                   call("DailyRewardsInterface.OnCloseRewardsClick", "dailySystem"), color=GREEN, size=32),
        ])])
    # Top to bottom with even gaps: the title, the day cells, then CLAIM (or, once claimed, the
    # time to the next prize in its place and the short clock under it).
    return panel("DailyRewardPanel", "dailyPanel", [
        box("Box", (1180, 460), [
            title("DAILY REWARD", -24),
            obj("Cells", [rt((0.5, 1), (0, -116), (1100, 190), (0.5, 1))], cells),
            button("ClaimBtn", "CLAIM", rt((0.5, 0), (0, 36), (280, 84), (0.5, 0)),
                   call("DailyRewardsInterface.OnClaimClick", "dailySystem"), color=GREEN, size=40, id_="claimBtn"),
            obj("TimeDue", [rt((0.5, 0), (0, 70), (900, 44), (0.5, 0)), text("", 30, WHITE, bold=True)],
                id_="timeDue", active=False),
            obj("PanelTime", [rt((0.5, 0), (0, 28), (300, 34), (0.5, 0)), text("", 26, GOLD, bold=True)],
                id_="panelTime"),
            button("CloseBtn", "", rt((1, 1), (-12, -12), (56, 56), (1, 1)), call("MainMenuHandler.DailyRewardBack"),
                   color=RED, sprite="Cross"),
        ]),
        popup,
    ])


def dialog(name, id_, heading, message, yes, no, yes_caption="YES", no_caption="NO", components=None, active=False):
    return panel(name, id_, [box("Box", (640, 340), [
        title(heading, -24, 40),
        obj("Message", [rt((0.5, 0.5), (0, 20), (580, 110)), text(message, 28, WHITE, bold=True)]),
        button("Yes", yes_caption, rt((0.5, 0), (-130, 30), (220, 72), (0.5, 0)), yes, color=GREEN, size=32),
        button("No", no_caption, rt((0.5, 0), (130, 30), (220, 72), (0.5, 0)), no, color=RED, size=32),
    ])], components=components, active=active)


def confirm_popup():
    # The popup panel is the first child of the object carrying PopUpManager; the manager fills
    # the texts and the answers of each kind.
    inner = panel("Panel", None, [box("Box", (680, 360), [
        obj("Heading", [rt((0.5, 1), (0, -24), (640, 64), (0.5, 1)), text("", 42, GOLD, bold=True)], id_="popupHeading"),
        obj("Description", [rt((0.5, 0.5), (0, 20), (620, 120)), text("", 28, WHITE, bold=True)], id_="popupDescription"),
        button("Yes", "YES", rt((0.5, 0), (-140, 30), (230, 76), (0.5, 0)), [PRESS_CLICK], color=GREEN, size=34, id_="popupYes"),
        button("No", "NO", rt((0.5, 0), (140, 30), (230, 76), (0.5, 0)), [PRESS_CLICK], color=RED, size=34, id_="popupNo"),
    ])])
    return obj("PopUp", [stretch(), comp("PopUpManager", {"yes": "popupYes", "no": "popupNo", "heading": "popupHeading",
                                                       "description": "popupDescription"})], [inner])


def canvas():
    grids = [grid_panel(m) for m in MENU_MODES]
    return obj("Canvas", [comp("Canvas", {"referenceResolution": [1280, 720]})], [
        # The 3D view keeps clear of the banners too: the cameras draw in the canvas's area.
        obj("SceneView", [stretch(), comp("CameraInset", {"cameras": ["carCamera", "mainCamera"]})]),
        start_screen(),
        garage_panel(),
        mode_panel(),
        # The level screens' shared frame; the grids stand on their own.
        obj("LevelSelection", [stretch()], id_="levelPanel", active=False),
    ] + grids + [
        top_bar(),
        settings_panel(),
        controlsui.controls_panel("controlsPanel", "keyShortcuts"),
        daily_panel(),
        dialog("RateUsPanel", "rateUsPanel", "RATE US", "Do you like parking with us?",
               [call("MainMenuHandler.RateUsBack"), call("MainMenuHandler.RateUsBtnPress")],
               call("MainMenuHandler.RateUsBack"), "RATE", "LATER",
               components=[comp("RateUSPanelAd")]),  # shows the banner when it opens
        dialog("WatchVideoPanel", "watchVideoPanel", "FREE COINS", "Watch a video to get 200 coins?",
               [call("MainMenuHandler.watchVideoNo"), call("MainMenuHandler.ShowRewardedAd")],
               call("MainMenuHandler.watchVideoNo"), "WATCH", "NO"),
        dialog("VideoUnlockPanel", "videoUnlockPanel", "UNLOCK LEVEL", "Watch a video to open the next level?",
               call("MainMenuHandler.ShowRewardedAd_unlockLevel"), call("MainMenuHandler.videoUnlockNo"), "WATCH", "NO"),
        confirm_popup(),
        loading_panel(),
    ])


def menu_fields():
    f = {
        "mainMenuStartPannel": "startScreen", "carSelectionPannel": "garagePanel", "modeSelectionPannel": "modePanel",
        "levelSelectionPannel": "levelPanel", "ParkingLoadingPanel": "loadingPanel", "garageCars": "garageCars",
        "MainCamera": "mainCamera", "CarSelectionCamera": "carCamera", "topBar": "topBar", "exitBtn": "exitBtn",
        "exitSprite": lib.icon_sprite("exit"), "backSprite": lib.icon_sprite("back"), "settingBtn": "settingBtn", "coinsTextUI": "coinsText",
        "diamondTextUI": "diamondText", "settingPannel": "settingPanel", "settingGuiPannel": "settingGui",
        "dailyRewardPannel": "dailyPanel", "rateUsPannel": "rateUsPanel", "vedioPanel_level_unlock": "videoUnlockPanel",
        "watchVideoPannel": "watchVideoPanel", "mainMenuMusic": "mainMusic", "levelMenuMusic": "levelMusic",
        "selectBtnSound": "clickSound",
        # Every mode's grid by mode value (none for a mode the menu never offers).
        "parkingLevelSelectionScript": ["grid%d" % m["mode"] if m["menu"] else None for m in MODES],
        "clearLevelSprite": "LevelClear", "selectedLevelSprite": "LevelSelected",
        "carRimSelector": "rimPanel", "carColorSelector": "paintPanel", "carStickerSelector": "stickerPanel",
        "outline": "outline",
    }
    for m in MENU_MODES:
        f[m["menu"]["field"]] = "grid%d" % m["mode"]
    for k in ("musicOn", "musicOff", "soundOn", "soundOff", "highQuality", "medQuality", "lowQuality",
              "arrowsHilighter", "steerHilighter"):
        f[k] = k
    return f


def templates():
    t = {
        "CarSticker": lib.car_sticker(),
    }
    t.update(grid_templates())
    t.update(day_templates())
    return t


# The menu's methods that play the game's own click (MainMenuHandler::playClick): their buttons get
# no press click on top.
# The press click; the popup's answers (set while it shows) go before it.
PRESS_CLICK = call("AudioSource.Play", "pressSound")
MENU_OWN_CLICKS = {"MainMenuHandler." + m for m in
                   ("NextMenuBtn", "BackMenuBtn", "RateUsBtnPress", "MoreGamesBtnPress", "PrivacyBtnPress")}


def scene():
    music = lambda name, id_, clip: obj(name, [comp("AudioSource", {"clip": clip, "loop": True, "volume": 0.6})],
                                        id_=id_, active=False)
    doc = {
        "scene": "MainMenu",
        "assets": assets(),
        "templates": templates(),
        "objects": [
            obj("Garage", [comp("Customization", garage_fields()), comp("Car_Selection", car_selection_fields())],
                id_="garage"),
            obj("MenuManager", [comp("MainMenuHandler", menu_fields()),
                                comp("RewardNavigation", reward_fields(), enabled=False)], id_="menu"),
            obj("DailyRewards", [comp("DailyRewards", {"rewards": PRIZES})]),
            obj("DailyRewardSystem", [comp("DailyRewardsInterface", {
                "dailyRewardCells": ["day%d" % d for d in range(1, 8)], "dailyRewardsPanel": "dailyPanel",
                "panelReward": "rewardPopup", "txtReward": "rewardText", "btnClaim": "claimBtn", "txtTimeDue": "timeDue",
                "dailyrewardbtntime": "panelTime", "DailyRewardBtnText": "dailyButtonTime"})], id_="dailySystem"),
        ] + garage_view() + showroom_props() + [
            music("MainMenuMusic", "mainMusic", "MenuMusic"),
            music("LevelMenuMusic", "levelMusic", "LevelMenuMusic"),
            obj("ClickSound", [comp("AudioSource", {"clip": "Click", "playOnAwake": False})], id_="clickSound"),
            obj("PressSound", [comp("AudioSource", {"clip": "Click", "playOnAwake": False})], id_="pressSound"),
            # Escape (pad B) goes back, or closes the daily reward panel; Enter (pad A) goes on.
            obj("KeyShortcuts", [comp("KeyShortcuts", {
                "onEscape": [call("MainMenuHandler.BackMenuBtn")],
                "onEscapeWhileOpen": [call("MainMenuHandler.DailyRewardBack")], "openPanel": "dailyPanel",
                "onEnter": [call("MainMenuHandler.NextMenuBtn")]})], id_="keyShortcuts"),
            canvas(),
        ],
    }
    doc["assets"]["meshes"] += M.mesh_assets(doc)
    lib.add_press_sound(doc, PRESS_CLICK["target"], MENU_OWN_CLICKS)
    return doc


def render():
    return lib.dump(scene()) + "\n"


def main():
    outputs = [(OUT, render()), (SHARED_OUT, lib.dump(shared_assets()) + "\n")]
    return lib.write_or_check(outputs, sys.argv[1:], "tools/menu/make_menu.py")


if __name__ == "__main__":
    sys.exit(main())
