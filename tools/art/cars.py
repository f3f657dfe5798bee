"""The cars: six player cars with switchable lights and swappable paint / rims, and the traffic cars.

A body is two lofts of rounded-box cross-sections along the car: the lower body (bonnet, flanks,
boot) and the greenhouse (windscreen, roof, rear window, narrower at the top). Wheel arches, the
window openings, door lines and a pickup's bed are exact booleans; lamps, grille, plates, mirrors
and handles are bevelled boxes dropped onto the surface by ray casts, so they sit on whatever
shape the loft made.
"""
import math

import bmesh
import bpy
import numpy
from mathutils import Matrix, Vector

import kit

WHEEL_RADIUS = 0.32
WHEEL_Z = 0.32


def wheel_layout(length, width):
    """Wheel centres of the game's vehicle model: wheelbase = length - 1.6, track = width - 0.24."""
    wb, tr = length - 1.6, width - 0.24
    return {"FL": (-tr / 2, wb / 2, WHEEL_Z), "FR": (tr / 2, wb / 2, WHEEL_Z),
            "RL": (-tr / 2, -wb / 2, WHEEL_Z), "RR": (tr / 2, -wb / 2, WHEEL_Z)}


# Silhouettes. y values run along the car (+y = nose); z heights above the ground.
#   zb body bottom, znose front top, zhood bonnet at the windscreen, zbelt waist, zroof roof,
#   ztail top of the tail; yA windscreen foot, yRf / yRb roof front / back, yC rear window foot;
#   pillars: y of the pillars between side windows; doors: y of the door lines.
def _spec(name, L, W, **kw):
    s = dict(name=name, L=L, W=W, zb=0.30, tumble=0.24, tail="hatch", rails=False, bed=False, flares=False)
    s.update(kw)
    return s


PLAYER_CARS = [
    _spec("car_hatchback", 4.0, 1.8, znose=0.74, zhood=0.93, zbelt=0.96, zroof=1.45, ztail=0.98,
          yA=0.78, yRf=-0.05, yRb=-1.50, yC=-1.86, pillars=[-0.62], doors=[0.62, -0.6, -1.1], spoiler="roof"),
    _spec("car_saloon", 4.4, 1.85, znose=0.72, zhood=0.90, zbelt=0.93, zroof=1.40, ztail=0.99, tail="boot",
          yA=0.92, yRf=0.08, yRb=-0.88, yC=-1.45, pillars=[-0.40], doors=[0.75, -0.40, -1.25]),
    _spec("car_coupe", 4.3, 1.9, zb=0.26, znose=0.72, zhood=0.86, zbelt=0.88, zroof=1.28, ztail=0.92, tail="boot",
          yA=0.72, yRf=-0.12, yRb=-0.78, yC=-1.48, pillars=[], doors=[0.58, -0.62], tumble=0.3,
          spoiler="boot"),
    _spec("car_estate", 4.4, 1.9, znose=0.73, zhood=0.91, zbelt=0.95, zroof=1.46, ztail=0.97,
          yA=0.92, yRf=0.08, yRb=-1.95, yC=-2.12, pillars=[-0.45, -1.32], doors=[0.75, -0.45, -1.3], rails=True),
    _spec("car_suv", 4.5, 1.95, zb=0.42, znose=0.96, zhood=1.08, zbelt=1.12, zroof=1.74, ztail=1.14,
          yA=1.02, yRf=0.32, yRb=-1.92, yC=-2.12, pillars=[-0.35, -1.35], doors=[0.85, -0.35, -1.35],
          rails=True, flares=True, tumble=0.18),
    _spec("car_pickup", 4.5, 1.9, zb=0.42, znose=0.98, zhood=1.08, zbelt=1.11, zroof=1.76, ztail=1.08, tail="bed",
          yA=1.02, yRf=0.42, yRb=-0.42, yC=-0.56, pillars=[], doors=[0.85, -0.5], bed=True, flares=True,
          tumble=0.16),
]

