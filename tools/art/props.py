"""Props: cone, barrier, bollard, pillar, kerb, wall, fence, lamp post, trees, bush, footbridge and the
painted bay line. Sizes match the game's colliders; materials keep the level's material names so
the level's colours and its hit swap (the cone's first material) keep working.
"""
import bmesh
from mathutils import Vector

import kit


def _mats(*looks):
    return [kit.material(n, c, met, rough, emission=em) for n, c, met, rough, em in
            [(s + (None,))[:5] if len(s) == 4 else s for s in looks]]


def cone():
    """0.75 m tall on a 0.6 m square foot; first material `ConeMat` (the hit colour swaps it)."""
    mats = _mats(("ConeMat", (1, 0.45, 0.05), 0, 0.5), ("ConeBandMat", (0.95, 0.95, 0.95), 0, 0.4))
    root = kit.empty("cone")
    prof = [(0.0, 0.75), (0.035, 0.75), (0.045, 0.735), (0.1, 0.56), (0.142, 0.44), (0.18, 0.34), (0.222, 0.22),
            (0.25, 0.14), (0.25, 0.04), (0.0, 0.04)]
    bm = kit.lathe_bm(prof, 20)
    for f in bm.faces:  # the reflective band between 0.26 and 0.38 m
        z = f.calc_center_median().z
        if 0.27 < z < 0.41:
            f.material_index = 1
    body = kit.mesh_object("ConeBody", bm, mats)
    foot = kit.rounded_box("Foot", (0.6, 0.6, 0.045), (0, 0, 0.0225), 0.02, mats, 2)
    kit.join("Cone", [body, foot], ["ConeMat", "ConeBandMat"], smooth_angle=35).parent = root
    return root


def barrier():
    """2 m wide (x), striped board on two A-frame legs, 1 m tall."""
    mats = _mats(("HazardMat", (0.95, 0.85, 0.1), 0, 0.5), ("WallMat", (0.8, 0.8, 0.78), 0, 0.7))
    root = kit.empty("barrier")
    board = kit.rounded_box("Board", (2.0, 0.12, 0.35), (0, 0, 0.75), 0.025, mats, 2)
    # The stripes texture runs across the board: u 0..1 over its 2 m (left to right as seen from
    # the front, where the barrier's +X is on the viewer's left), v 0..1 up its height.
    uv = board.data.uv_layers.new(name="UVMap")
    for li, loop in enumerate(board.data.loops):
        co = board.data.vertices[loop.vertex_index].co
        uv.data[li].uv = (0.5 - co.x / 2.0, (co.z - 0.575) / 0.35)
    legs = []
    for x in (-0.8, 0.8):
        for s in (-1, 1):
            leg = kit.rounded_box("Leg", (0.07, 0.06, 0.95), (0, 0, 0), 0.015, mats, 1, mat=1)
            leg.location = (x, s * 0.1, 0.47)
            leg.rotation_euler = (s * 0.2, 0, 0)
            legs.append(leg)
        legs.append(kit.rounded_box("Shoe", (0.1, 0.42, 0.05), (x, 0, 0.025), 0.015, mats, 1, mat=1))
    kit.join("Board", [board], ["HazardMat"], smooth_angle=35, keep_uv=True).parent = root
    kit.join("Legs", legs, ["WallMat"], smooth_angle=35).parent = root
    return root


def bollard():
    mats = _mats(("BollardMat", (0.2, 0.2, 0.22), 0.6, 0.4), ("ConeBandMat", (0.95, 0.95, 0.95), 0, 0.4))
    root = kit.empty("bollard")
    prof = [(0.0, 0.0), (0.11, 0.0), (0.11, 0.05), (0.09, 0.07), (0.09, 0.66), (0.0905, 0.68), (0.0905, 0.76),
            (0.09, 0.78), (0.09, 0.82), (0.085, 0.87), (0.06, 0.9), (0.0, 0.91)]
    bm = kit.lathe_bm(prof, 16)
    for f in bm.faces:
        z = f.calc_center_median().z
        if 0.67 < z < 0.77:
            f.material_index = 1
    body = kit.mesh_object("Bollard", bm, mats)
    kit.finish(body, 40)
    body.parent = root
    return root


