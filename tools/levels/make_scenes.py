#!/usr/bin/env python3
"""Builds assets/scenes/Gameplay.json from the level table (levels.py) and the scene's shared
pieces: the worlds, the six player cars, the HUD and its panels, the cutscenes and GameManager.

  make_scenes.py           writes the scene
  make_scenes.py --check   exits 1 when the committed scene differs from what the table gives
"""

import math
import os
import sys

sys.dont_write_bytecode = True  # keep the source folder free of caches
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, ".."), os.path.join(HERE, "..", "content")]
import levels as T  # noqa: E402
from modes import MODES, by_name  # noqa: E402
import scenelib as lib  # noqa: E402
import scenemodels as M  # noqa: E402
import controlsui  # noqa: E402
from scenelib import (box_collider, circle_collider, comp, image, mesh, obj, r3, rt, stretch, text, use,  # noqa: E402
                      vec)

OUT = os.path.join(lib.ROOT, "assets", "scenes", "Gameplay.json")

CARS = len(M.PLAYER_CARS)
STICKERS = 15
PLOT = 70.0  # distance between neighbouring level plots of a world

# Where each plot goes. Parking: a 5 x 5 grid around the origin. Reverse Parking: two rows north,
# Vertical Parking: two rows south. The indoor areas of Vertical Parking stand in a column east of
# every world, the never-shown Spiral Parking records in a column west.
def parking_plot(i):
    return ((i % 5 - 2) * PLOT, (i // 5 - 2) * PLOT)


def reverse_plot(i):
    return ((i % 5 - 2) * PLOT, 250.0 + (i // 5) * PLOT)


def vertical_plot(i):
    return ((i % 5 - 2) * PLOT, -250.0 - (i // 5) * PLOT)


def indoor_origin(i):
    return (330.0, -180.0 + 40.0 * i)


def spiral_origin(i):
    return (-330.0, -180.0 + 40.0 * i)


# ---- small helpers ---------------------------------------------------------------------------

def look_rotation(frm, to):
    """Euler angles (pitch, yaw, 0) of an object at `frm` looking at `to`."""
    dx, dy, dz = to[0] - frm[0], to[1] - frm[1], to[2] - frm[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return (pitch, yaw, 0)


def rot2(x, z, yaw):
    """(x, z) turned by yaw degrees (clockwise from above)."""
    r = math.radians(yaw)
    return (x * math.cos(r) + z * math.sin(r), -x * math.sin(r) + z * math.cos(r))


# ---- assets -------------------------------------------------------------------------------------

PARKED_PAINTS = [(0.75, 0.1, 0.1, 1), (0.15, 0.3, 0.75, 1), (0.85, 0.85, 0.82, 1), (0.2, 0.2, 0.22, 1)]
# Parked cars, the traffic car and the cutscene car: the traffic models in turn.
TRAFFIC_MODELS = ["traffic_sedan", "traffic_hatch", "traffic_van", "traffic_suv"]
GROUNDS = [("gen:asphalt", (1, 1, 1, 1)), ("gen:concrete", (1, 1, 1, 1)), ("gen:tiles", (1, 1, 1, 1)),
           ("gen:gravel", (1, 1, 1, 1)), ("gen:sand", (1, 1, 1, 1)), ("gen:grass", (1, 1, 1, 1))]


def assets():
    textures = [{"name": "Ground%d" % (k + 1), "source": s, "tint": list(t)} for k, (s, t) in enumerate(GROUNDS)]
    textures += [{"name": "RoadTex", "source": "gen:road"}, {"name": "ConcreteTex", "source": "gen:concrete"},
                 {"name": "HazardTex", "source": "gen:hazard"},
                 {"name": "TilesTex", "source": "gen:tiles"}]
    textures += [{"name": "Sticker%dTex" % k, "source": "gen:sticker%d" % k} for k in range(1, STICKERS + 1)]
    materials = [
        {"name": "GroundMat", "mainTexture": "Ground1", "mainTextureScale": [40, 40]},
        {"name": "RoadMat", "mainTexture": "RoadTex", "mainTextureScale": [1, 12]},
        {"name": "LineMat", "color": [0.95, 0.95, 0.95, 1], "shader": "unlit"},
        {"name": "BayMat", "color": [1, 0.82, 0.2, 0.25], "shader": "transparent"},
        # The bay's outline; BayGuide sets both colours as the car comes near.
        {"name": "BayGlowMat", "color": [1, 0.82, 0.2, 1], "emissive": [1, 0.82, 0.2, 1], "shader": "emissive"},
        {"name": "CeilingMat", "mainTexture": "ConcreteTex", "color": [0.62, 0.62, 0.6, 1]},
        {"name": "IndoorWallMat", "mainTexture": "ConcreteTex", "color": [0.72, 0.72, 0.7, 1]},
        {"name": "CeilingLampMat", "color": [1, 0.97, 0.88, 1], "emissive": [1, 0.97, 0.88, 1], "shader": "emissive"},
        {"name": "ConeMat", "color": [1, 0.45, 0.05, 1]},
        {"name": "ConeBandMat", "color": [0.95, 0.95, 0.95, 1]},
        {"name": "HazardMat", "mainTexture": "HazardTex", "mainTextureScale": [2, 1]},
        {"name": "WallMat", "mainTexture": "ConcreteTex", "color": [0.8, 0.8, 0.78, 1]},
        {"name": "PillarMat", "mainTexture": "ConcreteTex", "color": [0.95, 0.85, 0.4, 1]},
        {"name": "BuildingMat", "mainTexture": "ConcreteTex", "color": [0.55, 0.6, 0.7, 1]},
        {"name": "DoorMat", "color": [0.05, 0.05, 0.07, 1], "shader": "unlit"},
        {"name": "IndoorFloorMat", "mainTexture": "TilesTex", "color": [0.7, 0.7, 0.72, 1], "mainTextureScale": [8, 8]},
        {"name": "GlassMat", "color": [0.12, 0.16, 0.22, 1]},
        {"name": "TyreMat", "color": [0.08, 0.08, 0.08, 1]},
        {"name": "HeadlightMat", "color": [1, 1, 0.85, 1], "shader": "emissive"},
        {"name": "BrakeLightMat", "color": [1, 0.05, 0.05, 1], "shader": "emissive"},
        {"name": "ReverseLightMat", "color": [1, 1, 1, 1], "shader": "emissive"},
        {"name": "IndicatorMat", "color": [1, 0.6, 0.05, 1], "shader": "emissive"},
        {"name": "TreeMat", "color": [0.2, 0.5, 0.2, 1]},
        {"name": "TrunkMat", "color": [0.4, 0.28, 0.15, 1]},
        {"name": "LampMat", "color": [0.3, 0.3, 0.32, 1]},
        {"name": "ConeHitMat", "color": [0.55, 0.25, 0.08, 1]},
        {"name": "AICarMat", "color": [0.95, 0.8, 0.1, 1]},
    ]
    materials += [{"name": "Parked%dMat" % k, "color": list(c)} for k, c in enumerate(PARKED_PAINTS)]
    for c, look in enumerate(M.PLAYER_CARS):
        n = c + 1
        materials += [
            {"name": "Car%dPaint" % n, "color": list(look["paint"])},
        ]
    # The cars' paint materials (Car1White .. Car6Yellow) and rim materials (Car1Rim .. Car6Rim) are
    # not declared here: they come from assets/scenes/Shared.json, loaded once for the whole run, so
    # the garage's choices on them reach the level's cars.
    materials += [{"name": "Sticker%dMat" % k, "mainTexture": "Sticker%dTex" % k, "shader": "transparent"}
                  for k in range(1, STICKERS + 1)]
    # The guided levels' arrows (the stripe before the bay: one arrow a metre along its 4 m; the
    # pointer ahead of the car) and the footbridge.
    textures.append({"name": "GuideArrowTex", "source": "gen:arrow"})
    materials += [
        {"name": "GuideArrowMat", "mainTexture": "GuideArrowTex", "mainTextureScale": [3, 1], "color": [1, 0.8, 0.1, 1],
         "shader": "transparent"},
        {"name": "GuideStripeMat", "mainTexture": "GuideArrowTex", "mainTextureScale": [4, 1], "color": [1, 0.8, 0.1, 1],
         "shader": "transparent"},
        {"name": "BridgeMat", "color": [0.55, 0.52, 0.48, 1]},
        {"name": "RailMat", "color": [0.85, 0.3, 0.15, 1]},
    ]
    sprites = [{"name": n, "source": "gen:" + s} for n, s in
               [("Round", "round"), ("Circle", "circle"), ("Ring", "ring"), ("Arrow", "arrow"), ("Star", "star"),
                ("Heart", "heart"), ("Coin", "coin"), ("Diamond", "diamond"), ("Gradient", "gradient"),
                ("Triangle", "triangle")]]
    sprites += lib.icon_sprites()
    # UI rects do not rotate: the left arrow is the right one mirrored through its UVs.
    sprites.append({"name": "ArrowLeft", "source": "gen:arrow", "uv": [1, 0, -1, 1]})
    clips = [{"name": "HitClip", "source": "gen:hit", "length": 0.3},
             {"name": "EngineClip", "source": "gen:engine", "length": 2},
             {"name": "ChimeClip", "source": "gen:chime", "length": 0.8},
             {"name": "Music1", "source": "gen:music1", "length": 16},
             {"name": "Music2", "source": "gen:music2", "length": 16},
             {"name": "Music3", "source": "gen:music3", "length": 16},
             {"name": "ClickClip", "source": "gen:click", "length": 0.1},
             {"name": "SensorBeepClip", "source": "gen:beep", "length": 0.07},
             {"name": "SensorToneClip", "source": "gen:sensortone", "length": 0.25}]
    meshes = [{"name": p, "primitive": p} for p in ["Box", "Plane", "FadedPlane", "Cylinder", "Sphere", "Wheel", "Cone", "Quad"]]
    return {"textures": textures, "materials": materials, "sprites": sprites, "clips": clips, "meshes": meshes}


# ---- templates ------------------------------------------------------------------------------------

def car_model(model, paint_mat, rim_mat=None, id_prefix=None):
    """A modelled car's objects, nose along +z, ground at y = 0: Body (paint first), Cabin (the
    glass), the four wheels (each a tyre and a rim, turned about x by the game), then the lamps
    the model has. Answers (body, cabin, wheels, lamps)."""
    body = M.part("Body", model, "Body", [paint_mat])
    cabin = M.part("Cabin", model, "Glass")
    wheels = [M.wheel("Wheel" + s, model, s, [rim_mat] if rim_mat else None,
                      id_="%s_Wheel%s" % (id_prefix, s) if id_prefix else None) for s in ("FL", "FR", "RL", "RR")]
    lamps = [M.part(n, model, n, [mat]) for n, mat in (("HeadLights", "HeadlightMat"), ("TailLights", "BrakeLightMat"))
             if M.has_node(model, n)]
    return body, cabin, wheels, lamps


def traffic_car(k, paint_mat):
    model = TRAFFIC_MODELS[k % len(TRAFFIC_MODELS)]
    body, cabin, wheels, lamps = car_model(model, paint_mat)
    return [body, cabin] + wheels + lamps


def prop(model, materials=None):
    """The model's mesh nodes as children (the prop's own object keeps collider and tag)."""
    return M.parts(model, materials)


def templates():
    t = {
        "Cone": obj("Cone", tag="Obstacle", components=[circle_collider(0.3), comp("ChangeMatScript", {"ObjectMat": "ConeHitMat"})],
                    children=prop("cone")),
        "Barrier": obj("Barrier", tag="Obstacle", components=[box_collider((2.0, 1, 0.4))], children=prop("barrier")),
        # The pillar stands on its centre (y 1.5) with its collider's unit box scaled to 0.8 x 3 x 0.8.
        "Pillar": obj("Pillar", tag="Obstacle", components=[box_collider((0.8, 3, 0.8))], children=[
            M.part("Pillar", "pillar", "Pillar", position=(0, -1.5, 0))]),
        "Tree": obj("Tree", children=prop("tree_round")),
        "TreePine": obj("Tree", children=prop("tree_pine")),
        "TreePoplar": obj("Tree", children=prop("tree_poplar")),
        "Bush": obj("Bush", children=prop("bush")),
        "Lamp": obj("Lamp", children=prop("lamp_post")),
    }
    for p in range(len(PARKED_PAINTS)):
        t["ParkedCar%d" % p] = obj("ParkedCar", tag="Obstacle",
                                    components=[box_collider((1.9, 1, 4.4)), comp("BlobShadow", {"size": [2.1, 4.6]})],
                                    children=traffic_car(p, "Parked%dMat" % p))
    # The AI car: its four wheels come first (AITrigger turns them on with the drive).
    body, cabin, wheels, lamps = car_model("traffic_sedan", "AICarMat")
    for w in wheels:
        w["components"].append(comp("AutoRotator", {"angularSpeed": [360, 0, 0]}, enabled=False))
    t["AICar"] = obj("AICar", components=[
        comp("Rigidbody", {"mass": 1200, "isKinematic": True}), box_collider((1.9, 1, 4.4)),
        comp("PathFollower", {"speed": 7, "faceAlongPath": True}), comp("BlobShadow", {"size": [2.1, 4.6]})],
        children=wheels + [body, cabin] + lamps)
    t["CarSticker"] = lib.car_sticker()
    return t


# ---- level content ------------------------------------------------------------------------------------

def obstacle_objects(obstacles):
    out = []
    counts = {}
    for kind, x, z, yaw, extra in obstacles:
        counts[kind] = counts.get(kind, 0) + 1
        name = "%s%d" % (kind.capitalize(), counts[kind])
        if kind == "cone":
            out.append(use("Cone", name, (x, 0, z)))
        elif kind == "barrier":
            out.append(use("Barrier", name, (x, 0, z), yaw))
        elif kind == "car":
            out.append(use("ParkedCar%d" % (extra % len(PARKED_PAINTS)), name, (x, 0, z), yaw))
        elif kind == "pillar":
            out.append(use("Pillar", name, (x, 1.5, z)))
        elif kind == "wall":
            # The wall model is a 1 m segment that scales along its length (z).
            out.append(obj(name, position=(x, 0, z), rotation=(0, yaw, 0), scale=(1, 1, extra), tag="Obstacle",
                           components=[M.renderer("wall", "Wall"), box_collider((0.4, 1.2, 1))]))
        else:
            raise ValueError("unknown obstacle kind " + kind)
    return out


def guide_arrow():
    """A stripe of arrows on the ground in front of the bay's open end, pointing into it (the arrow
    picture points along the plane's local +x) and flowing that way. The stripe is 4 m long with
    one arrow a metre; its mesh fades out over the last metre at each end, so an arrow comes in
    and goes out whole instead of as a cut sliver. Arrow adds its speed to the texture offset,
    which moves the picture towards local -x: the speed is negative so the arrows move the way
    they point."""
    return obj("GuideArrow", position=(0, -0.47, -(T.BAY_LENGTH / 2 + 3)), rotation=(0, -90, 0),
               scale=(0.4, 1, 0.12), components=[mesh("FadedPlane", "GuideStripeMat"), comp("Arrow", {"arrowSpeed": -0.02})])


def bay_outline(spot_id, w, L):
    """The bay's glowing outline: four bars just inside the painted lines, one material."""
    inner_w, inner_l = w - 0.2, L - 0.2
    bars = [("Left", (-inner_w / 2, 0, 0), (0.1, 0.02, inner_l)), ("Right", (inner_w / 2, 0, 0), (0.1, 0.02, inner_l)),
            ("End", (0, 0, inner_l / 2), (inner_w, 0.02, 0.1)), ("Open", (0, 0, -inner_l / 2), (inner_w, 0.02, 0.1))]
    return obj("BayGlow", position=(0, -0.485, 0), id_=spot_id + "_glow", children=[
        obj(name, position=pos, scale=size, components=[mesh("Box", "BayGlowMat")]) for name, pos, size in bars])


def guide_pointer(spot_id):
    """The arrow on the ground ahead of the car that points to the bay (BayGuide places it)."""
    return obj("GuidePointer", position=(0, -0.47, 0), id_=spot_id + "_pointer", active=False, children=[
        obj("Arrow", rotation=(0, -90, 0), scale=(0.3, 1, 0.16), components=[mesh("Plane", "GuideArrowMat")])])


def bay_line(name, x, z, length, across=False, width=0.12, y=-0.485):
    """A painted line (the bay-line decal, 0.12 m x 1 m along z, scaled to `length` and `width`),
    at height `y` above its parent; `across` turns it along x."""
    return obj(name, [M.renderer("bay_line", "Line")], position=(x, y, z), rotation=(0, 90, 0) if across else None,
               scale=(r3(width / 0.12), 1, length))


def parking_spot(spot_id, row, local_origin=(0, 0), guided=False):
    """The parking spot: a trigger over the whole bay, with the bay's sizes (ParkingBay) and its
    guidance (BayGuide). Children 0..2 are the painted lines, 3 the celebration effect (shown
    after parking), 4 the bay's tint (the guidance's fill), 5 its outline, 6 the pointer arrow,
    7 the guide arrow of a guided level."""
    x, z, yaw, w = row["bay"]
    L = T.BAY_LENGTH
    return obj("ParkingSpot", position=(x - local_origin[0], 0.5, z - local_origin[1]), rotation=(0, yaw, 0), tag="ParkingTrigger",
               id_=spot_id, components=[
                   box_collider((w, 1, L), trigger=True),
                   comp("ParkingBay", {"width": w, "length": L, "tolerance": row["tolerance"]}),
                   # A guided level's stripe leads the way: the pointer arrow ahead of the car would
                   # slide over it on the way in, so the guide is not given it there.
                   comp("BayGuide", dict({"outline": spot_id + "_glow", "fill": spot_id + "_fill", "label": "bayHint"},
                                         **({} if guided else {"pointer": spot_id + "_pointer"}))),
               ], children=[
                   bay_line("LeftLine", -w / 2, 0, L), bay_line("RightLine", w / 2, 0, L),
                   bay_line("EndLine", 0, L / 2, w + 0.12, across=True),
                   obj("Celebration", position=(0, 0.5, 0), active=False, components=[comp("ParticleSystem", {
                       "count": 80, "color": [1, 0.85, 0.2, 1], "speed": 6, "lifetime": 2, "size": 0.3,
                       "gravity": 5, "playOnAwake": True})]),
                   obj("BayTint", position=(0, -0.495, 0), scale=(w / 10 * 0.9, 1, L / 10 * 0.95), id_=spot_id + "_fill",
                       components=[mesh("Plane", "BayMat")]),
                   bay_outline(spot_id, w, L),
                   guide_pointer(spot_id),
               ] + ([guide_arrow()] if guided else []))


def slot_lines(obstacles):
    """Painted lines beside every parked car, so rows read as parking rows."""
    out = []
    k = 0
    for kind, x, z, yaw, extra in obstacles:
        if kind != "car":
            continue
        for side in (-1.3, 1.3):
            dx, dz = rot2(side, 0, yaw)
            k += 1
            line = bay_line("Line%d" % k, x + dx, z + dz, T.BAY_LENGTH, width=0.1, y=0.012)
            line["rotation"] = vec(0, yaw, 0)
            out.append(line)
    return out


def ai_traffic(level_id, plot, bay):
    x0 = -PLOT / 2 + 2.0  # the road along the plot's west side, in plot coordinates
    points = [vec(plot[0] + x0, 0, plot[1] + z) for z in (-PLOT / 2 + 4, 0, PLOT / 2 - 4)]
    car = use("AICar", "AICar", (x0, 0, -PLOT / 2 + 4))
    car["overrides"] = {"PathFollower": {"points": points}}
    return [
        car,
        obj("AITrigger", position=(bay[0], 0.5, bay[1]), components=[
            box_collider((14, 1, 14), trigger=True), comp("AITrigger", {"aiCar": level_id + "_ai"})]),
    ]


def level_object(name, level_id, plot, row, spot_id):
    sx, sz, syaw = row["start"]
    start_id = level_id + "_start"
    kids = [
        obj("CarStart", position=(sx, 0, sz), rotation=(0, syaw, 0), id_=start_id),
        parking_spot(spot_id, row, guided=row["guide_arrow"]),
        obj("Obstacles", children=obstacle_objects(row["obstacles"])),
        obj("Markings", children=slot_lines(row["obstacles"])),
    ]
    components = [comp("LevelHandler", {"carStartPos": start_id, "CarSecondPos": start_id, "ParkingPoint": spot_id,
                                        "playerCar": None})]
    if row["ai_car"]:
        traffic = ai_traffic(level_id, plot, row["bay"])
        traffic[0]["id"] = level_id + "_ai"
        kids.append(obj("Traffic", children=traffic))
    if row["footbridge"]:
        parts, deck, rails = footbridge(level_id)
        kids += parts
        components.append(comp("ParkingLevel6", {"bridge": deck, "bridgeCollider": rails}))
    return obj(name, position=(plot[0], 0, plot[1]), active=False, id_=level_id, children=kids, components=components)


def footbridge(level_id):
    """A footbridge on the east side of the plot: its deck (with the piers) and its rails, each
    with its colliders; ParkingLevel6 turns them on. Answers (objects, deck id, rails id)."""
    deck, rails = level_id + "_bridge", level_id + "_bridgeRails"
    # The footbridge model stands on the ground (deck and piers one mesh, the rails another); the
    # deck object keeps its height so the deck's collider and the rails stay where they were.
    rail = lambda name, x: obj(name, [box_collider((0.1, 0.5, 10))], position=(x, 0, 0))
    return [
        obj("Bridge", [box_collider((3, 1, 10))], [
            M.part("Deck", "footbridge", "Deck", position=(0, -2.2, 0)),
        ], id_=deck, position=(24, 2.2, -24)),
        obj("BridgeCollider", children=[rail("RailEast", 1.45), rail("RailWest", -1.45),
                                        M.part("Rails", "footbridge", "Rails", position=(0, -2.6, 0))], id_=rails,
            position=(24, 2.6, -24)),
        # The stair flights at the deck's ends stand on the ground: solid from the start, like a
        # wall (1.6 m wide, 2.7 m long beyond each end of the 10 m deck).
        obj("BridgeStairs", position=(24, 0, -24), children=[
            obj(name, [box_collider((1.6, 2.35, 2.7))], position=(0, 1.175, end * (5 + 1.35)))
            for name, end in (("StairsNorth", 1), ("StairsSouth", -1))]),
    ], deck, rails


def door_point(row):
    bx, bz = row["building"]
    return (bx, bz - T.BUILDING_DEPTH / 2)


def world_id(mode):
    return "world%d" % mode["mode"]


def mode_level_id(mode, i):
    return "%s%d" % (mode["levelPrefix"], i + 1)


def vertical_level_object(i, row):
    n = i + 1
    vertical = by_name("VerticalParking")
    level_id = mode_level_id(vertical, i)
    plot = vertical_plot(i)
    indoor = indoor_origin(i)
    sx, sz, syaw = row["start"]
    qx, qz, qyaw = row["second"]
    bx, bz = row["building"]
    dx, dz = door_point(row)
    outdoor = obj("Outdoor", children=[
        # The multi-storey model faces its entrance along its +z: turned to face the level (-z).
        obj("Building", position=(bx, 0, bz), rotation=(0, 180, 0), tag="Obstacle",
            components=[box_collider((T.BUILDING_WIDTH, 12, T.BUILDING_DEPTH))], children=prop("multistorey")),
        # The cutscene starts when the car reaches the door.
        obj("CutsceneTrigger", position=(dx, 1, dz - 1.4), tag="PlayCutscene",
            components=[box_collider((T.DOOR_WIDTH - 1, 2, 1.2), trigger=True)]),
        # Bollards either side of the entrance, clear of the door's opening; they stop a car
        # but, like the building's front, cost no life.
        obj("EntranceBollards", children=[
            obj("Bollard%d" % (k + 1), [circle_collider(0.11)], position=(dx + side * (T.DOOR_WIDTH / 2 + 0.6), 0, dz - 0.6),
                children=prop("bollard")) for k, side in enumerate((-1, 1))]),
        obj("Obstacles", children=obstacle_objects(row["obstacles"])),
        obj("Markings", children=slot_lines(row["obstacles"])),
    ])
    kids = [
        outdoor,
        obj("CarStart", position=(sx, 0, sz), rotation=(0, syaw, 0), id_=level_id + "_start"),
        obj("CarSecondPos", position=(indoor[0] + qx - plot[0], 0, indoor[1] + qz - plot[1]), rotation=(0, qyaw, 0),
            id_=level_id + "_second"),
    ]
    level = obj(vertical["name"] + "Level%d" % n, position=(plot[0], 0, plot[1]), active=False, id_=level_id, children=kids,
                components=[comp("LevelHandler", {"carStartPos": level_id + "_start",
                                                  "CarSecondPos": level_id + "_second",
                                                  "ParkingPoint": level_id + "_spot", "playerCar": None})])
    W, D = T.INDOOR_WIDTH, T.INDOOR_DEPTH
    interior = obj("VerticalParkingInterior%d" % n, position=(indoor[0], 0, indoor[1]), active=False, id_=level_id + "_in",
                   children=[
                       obj("Floor", position=(0, 0.005, 0), scale=(W / 10 + 0.02, 1, D / 10 + 0.02),
                           components=[M.renderer("indoor_floor", "Floor")]),
                       obj("Walls", children=obstacle_objects(T.box_walls(0, 0, W, D))),
                       indoor_shell(W, D),
                       parking_spot(level_id + "_spot", row),
                       obj("Obstacles", children=obstacle_objects(row["indoor"])),
                       obj("Markings", children=slot_lines(row["indoor"])),
                   ])
    return level, interior


def indoor_shell(W, D):
    """What closes the indoor area: full-height walls over the low concrete ones, pillars along
    them, the ceiling and its lamps (drawn only; the low walls collide). The models are 3 m tall
    pieces stretched to the floor's height; the wall segment scales along its length (z)."""
    # The ceiling model's beams hang 0.425 m below its slab: their undersides are at the floor's
    # height, which the gameplay camera stays under; walls and pillars reach the slab.
    H = T.INDOOR_HEIGHT + 0.425
    up = H / 3.0
    t = 0.4  # the wall model's thickness: its inner face stays 0.1 m outside the low walls
    walls = [obj(name, [M.renderer("indoor_wall", "Wall", ["IndoorWallMat"])], position=pos, rotation=rot,
                 scale=(1, up, length))
             for name, pos, rot, length in (("WallN", (0, 0, D / 2 + 0.1 + t / 2), (0, 90, 0), W + 1),
                                            ("WallS", (0, 0, -D / 2 - 0.1 - t / 2), (0, 90, 0), W + 1),
                                            ("WallW", (-W / 2 - 0.1 - t / 2, 0, 0), None, D + 1),
                                            ("WallE", (W / 2 + 0.1 + t / 2, 0, 0), None, D + 1))]
    pillars = []
    for k, x in enumerate([-W / 2 + 0.3, W / 2 - 0.3]):
        for j in range(5):
            z = -D / 2 + D * (j + 0.5) / 5
            # 0.6 across (x), 0.8 along the wall, as the pillars always stood.
            pillars.append(obj("Pillar%d" % (k * 5 + j + 1), [M.renderer("indoor_pillar", "Pillar")],
                               position=(x, 0, z), scale=(0.75, up, 1)))
    # The ceiling: 10 m slabs (underside 3 m up) lifted onto the walls, stretched to cover the
    # walls' outer faces.
    nx, nz = 4, 4
    sx, sz = (W + 1) / nx / 10, (D + 1) / nz / 10
    slabs = [obj("Ceiling%d" % (j * nx + k + 1), [M.renderer("indoor_ceiling", "Ceiling")],
                 position=(-(W + 1) / 2 + (W + 1) * (k + 0.5) / nx, H - 3.0, -(D + 1) / 2 + (D + 1) * (j + 0.5) / nz),
                 scale=(sx, 1, sz)) for j in range(nz) for k in range(nx)]
    lamps = []
    for j in range(3):
        for k in range(4):
            # The light's origin is its top: it hangs from the slab's underside, its tube across x.
            lamps.append(obj("Lamp%d" % (j * 4 + k + 1),
                             position=(-W / 2 + W * (k + 0.5) / 4, H, -D / 2 + D * (j + 0.5) / 3), rotation=(0, 90, 0),
                             children=M.parts("ceiling_light", {"Tube": ["CeilingLampMat"]})))
    return obj("Shell", children=walls + [
        obj("Ceiling", children=slabs),
        obj("Pillars", children=pillars),
        obj("CeilingLamps", children=lamps),
    ])


def cutscene_object(i, row):
    """The building cutscene of Vertical Parking level i: a car model drives in at the door."""
    n = i + 1
    plot = vertical_plot(i)
    dx, dz = door_point(row)
    door = (plot[0] + dx, 0, plot[1] + dz)
    cam = (door[0] + 9, 4.5, door[2] - 13)
    return obj("Cutscene%d" % n, position=door, active=False, id_="cut%d" % n, components=[
        # 4.5 s: the car rolls up to the door and in while the camera swings round behind it;
        # when the timeline ends the player's car stands indoors (GameManager.CutSceneDelay).
        comp("PlayableDirector", {"duration": 4.5, "playOnAwake": True, "wrapMode": "Hold"}),
        comp("KeyframeTrack", {"clip": "Enter", "target": "CutsceneCar", "property": "Position",
                               "times": [0, 3, 4.5], "values": [[0, 0, -12], [0, 0, -2], [0, 0, 2.5]]}),
        comp("KeyframeTrack", {"clip": "Enter", "target": "CutsceneCamera", "property": "Position",
                               "times": [0, 4.5], "values": [vec(cam[0] - door[0], cam[1], cam[2] - door[2]),
                                                             vec(3, 3.2, -11)]}),
        comp("KeyframeTrack", {"clip": "Enter", "target": "CutsceneCamera", "property": "Rotation",
                               "times": [0, 4.5], "values": [vec(*look_rotation(cam, (door[0], 1.2, door[2] - 3))),
                                                             vec(*look_rotation((door[0] + 3, 3.2, door[2] - 11),
                                                                                (door[0], 1.2, door[2])))]}),
    ], children=[
        obj("CutsceneCamera", position=(cam[0] - door[0], cam[1], cam[2] - door[2]),
            rotation=look_rotation(cam, (door[0], 1.2, door[2] - 3)),
            components=[comp("Camera", {"depth": 3, "fieldOfView": 50})]),
        # The level's own building is hidden while this runs: the cutscene brings a copy of it, the
        # multi-storey model turned (as the level turns it) so its entrance is this object's origin.
        obj("CutsceneBuilding", position=(0, 0, T.BUILDING_DEPTH / 2), rotation=(0, 180, 0), children=prop("multistorey")),
        # Cutscene_Handler puts a copy of the player's car (paint, rims, sticker) here.
        obj("CutsceneCar", position=(0, 0, -12), id_="cut%d_car" % n, components=[
            comp("Cutscene_Handler", {"CarPosition": "cut%d_car" % n,
                                      "PlayerCars": ["car%d" % (c + 1) for c in range(CARS)]})]),
    ])


def spiral_level_object(i, row):
    n = i + 1
    spiral = by_name("SpiralParking")
    level_id = mode_level_id(spiral, i)
    ox, oz = spiral_origin(i)
    sx, sz, syaw = row["start"]
    qx, qz, qyaw = row["second"]
    x, z, yaw, w = row["bay"]
    L = T.BAY_LENGTH
    spot = obj("ParkingSpot", position=(x, 0.5, z), rotation=(0, yaw, 0), id_=level_id + "_spot", children=[
        bay_line("LeftLine", -w / 2, 0, L), bay_line("RightLine", w / 2, 0, L),
        bay_line("EndLine", 0, L / 2, w + 0.12, across=True),
        obj("Celebration", position=(0, 0.5, 0), active=False, components=[comp("ParticleSystem", {"count": 60})]),
    ])
    return obj(spiral["name"] + "Level%d" % n, position=(ox, 0, oz), active=False, id_=level_id, children=[
        obj("CarStart", position=(sx, 0, sz), rotation=(0, syaw, 0), id_=level_id + "_start"),
        obj("CarSecondPos", position=(qx, 0, qz), rotation=(0, qyaw, 0), id_=level_id + "_second"),
        spot,
    ], components=[comp("LevelHandler", {"carStartPos": level_id + "_start", "CarSecondPos": level_id + "_second",
                                         "ParkingPoint": level_id + "_spot", "playerCar": None})])


# ---- worlds ------------------------------------------------------------------------------------------

def ground(name, cx, cz, sx, sz):
    return obj(name, position=(cx, 0, cz), scale=(sx / 10, 1, sz / 10), id_=None,
               components=[mesh("Plane", "GroundMat")])


def roads(plots, prefix):
    """Road strips along the gaps between plots, with lamps and trees beside them."""
    xs = sorted({p[0] for p in plots})
    zs = sorted({p[1] for p in plots})
    out = []
    x0, x1 = xs[0] - PLOT / 2, xs[-1] + PLOT / 2
    z0, z1 = zs[0] - PLOT / 2, zs[-1] + PLOT / 2
    k = 0
    for z in [z0] + [(a + b) / 2 for a, b in zip(zs, zs[1:])] + [z1]:
        k += 1
        out.append(obj("%sRoadX%d" % (prefix, k), position=(r3((x0 + x1) / 2), 0.01, z), rotation=(0, 90, 0),
                       scale=(0.8, 1, (x1 - x0) / 10), components=[mesh("Plane", "RoadMat")]))
    for x in [x0] + [(a + b) / 2 for a, b in zip(xs, xs[1:])] + [x1]:
        k += 1
        out.append(obj("%sRoadZ%d" % (prefix, k), position=(x, 0.012, r3((z0 + z1) / 2)), rotation=None,
                       scale=(0.8, 1, (z1 - z0) / 10), components=[mesh("Plane", "RoadMat")]))
    # Kerbs on the outer side of the roads round the world's edge: one stretched segment each.
    half = 4.0 + 0.15  # half the road's width, then half the kerb's
    for name, pos, yaw, length in (("KerbNorth", ((x0 + x1) / 2, 0, z1 + half), 90, x1 - x0 + 8),
                                   ("KerbSouth", ((x0 + x1) / 2, 0, z0 - half), 90, x1 - x0 + 8),
                                   ("KerbWest", (x0 - half, 0, (z0 + z1) / 2), 0, z1 - z0 + 8.6),
                                   ("KerbEast", (x1 + half, 0, (z0 + z1) / 2), 0, z1 - z0 + 8.6)):
        out.append(obj(prefix + name, [M.renderer("kerb", "Kerb")], position=pos, rotation=(0, yaw, 0) if yaw else None,
                       scale=(1, 1, r3(length))))
    j = 0
    for (px, pz) in plots:
        for cx, cz in [(-PLOT / 2 + 5, -PLOT / 2 + 5), (PLOT / 2 - 5, PLOT / 2 - 5)]:
            j += 1
            out.append(use(("TreePine", "Tree", "TreePoplar")[j % 3], "Tree%d" % j, (px + cx, 0, pz + cz)))
            # A bush at the tree's foot, on the side away from the road beside it.
            out.append(use("Bush", "Bush%d" % j, (px + cx - math.copysign(2.0, cx), 0, pz + cz), 90 * (j % 2)))
        j += 1
        out.append(use("Lamp", "Lamp%d" % j, (px - PLOT / 2 + 5, 0, pz + PLOT / 2 - 5), 135))
    return out


def plots_extent(plots):
    xs = [p[0] for p in plots]
    zs = [p[1] for p in plots]
    return ((min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2,
            max(xs) - min(xs) + PLOT + 20, max(zs) - min(zs) + PLOT + 20)


def surrounding_buildings(cx, cz, sx, sz):
    """Buildings in a row beyond the north and south edges of a world's ground, fronts to the lots
    (the models face +z: the south row turns to face north)."""
    kinds = ["building_office", "building_flats", "building_shop"]
    out = []
    k = 0
    for side, z, yaw in (("North", cz + sz / 2 + 12, 180), ("South", cz - sz / 2 - 12, 0)):
        x = cx - sx / 2 + 12
        while x < cx + sx / 2 - 12:
            kind = kinds[k % len(kinds)]
            k += 1
            out.append(obj("%s%d" % (side, k), position=(x, 0, z), rotation=(0, yaw, 0), children=prop(kind)))
            x += M.footprint(kind)[0] + 6
    return out


def outdoor_world(mode, plot):
    """A mode's world of open-air levels, one plot each, on a shared ground with roads."""
    rows = T.BY_MODE[mode["name"]]
    plots = [plot(i) for i in range(len(rows))]
    cx, cz, sx, sz = plots_extent(plots)
    levels = [level_object("%sLevel%d" % (mode["name"], i + 1), mode_level_id(mode, i), plots[i], row,
                           mode_level_id(mode, i) + "_spot") for i, row in enumerate(rows)]
    return obj(mode["world"], active=False, id_=world_id(mode), children=[
        ground("Ground", cx, cz, sx, sz), obj("Roads", children=roads(plots, "")),
        obj("Buildings", children=surrounding_buildings(cx, cz, sx, sz)), obj("Levels", children=levels)])


def parking_world():
    return outdoor_world(by_name("Parking"), parking_plot)


def reverse_world():
    return outdoor_world(by_name("ReverseParking"), reverse_plot)


def vertical_world():
    plots = [vertical_plot(i) for i in range(len(T.VERTICAL))]
    cx, cz, sx, sz = plots_extent(plots)
    pairs = [vertical_level_object(i, row) for i, row in enumerate(T.VERTICAL)]
    ix, iz = indoor_origin(0)
    _, last = indoor_origin(len(T.VERTICAL) - 1)
    # A skyline behind the plots; the cutscene hides it along with the outdoor part.
    towers = ["building_office", "building_flats", "building_shop"]
    skyline = [obj("Tower%d" % (k + 1), position=(cx - sx / 2 + 20 + k * 45, 0, cz - sz / 2 - 12), rotation=(0, 180, 0),
                   children=prop(towers[k % len(towers)])) for k in range(int(sx // 45))]
    vertical = by_name("VerticalParking")
    return obj(vertical["world"], active=False, id_=world_id(vertical), children=[
        obj("PlaneEnv", id_="planeEnv", children=[ground("Ground", cx, cz, sx, sz),
                                                   obj("Roads", children=roads(plots, ""))]),
        obj("VerticalBuilding", id_="verticalBuilding", children=skyline),
        obj("BuildingLevelsEnvironment", active=False, id_="buildingEnv", children=[
            obj("IndoorGround", position=(ix, -0.01, (iz + last) / 2), scale=(6, 1, (last - iz + 60) / 10),
                components=[mesh("Plane", "WallMat")]),
            obj("Interiors", children=[p[1] for p in pairs])]),
        obj("Levels", children=[p[0] for p in pairs]),
    ])


# ---- player cars --------------------------------------------------------------------------------------

def player_car(c):
    n = c + 1
    look = M.PLAYER_CARS[c]
    model = look["model"]
    L, W = M.vehicle(model)["length"], M.vehicle(model)["width"]
    cid = "car%d" % n
    body, cabin, wheels, _ = car_model(model, "Car%dPaint" % n, "Car%dRim" % n, id_prefix=cid)
    body["id"] = cid + "_body"
    # The tail lamps always glow; the switched lamps are the light group's children 0..2 (head,
    # brake, reversing) and the indicators.
    body["children"] = [M.part("TailLights", model, "TailLights", ["BrakeLightMat"])]
    headlights = obj("Headlights", id_=cid + "_lights", children=[
        M.part("FrontLights", model, "HeadLights", ["HeadlightMat"]),
        M.part("BrakeLights", model, "BrakeLights", ["BrakeLightMat"], active=False),
        M.part("ReverseLights", model, "ReverseLights", ["ReverseLightMat"], active=False),
    ])
    # The stickers lie flat at the model's sticker anchor (its +y is the bonnet's normal), a few
    # millimetres above the paint, no larger than the flat patch around it.
    anchor_at, anchor_rot = M.pose(model, "StickerAnchor")
    patch = min(M.node(model, "StickerAnchor")["extras"]["stickerSize"])
    size = r3(patch * 0.85)
    stickers = obj("Stickers", id_=cid + "_stickers", position=anchor_at, rotation=anchor_rot, children=[
        use("CarSticker", position=(0, 0.008, 0), repeat=STICKERS, start=1, scale=vec(size, size, 1))])
    kids = [
        body,
        # Pitched down like a reversing camera: the ground from just behind the bumper (the sensors'
        # arcs, the guide lines' marks) up to the horizon.
        obj("RearViewCamera", id_=cid + "_rearCam", position=(0, 1.35, -L / 2 + 0.2), rotation=(28, 180, 0), active=False,
            components=[comp("Camera", {"depth": 2, "rect": [0.36, 0.74, 0.28, 0.22], "fieldOfView": 70})]),
        cabin,
        headlights,
    ] + wheels + [
        M.part("IndicatorLeft", model, "IndicatorLeft", ["IndicatorMat"], active=False, id_=cid + "_indL"),
        M.part("IndicatorRight", model, "IndicatorRight", ["IndicatorMat"], active=False, id_=cid + "_indR"),
        stickers,
        # The body's collider, on a child of its own so trigger volumes can tell the player's car.
        obj("PlayerCollider", tag="PlayerCollider", components=[box_collider((W, 1.4, L))]),
    ]
    return obj("Car%d%s" % (n, look["name"]), active=False, tag="Player", id_=cid, children=kids, components=[
        comp("Rigidbody", {"mass": 1200, "drag": 0.1, "angularDrag": 0.05}),
        comp("VehicleController", {
            "playerControlled": True, "wheelbase": r3(L - 1.6), "trackWidth": r3(W - 0.24), "wheelRadius": 0.32,
            "wheelFrontLeft": cid + "_WheelFL", "wheelFrontRight": cid + "_WheelFR",
            "wheelRearLeft": cid + "_WheelRL", "wheelRearRight": cid + "_WheelRR",
            "leftIndicatorLights": cid + "_indL", "rightIndicatorLights": cid + "_indR"}),
        comp("LevelDecider", {"Headlights": cid + "_lights"}),
        comp("BlobShadow", {"size": [r3(W + 0.3), r3(L + 0.3)]}),
        comp("AudioSource", {"clip": "EngineClip", "loop": True, "playOnAwake": True, "volume": 0.4}),
    ])


# ---- HUD ---------------------------------------------------------------------------------------------

def label(name, s, anchor, pos, size, font=28, color=(1, 1, 1, 1), align="MiddleCenter", bold=False, id_=None,
          active=True):
    return obj(name, id_=id_, active=active, components=[rt(anchor, pos, size), text(s, font, color, align, bold)])


def button(name, caption, anchor, pos, size, calls, color=(0.15, 0.55, 0.95, 1), id_=None, active=True, font=30):
    return obj(name, id_=id_, active=active, components=[
        rt(anchor, pos, size), image(color, "Round"), comp("Button", {"onClick": calls})],
        children=[label("Label", caption, (0.5, 0.5), (0, 0), (size[0] - 16, size[1]), font, bold=True)])


HUD_BUTTON = (0.1, 0.1, 0.15, 0.8)
AID_PITCH = 122  # between the captioned aid buttons' centres: their captions' pills 10 apart
AID_RIGHT = -20 - (AID_PITCH - 10) // 2  # the first aid button's centre from the right edge


def gear_mark(name, letter, anchor, y, color):
    """A gear's letter left of the lever's track, on a dark disc."""
    return obj(name, components=[rt(anchor, (-24, y), (38, 38)), image((0, 0, 0, 0.85), "Circle", False),
                                 text(letter, 26, color, "MiddleCenter", True)])


def icon_button(name, icon, anchor, pos, calls, size=(72, 72), color=HUD_BUTTON, caption=None, id_=None):
    """A round button carrying a drawn icon; `caption` adds a short label under it."""
    kids = [obj("Icon", components=[rt((0.5, 0.5), (0, 0), (size[0] * 0.62, size[1] * 0.62)),
                                    image(WHITE_ICON, lib.icon_sprite(icon), raycast=False)])]
    if caption:
        # 26 units: still 13 px on a phone's landscape screen under the banner; on a dark pill
        # like the button's, so it reads over the sky and light walls.
        kids.append(obj("Caption", components=[rt((0.5, 0), (0, -24), (AID_PITCH - 10, 34)), image(color, "Round", False),
                                               text(caption, 26, (1, 1, 1, 1), "MiddleCenter", True)]))
    return obj(name, id_=id_, components=[rt(anchor, pos, size), image(color, "Round"), comp("Button", {"onClick": calls})],
               children=kids)


WHITE_ICON = (1, 1, 1, 0.95)


def gm_call(method):
    return [{"target": "gm", "method": "GameManager." + method}]


# The corner buttons, in order, and what the building cutscene hides while it runs.
CORNER_IDS = ["pauseButton", "settingsButton", "musicButton", "topViewButton", "homeButton"]
HIDDEN_DURING_CUTSCENE = ["mobileUI", "swipe", "tutorialPanel", "driveHint", "levelBadge", "livesBadge"] + CORNER_IDS


def hud_call(method):
    return [{"target": "hud", "method": "MyUIManager." + method}]


def hold(down, up):
    """Press-and-hold bindings for a control (the brake pedal, the indicators)."""
    return comp("HoldButton", {"onDown": down, "onUp": up})


TIPS = [
    "Hold GAS to drive, BRAKE to slow down and steer with the arrows.",
    "Park inside the glowing bay to finish the level.",
    "Every hit costs a life: three hits and the level is lost.",
]


def tutorial_panel():
    """The typewriter tutorial under the level badges: one tip at a time, NEXT types the next and
    closes the panel after the last; the first drive input or an end screen sends it away."""
    return obj("TutorialPanel", id_="tutorialPanel", components=[
        # Type a phone's landscape screen still reads (26 units: 14 px at 844x390), up to four lines
        # of a tip beside NEXT; as wide as the room left of the rear view.
        rt((0, 1), (20, -104), (460, 150), (0, 1)),
        image((0, 0, 0, 0.55), "Round", False),
        comp("TypingScript", {"delayInTextTyping": 0.035, "chatText": "tutorialText", "Description_Phrases": TIPS}),
        comp("TutorialTips", {"coveringPanels": ["completePanel", "failedPanel", "pausePanel", "ratePanel"]}),
        comp("SceneStartCalls", {"onStart": [{"target": "tutorialPanel", "method": "TypingScript.NextPrahse_Description"}]}),
    ], children=[
        obj("TutorialText", id_="tutorialText", components=[rt((0, 0), (-57, 0), (-142, -16), anchor_max=(1, 1)),
                                                            text("", 26, align="MiddleLeft", bold=True)]),
        obj("NextTip", components=[
            rt((1, 0.5), (-12, 0), (100, 60), (1, 0.5)),
            image((0.15, 0.7, 0.3, 1), "Round"),
            comp("Button", {"onClick": [{"target": "tutorialPanel", "method": "TutorialTips.Next"}]}),
        ], children=[obj("Label", components=[stretch(), text("NEXT", 26, bold=True)])]),
    ])


DRIVE_HINT_Y = 50  # the drive hint's line above the centre; the first level's swipe arrows flank it
DRIVE_HINT_SIZE = (540, 60)  # the text with a margin either side: its backing's size


def drive_hint():
    """A hint that hides itself a few seconds after each level starts."""
    # On a dark rounded backing, drawn under the text in the same rect: the gold reads on light
    # cobbles and concrete as well as on asphalt.
    return obj("DriveHint", id_="driveHint", components=[
        rt((0.5, 0.5), (0, DRIVE_HINT_Y), DRIVE_HINT_SIZE),
        image((0.04, 0.05, 0.09, 0.72), "Round", False),
        text("Drive into the marked bay", 34, (1, 0.85, 0.2, 1), bold=True),
        comp("HideAfterTime", {"delay": 5}),
    ])


def pause_panel():
    return obj("PausePanel", id_="pausePanel", active=False, components=[
        stretch(), image((0, 0, 0, 0.6)), comp("PauseEndScreen", {
            "pauseTitleText": "pauseTitle", "pauseBtnsPannel": "pauseButtons", "iconAd": "pauseAdIcon"})], children=[
        obj("Window", components=[rt((0.5, 0.5), (0, 0), (560, 340)), image((0.12, 0.14, 0.22, 0.96), "Round")], children=[
            label("PauseTitleText", "PAUSED", (0.5, 0.5), (0, 120), (500, 70), 50, (1, 0.85, 0.2, 1), bold=True,
                  id_="pauseTitle", active=False),
            obj("ButtonsPanel", id_="pauseButtons", active=False, components=[rt((0.5, 0.5), (0, -30), (520, 200))],
                children=[
                    button("ResumeButton", "RESUME", (0.5, 0.5), (0, 50), (260, 70), hud_call("PauseBack"),
                           (0.15, 0.7, 0.3, 1)),
                    button("RestartButton", "RESTART", (0.5, 0.5), (-135, -45), (240, 70), gm_call("RetryLevelBtn"),
                           (0.95, 0.55, 0.1, 1)),
                    button("HomeButton", "HOME", (0.5, 0.5), (135, -45), (240, 70), hud_call("HomeBtnPress"),
                           (0.4, 0.4, 0.45, 1)),
                ]),
            # Revealed with the buttons; it draws nothing (a bare triangle read as a dead play button).
            obj("AdIcon", id_="pauseAdIcon", active=False, components=[rt((0.5, 0.5), (230, -130), (60, 60))]),
        ])])


def settings_panel():
    def row(name, y, caption, on_id, off_id, on_text, off_text, calls):
        return obj(name, components=[rt((0.5, 0.5), (0, y), (520, 70))], children=[
            label("Caption", caption, (0.5, 0.5), (-150, 0), (200, 60), 32, align="MiddleLeft"),
            obj("Toggle", components=[rt((0.5, 0.5), (120, 0), (220, 64)), image((0.2, 0.25, 0.35, 1), "Round"),
                                      comp("Button", {"onClick": calls})], children=[
                label("On", on_text, (0.5, 0.5), (0, 0), (220, 60), 30, (0.4, 1, 0.5, 1), bold=True, id_=on_id),
                label("Off", off_text, (0.5, 0.5), (0, 0), (220, 60), 30, (1, 0.45, 0.4, 1), bold=True, id_=off_id,
                      active=False)])])

    quality = obj("Quality", components=[rt((0.5, 0.5), (0, -10), (520, 70))], children=[
        label("Caption", "QUALITY", (0.5, 0.5), (-150, 0), (200, 60), 32, align="MiddleLeft"),
        obj("Toggle", components=[rt((0.5, 0.5), (120, 0), (220, 64)), image((0.2, 0.25, 0.35, 1), "Round"),
                                  comp("Button", {"onClick": hud_call("GameQualityBtnPress")})], children=[
            label("High", "HIGH", (0.5, 0.5), (0, 0), (220, 60), 30, bold=True, id_="qualityHigh"),
            label("Medium", "MEDIUM", (0.5, 0.5), (0, 0), (220, 60), 30, bold=True, id_="qualityMed", active=False),
            label("Low", "LOW", (0.5, 0.5), (0, 0), (220, 60), 30, bold=True, id_="qualityLow", active=False)])])

    def choice(name, x, caption, calls, hilight_id):
        return obj(name, components=[rt((0.5, 0.5), (x, 0), (200, 64)), image((0.2, 0.25, 0.35, 1), "Round"),
                                     comp("Button", {"onClick": calls})], children=[
            obj("Hilight", id_=hilight_id, active=False,
                components=[stretch(), image((1, 0.85, 0.2, 0.9), "Ring", False)]),
            label("Label", caption, (0.5, 0.5), (0, 0), (200, 60), 28, bold=True)])

    controls = obj("Controls", components=[rt((0.5, 0.5), (0, -95), (520, 70))], children=[
        choice("Arrows", -110, "ARROWS", hud_call("ArrowsPress"), "arrowsHilight"),
        choice("Wheel", 110, "WHEEL", hud_call("SteerPress"), "steerHilight")])
    return obj("SettingPanel", id_="settingPanel", active=False,
               components=[stretch(), image((0, 0, 0, 0.6))], children=[
        obj("Window", components=[rt((0.5, 0.5), (0, -10), (600, 580)), image((0.12, 0.14, 0.22, 0.96), "Round")], children=[
            label("Title", "SETTINGS", (0.5, 0.5), (0, 215), (500, 60), 44, (1, 0.85, 0.2, 1), bold=True),
            row("Music", 130, "MUSIC", "musicOn", "musicOff", "ON", "OFF", hud_call("MusicBtnPress")),
            row("Sound", 60, "SOUND", "soundOn", "soundOff", "ON", "OFF", hud_call("SoundBtnPress")),
            quality,
            controls,
            # Saves the choice (so the editor shows the chosen layout), then opens the editor.
            button("TouchLayoutButton", "MOVE & SIZE CONTROLS", (0.5, 0.5), (0, -165), (420, 56),
                   hud_call("SaveSettingBtn") + [{"target": "touchLayout", "method": "TouchLayoutEditor.Open"}],
                   (0.16, 0.5, 0.95, 1), font=24),
            button("SaveButton", "SAVE", (0.5, 0.5), (-110, -240), (200, 64), hud_call("SaveSettingBtn"),
                   (0.15, 0.7, 0.3, 1)),
            button("BackButton", "BACK", (0.5, 0.5), (110, -240), (200, 64), hud_call("SettingBack"),
                   (0.4, 0.4, 0.45, 1)),
        ])])


def hud_manager():
    return obj("HUDManager", id_="hud", components=[comp("MyUIManager", {
        "settingPannel": "settingPanel", "musicOn": "musicOn", "musicOff": "musicOff", "soundOn": "soundOn",
        "soundOff": "soundOff", "highQuality": "qualityHigh", "medQuality": "qualityMed", "lowQuality": "qualityLow",
        "steerHilighter": "steerHilight", "arrowsHilighter": "arrowsHilight", "pausePannel": "pausePanel",
        "gameplayMusic": "gameplayMusic", "parkingCircleSound": "parkedSound",
        "renders": ["renders1", "renders2", "renders3"], "bgmMusic": ["Music1", "Music2", "Music3"],
        "bgmMusicIndex": 0})], children=[
        # Driving aids on the HUD: the indicator buttons' behaviour and its tick.
        obj("Indicators", id_="indicators", components=[comp("LightIndicator", {"indicatorSound": "indicatorSound"})]),
        obj("IndicatorSound", id_="indicatorSound", active=False, components=[
            comp("AudioSource", {"clip": "ClickClip", "loop": True, "playOnAwake": True, "volume": 0.6})]),
    ])


def stars(name, color, active=True, y=110):
    return obj(name, active=active, components=[rt((0.5, 0.5), (0, y), (360, 100))], children=[
        obj("Star%d" % (k + 1), components=[rt((0.5, 0.5), ((k - 1) * 110, 10 if k == 1 else 0), (90, 90)),
                                              image(color, "Star", raycast=False)]) for k in range(3)])


def reverse_view_frame():
    """The rear view's frame at the top centre: a border only (the picture is drawn before the UI),
    with the rear cameras' viewports kept inside it at any window size."""
    t, col = 5, (1, 1, 1, 0.9)
    bars = [("Top", (0, 1), (1, 1), (0, 0), (0, t), (0.5, 1)), ("Bottom", (0, 0), (1, 0), (0, 0), (0, t), (0.5, 0)),
            ("Left", (0, 0), (0, 1), (0, 0), (t, 0), (0, 0.5)), ("Right", (1, 0), (1, 1), (0, 0), (t, 0), (1, 0.5))]
    return obj("ReverseViewFrame", id_="reverseFrame", active=False, components=[
        rt((0.5, 1), (0, -12), (320, 160), pivot=(0.5, 1)),
        comp("CameraInset", {"cameras": ["car%d_rearCam" % (c + 1) for c in range(CARS)], "border": t})], children=[
        obj(name, components=[rt(a0, pos, size, pivot=pv, anchor_max=a1), image(col, raycast=False)])
        for name, a0, a1, pos, size, pv in bars])


# ---- Player aids: the star grade, the replay of the attempt, the ghost of the best run ------------

GRADE_CRITERIA = 5


def add_grade_breakdown(stars_panel):
    """Ids for the complete panel's stars, and the grade's breakdown card beside the panel's
    window, under the stars' object so it shows with them."""
    for k, star in enumerate(stars_panel["children"]):
        star["id"] = "completeStar%d" % (k + 1)
    # The lines keep 22 units from the card's sides, the title and the last line 16 from its ends.
    lines = [label("Line%d" % (k + 1), "", (0.5, 0.5), (0, 62 - 44 * k), (256, 40), 22, align="MiddleLeft",
                   id_="gradeLine%d" % (k + 1)) for k in range(GRADE_CRITERIA)]
    stars_panel["children"].append(obj("GradeBreakdown", id_="gradeCard", components=[
        rt((0.5, 0.5), (475, -80), (300, 300)), image((0.1, 0.16, 0.3, 0.95), "Round", raycast=False)], children=[
        label("GradeTitle", "", (0.5, 0.5), (0, 112), (270, 44), 28, (1, 0.85, 0.2, 1), bold=True, id_="gradeTitle"),
    ] + lines))


def grade_display():
    return comp("GradeDisplay", {"stars": ["completeStar%d" % (k + 1) for k in range(3)],
                                 "lines": ["gradeLine%d" % (k + 1) for k in range(GRADE_CRITERIA)],
                                 "title": "gradeTitle", "card": "gradeCard"})


def replay_call(method):
    return [{"target": "replayPanel", "method": "ReplayViewer." + method}]


def replay_button(panel, best=False):
    """REPLAY (or BEST RUN, under it) beside an end panel's buttons (outside its window, so none of
    them moves); it shows with the buttons and reads "NO REPLAY" ("NO BEST RUN"), taking no
    clicks, when the kept run cannot be read."""
    name, caption, y, method = ("BestRunButton", "BEST RUN", -86, "OpenBest") if best else ("ReplayButton", "REPLAY", 0, "Open")
    b = button(name, caption, (0.5, 0.5), (430, y), (180, 76), replay_call(method), (0.2, 0.45, 0.85, 1), font=26)
    label_id = panel + name + "Label"
    b["children"][0]["id"] = label_id
    b["components"].append(comp("ReplayButton", {"viewer": "replayPanel", "caption": label_id, "bestRun": best}))
    # Refused ("NO REPLAY"), it dims but stays opaque: it stands over the pedals, which must not
    # show through it.
    next(c for c in b["components"] if c["type"] == "Button")["fields"]["disabledColor"] = [0.6, 0.6, 0.6, 1]
    return b


def replay_panel():
    """The replay view's controls: a bar at the top (title and time) and one at the bottom
    (play/pause, steps, next hit, close); the picture between them is the replay camera's."""
    bar = (0.05, 0.07, 0.13, 0.92)
    hidden = ["mobileUI", "parkingCircle", "bayHint", "noticeText", "reverseFrame", "levelBadge", "livesBadge", "swipe",
              "tutorialPanel", "driveHint"]
    return obj("ReplayPanel", id_="replayPanel", active=False, components=[
        stretch(), comp("ReplayViewer", {"titleText": "replayTitle", "frameText": "replayTime", "playLabel": "replayPlayLabel",
                                         "coverPanels": ["completePanel", "failedPanel"],
                                         "hideWhileOpen": hidden + CORNER_IDS})], children=[
        obj("TopBar", components=[rt((0, 1), (0, 0), (0, 90), pivot=(0.5, 1), anchor_max=(1, 1)), image(bar)], children=[
            label("Title", "REPLAY", (0, 0.5), (150, 0), (260, 70), 44, (1, 0.85, 0.2, 1), bold=True, id_="replayTitle"),
            label("Time", "", (0.5, 0.5), (60, 0), (640, 60), 30, bold=True, id_="replayTime"),
        ]),
        obj("BottomBar", components=[rt((0, 0), (0, 0), (0, 110), pivot=(0.5, 0), anchor_max=(1, 0)), image(bar)], children=[
            obj("PlayButton", components=[rt((0.5, 0.5), (-400, 0), (190, 76)), image((0.15, 0.7, 0.3, 1), "Round"),
                                          comp("Button", {"onClick": replay_call("TogglePause")})], children=[
                label("Label", "PAUSE", (0.5, 0.5), (0, 0), (174, 76), 30, bold=True, id_="replayPlayLabel")]),
            button("StepBackButton", "< STEP", (0.5, 0.5), (-195, 0), (190, 76), replay_call("StepBack"), (0.2, 0.45, 0.85, 1)),
            button("StepButton", "STEP >", (0.5, 0.5), (0, 0), (190, 76), replay_call("Step"), (0.2, 0.45, 0.85, 1)),
            button("HitButton", "NEXT HIT", (0.5, 0.5), (205, 0), (210, 76), replay_call("NextHit"), (0.9, 0.25, 0.2, 1)),
            button("CloseButton", "CLOSE", (0.5, 0.5), (410, 0), (180, 76), replay_call("Close"), (0.4, 0.4, 0.45, 1)),
        ]),
    ])


def player_aids():
    """The recorder of the attempt and the ghost of the level's best run."""
    return obj("PlayerAids", children=[
        obj("RunRecorder", components=[comp("RunRecorder")]),
        obj("GhostCar", components=[comp("GhostCar")]),
    ])


def hud():
    dim = (0, 0, 0, 0.6)
    complete_stars = stars("StarsPanel", (1, 0.85, 0.2, 1), active=False, y=100)
    complete_stars["id"] = "completeStars"
    add_grade_breakdown(complete_stars)
    complete = obj("LevelCompletePanel", active=False, id_="completePanel",
                   components=[stretch(), image(dim), comp("CompleteEndScreen", {
                       "reward_btn": "doubleReward", "reward_val": "rewardText", "levelCompleteText": "completeTitle",
                       "starsPannel": "completeStars", "completeBtnPannel": "completeButtons",
                       "completeSound": "completeSound", "Complete2Sound": "starsSound",
                       "equipRewardPannel": "equipReward"}), grade_display()], children=[
                       obj("Window", components=[rt((0.5, 0.5), (0, 0), (640, 520)), image((0.1, 0.16, 0.3, 0.95), "Round")],
                           children=[
                               label("LevelCompleteText", "LEVEL COMPLETE", (0.5, 0.5), (0, 200), (600, 70), 48,
                                     (1, 0.85, 0.2, 1), bold=True, id_="completeTitle", active=False),
                               complete_stars,
                               label("RewardText", "Reward : 1000", (0.5, 0.5), (0, 10), (500, 50), 34, id_="rewardText",
                                     active=False),
                               button("DoubleRewardButton", "x2 REWARD", (0.5, 0.5), (0, -70), (300, 70),
                                      [{"target": "completePanel", "method": "CompleteEndScreen.double_reward"}],
                                      (0.95, 0.55, 0.1, 1), id_="doubleReward", active=False),
                               obj("Renders", children=[
                                   obj("Render%d" % (k + 1), id_="renders%d" % (k + 1), active=False, components=[
                                       rt((0.5, 0.5), (250, 100), (80, 80)), image(c, "Star", raycast=False)])
                                   for k, c in enumerate([(1, 0.85, 0.2, 1), (0.75, 0.75, 0.8, 1), (0.8, 0.5, 0.25, 1)])]),
                               obj("ButtonsPanel", id_="completeButtons", active=False,
                                   components=[rt((0.5, 0.5), (0, -180), (600, 90))], children=[
                                   button("MenuButton", "MENU", (0.5, 0.5), (-200, 0), (170, 76), gm_call("MainMenuBtn"),
                                          (0.4, 0.4, 0.45, 1), font=26),
                                   button("RestartButton", "RESTART", (0.5, 0.5), (0, 0), (170, 76),
                                          gm_call("CompleteLevelRestartBtn"), (0.95, 0.55, 0.1, 1), font=26),
                                   button("NextButton", "NEXT", (0.5, 0.5), (200, 0), (170, 76), gm_call("NextLevelButton"),
                                          (0.15, 0.7, 0.3, 1), font=26),
                                   replay_button("complete"),
                                   replay_button("complete", best=True),
                               ]),
                           ]),
                       obj("EquipRewardPanel", id_="equipReward", active=False,
                           components=[stretch(), image((0, 0, 0, 0.5)), comp("PanelAnimator")], children=[
                               obj("Window", components=[rt((0.5, 0.5), (0, 0), (520, 260)),
                                                         image((0.1, 0.3, 0.16, 0.97), "Round")], children=[
                                   obj("Coin", components=[rt((0.5, 0.5), (0, 60), (80, 80)), image((1, 1, 1, 1), "Coin", False)]),
                                   label("Message", "+1000 coins!", (0.5, 0.5), (0, -10), (480, 50), 36, bold=True),
                                   button("OkButton", "OK", (0.5, 0.5), (0, -80), (180, 64),
                                          [{"target": "equipReward", "method": "PanelAnimator.PlayOut"}],
                                          (0.15, 0.7, 0.3, 1)),
                               ])]),
                   ])
    failed_stars = stars("StarPanel", (0.35, 0.35, 0.38, 1), active=False, y=70)
    failed_stars["id"] = "failedStars"
    failed = obj("LevelFailedPanel", active=False, id_="failedPanel", components=[
        stretch(), image(dim), comp("FailedEndScreen", {
            "failedTitleText": "failedTitle", "starPannel": "failedStars", "failedBtnsPannel": "failedButtons",
            "iconADs": "failedAdIcon", "failedSound": "failedSound"})], children=[
        obj("Window", components=[rt((0.5, 0.5), (0, 0), (620, 460)), image((0.3, 0.08, 0.08, 0.95), "Round")], children=[
            label("FailedTitleText", "LEVEL FAILED", (0.5, 0.5), (0, 170), (600, 70), 48, (1, 0.4, 0.3, 1), bold=True,
                  id_="failedTitle", active=False),
            failed_stars,
            # Why the level was lost ("3 hits"), written by the level controller as it fails.
            label("ReasonText", "", (0.5, 0.5), (0, -10), (560, 50), 34, (1, 0.85, 0.8, 1), bold=True, id_="failedReason"),
            obj("ButtonsPanel", id_="failedButtons", active=False, components=[rt((0.5, 0.5), (0, -130), (600, 90))], children=[
                button("MainMenuButton", "MAIN MENU", (0.5, 0.5), (-140, 0), (240, 76), gm_call("MainMenuBtn"),
                       (0.4, 0.4, 0.45, 1)),
                # An interstitial first, then the level again.
                button("RetryButton", "RETRY", (0.5, 0.5), (140, 0), (240, 76),
                       gm_call("ShowAdInter") + gm_call("RetryLevelBtn"),
                       (0.15, 0.7, 0.3, 1)),
                replay_button("failed"),
                replay_button("failed", best=True),
            ]),
            obj("AdIcon", id_="failedAdIcon", active=False, components=[rt((0.5, 0.5), (250, -90), (60, 60))]),
        ])])
    close_rate = [{"target": "ratePanel", "method": "PanelAnimator.PlayOut"}]
    rate = obj("RatePanel", active=False, id_="ratePanel",
               components=[stretch(), image((0, 0, 0, 0.5)), comp("PanelAnimator")], children=[
                   obj("Window", components=[rt((0.5, 0.5), (0, 0), (560, 360)), image((0.95, 0.95, 0.97, 1), "Round")],
                       children=[
                           label("Title", "Enjoying Car Park?", (0.5, 0.5), (0, 110), (520, 60), 40, (0.1, 0.1, 0.15, 1),
                                 bold=True),
                           stars("Stars", (1, 0.75, 0.1, 1), y=20),
                           button("RateButton", "RATE US", (0.5, 0.5), (-130, -110), (220, 70),
                                  gm_call("RateUs") + close_rate, (0.15, 0.7, 0.3, 1)),
                           button("RatedButton", "ALREADY DID", (0.5, 0.5), (130, -110), (220, 70),
                                  gm_call("Rated") + close_rate, (0.4, 0.4, 0.45, 1)),
                       ])])
    swipe = obj("SwipeTutorial", active=False, id_="swipe",
                components=[stretch(), image((0, 0, 0, 0.45)), comp("PanelAnimator"),
                            comp("Button", {"onClick": [{"method": "PanelAnimator.PlayOut"}]})], children=[
                    # The arrows flank the drive hint's line (DRIVE_HINT_Y) rather than cross it.
                    obj("ArrowLeft", components=[rt((0.5, 0.5), (-380, DRIVE_HINT_Y), (120, 120)),
                                                 image((1, 1, 1, 0.9), "ArrowLeft", False)]),
                    obj("ArrowRight", components=[rt((0.5, 0.5), (380, DRIVE_HINT_Y), (120, 120)),
                                                  image((1, 1, 1, 0.9), "Arrow", False)]),
                    label("Hint", "Steer with the arrows or the wheel. Tap to start.", (0.5, 0.5), (0, -60), (900, 60), 34),
                ])

    def pedal_marks(caption):
        # Green and red alone do not tell the pedals apart: each also says what it is.
        return [label("Caption", caption, (0.5, 0.5), (0, 0), (120, 40), 26, bold=True)]

    def steer_pad(name, pos, sprite, id_):
        # A white arrow on a dark backing: a bare arrow washes out over light ground or grass.
        return obj(name, id_=id_, components=[rt((0, 0), pos, (150, 150), pivot=(0, 0)),
                                              image((0.1, 0.1, 0.15, 0.55), "Round"), comp("Button")], children=[
            obj("Arrow", components=[rt((0, 0), (18, 18), (-36, -36), anchor_max=(1, 1)),
                                     image((1, 1, 1, 0.95), sprite, False)])])

    mobile = obj("MobileUI", id_="mobileUI", components=[stretch(), comp("VehicleMobileControls", {
        "arrowButtonsLayout": "arrows", "steeringWheelLayout": "wheelLayout",
        "leftButton": "btnLeft", "rightButton": "btnRight", "gasButton": "btnGas", "brakeButton": "btnBrake",
        "steeringWheel": "wheel", "gasPedal": "pedalGas", "brakePedal": "pedalBrake"})], children=[
        obj("ArrowButtons", id_="arrows", components=[stretch()], children=[
            steer_pad("Left", (40, 40), "ArrowLeft", "btnLeft"),
            steer_pad("Right", (210, 40), "Arrow", "btnRight"),
            obj("Gas", id_="btnGas", components=[rt((1, 0), (-40, 40), (130, 190), pivot=(1, 0)),
                                                 image((0.2, 0.8, 0.3, 0.8), "Round"), comp("Button")],
                children=pedal_marks("GAS")),
            obj("Brake", id_="btnBrake", components=[rt((1, 0), (-190, 40), (130, 150), pivot=(1, 0)),
                                                     image((0.9, 0.2, 0.2, 0.8), "Round"), comp("Button"),
                                                     hold(gm_call("OnBrakeDown"), gm_call("OnBrakeUp"))],
                children=pedal_marks("BRAKE")),
        ]),
        obj("SteeringWheelLayout", id_="wheelLayout", active=False, components=[stretch()], children=[
            obj("Wheel", id_="wheel", components=[rt((0, 0), (60, 40), (260, 260), pivot=(0, 0)),
                                                  image((1, 1, 1, 0.8), "Ring")]),
            obj("GasPedal", id_="pedalGas", components=[rt((1, 0), (-40, 40), (120, 200), pivot=(1, 0)),
                                                        image((0.2, 0.8, 0.3, 0.8), "Round"), comp("Button")],
                children=pedal_marks("GAS")),
            obj("BrakePedal", id_="pedalBrake", components=[rt((1, 0), (-180, 40), (120, 160), pivot=(1, 0)),
                                                            image((0.9, 0.2, 0.2, 0.8), "Round"), comp("Button"),
                                                            hold(gm_call("OnBrakeDown"), gm_call("OnBrakeUp"))],
                children=pedal_marks("BRAKE")),
        ]),
        obj("Dashboard", components=[rt((0.5, 0), (0, 30), (300, 90), pivot=(0.5, 0)), image((0, 0, 0, 0.45), "Round"),
                                     comp("VehicleDashboard", {"speedText": "speedText", "gearText": "gearText"})],
            children=[label("Speed", "0", (0.5, 0.5), (-60, 0), (140, 80), 44, bold=True, id_="speedText"),
                      label("Gear", "1", (0.5, 0.5), (80, 0), (80, 80), 44, (1, 0.85, 0.2, 1), bold=True, id_="gearText")]),
        # The gear lever: drawn upright (D at the top, R at the bottom), dragged up and down; let go,
        # it rests in the notch of its third. The handle runs inside the track.
        obj("GearLever", id_="gearLever", components=[
            rt((1, 0.5), (-50, 10), (60, 200), pivot=(1, 0.5)), image((0, 0, 0, 0.7), "Round"),
            comp("Slider", {"direction": "TopToBottom", "minValue": 0, "maxValue": 1, "handleRect": "gearHandle",
                            "onValueChanged": [{"method": "GearLever.OnValueChanged"}]}),
            comp("GearLever")], children=[
            obj("HandleArea", components=[rt((0, 0), (0, 0), (0, -56), anchor_max=(1, 1))], children=[
                obj("Handle", id_="gearHandle", components=[rt((0.5, 1), (0, 0), (52, 52)),
                                                            image((1, 1, 1, 0.95), "Circle", raycast=False)])]),
            # Each letter on a dark disc: beside the track they lie over the ground.
            gear_mark("Drive", "D", (0, 1), -28, (1, 1, 1, 1)),
            gear_mark("Neutral", "N", (0, 0.5), 0, (1, 1, 1, 1)),
            gear_mark("Reverse", "R", (0, 0), 28, (1, 0.5, 0.4, 1)),
        ]),
        # The driving aids, under the corner row: icons with a short label.
        # Spaced for their captions (wider than the icons).
        # The row's right end (RESET's caption) lines up with the corner row's right edge.
        icon_button("ResetButton", "reset", (1, 1), (AID_RIGHT, -160), gm_call("Reset"), caption="RESET"),
        icon_button("TorqueResetButton", "power", (1, 1), (AID_RIGHT - AID_PITCH, -160), gm_call("OnResetEngineTorque"),
                    caption="POWER"),
        icon_button("DragResetButton", "roll", (1, 1), (AID_RIGHT - 2 * AID_PITCH, -160), gm_call("OnResetDrag"),
                    caption="ROLL"),
        obj("LeftIndicatorButton", components=[
            rt((0.5, 0), (-230, 40), (90, 70), pivot=(0.5, 0)), image((1, 0.6, 0.05, 0.85), "ArrowLeft"), comp("Button"),
            hold([{"target": "indicators", "method": "LightIndicator.LeftIndicatorBtnDown"}],
                 [{"target": "indicators", "method": "LightIndicator.LeftIndicatorBtnUp"}])]),
        obj("RightIndicatorButton", components=[
            rt((0.5, 0), (230, 40), (90, 70), pivot=(0.5, 0)), image((1, 0.6, 0.05, 0.85), "Arrow"), comp("Button"),
            hold([{"target": "indicators", "method": "LightIndicator.RightIndicatorBtnDown"}],
                 [{"target": "indicators", "method": "LightIndicator.RightIndicatorBtnUp"}])]),
    ])
    # The corner row, right to left; HOME beside the level badges. The top centre stays free for
    # the rear-view inset.
    corner = [
        icon_button("PauseButton", "pause", (1, 1), (-56, -55), hud_call("PauseBtnPress")),
        icon_button("SettingsButton", "settings", (1, 1), (-140, -55), hud_call("SettingBtnPress")),
        icon_button("MusicButton", "music-next", (1, 1), (-224, -55), hud_call("MusicChange")),
        icon_button("TopViewButton", "topview", (1, 1), (-308, -55),
                    [{"target": "gameplayCamera", "method": "GameplayCamera.ToggleTopView"}]),
        icon_button("HomeButton", "home", (0, 1), (485, -55), hud_call("HomeBtnPress")),
    ]
    for b, cid in zip(corner, CORNER_IDS):
        b["id"] = cid
    return obj("HUD", components=[comp("Canvas", {"referenceResolution": [1280, 720], "sortingOrder": 0})], children=[
        # First, so the end screens and the pause panel cover them.
        drive_hint(),
        tutorial_panel(),
        # The unmet parking rule, written by the shown bay's BayGuide.
        label("BayHint", "", (0.5, 0.5), (0, 250), (700, 70), 40, (1, 0.38, 0.1, 1), bold=True, id_="bayHint",
              active=False),
        reverse_view_frame(),
        # The parking sensors' gap, under the rear view's frame (ParkingSensors shows it).
        obj("SensorDistance", id_="sensorBadge", active=False, components=[
            rt((0.5, 1), (0, -196), (220, 40)), image((0.05, 0.06, 0.1, 0.75), "Round", raycast=False)], children=[
            label("Label", "", (0.5, 0.5), (0, 0), (210, 36), 26, bold=True, id_="sensorLabel")]),
        obj("LevelBadge", id_="levelBadge", components=[rt((0, 1), (20, -20), (220, 70), pivot=(0, 1)), image((0, 0, 0, 0.5), "Round")],
            children=[label("Caption", "LEVEL", (0, 0.5), (70, 0), (120, 60), 30, bold=True),
                      label("LevelText", "1", (0, 0.5), (170, 0), (80, 60), 38, (1, 0.85, 0.2, 1), bold=True,
                            id_="levelText")]),
        obj("LivesBadge", id_="livesBadge", components=[rt((0, 1), (260, -20), (170, 70), pivot=(0, 1)), image((0, 0, 0, 0.5), "Round")],
            children=[obj("Heart", components=[rt((0, 0.5), (45, 0), (50, 50)), image((1, 0.25, 0.3, 1), "Heart", False)]),
                      label("LivesText", "3", (0, 0.5), (115, 0), (80, 60), 38, bold=True, id_="livesText")]),
        label("NoticeText", "", (0.5, 0.5), (0, 120), (640, 70), 40, (1, 0.9, 0.3, 1), bold=True, id_="noticeText"),
        obj("ParkingCircle", id_="parkingCircle", active=False, components=[
            rt((0.5, 0.5), (0, 40), (200, 200)), image((0.2, 0.9, 0.3, 0.9), "Ring", False)]),
        mobile,
    ] + corner + [
        swipe,
        complete,
        failed,
        rate,
        pause_panel(),
        settings_panel(),
        replay_panel(),
        # Over everything of the HUD while it edits (tools/controlsui.py).
        controlsui.touch_layout_editor("hud", "keyShortcuts"),
    ])


# ---- GameManager ------------------------------------------------------------------------------------

def game_manager():
    f = {
        "swipe_Tutorial": "swipe", "mobileUI": "mobileUI", "HiddenDuringCutscene": HIDDEN_DURING_CUTSCENE, "hitCounter": 3, "hitCounterText": "livesText",
        "gameplayNotifyText": "noticeText", "levelText": "levelText", "currentLevel": 0, "currentMode": 0,
        "RateUsPanel": "ratePanel",
        "VerticalParkingInteriorLevels": [mode_level_id(by_name("VerticalParking"), i) + "_in" for i in range(len(T.VERTICAL))],
        "levelCompletePannel": "completePanel", "levelFailedPannel": "failedPanel",
        "playerCars": ["car%d" % (c + 1) for c in range(CARS)],
        "playerCarsBodies": ["car%d_body" % (c + 1) for c in range(CARS)],
        "playerCars_Material_1": ["Car%dWhite" % (c + 1) for c in range(CARS)],
        "playerCars_Material_2": ["Car%dRed" % (c + 1) for c in range(CARS)],
        "playerCars_Material_3": ["Car%dGreen" % (c + 1) for c in range(CARS)],
        "playerCars_Material_4": ["Car%dBlue" % (c + 1) for c in range(CARS)],
        "playerCars_Material_5": ["Car%dPink" % (c + 1) for c in range(CARS)],
        "playerCars_Material_6": ["Car%dYellow" % (c + 1) for c in range(CARS)],
    }
    for m in MODES:
        f[m["levelList"]] = [mode_level_id(m, i) for i in range(m["levelCount"])]
        f[m["world"]] = world_id(m)
    for k in range(10):
        f["car%dStickerParent" % (k + 1)] = ("car%d_stickers" % (k + 1)) if k < CARS else None
    f.update({
        "parkingCircle": "parkingCircle", "playerCars_Parent": "playerCars", "ReverseViewImage": "reverseFrame",
        "failedReasonText": "failedReason",
        "GroundTextures": ["Ground%d" % (k + 1) for k in range(len(GROUNDS))], "GroundMat": "GroundMat",
        "AlCutscenesParent": "cutscenes", "Cutscenes": ["cut%d" % (i + 1) for i in range(len(T.VERTICAL))],
        "VerticalBuilding": "verticalBuilding", "BuildingLevelsEnvironment": "buildingEnv", "PlaneEnv": "planeEnv",
        "HitSound": "hitSound", "SpiralCrashCollider": "spiralCrash", "player": None,
    })
    return obj("GameManager", id_="gm", components=[comp("GameManager", f)])


def parking_aids():
    """The parking sensors and the guide lines of the player's car; they make their own strips."""
    return obj("ParkingAids", id_="parkingAids", components=[
        comp("ParkingSensors", {"beepSound": "sensorBeep", "toneSound": "sensorTone", "distanceLabel": "sensorLabel",
                                  "distanceBadge": "sensorBadge"}),
        comp("GuideLines")], children=[
        obj("SensorBeep", id_="sensorBeep", components=[
            comp("AudioSource", {"clip": "SensorBeepClip", "playOnAwake": False, "volume": 0.5})]),
        obj("SensorTone", id_="sensorTone", components=[
            comp("AudioSource", {"clip": "SensorToneClip", "loop": True, "playOnAwake": False, "volume": 0.45})])])


def scene():
    objects = [
        game_manager(),
        obj("DirectionalLight", position=(0, 30, 0), rotation=(50, -35, 0), components=[comp("Light", {"color": [1, 0.96, 0.88, 1],
                                                                                     "intensity": 1.1})]),
        parking_world(),
        reverse_world(),
        obj(by_name("SpiralParking")["world"], active=False, id_=world_id(by_name("SpiralParking"))),
        obj(by_name("SpiralParking")["levelList"], children=[spiral_level_object(i, row) for i, row in enumerate(T.SPIRAL)]),
        vertical_world(),
        obj("AlCutscenesParent", active=False, id_="cutscenes",
            children=[cutscene_object(i, row) for i, row in enumerate(T.VERTICAL)]),
        obj("PlayerCars", id_="playerCars", children=[player_car(c) for c in range(CARS)]),
        player_aids(),
        obj("SpiralCrashCollider", position=(spiral_origin(0)[0], 0.5, spiral_origin(0)[1]), active=False, id_="spiralCrash",
            components=[box_collider((6, 1, 1))]),
        obj("HitSound", id_="hitSound", components=[comp("AudioSource", {"clip": "HitClip", "playOnAwake": False})]),
        obj("ParkedSound", id_="parkedSound", components=[comp("AudioSource", {"clip": "ChimeClip", "playOnAwake": False})]),
        obj("CompleteSound", id_="completeSound", components=[comp("AudioSource", {"clip": "ChimeClip", "playOnAwake": False})]),
        obj("StarsSound", id_="starsSound", components=[comp("AudioSource", {"clip": "ClickClip", "playOnAwake": False})]),
        obj("FailedSound", id_="failedSound", components=[comp("AudioSource", {"clip": "HitClip", "playOnAwake": False})]),
        obj("PressSound", id_="pressSound", components=[comp("AudioSource", {"clip": "ClickClip", "playOnAwake": False})]),
        obj("GameplayMusic", id_="gameplayMusic", components=[comp("AudioSource", {
            "clip": "Music1", "loop": True, "playOnAwake": True, "volume": 0.5})]),
        # Follows the player's car from behind and above; the HUD's TOP button looks straight down.
        obj("GameplayCamera", position=(0, 4, -8), id_="gameplayCamera", components=[
            comp("Camera", {"depth": 0, "fieldOfView": 60}),
            comp("GameplayCamera", {"roofedArea": "buildingEnv", "roofHeight": T.INDOOR_HEIGHT})]),
        hud_manager(),
        hud(),
        parking_aids(),
        # Escape (pad B) pauses the level, and closes the pause panel again.
        obj("KeyShortcuts", components=[comp("KeyShortcuts", {
            "onEscape": hud_call("PauseBtnPress"), "onEscapeWhileOpen": hud_call("PauseBack"),
            "openPanel": "pausePanel"})], id_="keyShortcuts"),
    ]
    doc = {"scene": "Gameplay", "assets": assets(), "templates": templates(), "objects": objects}
    doc["assets"]["meshes"] += M.mesh_assets(doc)
    # Next music track starts a track at once: that is its press sound.
    lib.add_press_sound(doc, "pressSound", {"MyUIManager.MusicChange"})
    return doc


def overlapping_obstacles():
    """Pairs of obstacles of one level standing in each other (walls may meet walls)."""
    def box(o):
        kind, x, z, yaw, extra = o
        half = {"cone": (0.3, 0.3), "barrier": (1.0, 0.2), "car": (0.95, 2.2), "wall": (0.2, extra / 2),
                "pillar": (0.4, 0.4)}[kind]
        return x, z, yaw, half[0], half[1]

    def points(b):
        x, z, yaw, hx, hz = b
        (fx, fz), (rx, rz) = T._axes(yaw)
        return [(x + rx * hx * a + fx * hz * c, z + rz * hx * a + fz * hz * c)
                for a in (-1, -0.5, 0, 0.5, 1) for c in (-1, -0.5, 0, 0.5, 1)]

    def inside(b, p):
        x, z, yaw, hx, hz = b
        (fx, fz), (rx, rz) = T._axes(yaw)
        dx, dz = p[0] - x, p[1] - z
        return abs(dx * rx + dz * rz) < hx - 0.01 and abs(dx * fx + dz * fz) < hz - 0.01

    groups = [("Parking %d" % (i + 1), r["obstacles"]) for i, r in enumerate(T.PARKING)]
    groups += [("Reverse Parking %d" % (i + 1), r["obstacles"]) for i, r in enumerate(T.REVERSE)]
    for i, r in enumerate(T.VERTICAL):
        groups.append(("Vertical Parking %d outdoors" % (i + 1), r["obstacles"]))
        groups.append(("Vertical Parking %d indoors" % (i + 1), r["indoor"] + T.box_walls(0, 0, T.INDOOR_WIDTH, T.INDOOR_DEPTH)))
    found = []
    for name, obs in groups:
        for k, a in enumerate(obs):
            for b in obs[k + 1:]:
                if a[0] == "wall" and b[0] == "wall":
                    continue
                if any(inside(box(b), p) for p in points(box(a))) or any(inside(box(a), p) for p in points(box(b))):
                    found.append("%s: %s overlaps %s" % (name, a, b))
    return found

def render():
    return lib.dump(scene()) + "\n"


def main(argv):
    problems = overlapping_obstacles()
    if problems:
        sys.stderr.write("level table: obstacles stand in each other:\n  " + "\n  ".join(problems) + "\n")
        return 1
    return lib.write_or_check([(OUT, render())], argv, "tools/levels/make_scenes.py")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