# Parked and moving cars: the same scheme with fewer segments and no switchable lamps. All fit the
# game's traffic collider (4.4 m x 1.9 m).
TRAFFIC_CARS = [
    _spec("traffic_sedan", 4.4, 1.85, znose=0.72, zhood=0.90, zbelt=0.93, zroof=1.42, ztail=0.99, tail="boot",
          yA=0.92, yRf=0.08, yRb=-0.88, yC=-1.45, pillars=[-0.40], doors=[0.75, -0.40, -1.25]),
    _spec("traffic_hatch", 4.1, 1.8, znose=0.74, zhood=0.93, zbelt=0.96, zroof=1.47, ztail=0.98,
          yA=0.80, yRf=-0.05, yRb=-1.55, yC=-1.90, pillars=[-0.62], doors=[0.65, -0.6, -1.15]),
    _spec("traffic_van", 4.4, 1.9, zb=0.36, znose=0.92, zhood=1.05, zbelt=1.10, zroof=1.95, ztail=1.12,
          yA=1.45, yRf=0.75, yRb=-2.05, yC=-2.16, pillars=[0.45], doors=[1.2, 0.45, -0.6, -1.7], tumble=0.1,
          blind_behind=0.45),
    _spec("traffic_suv", 4.4, 1.9, zb=0.42, znose=0.96, zhood=1.08, zbelt=1.12, zroof=1.72, ztail=1.14,
          yA=1.0, yRf=0.3, yRb=-1.85, yC=-2.06, pillars=[-0.35, -1.3], doors=[0.8, -0.35, -1.3],
          flares=True, tumble=0.18),
]

BODY_MATS = ["Paint", "Trim", "Chrome", "Grille", "Plate"]


def materials():
    kit.material("Paint", (0.9, 0.9, 0.92), 0.3, 0.35)
    kit.material("Trim", (0.035, 0.035, 0.04), 0.0, 0.6)
    kit.material("Chrome", (0.85, 0.86, 0.88), 1.0, 0.15)
    kit.material("Grille", (0.02, 0.02, 0.025), 0.2, 0.5)
    kit.material("Plate", (0.95, 0.95, 0.9), 0.0, 0.5)
    kit.material("Glass", (0.06, 0.09, 0.13), 0.1, 0.05)
    kit.material("Tyre", (0.05, 0.05, 0.05), 0.0, 0.85)
    kit.material("Rim", (0.75, 0.76, 0.78), 0.9, 0.25)
    kit.material("HeadLights", (1.0, 1.0, 0.92), 0.0, 0.1, emission=(1.0, 1.0, 0.85))
    kit.material("TailLights", (0.55, 0.02, 0.02), 0.0, 0.2, emission=(0.6, 0.02, 0.02))
    kit.material("BrakeLights", (0.9, 0.03, 0.03), 0.0, 0.2, emission=(1.0, 0.05, 0.05))
    kit.material("ReverseLights", (0.95, 0.95, 0.95), 0.0, 0.2, emission=(1.0, 1.0, 1.0))
    kit.material("IndicatorLeft", (1.0, 0.55, 0.05), 0.0, 0.2, emission=(1.0, 0.6, 0.05))
    kit.material("IndicatorRight", (1.0, 0.55, 0.05), 0.0, 0.2, emission=(1.0, 0.6, 0.05))


# ---- profiles ----------------------------------------------------------------------------------------

def _smooth_interp(points, y):
    """Height at y along a polyline of (y, z) points (sorted by y), with rounded corners
    (a cosine blend inside each span, so slopes ease in and out)."""
    if y <= points[0][0]:
        return points[0][1]
    for (y0, z0), (y1, z1) in zip(points, points[1:]):
        if y <= y1:
            t = (y - y0) / (y1 - y0)
            t = 0.5 - 0.5 * math.cos(math.pi * t)
            return z0 + (z1 - z0) * t
    return points[-1][1]


