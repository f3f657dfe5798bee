"""The modelled objects in scenes: reads assets/models/manifest.json (written by tools/art/build.py,
format in tools/art/README.md) and makes scene objects that draw a model's nodes.

A scene object draws one node of a model through a mesh asset named "<model>.<node>" (with the
fields "model" and "node"); the object sits at the node's own transform, so the scene keeps its
explicit hierarchy (wheels, lights and stickers stay objects the game switches and turns).
`mesh_assets` lists the mesh assets a scene's objects use, for its "assets" block.

Axes: the manifest is in glTF space (right-handed, y up, front -z); the game is left-handed with
front +z. A point (x, y, z) maps to (x, y, -z) and a rotation quaternion (x, y, z, w) to
(-x, -y, z, w), which this module turns into the engine's Euler angles (Ry * Rx * Rz, degrees).
"""

import json
import math
import os

from scenelib import ROOT, comp, obj, r3, walk

MANIFEST_PATH = os.path.join(ROOT, "assets", "models", "manifest.json")
with open(MANIFEST_PATH, encoding="utf-8") as _f:
    MODELS = json.load(_f)["models"]


# The player cars in the garage catalogue's order (car ids 1..6 follow it): the model, the short
# name the level scene's car objects carry ("Car1Hatch") and the paint of the level scene's own
# material Car<n>Paint. Lengths, widths and wheel places come from the model's vehicle entry, so
# the garage, the levels and the physics share one size per car.
PLAYER_CARS = [
    {"name": "Hatch", "model": "car_hatchback", "paint": (0.1, 0.45, 0.85, 1)},
    {"name": "Sedan", "model": "car_saloon", "paint": (0.9, 0.45, 0.1, 1)},
    {"name": "Coupe", "model": "car_coupe", "paint": (0.95, 0.8, 0.1, 1)},
    {"name": "Estate", "model": "car_estate", "paint": (0.2, 0.5, 0.25, 1)},
    {"name": "Suv", "model": "car_suv", "paint": (0.55, 0.1, 0.1, 1)},
    {"name": "Pickup", "model": "car_pickup", "paint": (0.6, 0.6, 0.65, 1)},
]


def node(model, name):
    for n in MODELS[model]["nodes"]:
        if n["name"] == name:
            return n
    raise SystemExit("model %s has no node %r (see assets/models/manifest.json)" % (model, name))


def has_node(model, name):
    return any(n["name"] == name for n in MODELS[model]["nodes"])


def euler_from_quat(x, y, z, w):
    """The engine's Euler angles (degrees, each 0..360) of a game-space quaternion, as
    eulerFromQuat in src/engine/GameObject.cpp computes them."""
    n = math.sqrt(x * x + y * y + z * z + w * w)
    x, y, z, w = x / n, y / n, z / n, w / n
    # Rotation matrix entries m[row][col].
    m02 = 2 * (x * z + w * y)
    m12 = 2 * (y * z - w * x)
    m22 = 1 - 2 * (x * x + y * y)
    m10 = 2 * (x * y + w * z)
    m11 = 1 - 2 * (x * x + z * z)
    m01 = 2 * (x * y - w * z)
    m00 = 1 - 2 * (y * y + z * z)
    sx = max(-1.0, min(1.0, -m12))
    if abs(sx) < 0.99999:
        ex, ey, ez = math.asin(sx), math.atan2(m02, m22), math.atan2(m10, m11)
    else:
        ex = math.pi / 2 if sx > 0 else -math.pi / 2
        ez = 0.0
        ey = math.atan2(m01, m00) if sx > 0 else math.atan2(-m01, m00)

    def wrap(a):
        d = math.degrees(a) % 360.0
        return 0.0 if d >= 360.0 - 1e-4 or abs(d) < 1e-4 else d
    return wrap(ex), wrap(ey), wrap(ez)


def pose(model, name):
    """The node's own position and rotation relative to its parent node, in the game's axes
    (rotation None when there is none). Node scales are 1 in the shipped models."""
    n = node(model, name)
    tx, ty, tz = n["translation"]
    qx, qy, qz, qw = n["rotation"]
    rot = euler_from_quat(-qx, -qy, qz, qw)
    return (r3(tx), r3(ty), r3(-tz)), (None if rot == (0.0, 0.0, 0.0) else rot)


def mesh_name(model, name):
    return "%s.%s" % (model, name)


def renderer(model, name, materials=None):
    """A MeshRenderer drawing the node's mesh; `materials` replace the file's, slot by slot."""
    f = {"mesh": mesh_name(model, name)}
    if materials:
        f["materials"] = list(materials)
    return comp("MeshRenderer", f)


def part(obj_name, model, name, materials=None, components=None, children=None, **kw):
    """A scene object at the node's transform drawing the node's mesh (nodes without a mesh give an
    object without a renderer)."""
    position, rotation = pose(model, name)
    position = kw.pop("position", position)
    comps = ([renderer(model, name, materials)] if "triangles" in node(model, name) else []) + (components or [])
    return obj(obj_name, comps, children, position=position if position != (0, 0, 0) else None, rotation=rotation, **kw)


def wheel(obj_name, model, suffix, rim_materials=None, id_=None):
    """A wheel object at the model's Wheel_<suffix> that draws the rim itself (so the wheel's own
    MeshRenderer carries the rim material, as the game and the driver expect) with the tyre as
    its child."""
    rim = "Rim_" + suffix
    if pose(model, rim) != ((0, 0, 0), None):
        raise SystemExit("model %s: %s must sit at its wheel's centre" % (model, rim))
    return part(obj_name, model, "Wheel_" + suffix, components=[renderer(model, rim, rim_materials)],
                children=[part("Tyre", model, "Tyre_" + suffix)], id_=id_)


def meshes(model, parent=None):
    """Names of the model's mesh nodes (children of `parent`, the root's children by default)."""
    parent = parent or model
    return [n["name"] for n in MODELS[model]["nodes"] if n.get("parent") == parent and "triangles" in n]


def parts(model, materials=None, parent=None):
    """One object per mesh node under `parent` (each named like its node). `materials` maps a
    node name to the materials that replace the file's."""
    materials = materials or {}
    return [part(n, model, n, materials.get(n)) for n in meshes(model, parent)]


def footprint(model):
    """(width along x, length along z, height) of the model's bounds, metres."""
    b = MODELS[model]["bounds"]
    return tuple(r3(b["max"][k] - b["min"][k]) for k in (0, 2, 1))


def vehicle(model):
    return MODELS[model]["vehicle"]


def mesh_assets(scene):
    """The mesh assets that the scene's objects and templates name as "<model>.<node>"."""
    used = set()
    roots = list(scene.get("objects", [])) + list(scene.get("templates", {}).values())
    for o in walk(roots):
        for c in o.get("components", []):
            if c.get("type") == "MeshRenderer":
                m = c.get("fields", {}).get("mesh", "")
                model, _, name = m.partition(".")
                if name and model in MODELS:
                    used.add((model, name))
    for model, name in used:
        node(model, name)  # fails loudly for a node the model does not have
    return [{"name": mesh_name(m, n), "model": m, "node": n} for m, n in sorted(used)]
