"""Reads an exported .glb back and describes it for assets/models/manifest.json.

Plain Python (no Blender): the entry is made from the file itself, so the manifest says what the
file holds, not what the build meant to write. Format: see README.md.
"""
import json
import struct

GLB_MAGIC = 0x46546C67
CHUNK_JSON = 0x4E4F534A
CHUNK_BIN = 0x004E4942
MODE_TRIANGLES = 4
COMPONENT_FLOAT = 5126
DIGITS = 4


def read_glb(path):
    """(gltf json, binary chunk bytes) of a .glb; ValueError naming the file when malformed."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 20:
        raise ValueError("%s: too short for a glb" % path)
    magic, version, length = struct.unpack_from("<III", data, 0)
    if magic != GLB_MAGIC or version != 2 or length != len(data):
        raise ValueError("%s: not a glTF 2 binary (bad header)" % path)
    gltf, binary, pos = None, b"", 12
    while pos + 8 <= len(data):
        clen, ctype = struct.unpack_from("<II", data, pos)
        chunk = data[pos + 8: pos + 8 + clen]
        if ctype == CHUNK_JSON:
            gltf = json.loads(chunk.decode("utf-8"))
        elif ctype == CHUNK_BIN:
            binary = chunk
        pos += 8 + clen
    if gltf is None:
        raise ValueError("%s: no JSON chunk" % path)
    return gltf, binary


def _num(x):
    r = round(float(x), DIGITS)
    return 0.0 if r == 0 else r


def _mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def _trs_matrix(t, r, s):
    x, y, z, w = r
    rot = [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
           [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
           [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]
    m = [[rot[i][j] * s[j] for j in range(3)] + [t[i]] for i in range(3)]
    return m + [[0, 0, 0, 1]]


def _positions(gltf, binary, accessor_index):
    acc = gltf["accessors"][accessor_index]
    if acc.get("componentType") != COMPONENT_FLOAT or acc.get("type") != "VEC3":
        raise ValueError("POSITION accessor %d is not float VEC3" % accessor_index)
    view = gltf["bufferViews"][acc["bufferView"]]
    start = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
    stride = view.get("byteStride", 12)
    return [struct.unpack_from("<fff", binary, start + i * stride) for i in range(acc["count"])]


def _triangles(gltf, prim):
    if prim.get("mode", MODE_TRIANGLES) != MODE_TRIANGLES:
        raise ValueError("primitive is not a triangle list")
    if "indices" in prim:
        return gltf["accessors"][prim["indices"]]["count"] // 3
    return gltf["accessors"][prim["attributes"]["POSITION"]]["count"] // 3


def describe(path):
    """The manifest entry of one .glb: nodes in file order, per-mesh-node triangles and
    materials, total triangles, bounds (glTF space, all meshes under their world transforms)."""
    gltf, binary = read_glb(path)
    nodes = gltf.get("nodes", [])
    parent = {}
    for i, n in enumerate(nodes):
        for c in n.get("children", []):
            parent[c] = i
    mats = gltf.get("materials", [])
    world = {}

    def world_of(i):
        if i not in world:
            n = nodes[i]
            local = _trs_matrix(n.get("translation", [0, 0, 0]), n.get("rotation", [0, 0, 0, 1]), n.get("scale", [1, 1, 1]))
            world[i] = _mat_mul(world_of(parent[i]), local) if i in parent else local
        return world[i]

    lo, hi = [float("inf")] * 3, [float("-inf")] * 3
    out_nodes, total = [], 0
    for i, n in enumerate(nodes):
        e = {"name": n.get("name", ""), "parent": nodes[parent[i]].get("name", "") if i in parent else None,
             "translation": [_num(v) for v in n.get("translation", [0, 0, 0])],
             "rotation": [_num(v) for v in n.get("rotation", [0, 0, 0, 1])],
             "scale": [_num(v) for v in n.get("scale", [1, 1, 1])]}
        if "mesh" in n:
            mesh = gltf["meshes"][n["mesh"]]
            tris = sum(_triangles(gltf, p) for p in mesh["primitives"])
            e["triangles"] = tris
            e["materials"] = [mats[p["material"]]["name"] if "material" in p else "" for p in mesh["primitives"]]
            total += tris
            m = world_of(i)
            for p in mesh["primitives"]:
                for x, y, z in _positions(gltf, binary, p["attributes"]["POSITION"]):
                    w = [m[r][0] * x + m[r][1] * y + m[r][2] * z + m[r][3] for r in range(3)]
                    lo = [min(a, b) for a, b in zip(lo, w)]
                    hi = [max(a, b) for a, b in zip(hi, w)]
        if "extras" in n:
            e["extras"] = n["extras"]
        out_nodes.append(e)
    if total == 0:
        raise ValueError("%s: no triangles" % path)
    return {"nodes": out_nodes, "triangles": total,
            "bounds": {"min": [_num(v) for v in lo], "max": [_num(v) for v in hi]}}