def _stations(y0, y1, count, end_density=True):
    """Stations from y0 to y1, denser towards both ends where the shape turns."""
    out = []
    for i in range(count + 1):
        t = i / count
        if end_density:
            t = 0.5 - 0.5 * math.cos(math.pi * t)
        out.append(y0 + (y1 - y0) * t)
    return out


def lower_body(s, detail):
    L, W = s["L"], s["W"]
    hw = W / 2
    top = [(-L / 2, s["ztail"] - 0.08), (-L / 2 + 0.28, s["ztail"])]
    if s["tail"] == "boot":
        top += [(s["yC"], s["zbelt"])]
    elif s["tail"] == "bed":
        top += [(s["yC"] - 0.1, s["zbelt"] - 0.02)]
    top += [(s["yA"], s["zhood"]), (L / 2 - 0.32, s["znose"] + 0.03), (L / 2, s["znose"] - 0.06)]
    top.sort()
    ring = []
    n_sec = detail["sections"]
    stations = _stations(-L / 2 + 0.004, L / 2 - 0.004, n_sec)
    for y in stations:
        u = abs(y) / (L / 2)
        plan = (1 - u ** 8) ** (1 / 8)
        zt = _smooth_interp(top, y)
        rise = max(0.0, (u - 0.78) / 0.22) ** 2 * 0.12
        zbot = s["zb"] + rise
        sec = kit.superellipse(hw * plan, zbot, zt, 4.5, detail["ring"], tumble=0.07)
        ring.append([Vector((x, y, z)) for x, z in sec])
    bm = kit.loft_bm(ring)
    ob = kit.mesh_object("LowerBody", bm, [kit.material("Paint", (1, 1, 1))])
    ob.data.materials.append(kit.material("Trim", (0, 0, 0)))
    # Lower valances and sills in black trim: reads as bumpers and side skirts.
    for p in ob.data.polygons:
        c = p.center
        ends = abs(c.y) > L / 2 - 0.32
        if c.z < s["zb"] + 0.09 or (ends and c.z < s["zb"] + 0.2):
            p.material_index = 1
    return ob


def greenhouse(s, detail, inset=0.0, name="Greenhouse"):
    W = s["W"]
    zb = s["zbelt"] - 0.14
    z0 = s["zbelt"] + 0.02
    prof = [(s["yC"], z0), (s["yRb"], s["zroof"] - inset), (s["yRf"], s["zroof"] - inset), (s["yA"], z0)]
    hw = W / 2 * 0.86 - inset
    ring = []
    for y in _stations(s["yC"] + inset * 0.5, s["yA"] - inset * 0.5, detail["sections"]):
        zt = max(_smooth_interp(prof, y), z0 + 0.01)
        sec = kit.superellipse(hw, zb, zt, 3.6, detail["ring"], tumble=s["tumble"])
        ring.append([Vector((x, y, z)) for x, z in sec])
    return kit.mesh_object(name, kit.loft_bm(ring), [kit.material("Paint", (1, 1, 1))])


def _slope_y(s, front, z):
    """y of the windscreen (front) or rear window (not front) surface at height z."""
    z0 = s["zbelt"] + 0.02
    t = (z - z0) / (s["zroof"] - z0)
    if front:
        return s["yA"] + t * (s["yRf"] - s["yA"])
    return s["yC"] + t * (s["yRb"] - s["yC"])


def _prism(a_points, b_points):
    """A closed prism between two matching polygons (3D points, the same order)."""
    bm = bmesh.new()
    a = [bm.verts.new(p) for p in a_points]
    b = [bm.verts.new(p) for p in b_points]
    n = len(a_points)
    bm.faces.new(a)
    bm.faces.new(list(reversed(b)))
    for k in range(n):
        bm.faces.new([a[k], b[k], b[(k + 1) % n], a[(k + 1) % n]])
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    return bm