def pillar():
    """0.8 m square, 3 m tall; a striped foot so drivers see it."""
    mats = _mats(("PillarMat", (0.95, 0.85, 0.4), 0, 0.8), ("HazardMat", (0.95, 0.85, 0.1), 0, 0.5))
    root = kit.empty("pillar")
    shaft = kit.rounded_box("Shaft", (0.8, 0.8, 2.4), (0, 0, 1.8), 0.03, mats, 2)
    foot = kit.rounded_box("Foot", (0.81, 0.81, 0.6), (0, 0, 0.3), 0.03, mats, 2, mat=1)
    ob = kit.join("Pillar", [shaft, foot], ["PillarMat", "HazardMat"], smooth_angle=35)
    ob.parent = root
    return root


def kerb():
    """1 m long (y), 0.3 m wide, 0.15 m tall, rounded on the road side; scales along its length."""
    mats = _mats(("KerbMat", (0.72, 0.72, 0.7), 0, 0.9))
    root = kit.empty("kerb")
    poly = [(-0.15, 0.0), (0.15, 0.0), (0.15, 0.1), (0.13, 0.14), (0.1, 0.15), (-0.15, 0.15)]
    ob = kit.mesh_object("Kerb", kit.prism_bm(poly, 'Y', -0.5, 0.5), mats)
    kit.finish(ob, 35)
    ob.parent = root
    return root


def wall():
    """1 m long (y), 0.4 m thick (x), 1.2 m tall with a coping; only edges along the length are
    rounded, so the game can stretch it along y without stretching a bevel."""
    mats = _mats(("WallMat", (0.8, 0.8, 0.78), 0, 0.8))
    root = kit.empty("wall")
    poly = [(-0.2, 0.0), (0.2, 0.0), (0.2, 1.08), (0.22, 1.1), (0.22, 1.17), (0.19, 1.2), (-0.19, 1.2),
            (-0.22, 1.17), (-0.22, 1.1), (-0.2, 1.08)]
    ob = kit.mesh_object("Wall", kit.prism_bm(poly, 'Y', -0.5, 0.5), mats)
    kit.finish(ob, 35)
    ob.parent = root
    return root


def fence():
    """A 2 m fence segment along x: posts at both ends, two rails and pickets, 1.1 m tall."""
    mats = _mats(("FenceMat", (0.45, 0.32, 0.2), 0, 0.8))
    root = kit.empty("fence")
    parts = []
    for x in (-0.96, 0.96):
        parts.append(kit.rounded_box("Post", (0.08, 0.08, 1.15), (x, 0, 0.575), 0.012, mats, 1))
    for z in (0.3, 0.85):
        parts.append(kit.rounded_box("Rail", (1.9, 0.04, 0.08), (0, -0.05, z), 0.01, mats, 1))
    for k in range(9):
        x = -0.8 + k * 0.2
        parts.append(kit.rounded_box("Picket", (0.09, 0.025, 1.0), (x, -0.085, 0.55), 0.008, mats, 1))
    kit.join("Fence", parts, ["FenceMat"], smooth_angle=35).parent = root
    return root


def lamp_post():
    """5 m post; the lamp head reaches forward (+y) 0.4 m; `HeadlightMat` glows."""
    mats = _mats(("LampMat", (0.3, 0.3, 0.32), 0.7, 0.4), ("HeadlightMat", (1, 1, 0.85), 0, 0.2, (1, 1, 0.85)))
    root = kit.empty("lamp_post")
    parts = [kit.mesh_object("Base", kit.cylinder_bm(0.16, 0.5, 12, center=(0, 0, 0.25), radius2=0.1), mats),
             kit.mesh_object("Post", kit.cylinder_bm(0.075, 4.6, 12, center=(0, 0, 2.7), radius2=0.055), mats),
             kit.rounded_box("Arm", (0.08, 0.55, 0.06), (0, 0.22, 5.0), 0.02, mats, 1),
             kit.rounded_box("Head", (0.36, 0.8, 0.12), (0, 0.45, 5.02), 0.04, mats, 2)]
    post = kit.join("Post", parts, ["LampMat"], smooth_angle=40)
    post.parent = root
    lens = kit.rounded_box("Light", (0.28, 0.68, 0.04), (0, 0.45, 4.95), 0.015, [mats[1]], 1)
    kit.finish(lens, 35)
    lens.parent = root
    return root


