"""The level table of the gameplay scene.

One row per level. Every row is in the level's own plot coordinates (metres, x right, z forward,
yaw in degrees clockwise from +z as seen from above); make_scenes.py moves each plot to its place
in its mode's world.

  start     (x, z, yaw) of the car
  bay       (x, z, yaw, width): the bay's centre, the direction from its open end to its closed
            end, and its width between the painted side lines (the length is BAY_LENGTH)
  tolerance how far a parked car may stand over the bay's lines (BAY_TOLERANCE unless the row
            narrows it); the judge also wants the car within 15 degrees of the bay's axis (rear
            toward the closed end in Reverse Parking) and slower than 0.5 m/s
  obstacles a list of (kind, x, z, yaw, extra) with kind one of
              cone     extra unused
              barrier  extra unused (a 2 m striped road barrier)
              car      extra = paint index of the parked car
              wall     extra = length (0.4 m thick low concrete wall)
              pillar   extra unused (0.8 m square concrete pillar)

and the level's specials (each False unless the row says otherwise)
  guide_arrow  a scrolling arrow on the ground leads into the bay (the first levels)
  ai_car       an AI car on the road along the plot's west side sets off when the player nears
               the bay
  footbridge   a footbridge on the east side of the plot whose deck collides only after
               ParkingLevel6.AllEnable: until then the car drives under it (the planar world has
               no height)

Vertical Parking rows have two parts: the outdoor drive from the start to the building's door
(building pose and obstacles), and the indoor drive from the pose after the cutscene to the bay.

The helpers below only spell out repeated shapes (a row of parked cars, a line of cones); every
obstacle they return is still one kind at one pose.
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))
from modes import MODES  # noqa: E402

BAY_LENGTH = 5.4
# How far a parked car may stand over the bay's lines (m); a row's "tolerance" may narrow it.
BAY_TOLERANCE = 0.25
CAR_HALF_WIDTH = 0.95

# Building of the Vertical Parking plots: its block, and the door in the middle of its front.
BUILDING_WIDTH = 22.0
BUILDING_DEPTH = 12.0
DOOR_WIDTH = 5.0

# The indoor area of each Vertical Parking level: a walled floor of this size around its origin.
INDOOR_WIDTH = 34.0   # x
INDOOR_DEPTH = 30.0   # z
INDOOR_HEIGHT = 6.2   # floor to ceiling: the gameplay camera stays below it


SPECIALS = ("guide_arrow", "ai_car", "footbridge")


def _row(row, specials):
    specials = dict(specials)
    row["tolerance"] = float(specials.pop("tolerance", BAY_TOLERANCE))
    if not 0 <= row["tolerance"] <= BAY_TOLERANCE:
        raise ValueError("a bay's tolerance is between 0 and %g m" % BAY_TOLERANCE)
    unknown = set(specials) - set(SPECIALS)
    if unknown:
        raise ValueError("unknown level specials: " + ", ".join(sorted(unknown)))
    row.update({k: bool(specials.get(k, False)) for k in SPECIALS})
    return row


# ---- obstacle kinds ----------------------------------------------------------------------------

def cone(x, z):
    return ("cone", x, z, 0.0, 0)


def barrier(x, z, yaw=0.0):
    return ("barrier", x, z, yaw, 0)


def car(x, z, yaw=0.0, paint=0):
    return ("car", x, z, yaw, paint)


def wall(x, z, yaw, length):
    return ("wall", x, z, yaw, length)


def pillar(x, z):
    return ("pillar", x, z, 0.0, 0)


# ---- repeated shapes ---------------------------------------------------------------------------

def _axes(yaw):
    """Forward and right unit vectors (x, z) of a yaw."""
    r = math.radians(yaw)
    return (math.sin(r), math.cos(r)), (math.cos(r), -math.sin(r))


def cones(*points):
    return [cone(x, z) for x, z in points]


def cone_line(x0, z0, x1, z1, n):
    """n cones evenly from (x0, z0) to (x1, z1), both ends included."""
    if n == 1:
        return [cone(x0, z0)]
    return [cone(x0 + (x1 - x0) * k / (n - 1), z0 + (z1 - z0) * k / (n - 1)) for k in range(n)]


def cars_row(cx, cz, yaw, slots, pitch, skip=(), first_paint=0):
    """Parked cars side by side (noses along `yaw`) in `slots` slots of `pitch` metres centred on
    (cx, cz); the slots in `skip` (0-based) stay empty."""
    _, right = _axes(yaw)
    out = []
    for j in range(slots):
        if j in skip:
            continue
        off = (j - (slots - 1) / 2.0) * pitch
        flip = 180.0 if (j + first_paint) % 3 == 2 else 0.0  # some park nose out
        out.append(car(cx + right[0] * off, cz + right[1] * off, (yaw + flip) % 360, (j + first_paint) % 4))
    return out


def row_with_bay(cx, cz, yaw, slots, bay_slot, width, first_paint=0, skip=()):
    """A row of parked cars whose slot `bay_slot` is the bay (slot pitch = bay width).
    Returns (bay, cars)."""
    _, right = _axes(yaw)
    off = (bay_slot - (slots - 1) / 2.0) * width
    bay = (cx + right[0] * off, cz + right[1] * off, yaw, width)
    return bay, cars_row(cx, cz, yaw, slots, width, skip=set(skip) | {bay_slot}, first_paint=first_paint)


def flank(bay, paint=1):
    """One parked car on each side of a bay, in the neighbouring slots."""
    x, z, yaw, w = bay
    _, right = _axes(yaw)
    return [car(x - right[0] * w, z - right[1] * w, yaw, paint),
            car(x + right[0] * w, z + right[1] * w, (yaw + 180) % 360, paint + 1)]


def bay_end_wall(bay, gap=0.6):
    """A wall across the closed end of a bay."""
    x, z, yaw, w = bay
    fwd, _ = _axes(yaw)
    d = BAY_LENGTH / 2 + gap
    return wall(x + fwd[0] * d, z + fwd[1] * d, (yaw + 90) % 360, w + 2.0)


def box_walls(cx, cz, w, d, gaps=()):
    """Four walls around a w x d rectangle centred on (cx, cz). `gaps` lists sides to leave open
    as (side, centre offset, width) with side one of "s" (low z), "n", "w" (low x), "e"."""
    out = []
    sides = {"s": (cx, cz - d / 2, 90.0, w), "n": (cx, cz + d / 2, 90.0, w),
             "w": (cx - w / 2, cz, 0.0, d), "e": (cx + w / 2, cz, 0.0, d)}
    for name, (x, z, yaw, length) in sides.items():
        openings = sorted((off, gw) for s, off, gw in gaps if s == name)
        # Split the side into pieces around its openings (offsets along the side, from its centre).
        lo = -length / 2
        pieces = []
        for off, gw in openings:
            pieces.append((lo, off - gw / 2))
            lo = off + gw / 2
        pieces.append((lo, length / 2))
        for a, b in pieces:
            if b - a < 0.3:
                continue
            mid = (a + b) / 2
            if yaw == 90.0:
                out.append(wall(x + mid, z, yaw, b - a))
            else:
                out.append(wall(x, z + mid, yaw, b - a))
    return out


# ---- Parking: 25 levels ------------------------------------------------------------------------
# From an open lot with a wide bay straight ahead to tight bays between parked cars at the end of
# walled lanes that need several turns.

def _parking():
    L = []

    def add(start, bay, obstacles, **specials):
        L.append(_row({"start": start, "bay": bay, "obstacles": obstacles}, specials))

    # 1-5: open lot, first turns.
    add((0, -20, 0), (0, 12, 0, 3.6), cones((-3.2, 4), (3.2, 4), (-3.2, 8), (3.2, 8)), guide_arrow=True)
    add((0, -20, 0), (7, 13, 0, 3.55), cone_line(-3, -6, -3, 14, 5) + [barrier(7, 17.5), barrier(4.5, 17.5)],
        guide_arrow=True)
    b = (0, 12, 0, 3.5)
    add((-6, -20, 0), b, flank(b) + cone_line(-11, 0, -3.5, 0, 4) + cone_line(3.5, 0, 11, 0, 4), guide_arrow=True)
    b = (-9, 12, 0, 3.45)
    add((0, -20, 0), b, flank(b, 2) + [barrier(-1, 3), barrier(1.2, 3)] + cone_line(6, -4, 6, 14, 4))
    b = (12, 6, 90, 3.4)
    add((0, -20, 0), b, flank(b, 0) + cone_line(-2, 16, 16, 16, 7) + [bay_end_wall(b)])

    # 6-10: a bay in a row of parked cars, reached down an aisle.
    b, row = row_with_bay(0, 10, 0, 7, 4, 3.35)
    add((-20, -6, 90), b, row + cars_row(0, -4, 180, 7, 3.35, skip={1, 5}, first_paint=2), ai_car=True, footbridge=True)
    b, row = row_with_bay(2, 12, 0, 8, 1, 3.3, first_paint=1)
    add((18, -14, 0), b, row + cone_line(-16, 2, -8, 2, 4) + [barrier(14, 4, 90)])
    b, row = row_with_bay(4, -8, 180, 7, 2, 3.25, first_paint=3)
    add((-18, 14, 90), b, row + cars_row(4, 6, 0, 7, 3.25, skip={3}) + [wall(4, -13.5, 90, 26)])
    b, row = row_with_bay(-14, 2, 90, 6, 3, 3.2)
    add((12, -20, 0), b, row + cars_row(6, 2, 270, 6, 3.2, skip={0}, first_paint=2) + cone_line(-4, 14, 6, 14, 5))
    b, row = row_with_bay(0, 14, 0, 9, 6, 3.2, first_paint=2)
    add((-22, -16, 45), b, row + cars_row(0, 2, 180, 9, 3.2, skip={2, 3}) + cone_line(-10, -10, 10, -10, 8))

    # 11-15: cone chicanes, barriers and walls that force a line.
    b = (0, 16, 0, 3.15)
    add((0, -22, 0), b, flank(b) + cone_line(-8, -12, 2.5, -12, 6) + cone_line(-2.5, -3, 8, -3, 6)
        + cone_line(-8, 6, 2.5, 6, 6) + [bay_end_wall(b)])
    b = (14, 14, 90, 3.1)
    add((-14, -20, 0), b, flank(b, 3) + [wall(-6, 2, 90, 14), wall(6, -6, 90, 14), bay_end_wall(b)]
        + cone_line(4, 10, 4, 20, 4))
    b, row = row_with_bay(-2, 18, 0, 6, 2, 3.05, first_paint=1)
    add((16, -20, 270), b, row + [wall(0, -6, 0, 20), barrier(8, 6, 0), barrier(-8, 6, 0)]
        + cone_line(-12, -18, -12, 6, 7), ai_car=True)
    b = (-16, -12, 180, 3.0)
    add((10, 18, 180), b, flank(b, 0) + [bay_end_wall(b), wall(-4, 4, 0, 16), wall(4, -6, 90, 12)]
        + cones((0, 10), (2, 10), (-8, -2), (-10, -2)))
    b, row = row_with_bay(10, -16, 180, 6, 1, 3.0, first_paint=3)
    add((-18, 16, 90), b, row + cars_row(-6, 4, 0, 5, 3.0, first_paint=1)
        + [wall(6, 8, 0, 12), barrier(-14, 2, 90)] + cone_line(0, -6, 16, -6, 5))

    # 16-20: walled lanes with U- and S-turns.
    b = (10, 18, 0, 2.95)
    add((-10, -20, 0), b, flank(b, 1) + [bay_end_wall(b)]
        + box_walls(0, 0, 40, 48, gaps=()) + [wall(0, -6, 90, 26), wall(2, 8, 90, 24)]
        + cone_line(-16, 1, -16, 6, 3))
    b = (-12, 18, 0, 2.95)
    add((12, -20, 0), b, flank(b, 2) + [bay_end_wall(b)] + box_walls(0, 0, 40, 48)
        + [wall(-4, -8, 90, 30), wall(4, 6, 90, 30)] + cars_row(12, 18, 0, 3, 2.95, first_paint=1))
    b, row = row_with_bay(0, 18, 0, 9, 4, 2.92, first_paint=2)
    add((-16, -20, 0), b, row + box_walls(0, 0, 40, 48) + [wall(6, -10, 90, 28), wall(-6, 2, 90, 28)]
        + cones((0, 10), (-2, 10), (2, 10)))
    b = (16, -2, 90, 2.9)
    add((-16, -20, 0), b, flank(b, 3) + [bay_end_wall(b)] + box_walls(0, 0, 42, 48)
        + [wall(-8, -2, 0, 34), wall(6, 8, 90, 18), wall(6, -12, 90, 18)]
        + cars_row(12, 14, 0, 4, 2.9, first_paint=2))
    b, row = row_with_bay(-4, -18, 180, 8, 5, 2.9, first_paint=1)
    add((14, 18, 270), b, row + box_walls(0, 0, 42, 48) + [wall(6, 6, 90, 30), wall(-6, -4, 90, 30)]
        + cone_line(-16, 12, -10, 12, 3) + cone_line(12, -8, 18, -8, 3), ai_car=True)

    # 21-25: tight bays deep in a maze of parked cars, walls and pillars.
    b, row = row_with_bay(8, 18, 0, 6, 3, 2.88, first_paint=3)
    add((-16, -20, 0), b, row + box_walls(0, 0, 42, 48) + [wall(-2, -8, 90, 34), wall(2, 4, 90, 34)]
        + [pillar(-10, -14), pillar(0, -14), pillar(10, -14), pillar(-4, -1), pillar(6, -1)]
        + cars_row(-12, 10, 0, 3, 2.88))
    b = (-16, 16, 0, 2.86)
    add((16, -20, 0), b, flank(b, 0) + [bay_end_wall(b)] + box_walls(0, 0, 42, 48)
        + [wall(4, -12, 0, 24), wall(-4, 0, 0, 24), wall(-10, 8, 90, 10)]
        + cones((10, -4), (12, 0), (10, 4), (-10, -16), (-12, -12)) + [pillar(0, 14), pillar(8, 14)])
    b, row = row_with_bay(0, -18, 180, 11, 7, 2.85, first_paint=1)
    add((-16, 18, 90), b, row + box_walls(0, 0, 42, 48) + cars_row(0, 6, 0, 11, 2.85, skip={2, 8})
        + cars_row(0, -6, 180, 11, 2.85, skip={5}) + [wall(-14, 0, 0, 6), wall(14, 0, 0, 6)])
    b = (16, 10, 90, 2.84)
    add((-16, -20, 0), b, flank(b, 2) + [bay_end_wall(b)] + box_walls(0, 0, 42, 48)
        + [wall(-8, 0, 0, 36), wall(0, 10, 90, 16), wall(0, -4, 0, 24), wall(8, -10, 90, 16)]
        + [pillar(-12, 8), pillar(-4, 16), pillar(12, -16), pillar(4, 4)] + cone_line(10, 14, 10, 20, 3))
    b, row = row_with_bay(-10, 18, 0, 5, 2, 2.82, first_paint=2)
    add((16, -20, 0), b, row + box_walls(0, 0, 42, 48)
        + [wall(6, -8, 0, 28), wall(-2, 4, 90, 16), wall(-6, -6, 0, 16), wall(14, 8, 90, 12)]
        + [pillar(10, -12), pillar(-14, -12), pillar(-14, 4), pillar(0, 12)]
        + cones((2, -18), (-10, -4), (-16, 10)) + cars_row(8, 18, 0, 3, 2.82, first_paint=1))
    return L


# ---- Reverse Parking: 10 levels ----------------------------------------------------------------
# The car starts with its nose away from the bay: it backs in.

def _reverse():
    L = []

    def add(start, bay, obstacles, **specials):
        L.append(_row({"start": start, "bay": bay, "obstacles": obstacles}, specials))

    b = (0, -12, 180, 3.6)
    add((0, 4, 0), b, cones((-3.2, -6), (3.2, -6), (-3.2, -12), (3.2, -12)) + [bay_end_wall(b)])
    b = (6, -12, 180, 3.5)
    add((0, 4, 0), b, flank(b) + [bay_end_wall(b)] + cone_line(-4, -16, -4, 0, 4))
    b, row = row_with_bay(0, -12, 180, 7, 3, 3.4)
    add((0, 6, 0), b, row + [wall(0, -15.8, 90, 24)] + cone_line(-10, 12, 10, 12, 6))
    b, row = row_with_bay(-2, -6, 180, 6, 2, 3.3, first_paint=1)
    add((-14, 2, 90), b, row + [wall(-2, -9.8, 90, 22)] + cars_row(-2, 10, 0, 6, 3.3, first_paint=2))
    b, row = row_with_bay(4, 8, 0, 7, 5, 3.2, first_paint=2)
    add((-12, -2, 270), b, row + [wall(4, 11.8, 90, 26)] + cars_row(4, -8, 180, 7, 3.2, skip={2})
        + cone_line(-18, -14, -18, 14, 6), ai_car=True)
    b, row = row_with_bay(-12, 0, 270, 6, 2, 3.1, first_paint=3)
    add((6, -16, 0), b, row + [wall(-15.8, 0, 0, 22)] + cars_row(4, 0, 90, 6, 3.1, skip={1, 4})
        + cone_line(-6, 18, 6, 18, 5))
    b = (0, -14, 180, 3.05)
    add((0, 8, 0), b, flank(b, 1) + [bay_end_wall(b)] + box_walls(0, -2, 30, 30, gaps=(("n", 0, 8),))
        + cone_line(-6, -4, -1.8, -4, 3) + cone_line(1.8, 2, 6, 2, 3) + [pillar(-10, 6), pillar(10, 6)])
    b, row = row_with_bay(8, -14, 180, 5, 1, 3.0, first_paint=1)
    add((-10, 12, 90), b, row + box_walls(0, 0, 36, 36) + [wall(8, -16.8, 90, 16), wall(-4, -2, 90, 20)]
        + cars_row(-12, -14, 180, 3, 3.0, first_paint=2) + [pillar(4, 6), pillar(12, 6)])
    b, row = row_with_bay(-6, 14, 0, 6, 4, 2.95, first_paint=3)
    add((8, -12, 180), b, row + box_walls(0, 0, 36, 38) + [wall(-6, 16.8, 90, 20), wall(8, -2, 90, 20)]
        + cars_row(-6, 2, 180, 4, 2.95, first_paint=1) + cones((-14, -6), (-10, -10), (14, 10)))
    b, row = row_with_bay(12, 6, 90, 5, 3, 2.9, first_paint=2)
    add((-10, -14, 0), b, row + box_walls(0, 0, 36, 38) + [wall(15.3, 6, 0, 18), wall(0, -4, 90, 24),
                                                            wall(-6, 8, 0, 12)]
        + [pillar(-12, 4), pillar(4, 14), pillar(8, -12)] + cars_row(-11, 14, 0, 3, 2.9))
    return L


# ---- Vertical Parking: 10 levels ---------------------------------------------------------------
# Outdoors: from the start to the door of the building (the building cutscene plays there).
# Indoors: from the pose after the cutscene to a bay between parked cars and pillars.

def _vertical():
    L = []

    def add(start, building, outdoor, second, bay, indoor):
        L.append(_row({"start": start, "building": building, "obstacles": outdoor,
                       "second": second, "bay": bay, "indoor": indoor}, {}))

    # Outdoor building: (x, z) of its centre; its door faces the start (-z).
    # Indoor rows are in the indoor area's own coordinates (INDOOR_WIDTH x INDOOR_DEPTH around 0);
    # the area's walls come with every level.
    b, row = row_with_bay(0, 10, 0, 7, 3, 3.5)
    add((0, -20, 0), (0, 18), cones((-3, -4), (3, -4)),
        (0, -10, 0), b, row)
    b, row = row_with_bay(-4, 10, 0, 7, 1, 3.4, first_paint=1)
    add((0, -20, 0), (6, 18), cone_line(-6, -8, -6, 6, 4) + [barrier(2, 0)],
        (0, -10, 0), b, row + [pillar(-8, 2), pillar(8, 2)])
    b, row = row_with_bay(2, 10, 0, 8, 5, 3.3, first_paint=2)
    add((-10, -20, 0), (-4, 18), flank((-4, 4, 0, 3.4), 2) + cone_line(4, -12, 4, 2, 5),
        (0, -10, 0), b, row + cars_row(2, -2, 180, 8, 3.3, skip={2, 6}))
    b, row = row_with_bay(-6, 10, 0, 6, 2, 3.2, first_paint=3)
    add((10, -20, 0), (0, 18), [wall(2, -4, 90, 18), barrier(-8, 4, 90)] + cones((-12, -10), (-10, -10)),
        (10, -10, 0), b, row + [pillar(-2, 0), pillar(6, 0)] + cars_row(10, 10, 0, 2, 3.2))
    b, row = row_with_bay(6, 10, 0, 7, 4, 3.1, first_paint=1)
    add((-14, -20, 45), (8, 18), cars_row(-6, 0, 90, 4, 3.2) + cone_line(2, -14, 14, -14, 5),
        (-10, -10, 0), b, row + cars_row(0, -2, 180, 8, 3.1, skip={0, 7}) + [pillar(-10, 4)])
    b, row = row_with_bay(-8, -8, 180, 5, 1, 3.05, first_paint=2)
    add((0, -22, 0), (-6, 18), [wall(-6, -6, 90, 22), wall(8, 2, 90, 16)] + cones((12, -14), (14, -10)),
        (12, 11, 270), b, row + cars_row(4, 4, 0, 6, 3.05, skip={1}) + [pillar(-2, -2), pillar(10, -4)])
    b, row = row_with_bay(8, -10, 180, 5, 3, 3.0, first_paint=3)
    add((12, -22, 0), (0, 18), [wall(4, -10, 0, 12), wall(-4, 0, 90, 20), barrier(10, 6), barrier(12, 6)]
        + cone_line(-14, -16, -14, -4, 4),
        (-10, 10, 180), b, row + cars_row(-6, 0, 90, 4, 3.0) + [pillar(2, 4), pillar(2, -4), pillar(14, 4)])
    b, row = row_with_bay(-10, 10, 0, 4, 1, 2.95, first_paint=1)
    add((-14, -22, 0), (6, 18), [wall(-8, -8, 90, 14), wall(6, 0, 90, 18), wall(-2, 8, 90, 8)]
        + cars_row(12, -12, 0, 3, 3.0) + cones((-16, 4), (-14, 8)),
        (10, -10, 0), b, row + [wall(-2, 0, 0, 18)] + cars_row(8, 6, 0, 5, 2.95, first_paint=2)
        + [pillar(6, -2), pillar(12, -2)])
    b, row = row_with_bay(10, 10, 0, 4, 2, 2.9, first_paint=2)
    add((0, -22, 0), (-8, 18), [wall(6, -12, 0, 14), wall(-4, -4, 90, 22), wall(8, 4, 90, 16)]
        + cone_line(-14, 6, -8, 6, 3) + [barrier(12, 10)],
        (-12, -10, 0), b, row + [wall(4, -4, 0, 18)] + cars_row(-8, 8, 0, 4, 2.9)
        + [pillar(-2, 0), pillar(-12, 2), pillar(12, -6)])
    b, row = row_with_bay(-6, 10, 0, 5, 3, 2.88, first_paint=3)
    add((14, -22, 0), (0, 18), [wall(8, -12, 90, 14), wall(-2, -6, 0, 16), wall(-8, 4, 90, 12),
                                wall(8, 2, 90, 12)] + cones((14, -2), (12, -1), (-14, -14), (-12, -10)),
        (12, -10, 0), b, row + [wall(6, -2, 0, 20), wall(-6, -2, 90, 12)]
        + cars_row(12, 10, 0, 2, 2.88) + [pillar(0, 4), pillar(-14, 0), pillar(14, -2)])
    return L


# ---- Spiral Parking: 10 level records that are never shown -------------------------------------

def _spiral():
    return [_row({"start": (0, -6, 0), "second": (0, 6, 180), "bay": (0, 10, 0, 3.4)}, {}) for _ in range(10)]


PARKING = _parking()
REVERSE = _reverse()
VERTICAL = _vertical()
SPIRAL = _spiral()


def _narrow_last(rows, tolerances):
    """The last levels of a mode leave less room over the lines: one tolerance per level, the
    mode's last level last."""
    for row, tol in zip(rows[-len(tolerances):], tolerances):
        row["tolerance"] = tol


_narrow_last(PARKING, (0.2, 0.2, 0.15, 0.15, 0.1))
_narrow_last(REVERSE, (0.2, 0.15, 0.1))
_narrow_last(VERTICAL, (0.2, 0.15, 0.1))

# The rows of each mode, by the mode's name in tools/content/modes.json.
BY_MODE = {"Parking": PARKING, "ReverseParking": REVERSE, "SpiralParking": SPIRAL, "VerticalParking": VERTICAL}

for _m in MODES:
    if len(BY_MODE[_m["name"]]) != _m["levelCount"]:
        raise SystemExit("tools/levels/levels.py: %s has %d rows, tools/content/modes.json says %d levels"
                         % (_m["name"], len(BY_MODE[_m["name"]]), _m["levelCount"]))
