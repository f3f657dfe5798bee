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


class Frame:
    """A local frame on the ground: `along` its yaw from (x, z), `across` toward its right. The
    harder levels are laid out in the frame of their bay row, so a row, its aisle and its walls
    keep their shape at any heading."""

    def __init__(self, x, z, yaw):
        self.x, self.z, self.yaw = x, z, yaw
        self.fwd, self.right = _axes(yaw)

    def p(self, along, across):
        return (self.x + self.fwd[0] * along + self.right[0] * across,
                self.z + self.fwd[1] * along + self.right[1] * across)

    def heading(self, turn):
        return (self.yaw + turn) % 360

    def pose(self, along, across, turn):
        x, z = self.p(along, across)
        return (x, z, self.heading(turn))

    def bay(self, along, across, width):
        x, z = self.p(along, across)
        return (x, z, self.yaw, width)

    def wall(self, a0, c0, a1, c1):
        """A wall from (a0, c0) to (a1, c1) in this frame."""
        (x0, z0), (x1, z1) = self.p(a0, c0), self.p(a1, c1)
        return wall((x0 + x1) / 2, (z0 + z1) / 2, math.degrees(math.atan2(x1 - x0, z1 - z0)) % 360,
                    math.hypot(x1 - x0, z1 - z0))

    def car(self, along, across, turn=0.0, paint=0):
        x, z = self.p(along, across)
        return car(x, z, self.heading(turn), paint)

    def pillar(self, along, across):
        return pillar(*self.p(along, across))

    def cone(self, along, across):
        return cone(*self.p(along, across))

    def row(self, along, slots, pitch, bay_slot=None, first_paint=0, turn=0.0, skip=()):
        """Parked cars side by side (noses along the frame, turned by `turn`), slot centres
        `pitch` apart across the frame around across = 0; the slot `bay_slot` and the slots in
        `skip` stay empty. Returns (across offset of the bay slot or None, cars)."""
        out, bay_at = [], None
        for j in range(slots):
            c = (j - (slots - 1) / 2.0) * pitch
            if j == bay_slot:
                bay_at = c
                continue
            if j in skip:
                continue
            flip = 180.0 if (j + first_paint) % 3 == 2 else 0.0
            out.append(self.car(along, c, turn + flip, (j + first_paint) % 4))
        return bay_at, out

    def queue(self, across, alongs, first_paint=0):
        """Parked cars nose to tail along the frame (a kerbside row) at these centres."""
        return [self.car(a, across, 0.0 if k % 2 else 180.0, (k + first_paint) % 4) for k, a in enumerate(alongs)]


def aisle_level(width, aisle, slots=7, bay_slot=3, first_paint=0, opposite="cars", dead_end=False, yaw=0.0, origin=(0, 10),
                start_side=-1, start_out=4.0):
    """A bay in a row of parked cars (bays pointing along `yaw`, centres at `origin`), a wall
    behind the row, and across an aisle `aisle` metres wide from the bays' open ends either a
    second row of parked cars facing them ("cars") or a wall ("wall"). The car starts in the
    aisle `start_out` metres beyond one end of the rows (`start_side` -1 left, +1 right), facing
    along it;
    `dead_end` closes the aisle's other end. Returns (start, bay, obstacles)."""
    f = Frame(origin[0], origin[1], yaw)
    half = slots * width / 2.0
    bay_at, cars = f.row(0.0, slots, width, bay_slot, first_paint)
    bay = f.bay(0.0, bay_at, width)
    mouth = -BAY_LENGTH / 2
    far = mouth - aisle  # the aisle's other side
    out = cars + [f.wall(BAY_LENGTH / 2 + 0.6, -half - 1.0, BAY_LENGTH / 2 + 0.6, half + 1.0)]
    if opposite == "cars":
        _, across = f.row(far - 2.3, slots, width, None, first_paint + 1, turn=180.0)
        out += across + [f.wall(far - 5.2, -half - 1.0, far - 5.2, half + 1.0)]
    else:
        out.append(f.wall(far - 0.2, -half - 1.0, far - 0.2, half + 1.0))
    if dead_end:
        end = -start_side * (half + 0.8)
        out.append(f.wall(BAY_LENGTH / 2 + 0.6, end, far - 5.2 if opposite == "cars" else far - 0.2, end))
    start = f.pose((mouth + far) / 2, start_side * (half + start_out), 90.0 if start_side < 0 else 270.0)
    return start, bay, out