def _crown(name, radius, center, scale, seed, mats, subdiv=2, mat=0):
    """A lumpy foliage ball; nothing of it goes below the ground."""
    bm = bmesh.new()
    bmesh.ops.create_icosphere(bm, subdivisions=subdiv, radius=radius)
    bmesh.ops.scale(bm, vec=Vector(scale), verts=bm.verts)
    kit.lumpy(bm, bm.verts, seed, 0.12, (0, 0, 0))
    bmesh.ops.translate(bm, vec=Vector(center), verts=bm.verts)
    for v in bm.verts:
        v.co.z = max(v.co.z, 0.0)
    for f in bm.faces:
        f.material_index = mat
    return kit.mesh_object(name, bm, mats)


def tree_round():
    """Broadleaf: 2 m trunk (0.3 m), crown about 2.4 m wide centred 3 m up."""
    mats = _mats(("TreeMat", (0.2, 0.5, 0.2), 0, 0.9), ("TrunkMat", (0.4, 0.28, 0.15), 0, 0.9))
    root = kit.empty("tree_round")
    trunk = kit.mesh_object("Trunk", kit.cylinder_bm(0.15, 2.4, 10, center=(0, 0, 1.2), radius2=0.1, mat=1), mats)
    crowns = [_crown("Crown", 1.1, (0, 0, 3.0), (1, 1, 1.05), 11, mats, 3),
              _crown("Crown2", 0.7, (0.55, 0.3, 2.55), (1, 1, 0.9), 12, mats),
              _crown("Crown3", 0.65, (-0.5, -0.35, 2.7), (1, 1, 0.9), 13, mats)]
    kit.join("Trunk", [trunk], ["TrunkMat"], smooth_angle=50).parent = root
    ob = kit.join("Crown", crowns, ["TreeMat"], smooth_angle=80)
    kit.shade_by_height(ob, 1.9, 4.0)
    ob.parent = root
    return root


def tree_pine():
    mats = _mats(("PineMat", (0.1, 0.36, 0.2), 0, 0.9), ("TrunkMat", (0.4, 0.28, 0.15), 0, 0.9))
    root = kit.empty("tree_pine")
    trunk = kit.mesh_object("Trunk", kit.cylinder_bm(0.13, 1.6, 8, center=(0, 0, 0.8), radius2=0.1, mat=1), mats)
    tiers = []
    for k, (r, z0, h) in enumerate([(1.25, 1.0, 1.8), (1.0, 2.0, 1.6), (0.72, 2.9, 1.4), (0.45, 3.7, 1.1)]):
        bm = kit.cylinder_bm(r, h, 10, center=(0, 0, z0 + h / 2), radius2=0.02)
        kit.lumpy(bm, [v for v in bm.verts if v.co.z < z0 + 0.01], 20 + k, 0.1, (0, 0, z0))
        tiers.append(kit.mesh_object("Tier", bm, mats))
    kit.join("Trunk", [trunk], ["TrunkMat"], smooth_angle=50).parent = root
    ob = kit.join("Crown", tiers, ["PineMat"], smooth_angle=30)
    kit.shade_by_height(ob, 1.0, 4.8, 0.65)
    ob.parent = root
    return root


def tree_poplar():
    mats = _mats(("TreeMat", (0.2, 0.5, 0.2), 0, 0.9), ("TrunkMat", (0.4, 0.28, 0.15), 0, 0.9))
    root = kit.empty("tree_poplar")
    trunk = kit.mesh_object("Trunk", kit.cylinder_bm(0.12, 1.8, 8, center=(0, 0, 0.9), radius2=0.08, mat=1), mats)
    crown = _crown("Crown", 1.0, (0, 0, 3.4), (0.8, 0.8, 2.1), 31, mats, 3)
    kit.join("Trunk", [trunk], ["TrunkMat"], smooth_angle=50).parent = root
    ob = kit.join("Crown", [crown], ["TreeMat"], smooth_angle=80)
    kit.shade_by_height(ob, 1.5, 5.0)
    ob.parent = root
    return root


def bush():
    mats = _mats(("BushMat", (0.22, 0.48, 0.18), 0, 0.9))
    root = kit.empty("bush")
    lumps = [_crown("Lump", 0.45, (0, 0, 0.4), (1.2, 1.0, 0.85), 41, mats, 3),
             _crown("Lump2", 0.35, (0.4, 0.1, 0.3), (1, 1, 0.85), 42, mats),
             _crown("Lump3", 0.33, (-0.38, -0.05, 0.28), (1, 1, 0.85), 43, mats)]
    ob = kit.join("Bush", lumps, ["BushMat"], smooth_angle=80)
    kit.shade_by_height(ob, 0.0, 0.8)
    ob.parent = root
    return root