def _prism_x(poly_yz, x0, x1):
    """A prism across x with an (y, z) polygon cross-section."""
    return _prism([(x0, y, z) for y, z in poly_yz], [(x1, y, z) for y, z in poly_yz])


def _prism_y(poly_xz, y0, y1):
    """A prism along y with an (x, z) polygon cross-section."""
    return _prism([(x, y0, z) for x, z in poly_xz], [(x, y1, z) for x, z in poly_xz])


def cut_windows(gh, s):
    """Opens the side windows, windscreen and rear window; the cut faces become black rubber."""
    trim = [kit.material("Trim", (0, 0, 0))]
    W = s["W"]
    zlo, zhi = s["zbelt"] + 0.06, s["zroof"] - 0.085
    front = lambda z: _slope_y(s, True, z) - 0.11
    back = lambda z: _slope_y(s, False, z) + 0.13
    # Windscreen and rear window: trapezoids across the car, set in 9 cm from the side walls as
    # measured on the uncut greenhouse (so the pillars keep their width whatever the tumblehome).
    zb, zt = zlo - 0.02, s["zroof"] - 0.07
    screens = []
    for front_end in (True, False):
        inward = -0.2 if front_end else 0.2
        half = []
        for z in (zb, zt - 0.1):  # the top measured lower: the roof's rounding would pinch it
            hit = kit.ray(gh, (W, _slope_y(s, front_end, z) + inward, z), (-1, 0, 0))
            if hit is None:
                raise RuntimeError("%s: no greenhouse side at z %.2f" % (s["name"], z))
            half.append(hit[0].x - 0.09)
        trap = [(-half[0], zb), (half[0], zb), (half[1], zt), (-half[1], zt)]
        span = (s["yRf"] - 0.2, s["yA"] + 0.5) if front_end else (s["yC"] - 0.5, s["yRb"] + 0.2)
        screens.append((trap, span[0], span[1]))
    # Side windows between the pillars, through both sides at once.
    spans = []
    prev = None
    for yb in sorted(s["pillars"]) + [None]:
        spans.append((prev, yb))
        prev = yb
    for lo, hi in spans:
        if s.get("blind_behind") is not None and (hi is not None and hi <= s["blind_behind"]):
            continue  # a panel van's load bay has no side windows
        def y_lo(z, lo=lo):
            return back(z) if lo is None else lo + 0.05
        def y_hi(z, hi=hi):
            return front(z) if hi is None else hi - 0.05
        poly = [(y_lo(zlo), zlo), (y_hi(zlo), zlo), (y_hi(zhi), zhi), (y_lo(zhi), zhi)]
        if poly[1][0] - poly[0][0] < 0.15:
            continue
        cutter = kit.mesh_object("cut", _prism_x(poly, -W, W), trim)
        kit.bevel(cutter, 0.05, 2, angle=20)
        kit.boolean(gh, cutter)
    # Pillars between the side windows in gloss black, as glazing reads on today's cars.
    trim_index = [m.name for m in gh.data.materials].index("Trim")
    for p in gh.data.polygons:
        c = p.center
        if abs(c.x) > W / 2 * 0.5 and zlo - 0.01 < c.z < zhi + 0.01 and any(abs(c.y - yb) < 0.06 for yb in s["pillars"]):
            p.material_index = trim_index
    for trap, y0, y1 in screens:
        cutter = kit.mesh_object("cut", _prism_y(trap, y0, y1), trim)
        kit.bevel(cutter, 0.05, 2, angle=20)
        kit.boolean(gh, cutter)
    return gh


def cut_arches(body, s, detail, radius=0.39):
    trim = [kit.material("Trim", (0, 0, 0))]
    W = s["W"]
    bm = bmesh.new()
    for key, (x, y, z) in wheel_layout(s["L"], W).items():
        side = 1 if x > 0 else -1
        kit.cylinder_bm(radius, 0.6, detail["arch"], center=(side * (W / 2 + 0.05), y, WHEEL_Z + 0.02), axis='X', bm=bm)
    kit.boolean(body, kit.mesh_object("cut", bm, trim))