def parallel_level(width, gap, lane, yaw=90.0, origin=(0, 10), first_paint=0, behind=2, ahead=2, start_back=12.0,
                   kerb_side=1, from_ahead=False, overhang=4.0):
    """A kerbside bay between parked cars nose to tail (`gap` metres between the bay's ends and
    the cars' bumpers), a wall along the kerb, and a wall across the lane `lane` metres from the
    parked row's outer side. The car starts in the lane `start_back` metres behind the bay,
    facing along it (`from_ahead`: as far ahead of it, facing back); the lane's wall runs
    `overhang` metres past the row's ends. Returns (start, bay, obstacles)."""
    f = Frame(origin[0], origin[1], yaw)
    k = kerb_side
    reach = BAY_LENGTH / 2 + gap + 2.2  # centre of the first parked car from the bay's centre
    alongs = [-(reach + 4.6 * j) for j in range(behind)] + [reach + 4.6 * j for j in range(ahead)]
    out = f.queue(0.0, alongs, first_paint)
    lo, hi = -(reach + 4.6 * behind), reach + 4.6 * ahead
    out.append(f.wall(lo, k * (width / 2 + 0.5), hi, k * (width / 2 + 0.5)))
    out.append(f.wall(lo - overhang, -k * (width / 2 + lane + 0.2), hi + overhang, -k * (width / 2 + lane + 0.2)))
    if from_ahead:
        start = f.pose(start_back, -k * (width / 2 + lane / 2), 180.0)
    else:
        start = f.pose(-start_back, -k * (width / 2 + lane / 2), 0.0)
    return start, f.bay(0.0, 0.0, width), out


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

    # 11-12: cone chicanes and walls that force a line.
    b = (0, 16, 0, 3.15)
    add((0, -22, 0), b, flank(b) + cone_line(-8, -12, 2.5, -12, 6) + cone_line(-2.5, -3, 8, -3, 6)
        + cone_line(-8, 6, 2.5, 6, 6) + [bay_end_wall(b)])
    b = (14, 14, 90, 3.1)
    add((-14, -20, 0), b, flank(b, 3) + [wall(-6, 2, 90, 14), wall(6, -6, 90, 14), bay_end_wall(b)]
        + cone_line(4, 10, 4, 20, 4))

    # 13-14: bays in rows of parked cars across aisles too narrow to swing straight in.
    start, b, obs = aisle_level(3.15, 4.2, slots=8, bay_slot=4, first_paint=1, origin=(2, 10))
    add(start, b, obs + [barrier(-10, -16), barrier(10, -16)], ai_car=True)
    start, b, obs = aisle_level(3.1, 4.0, slots=7, bay_slot=2, first_paint=2, start_side=1, origin=(-2, 12))
    add(start, b, obs + cone_line(-12, -16, 12, -16, 5) + [pillar(-16, 0), pillar(16, 0)])

    # 15-21: kerbside bays between parked cars (past the bay, then back in) and dead-end aisles.
    start, b, obs = parallel_level(2.88, 0.8, 4.0, yaw=270, origin=(2, -8), first_paint=1, behind=3)
    add(start, b, obs + [barrier(-8, 6), barrier(8, 6)])
    start, b, obs = parallel_level(2.9, 0.9, 4.2, origin=(0, 10))
    add(start, b, obs + cone_line(-10, -8, 10, -8, 5))
    start, b, obs = aisle_level(3.2, 3.3, opposite="wall", origin=(0, 12))
    add(start, b, obs + cone_line(-14, -14, 14, -14, 6))
    start, b, obs = aisle_level(3.05, 3.4, slots=6, bay_slot=3, first_paint=3, yaw=90, origin=(10, 0), dead_end=True)
    add(start, b, obs + cone_line(-14, -12, -14, 12, 5))
    start, b, obs = aisle_level(3.0, 3.8, slots=7, bay_slot=4, first_paint=1, opposite="wall", dead_end=True,
                                start_side=1, origin=(0, 14))
    add(start, b, obs + [pillar(-6, -4), pillar(6, -4)] + cone_line(-16, -18, 16, -18, 6))
    start, b, obs = aisle_level(2.95, 3.7, slots=8, bay_slot=5, first_paint=2, dead_end=True, origin=(0, 12))
    add(start, b, obs + [pillar(-8, -14), pillar(8, -14)] + cone_line(-18, -20, 18, -20, 7))
    start, b, obs = parallel_level(2.86, 0.7, 3.8, yaw=0, origin=(-10, 2), first_paint=3, kerb_side=-1)
    add(start, b, obs + [pillar(4, -6), pillar(4, 10)] + cones((8, 0), (10, 4)))

    # 22-25: the tightest bays, deep in walled plots.
    start, b, obs = aisle_level(2.9, 3.6, slots=9, bay_slot=3, first_paint=1, opposite="wall", dead_end=True,
                                yaw=270, origin=(-6, 0))
    add(start, b, obs + cone_line(10, -14, 10, 14, 5) + [pillar(14, -18), pillar(14, 18)])
    start, b, obs = parallel_level(2.84, 0.6, 3.6, yaw=90, origin=(2, 14), first_paint=2, behind=3, ahead=2)
    add(start, b, obs + box_walls(0, 0, 42, 48) + [wall(0, 0, 90, 24), pillar(-10, 4), pillar(10, 4)])
    start, b, obs = aisle_level(2.85, 3.5, slots=9, bay_slot=4, first_paint=3, dead_end=True, start_side=1,
                                origin=(0, 10))
    add(start, b, obs + box_walls(0, 0, 42, 48) + cone_line(-14, -14, 14, -14, 6))
    # The last: a kerbside bay at the far end of a walled plot, the wall 4 m behind the start.
    start, b, obs = parallel_level(2.82, 0.3, 3.0, yaw=270, origin=(-4, 16), first_paint=1, behind=2, ahead=3,
                                   kerb_side=1)
    add((16, -20, 0), b, obs + box_walls(0, 0, 42, 48) + [wall(-4, -8, 90, 28), wall(10, 4, 90, 20)]
        + [pillar(10, -14), pillar(-14, -14), pillar(-2, 8)] + cones((2, -18), (-10, -4)))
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
    # 6-10: past the bay and back in, then turned round in a closed yard first.
    start, b, obs = aisle_level(3.1, 4.4, slots=6, bay_slot=2, first_paint=3, origin=(0, 6))
    add(start, b, obs + cone_line(-6, 16, 6, 16, 5))
    start, b, obs = aisle_level(3.05, 4.0, slots=7, bay_slot=4, first_paint=1, opposite="wall", dead_end=True,
                                yaw=180, origin=(0, -6))
    add(start, b, obs + [pillar(-10, 8), pillar(10, 8)])
    start, b, obs = parallel_level(2.95, 0.9, 4.2, yaw=90, origin=(0, 8), first_paint=2, from_ahead=True)
    add(start, b, obs + cone_line(-12, -6, 12, -6, 5) + [pillar(-16, -10), pillar(16, -10)])
    # Nose toward the bay in a yard too small to loop round: turned in three moves, then backed in.
    f = Frame(0, 8, 0)
    at, row = f.row(0.0, 4, 2.95, 1, first_paint=1)
    b = f.bay(0.0, at, 2.95)
    add(f.pose(-11.0, at, 0.0), b, row + box_walls(0, -2, 12.5, 26) + [pillar(-3, -10), pillar(3, -10)])
    start, b, obs = aisle_level(2.9, 3.6, slots=7, bay_slot=3, first_paint=2, dead_end=True, start_side=1,
                                yaw=90, origin=(8, 0))
    add(start, b, obs + box_walls(0, 0, 38, 40) + [pillar(-12, 12), pillar(-12, -12)])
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
    # 5-10: indoors, the rows' aisles narrow and the last bays are kerbside.
    second, b, indoor = aisle_level(3.1, 3.8, slots=6, bay_slot=2, first_paint=1, origin=(0, 8))
    add((-14, -20, 45), (8, 18), cars_row(-6, 0, 90, 4, 3.2) + cone_line(2, -14, 14, -14, 5),
        second, b, indoor + [pillar(-10, -8)])
    second, b, indoor = aisle_level(3.05, 3.5, slots=6, bay_slot=3, first_paint=2, opposite="wall", dead_end=True,
                                    start_side=1, origin=(0, 8))
    add((0, -22, 0), (-6, 18), [wall(-6, -6, 90, 22), wall(8, 2, 90, 16)] + cones((12, -14), (14, -10)),
        second, b, indoor + [pillar(-2, -6), pillar(10, -8)])
    second, b, indoor = aisle_level(3.0, 3.4, slots=7, bay_slot=4, first_paint=3, yaw=180, origin=(0, -8), start_out=3.0)
    add((12, -22, 0), (0, 18), [wall(4, -10, 0, 12), wall(-4, 0, 90, 20), barrier(10, 6), barrier(12, 6)]
        + cone_line(-14, -16, -14, -4, 4),
        second, b, indoor + [pillar(2, 10), pillar(-6, 10), pillar(10, 10)])
    second, b, indoor = parallel_level(2.9, 0.8, 4.0, yaw=90, origin=(0, 6), first_paint=1, kerb_side=-1, overhang=1.0)
    add((-14, -22, 0), (6, 18), [wall(-8, -8, 90, 14), wall(6, 0, 90, 18), wall(-2, 8, 90, 8)]
        + cars_row(12, -12, 0, 3, 3.0) + cones((-16, 4), (-14, 8)),
        second, b, indoor + [pillar(-6, -6), pillar(6, -6)] + cars_row(0, 12, 0, 6, 3.0, first_paint=2))
    second, b, indoor = aisle_level(2.92, 3.3, slots=7, bay_slot=2, first_paint=2, dead_end=True, origin=(0, 9))
    add((0, -22, 0), (-8, 18), [wall(6, -12, 0, 14), wall(-4, -4, 90, 22), wall(8, 4, 90, 16)]
        + cone_line(-14, 6, -8, 6, 3) + [barrier(12, 10)],
        second, b, indoor + [pillar(-12, -10), pillar(0, -10), pillar(12, -10)])
    second, b, indoor = parallel_level(2.86, 0.6, 3.6, yaw=270, origin=(0, -6), first_paint=3, overhang=1.0)
    add((14, -22, 0), (0, 18), [wall(8, -12, 90, 14), wall(-2, -6, 0, 16), wall(-8, 4, 90, 12),
                                wall(8, 2, 90, 12)] + cones((14, -2), (12, -1), (-14, -14), (-12, -10)),
        second, b, indoor + cars_row(0, 8, 0, 7, 3.0, first_paint=1) + [pillar(-8, 2), pillar(8, 2), pillar(0, 2)])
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