# The footbridge's stair flights: solid concrete from the ground, one at each end of the deck.
STAIR_WIDTH = 1.6
STAIR_STEPS = 10     # risers from the ground to the deck's top
STAIR_TREAD = 0.3    # so a flight runs (STAIR_STEPS - 1) * STAIR_TREAD = 2.7 m beyond the deck


def stair_flight(end, mats):
    """A flight from the deck's end at y = end * 5 down to the ground, outwards along y."""
    top = 2.35
    poly = [(5.0, 0.0)]
    for k in range(1, STAIR_STEPS):
        h = top * (STAIR_STEPS - k) / STAIR_STEPS
        poly += [(5.0 + (k - 1) * STAIR_TREAD, h), (5.0 + k * STAIR_TREAD, h)]
    poly.append((5.0 + (STAIR_STEPS - 1) * STAIR_TREAD, 0.0))
    poly = [(end * y, z) for y, z in poly]
    if end < 0:
        poly.reverse()
    return kit.mesh_object("Stairs", kit.prism_bm(poly, 'X', -STAIR_WIDTH / 2, STAIR_WIDTH / 2), mats)


def footbridge():
    """Deck 3 m wide (x), 10 m long (y), top 2.35 m up, on two piers at y = +-4.6, with railings
    and a stair flight down from each end (STAIR_WIDTH wide, 2.7 m long)."""
    mats = _mats(("BridgeMat", (0.55, 0.52, 0.48), 0, 0.8), ("RailMat", (0.2, 0.35, 0.55), 0.5, 0.4))
    root = kit.empty("footbridge")
    parts = [kit.rounded_box("Deck", (3.0, 10.0, 0.3), (0, 0, 2.2), 0.04, mats, 2)]
    for y in (-4.6, 4.6):
        parts.append(kit.rounded_box("Pier", (2.6, 0.6, 2.05), (0, y, 1.025), 0.04, mats, 2))
    parts += [stair_flight(end, mats) for end in (-1, 1)]
    deck = kit.join("Deck", parts, ["BridgeMat"], smooth_angle=35)
    deck.parent = root
    rails = []
    for side in (-1, 1):
        x = side * 1.42
        rails.append(kit.rounded_box("Handrail", (0.06, 10.0, 0.06), (x, 0, 3.35), 0.02, mats, 1, mat=1))
        rails.append(kit.rounded_box("Midrail", (0.04, 10.0, 0.04), (x, 0, 2.85), 0.012, mats, 1, mat=1))
        for k in range(9):  # the stairs' triangles come out of the balusters' budget
            rails.append(kit.rounded_box("Baluster", (0.05, 0.05, 1.0), (x, -5 + 0.06 + k * 1.235, 2.85), 0.012,
                                         mats, 1, mat=1))
    kit.join("Rails", rails, ["RailMat"], smooth_angle=35).parent = root
    return root


def bay_line():
    """A painted line decal: a flat strip 0.12 m wide and 1 m long (y), 2 mm above the ground,
    UVs 0..1 along it; the game stretches it to the bay's length."""
    mats = _mats(("LineMat", (0.95, 0.95, 0.95), 0, 0.6))
    root = kit.empty("bay_line")
    bm = bmesh.new()
    vs = [bm.verts.new(p) for p in [(-0.06, -0.5, 0.002), (0.06, -0.5, 0.002), (0.06, 0.5, 0.002), (-0.06, 0.5, 0.002)]]
    bm.faces.new(vs)
    ob = kit.mesh_object("Line", bm, mats)
    uv = ob.data.uv_layers.new(name="UVMap")
    for li, loop in enumerate(ob.data.loops):
        co = ob.data.vertices[loop.vertex_index].co
        uv.data[li].uv = (co.x / 0.12 + 0.5, co.y + 0.5)
    kit.finish(ob, 35, keep_uv=True)
    ob.parent = root
    return root


MODELS = [("cone", cone), ("barrier", barrier), ("bollard", bollard), ("pillar", pillar), ("kerb", kerb),
          ("wall", wall), ("fence", fence), ("lamp_post", lamp_post), ("tree_round", tree_round),
          ("tree_pine", tree_pine), ("tree_poplar", tree_poplar), ("bush", bush), ("footbridge", footbridge),
          ("bay_line", bay_line)]