def cut_door_lines(body, s):
    trim = [kit.material("Trim", (0, 0, 0))]
    W = s["W"]
    bm = bmesh.new()
    h = s["zbelt"] - 0.03 - (s["zb"] + 0.11)
    zc = (s["zbelt"] - 0.03 + s["zb"] + 0.11) / 2
    for y in s["doors"]:
        for side in (-1, 1):
            kit.box_bm((0.5, 0.012, h), (side * (W / 2 + 0.13), y, zc), bm=bm)
    kit.boolean(body, kit.mesh_object("cut", bm, trim))


def cut_bed(body, s):
    trim = [kit.material("Trim", (0, 0, 0))]
    L, W = s["L"], s["W"]
    y0, y1 = -L / 2 + 0.14, s["yC"] - 0.1
    cutter = kit.mesh_object("cut", kit.box_bm((W - 0.2, y1 - y0, 1.5), (0, (y0 + y1) / 2, 0.74 + 0.75)), trim)
    kit.bevel(cutter, 0.04, 1)
    kit.boolean(body, cutter)


# ---- trim and lamps ----------------------------------------------------------------------------------

def front_parts(body, s, detail):
    L, W = s["L"], s["W"]
    mats = [kit.material(n, (1, 1, 1)) for n in BODY_MATS]
    fwd, back = (0, -1, 0), (0, 1, 0)
    zg = s["znose"] - 0.2
    parts = []
    seg = detail["seg"]
    parts.append(kit.place_on("Grille", body, (0, L, zg), fwd, (W * 0.36, 0.15, 0.06), mats, 0.008, 0.02, mat=3, segments=seg))
    parts.append(kit.place_on("GrilleBar", body, (0, L, zg + 0.04), fwd, (W * 0.37, 0.022, 0.06), mats, 0.014, 0.008, mat=2, segments=seg))
    parts.append(kit.place_on("Intake", body, (0, L, s["zb"] + 0.12), fwd, (W * 0.5, 0.09, 0.05), mats, 0.006, 0.02, mat=3, segments=seg))
    parts.append(kit.place_on("PlateFront", body, (0, L, s["zb"] + 0.25), fwd, (0.5, 0.11, 0.03), mats, 0.012, 0.01, mat=4, segments=seg))
    if detail["fine"]:  # slats across the grille
        for dz in (-0.035, 0.0):
            parts.append(kit.place_on("Slat", body, (0, L, zg + dz), fwd, (W * 0.33, 0.014, 0.06), mats, 0.011, 0.005,
                                      mat=2, segments=1))
    # Chrome bezels round the headlamps (the lamps are nodes of their own, on the same spots).
    lx = W / 2 - 0.33
    for x in (-lx, lx) if detail["fine"] else ():
        parts.append(kit.place_on("Bezel", body, (x, L, s["znose"] - 0.08), fwd, (0.4, 0.145, 0.06), mats, 0.007, 0.02,
                                  mat=2, segments=seg))
    # Exhaust tail pipe under the rear bumper, left side.
    ex = -(W / 2 - 0.45)
    hit = kit.ray(body, (ex, -L, s["zb"] + 0.09), back)
    ey = hit[0].y if hit else -L / 2 + 0.1
    pipe = kit.mesh_object("Exhaust", kit.cylinder_bm(0.035, 0.16, 12 if detail["fine"] else 8,
                                                      center=(ex, ey + 0.055, s["zb"] + 0.09), axis='Y', mat=2), mats)
    parts.append(pipe)
    zr = s["ztail"] - 0.3 if s["tail"] != "bed" else s["ztail"] - 0.35
    parts.append(kit.place_on("PlateRear", body, (0, -L, zr), back, (0.5, 0.11, 0.03), mats, 0.012, 0.01, mat=4, segments=seg))
    # Mirrors on stalks at the windscreen's foot.
    for side in (-1, 1):
        y = s["yA"] - 0.16
        z = s["zbelt"] + 0.1
        gh_x = W / 2 * 0.86 * 0.95
        mirror = kit.rounded_box("Mirror", (0.1, 0.2, 0.12), (side * (gh_x + 0.13), y, z), 0.035, mats, segments=seg)
        stalk = kit.rounded_box("Stalk", (0.12, 0.05, 0.04), (side * (gh_x + 0.04), y + 0.02, z - 0.03), 0.01, mats, segments=seg, mat=1)
        parts += [mirror, stalk]
    # Door handles just under the waist, behind each door's front line.
    fronts = sorted(s["doors"], reverse=True)[:-1] if len(s["doors"]) > 2 else [s["doors"][0]]
    for y in fronts if detail["fine"] else []:
        for side in (-1, 1):
            parts.append(kit.place_on("Handle", body, (side * W, y - 0.28, s["zbelt"] - 0.12), (-side, 0, 0),
                                      (0.15, 0.035, 0.03), mats, 0.012, 0.01, mat=2, segments=seg))
    return parts


