"""Places: buildings round the open lots, the multi-storey car park and its interior pieces, the
garage room and its turntable, and the splash and menu backdrops.

Buildings face +Y (their entrance side). The multi-storey's `Entrance` empty marks the door's
middle on the ground, so the game can line the door up with its cutscene trigger.
"""
import math
import random

import bmesh
from mathutils import Matrix, Vector

import kit


def _m(name, color, metallic=0.0, rough=0.7, emission=None):
    return kit.material(name, color, metallic, rough, emission=emission)


def window_grid(w, d, z0, floors, floor_h, spacing, win, mats, seed, skip=lambda side, x, f: False, lit_mat=1):
    """Window panes on the four walls of a w x d block: one pane per `spacing` metres of wall
    and floor, standing 3 cm proud; a seeded few are lit. Returns bevel-less box parts."""
    rng = random.Random(seed)
    bm = bmesh.new()
    ww, wh = win
    for side, (nx, ny) in enumerate(((0, 1), (1, 0), (0, -1), (-1, 0))):
        length = w if ny else d
        count = max(1, int(length // spacing))
        for f in range(floors):
            z = z0 + f * floor_h + floor_h * 0.55
            for k in range(count):
                t = (k + 0.5) * length / count - length / 2
                if skip(side, t, f):
                    continue
                lit = rng.random() < 0.18
                if ny:
                    c, size = (t, ny * (d / 2 + 0.015), z), (ww, 0.06, wh)
                else:
                    c, size = (nx * (w / 2 + 0.015), t, z), (0.06, ww, wh)
                kit.box_bm(size, c, bm=bm, mat=lit_mat if lit else 0)
    return bm


def building(name, w, d, floors, floor_h, body_color, seed, roof_extra=True):
    """An office / flats block: walls, a parapet roof, a grid of windows, a lit entrance."""
    body = _m("BuildingMat", body_color)
    trim = _m("BuildingTrimMat", (0.85, 0.85, 0.82))
    glass = _m("WindowMat", (0.12, 0.18, 0.26), 0.3, 0.1)
    lit = _m("WindowLitMat", (1.0, 0.86, 0.55), 0.0, 0.4, emission=(1.0, 0.8, 0.45))
    door = _m("DoorMat", (0.05, 0.05, 0.07))
    root = kit.empty(name)
    h = floors * floor_h
    parts = [kit.rounded_box("Block", (w, d, h), (0, 0, h / 2), 0.05, [body, trim], 1)]
    parts.append(kit.rounded_box("Parapet", (w + 0.3, d + 0.3, 0.5), (0, 0, h + 0.1), 0.04, [body, trim], 1, mat=1))
    parts.append(kit.rounded_box("Plinth", (w + 0.2, d + 0.2, 0.6), (0, 0, 0.3), 0.03, [body, trim], 1, mat=1))
    for f in range(1, floors):
        parts.append(kit.mesh_object("Band", kit.box_bm((w + 0.12, d + 0.12, 0.18), (0, 0, f * floor_h), mat=1),
                                     [body, trim]))
    if roof_extra:
        parts.append(kit.rounded_box("Plant", (w * 0.3, d * 0.3, 2.2), (w * 0.15, -d * 0.1, h + 1.1), 0.05,
                                     [body, trim], 1, mat=1))
    walls = kit.join("Walls", parts, ["BuildingMat", "BuildingTrimMat"], smooth_angle=30)
    walls.parent = root
    # Ground floor: the entrance in the middle of the front instead of windows.
    skip = lambda side, x, f: f == 0 and side == 0 and abs(x) < 2.2
    panes = kit.mesh_object("Windows", window_grid(w, d, 0, floors, floor_h, 2.6, (1.5, 1.6), [glass, lit], seed, skip),
                            [glass, lit])
    kit.finish(panes, 30)
    panes.parent = root
    entrance = kit.rounded_box("Entrance", (3.0, 0.1, 2.6), (0, d / 2 + 0.03, 1.3), 0.02, [door], 1)
    canopy = kit.rounded_box("Canopy", (4.0, 1.4, 0.15), (0, d / 2 + 0.7, 2.9), 0.03, [trim], 1)
    kit.join("Entrance", [entrance, canopy], ["DoorMat", "BuildingTrimMat"], smooth_angle=30).parent = root
    return root


def building_office():
    return building("building_office", 18, 14, 9, 3.3, (0.55, 0.6, 0.7), 101)


def building_flats():
    return building("building_flats", 14, 12, 5, 3.0, (0.78, 0.62, 0.5), 202)


def building_shop():
    """A low shop: big shopfront glass, a coloured awning, a sign band."""
    body = _m("BuildingMat", (0.9, 0.88, 0.8))
    trim = _m("BuildingTrimMat", (0.3, 0.32, 0.36))
    glass = _m("WindowMat", (0.12, 0.18, 0.26), 0.3, 0.1)
    awning = _m("AwningMat", (0.85, 0.2, 0.15))
    sign = _m("SignMat", (0.1, 0.35, 0.8), 0.0, 0.5, emission=(0.1, 0.3, 0.8))
    root = kit.empty("building_shop")
    w, d, h = 20.0, 12.0, 5.5
    parts = [kit.rounded_box("Block", (w, d, h), (0, 0, h / 2), 0.05, [body, trim], 1),
             kit.rounded_box("Cornice", (w + 0.4, d + 0.4, 0.4), (0, 0, h), 0.04, [body, trim], 1, mat=1)]
    kit.join("Walls", parts, ["BuildingMat", "BuildingTrimMat"], smooth_angle=30).parent = root
    fronts = [kit.rounded_box("Shopfront", (w - 2.0, 0.1, 2.8), (0, d / 2 + 0.04, 1.7), 0.02, [glass], 1)]
    for k in range(7):
        fronts.append(kit.rounded_box("Mullion", (0.12, 0.16, 2.8), (-w / 2 + 1 + k * (w - 2) / 6, d / 2 + 0.06, 1.7),
                                      0.02, [glass], 1))
    kit.join("Shopfront", fronts, ["WindowMat"], smooth_angle=30).parent = root
    aw = bmesh.new()
    poly = [(0.0, 3.6), (1.6, 3.0), (1.6, 2.9), (0.0, 3.45)]
    kit.prism_bm([(y + d / 2, z) for y, z in poly], 'X', -w / 2 + 0.5, w / 2 - 0.5, bm=aw)
    kit.finish(kit.mesh_object("Awning", aw, [awning]), 30).parent = root
    kit.finish(kit.rounded_box("Sign", (w * 0.5, 0.15, 0.9), (0, d / 2 + 0.08, 4.6), 0.04, [sign], 1), 30).parent = root
    return root


# ---- the multi-storey car park ---------------------------------------------------------------------

MS_W, MS_D, MS_H = 22.0, 12.0, 12.0   # the game's building block: 22 m wide (x), 12 m deep (y), 12 m tall
DOOR_W, DOOR_H = 5.0, 3.2


def multistorey():
    """Four decks behind parapet bands, an entrance 5 m wide and 3.2 m tall in the middle of the
    front (+Y) at ground level, a roof deck with its parapet, a stair tower and a P sign."""
    concrete = _m("BuildingMat", (0.62, 0.64, 0.68))
    trim = _m("BuildingTrimMat", (0.85, 0.85, 0.82))
    dark = _m("DoorMat", (0.05, 0.05, 0.07))
    hazard = _m("HazardMat", (0.95, 0.85, 0.1))
    sign = _m("SignMat", (0.1, 0.35, 0.85), 0.0, 0.4, emission=(0.08, 0.25, 0.7))
    letter = _m("SignLetterMat", (1, 1, 1), 0.0, 0.4, emission=(1, 1, 1))
    root = kit.empty("multistorey")
    mats = [concrete, trim, dark]
    # The dark core: what is seen through the open bands and the door.
    core = kit.mesh_object("Core", kit.box_bm((MS_W - 1.0, MS_D - 1.0, MS_H - 0.2), (0, 0, (MS_H - 0.2) / 2), mat=2), mats)
    levels = 4
    lh = MS_H / levels
    # Parapet bands (1.1 m) on each deck's slab edge; the ground one has the entrance in it.
    ground_band = kit.rounded_box("Parapet", (MS_W, MS_D, 1.1), (0, 0, 0.85), 0.04, mats, 1)
    for ob in (core, ground_band):
        cutter = kit.mesh_object("cut", kit.box_bm((DOOR_W, 3.0, DOOR_H), (0, MS_D / 2, DOOR_H / 2 + 0.3)), [dark])
        kit.boolean(ob, cutter)
    parts = [core, ground_band]
    for k in range(levels + 1):
        z = k * lh
        if 0 < k < levels:
            parts.append(kit.rounded_box("Parapet", (MS_W, MS_D, 1.1), (0, 0, z + 0.85), 0.04, mats, 1))
        slab_z = 0.15 if k == 0 else min(z, MS_H - 0.15) + 0.15
        parts.append(kit.rounded_box("Slab", (MS_W + 0.3, MS_D + 0.3, 0.3), (0, 0, slab_z), 0.03, mats, 1, mat=1))
    for x in (-MS_W / 2 + 0.3, -MS_W / 6, MS_W / 6, MS_W / 2 - 0.3):
        for y in (-MS_D / 2 + 0.3, MS_D / 2 - 0.3):
            parts.append(kit.rounded_box("Column", (0.6, 0.6, MS_H), (x, y, MS_H / 2), 0.03, mats, 1))
    for x in (-MS_W / 2 + 0.3, MS_W / 2 - 0.3):
        parts.append(kit.rounded_box("Column", (0.6, 0.6, MS_H), (x, 0, MS_H / 2), 0.03, mats, 1))
    # Roof parapet and the stair tower.
    parts.append(kit.rounded_box("RoofParapet", (MS_W + 0.3, MS_D + 0.3, 1.0), (0, 0, MS_H + 0.5), 0.04, mats, 1))
    parts.append(kit.rounded_box("StairTower", (3.2, 3.2, 3.2), (-MS_W / 2 + 2.0, -MS_D / 2 + 2.0, MS_H + 1.6), 0.05,
                                 mats, 1, mat=1))
    shell = kit.join("Shell", parts, ["BuildingMat", "BuildingTrimMat", "DoorMat"], smooth_angle=30)
    shell.parent = root
    # The roof deck inside the parapet.
    roof = kit.mesh_object("Roof", kit.box_bm((MS_W - 0.2, MS_D - 0.2, 0.12), (0, 0, MS_H + 0.06)), [trim])
    kit.finish(roof, 30).parent = root
    # Entrance frame: striped header and posts, a floor lip, a sign above.
    frame = [kit.rounded_box("Header", (DOOR_W + 0.6, 0.3, 0.45), (0, MS_D / 2 + 0.2, DOOR_H + 0.5), 0.03, [hazard], 1)]
    for x in (-DOOR_W / 2 - 0.15, DOOR_W / 2 + 0.15):
        frame.append(kit.rounded_box("Post", (0.3, 0.3, DOOR_H + 0.3), (x, MS_D / 2 + 0.2, (DOOR_H + 0.3) / 2), 0.03,
                                     [hazard], 1))
    kit.join("EntranceFrame", frame, ["HazardMat"], smooth_angle=30).parent = root
    # Entrance floor: the opening's inner faces are dark core; a concrete floor runs in.
    kit.finish(kit.mesh_object("EntranceFloor", kit.box_bm((DOOR_W, 3.2, 0.3), (0, MS_D / 2 - 1.4, 0.15)), [concrete]),
               30).parent = root
    # The P sign on the front, high on the right as seen from the street (the building's -X).
    # Seen from the front the building's +X is on the viewer's left, so the bowl goes to -X.
    board = kit.rounded_box("Board", (2.2, 0.2, 2.2), (-MS_W / 2 + 2.4, MS_D / 2 + 0.3, MS_H - 2.5), 0.08, [sign], 2)
    pl = []
    bx, by, bz = -MS_W / 2 + 2.4, MS_D / 2 + 0.42, MS_H - 2.5
    pl.append(kit.mesh_object("P1", kit.box_bm((0.3, 0.06, 1.5), (bx + 0.4, by, bz)), [letter]))
    pl.append(kit.mesh_object("P2", kit.box_bm((0.8, 0.06, 0.26), (bx, by, bz + 0.62)), [letter]))
    pl.append(kit.mesh_object("P3", kit.box_bm((0.8, 0.06, 0.26), (bx, by, bz + 0.02)), [letter]))
    pl.append(kit.mesh_object("P4", kit.box_bm((0.28, 0.06, 0.86), (bx - 0.4, by, bz + 0.32)), [letter]))
    kit.join("Sign", [board] + pl, ["SignMat", "SignLetterMat"], smooth_angle=30).parent = root
    kit.empty("Entrance", (0, MS_D / 2, 0), parent=root)
    return root


# ---- interior pieces -----------------------------------------------------------------------------

def indoor_floor():
    """A 10 m x 10 m deck tile, top at z = 0, 0.2 m thick; UVs 0..1 over the tile."""
    mat = _m("IndoorFloorMat", (0.7, 0.7, 0.72), 0.0, 0.8)
    root = kit.empty("indoor_floor")
    ob = kit.mesh_object("Floor", kit.box_bm((10, 10, 0.2), (0, 0, -0.1)), [mat])
    kit.finish(ob, 30, uv_scale=0.1)
    ob.parent = root
    return root


def indoor_ceiling():
    """A 10 m x 10 m ceiling slab 3.0 m up (underside), with two downstand beams."""
    mat = _m("CeilingMat", (0.75, 0.75, 0.74), 0.0, 0.9)
    root = kit.empty("indoor_ceiling")
    parts = [kit.mesh_object("Slab", kit.box_bm((10, 10, 0.3), (0, 0, 3.15)), [mat])]
    for x in (-2.5, 2.5):
        parts.append(kit.rounded_box("Beam", (0.4, 10, 0.45), (x, 0, 3.0 - 0.2), 0.03, [mat], 1))
    kit.join("Ceiling", parts, ["CeilingMat"], smooth_angle=30).parent = root
    return root


def indoor_wall():
    """1 m long (y), 0.4 m thick, 3 m tall; a painted stripe at bumper height; only the long
    edges are rounded, so it stretches cleanly along y."""
    concrete = _m("WallMat", (0.8, 0.8, 0.78), 0.0, 0.8)
    stripe = _m("WallStripeMat", (0.15, 0.55, 0.3), 0.0, 0.6)
    root = kit.empty("indoor_wall")
    poly = [(-0.2, 0.0), (0.2, 0.0), (0.2, 2.96), (0.18, 3.0), (-0.18, 3.0), (-0.2, 2.96)]
    wall = kit.mesh_object("Wall", kit.prism_bm(poly, 'Y', -0.5, 0.5), [concrete, stripe])
    band = kit.prism_bm([(-0.205, 0.5), (0.205, 0.5), (0.205, 0.8), (-0.205, 0.8)], 'Y', -0.5, 0.5, mat=1)
    band_ob = kit.mesh_object("Band", band, [concrete, stripe])
    kit.join("Wall", [wall, band_ob], ["WallMat", "WallStripeMat"], smooth_angle=30).parent = root
    return root


def indoor_pillar():
    """0.8 m square, 3 m tall, with a striped foot and a painted band."""
    concrete = _m("PillarMat", (0.95, 0.85, 0.4), 0.0, 0.8)
    hazard = _m("HazardMat", (0.95, 0.85, 0.1), 0.0, 0.5)
    root = kit.empty("indoor_pillar")
    parts = [kit.rounded_box("Shaft", (0.8, 0.8, 2.4), (0, 0, 1.8), 0.04, [concrete, hazard], 2),
             kit.rounded_box("Foot", (0.82, 0.82, 0.6), (0, 0, 0.3), 0.04, [concrete, hazard], 2, mat=1)]
    kit.join("Pillar", parts, ["PillarMat", "HazardMat"], smooth_angle=30).parent = root
    return root


def ramp():
    """A ramp 4 m wide (x), 8 m long (y), rising 3 m towards +y, with kerbs on both sides."""
    deck = _m("RampMat", (0.55, 0.56, 0.58), 0.0, 0.9)
    hazard = _m("HazardMat", (0.95, 0.85, 0.1), 0.0, 0.5)
    root = kit.empty("ramp")
    slab = kit.prism_bm([(-4, 0), (4, 3.0), (4, 2.75), (-4, -0.0001 - 0.25)], 'X', -2, 2)
    kit.finish(kit.mesh_object("Deck", slab, [deck]), 30, uv_scale=0.25).parent = root
    kerbs = []
    for x in (-2.1, 2.1):
        kerbs.append(kit.mesh_object("Kerb", kit.prism_bm([(-4, 0), (4, 3.0), (4, 3.25), (-4, 0.25)], 'X', x - 0.15,
                                                          x + 0.15), [hazard]))
    kit.join("Kerbs", kerbs, ["HazardMat"], smooth_angle=30).parent = root
    return root


def ceiling_light():
    """A strip light; origin at its top (the ceiling), hanging down -Z. `CeilingLightMat` glows."""
    housing = _m("LampMat", (0.3, 0.3, 0.32), 0.7, 0.4)
    tube = _m("CeilingLightMat", (1, 1, 0.95), 0.0, 0.2, emission=(1, 1, 0.92))
    root = kit.empty("ceiling_light")
    kit.finish(kit.rounded_box("Housing", (0.3, 1.4, 0.08), (0, 0, -0.04), 0.02, [housing], 1), 30).parent = root
    kit.finish(kit.rounded_box("Tube", (0.18, 1.3, 0.04), (0, 0, -0.09), 0.015, [tube], 1), 30).parent = root
    return root


# ---- the garage -------------------------------------------------------------------------------------

def turntable():
    """A 6 m turntable disc, 0.1 m tall, with a lit ring and a brushed top."""
    top = _m("TurntableMat", (0.3, 0.32, 0.36), 0.6, 0.35)
    ring = _m("TurntableRingMat", (0.25, 0.8, 1.0), 0.0, 0.3, emission=(0.2, 0.7, 1.0))
    root = kit.empty("turntable")
    prof = [(0.0, 0.1), (2.85, 0.1), (2.9, 0.09), (2.9, 0.06), (3.0, 0.05), (3.0, 0.0), (0.0, 0.0)]
    bm = kit.lathe_bm(prof, 64)
    for f in bm.faces:
        c = f.calc_center_median()
        if math.hypot(c.x, c.y) > 2.87 and c.z > 0.052:
            f.material_index = 1
    disc = kit.mesh_object("Disc", bm, [top, ring])
    kit.finish(disc, 30)
    kit.planar_uv(disc, (0, 0, 0), 6.0, (1, 0, 0), (0, 1, 0))
    disc.parent = root
    return root


def garage_room():
    """The showroom: a 30 m floor, a back wall 9 m behind the turntable (+Y) with panels, two
    spot lights and glowing accent lines, side walls. The camera side (-Y) and the top stay open."""
    floor = _m("FloorMat", (0.22, 0.23, 0.26), 0.2, 0.4)
    wall = _m("WallMat", (0.8, 0.8, 0.78), 0.0, 0.8)
    panel = _m("PanelMat", (0.16, 0.18, 0.26), 0.3, 0.5)
    spot = _m("SpotMat", (1, 1, 0.95), 0.0, 0.2, emission=(1, 0.95, 0.85))
    accent = _m("AccentMat", (0.2, 0.7, 1.0), 0.0, 0.3, emission=(0.15, 0.55, 0.9))
    root = kit.empty("garage_room")
    fl = kit.mesh_object("Floor", kit.box_bm((30, 30, 0.1), (0, 0, -0.05)), [floor])
    kit.finish(fl, 30, uv_scale=0.1)
    fl.parent = root
    parts = [kit.rounded_box("BackWall", (30, 0.3, 6.5), (0, 9.15, 3.25), 0.03, [wall, panel], 1)]
    for x in (-15.15, 15.15):
        parts.append(kit.rounded_box("SideWall", (0.3, 24.3, 6.5), (x, -2.85, 3.25), 0.03, [wall, panel], 1))
    for k in range(5):
        x = -10 + k * 5
        parts.append(kit.rounded_box("Panel", (4.2, 0.1, 3.6), (x, 8.95, 2.6), 0.04, [wall, panel], 2, mat=1))
    parts.append(kit.rounded_box("Skirting", (30, 0.15, 0.25), (0, 8.93, 0.125), 0.02, [wall, panel], 1, mat=1))
    kit.join("Walls", parts, ["WallMat", "PanelMat"], smooth_angle=30).parent = root
    lights = []
    for x in (-4, 4):
        lights.append(kit.rounded_box("Spot", (2.5, 0.2, 0.2), (x, 8.85, 5.8), 0.04, [spot], 1))
    kit.join("Lights", lights, ["SpotMat"], smooth_angle=30).parent = root
    glow = [kit.mesh_object("Line", kit.box_bm((30, 0.04, 0.08), (0, 8.96, 4.7)), [accent])]
    glow.append(kit.mesh_object("Line2", kit.box_bm((30, 0.04, 0.06), (0, 8.96, 0.5)), [accent]))
    kit.finish(kit.join("Accent", glow, ["AccentMat"], smooth_angle=30), 30).parent = root
    return root


# ---- backdrops -----------------------------------------------------------------------------------------

def _skyline(radius, arc, count, seed, mats, z0=0.0):
    """Blocks on an arc round the origin (behind +Y), each with lit windows on its face."""
    rng = random.Random(seed)
    blocks, panes = [], bmesh.new()
    for k in range(count):
        a = math.radians(-arc / 2 + arc * (k + 0.5) / count)
        w = rng.uniform(8, 14)
        h = rng.uniform(10, 34)
        d = rng.uniform(8, 12)
        x, y = radius * math.sin(a), radius * math.cos(a)
        b = kit.mesh_object("Block", kit.box_bm((w, d, h), (0, 0, h / 2)), mats[:2])
        for f in [p for p in b.data.polygons]:
            f.material_index = k % 2
        b.location = (x, y, z0)
        b.rotation_euler = (0, 0, -a)
        blocks.append(b)
        cols, rows = int(w // 2.4), int(h // 3.2)
        for r in range(rows):
            for c in range(cols):
                if rng.random() < 0.55:
                    continue
                lx = -w / 2 + (c + 0.5) * w / cols
                lz = 1.6 + r * 3.2
                p = Vector((lx, -d / 2 - 0.05, lz))
                rot = Matrix.Rotation(-a, 3, 'Z')
                kit.box_bm((1.2, 0.1, 1.4), tuple(rot @ p + Vector((x, y, z0))), bm=panes, mat=0)
    return blocks, panes


def splash_backdrop():
    """A small car-park scene round the splash car: asphalt, painted bays, a kerb with grass
    and trees behind, a skyline beyond. The car stands at the origin in the middle bay."""
    asphalt = _m("AsphaltMat", (0.2, 0.21, 0.23), 0.0, 0.9)
    line = _m("LineMat", (0.95, 0.95, 0.95), 0.0, 0.6)
    kerb = _m("KerbMat", (0.72, 0.72, 0.7), 0.0, 0.9)
    grass = _m("GrassMat", (0.3, 0.55, 0.25), 0.0, 0.9)
    b1 = _m("BuildingMat", (0.55, 0.6, 0.7))
    b2 = _m("BuildingAltMat", (0.78, 0.66, 0.55))
    lit = _m("WindowLitMat", (1.0, 0.86, 0.55), 0.0, 0.4, emission=(1.0, 0.8, 0.45))
    tree = _m("TreeMat", (0.2, 0.5, 0.2), 0.0, 0.9)
    trunk = _m("TrunkMat", (0.4, 0.28, 0.15), 0.0, 0.9)
    root = kit.empty("splash_backdrop")
    g = kit.mesh_object("Asphalt", kit.box_bm((40, 24, 0.1), (0, 0, -0.05)), [asphalt])
    kit.finish(g, 30, uv_scale=0.1).parent = root
    lines = []
    for k in range(-3, 4):
        lines.append(kit.mesh_object("Line", kit.box_bm((0.12, 5.4, 0.01), (k * 2.6 + 1.3, 0.0, 0.005)), [line]))
    lines.append(kit.mesh_object("End", kit.box_bm((2.6 * 7 + 0.12, 0.12, 0.01), (0, 2.7, 0.005)), [line]))
    kit.join("Lines", lines, ["LineMat"], smooth_angle=30).parent = root
    k = kit.prism_bm([(-0.15, 0.0), (0.15, 0.0), (0.15, 0.1), (0.12, 0.15), (-0.15, 0.15)], 'X', -20, 20)
    bmesh.ops.translate(k, vec=Vector((0, 5.5, 0)), verts=k.verts)
    kit.finish(kit.mesh_object("Kerb", k, [kerb]), 30).parent = root
    verge = kit.mesh_object("Verge", kit.box_bm((40, 8, 0.14), (0, 9.6, 0.07)), [grass])
    kit.finish(verge, 30, uv_scale=0.1).parent = root
    trees = []
    rng = random.Random(7)
    for i in range(7):
        x = -18 + i * 6 + rng.uniform(-1, 1)
        y = 9 + rng.uniform(-1.5, 1.5)
        trees.append(kit.mesh_object("Trunk", kit.cylinder_bm(0.15, 2.2, 8, center=(x, y, 1.1), mat=1), [tree, trunk]))
        bm = bmesh.new()
        bmesh.ops.create_icosphere(bm, subdivisions=2, radius=1.3)
        kit.lumpy(bm, bm.verts, 70 + i, 0.12, (0, 0, 0))
        bmesh.ops.translate(bm, vec=Vector((x, y, 3.0)), verts=bm.verts)
        trees.append(kit.mesh_object("Crown", bm, [tree, trunk]))
    kit.join("Trees", trees, ["TreeMat", "TrunkMat"], smooth_angle=70).parent = root
    blocks, panes = _skyline(48, 90, 9, 5, [b1, b2])
    kit.join("Skyline", blocks, ["BuildingMat", "BuildingAltMat"], smooth_angle=30).parent = root
    kit.finish(kit.mesh_object("SkylineWindows", panes, [lit]), 30).parent = root
    return root


def menu_backdrop():
    """A city at dusk round the menu: a ring of towers with lit windows on a dark ground."""
    ground = _m("GroundMat", (0.16, 0.17, 0.2), 0.0, 0.9)
    b1 = _m("BuildingMat", (0.3, 0.34, 0.45))
    b2 = _m("BuildingAltMat", (0.4, 0.36, 0.45))
    lit = _m("WindowLitMat", (1.0, 0.86, 0.55), 0.0, 0.4, emission=(1.0, 0.8, 0.45))
    root = kit.empty("menu_backdrop")
    g = kit.mesh_object("Ground", kit.cylinder_bm(80, 0.1, 48, center=(0, 0, -0.05)), [ground])
    kit.finish(g, 30, uv_scale=0.05).parent = root
    blocks, panes = _skyline(60, 200, 18, 9, [b1, b2])
    kit.join("Skyline", blocks, ["BuildingMat", "BuildingAltMat"], smooth_angle=30).parent = root
    kit.finish(kit.mesh_object("SkylineWindows", panes, [lit]), 30).parent = root
    return root


MODELS = [("building_office", building_office), ("building_flats", building_flats), ("building_shop", building_shop),
          ("multistorey", multistorey), ("indoor_floor", indoor_floor), ("indoor_ceiling", indoor_ceiling),
          ("indoor_wall", indoor_wall), ("indoor_pillar", indoor_pillar), ("ramp", ramp),
          ("ceiling_light", ceiling_light), ("turntable", turntable), ("garage_room", garage_room),
          ("splash_backdrop", splash_backdrop), ("menu_backdrop", menu_backdrop)]