def lamp_parts(body, s, player):
    """Lamp meshes (not joined: each is a node of its own with its emissive material of the node's
    name). A player car has every switchable lamp; a traffic car its head and tail lamps only,
    with plainer bevels."""
    L, W = s["L"], s["W"]
    fwd, back = (0, -1, 0), (0, 1, 0)
    zl = s["znose"] - 0.08
    zt = s["ztail"] - 0.13
    lx = W / 2 - 0.33
    bevel = {} if player else {"segments": 1}
    out = {}

    def lamp(node, pieces):
        mats = [kit.material(node, (1, 1, 1))]
        objs = [kit.place_on(node, body, o, d, size, mats, 0.014, 0.025, **bevel) for o, d, size in pieces]
        out[node] = kit.join(node, objs, [node], smooth_angle=30)

    lamp("HeadLights", [((x, L, zl), fwd, (0.36, 0.11, 0.06)) for x in (-lx, lx)])
    if not player:  # one wide tail lamp a side: no separate brake or reversing lamps to switch
        lamp("TailLights", [((x, -L, zt), back, (0.34, 0.1, 0.06)) for x in (-lx, lx)])
        return out
    lamp("TailLights", [((x, -L, zt), back, (0.26, 0.1, 0.06)) for x in (-lx - 0.08, lx + 0.08)])
    lamp("BrakeLights", [((x, -L, zt), back, (0.14, 0.1, 0.06)) for x in (-lx + 0.16, lx - 0.16)])
    lamp("ReverseLights", [((x, -L, zt - 0.11), back, (0.12, 0.05, 0.05)) for x in (-lx, lx)])
    ix = W / 2 - 0.13
    for node, side in (("IndicatorLeft", -1), ("IndicatorRight", 1)):
        # Front, rear, and a repeater on the front wing seen from the side.
        wing_y = s["L"] / 2 - 0.8 - 0.55
        lamp(node, [((side * ix, L, zl), fwd, (0.1, 0.08, 0.05)),
                    ((side * (ix - 0.08), -L, zt - 0.11), back, (0.08, 0.05, 0.05)),
                    ((side * W, wing_y, s["zbelt"] - 0.16), (-side, 0, 0), (0.09, 0.035, 0.04))])
    return out


def spoiler(surface, s, detail):
    """A lip spoiler in body colour: on the roof's trailing edge (hatch) or the boot lid (coupe)."""
    mats = [kit.material(n, (1, 1, 1)) for n in BODY_MATS]
    y = s["yRb"] - 0.04 if s["spoiler"] == "roof" else -s["L"] / 2 + 0.16
    hit = kit.ray(surface, (0, y, 3), (0, 0, -1))
    if hit is None:
        raise RuntimeError("%s: no surface under the spoiler" % s["name"])
    w = s["W"] * (0.62 if s["spoiler"] == "roof" else 0.72)
    ob = kit.rounded_box("Spoiler", (w, 0.16, 0.03), (0, 0, 0), 0.01, mats, detail["seg"])
    ob.location = (0, y - 0.04, hit[0].z + 0.02)
    ob.rotation_euler = (0.08, 0, 0)  # trailing edge a little up
    return ob


def roof_rails(body, s):
    mats = [kit.material(n, (1, 1, 1)) for n in BODY_MATS]
    out = []
    y0, y1 = s["yRb"] + 0.1, s["yRf"] - 0.1
    for side in (-1, 1):
        x = side * (s["W"] / 2 * 0.86 * (1 - s["tumble"]) - 0.12)
        hit = kit.ray(body, (x, (y0 + y1) / 2, 3), (0, 0, -1))
        z = hit[0].z if hit else s["zroof"]
        out.append(kit.rounded_box("Rail", (0.05, y1 - y0, 0.05), (x, (y0 + y1) / 2, z + 0.04), 0.015, mats, mat=1))
    return out


def arch_flares(s, detail):
    """Black plastic lips round the arches (SUV, pickup)."""
    mats = [kit.material(n, (1, 1, 1)) for n in BODY_MATS]
    out = []
    for key, (x, y, z) in wheel_layout(s["L"], s["W"]).items():
        side = 1 if x > 0 else -1
        prof = [(0.39, 0.0), (0.45, 0.0), (0.45, 0.05), (0.39, 0.05)]
        bm = bmesh.new()
        seg = detail["arch"]
        verts = []
        for i in range(seg // 2 + 1):
            a = math.pi * i / (seg // 2)
            ring = []
            for r, dx in prof:
                ring.append(bm.verts.new((side * (s["W"] / 2 - 0.03 + dx), y + r * math.cos(a), WHEEL_Z + 0.02 + r * math.sin(a))))
            verts.append(ring)
        for a, b in zip(verts, verts[1:]):
            for k in range(4):
                bm.faces.new([a[k], a[(k + 1) % 4], b[(k + 1) % 4], b[k]])
        bm.faces.new(verts[0])
        bm.faces.new(list(reversed(verts[-1])))
        bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
        for f in bm.faces:
            f.material_index = 1
        out.append(kit.mesh_object("Flare", bm, mats))
    return out


# ---- wheels ----------------------------------------------------------------------------------------

TYRE_PROFILE = [(0.205, -0.105), (0.27, -0.112), (0.303, -0.106), (0.318, -0.08), (0.322, 0.0),
                (0.318, 0.08), (0.303, 0.106), (0.27, 0.112), (0.205, 0.105), (0.205, -0.105)]
RIM_PROFILE = [(0.0, 0.088), (0.19, 0.084), (0.212, 0.074), (0.214, 0.02), (0.2, -0.06)]


def wheels(root, s, detail):
    tyre_bm = kit.lathe_bm(TYRE_PROFILE, detail["wheel"], axis='X')
    tyre_proto = kit.mesh_object("Tyre", tyre_bm, [kit.material("Tyre", (0, 0, 0))])
    kit.finish(tyre_proto, 50)
    rims = {}
    for side, right in ((1, (0, 1, 0)), (-1, (0, -1, 0))):
        bm = kit.lathe_bm(RIM_PROFILE, detail["wheel"], axis='X')
        if side < 0:
            bmesh.ops.rotate(bm, verts=bm.verts, matrix=Matrix.Rotation(math.pi, 3, 'Z'))
        ob = kit.mesh_object("RimRight" if side > 0 else "RimLeft", bm, [kit.material("Rim", (1, 1, 1))])
        kit.finish(ob, 50)
        kit.planar_uv(ob, (0, 0, 0), 2 * 0.214, right, (0, 0, 1))
        rims[side] = ob
    for key, c in wheel_layout(s["L"], s["W"]).items():
        w = kit.empty("Wheel_" + key, c, parent=root)
        side = 1 if c[0] > 0 else -1
        tyre = kit.link(tyre_proto.copy())
        tyre.name = "Tyre_" + key
        tyre.parent = w
        rim = kit.link(rims[side].copy())
        rim.name = "Rim_" + key
        rim.parent = w
    me_t = tyre_proto.data
    bpy.data.objects.remove(tyre_proto)
    for ob in rims.values():
        bpy.data.objects.remove(ob)
    me_t.name = "Tyre"


# ---- the car -------------------------------------------------------------------------------------

PLAYER_DETAIL = {"sections": 40, "ring": 32, "arch": 36, "wheel": 32, "seg": 2, "fine": True}
TRAFFIC_DETAIL = {"sections": 18, "ring": 16, "arch": 16, "wheel": 16, "seg": 1, "fine": False}


def build_car(s, player):
    detail = PLAYER_DETAIL if player else TRAFFIC_DETAIL
    materials()
    root = kit.empty(s["name"])
    body = lower_body(s, detail)
    cut_arches(body, s, detail)
    cut_door_lines(body, s)
    if s["bed"]:
        cut_bed(body, s)
    gh = greenhouse(s, detail)
    cut_windows(gh, s)
    glass = greenhouse(s, {"sections": detail["sections"] // 2, "ring": detail["ring"]}, inset=0.022, name="Glass")
    glass.data.materials.clear()
    glass.data.materials.append(kit.material("Glass", (0, 0, 0)))
    kit.finish(glass, 50)
    extras = front_parts(body, s, detail)
    lamps = lamp_parts(body, s, player)
    if s["rails"]:
        extras += roof_rails(gh, s)
    if s.get("spoiler"):
        extras.append(spoiler(body if s["spoiler"] == "boot" else gh, s, detail))
    if s["flares"]:
        extras += arch_flares(s, detail)
    anchor = sticker_anchor(body, s) if player else None
    body = kit.join("Body", [body, gh] + extras, BODY_MATS)
    body.parent = root
    glass.parent = root
    for name in ("HeadLights", "TailLights", "BrakeLights", "ReverseLights", "IndicatorLeft", "IndicatorRight"):
        if name in lamps:
            lamps[name].parent = root
    if anchor is not None:
        anchor.parent = root
    wheels(root, s, detail)
    return root


def sticker_anchor(body, s):
    """An empty over the bonnet's middle on the plane that best fits the bonnet under the
    sticker's area (local +Z its normal, local +Y leaning forward), lifted just clear of the
    paint's highest point there, so a flat sticker of `stickerSize` is nowhere hidden."""
    # From 0.1 m ahead of the windscreen's foot (clear of the cowl) to 0.3 m short of the nose.
    y0, y1 = s["yA"] + 0.1, s["L"] / 2 - 0.3
    y = (y0 + y1) / 2
    size = [round(s["W"] * 0.5, 3), round(min(y1 - y0, 0.9), 3)]
    pts = []
    for i in range(5):
        for j in range(5):
            x, yy = (i / 4 - 0.5) * size[0], y + (j / 4 - 0.5) * size[1]
            hit = kit.ray(body, (x, yy, 3), (0, 0, -1))
            if hit is None:
                raise RuntimeError("%s: the sticker area runs off the bonnet" % s["name"])
            pts.append(tuple(hit[0]))
    pts = numpy.array(pts)
    centre = pts.mean(axis=0)
    normal = numpy.linalg.svd(pts - centre)[2][2]
    if normal[2] < 0:
        normal = -normal
    clearance = float(((pts - centre) @ normal).max())
    n = kit.Vector(normal.tolist())
    a = kit.empty("StickerAnchor", kit.Vector(centre.tolist()) + n * (clearance + 0.004),
                  rotation=kit.frame(n, (0, 1, 0)))
    # The area round the anchor a sticker may cover, metres (width across, length along).
    a["stickerSize"] = size
    return a
