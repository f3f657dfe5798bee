"""Checks a model's manifest entry against the contract with the game (README.md), so a build that
breaks a name, a material slot or a wheel position fails at once instead of in the game.
Plain Python over the entry manifest.describe made from the exported file.
"""

WHEELS = ("FL", "FR", "RL", "RR")
SWITCHED_LAMPS = ("HeadLights", "TailLights", "BrakeLights", "ReverseLights", "IndicatorLeft", "IndicatorRight")
DRIVER_NODES = {"Shirt": "shirtMat", "Head": "SkinMat", "Hands": "SkinMat", "Legs": "TrousersMat",
                "Hair1": "HairMat", "Hair2": "HairBlondMat", "Hat1": "HatMat", "Hat2": "HelmetMat",
                "Glasses": "LensMat"}
TOLERANCE = 2e-3


def _fail(name, what):
    raise ValueError("%s: %s" % (name, what))


def check(name, kind, entry, vehicle=None):
    nodes = {}
    for n in entry["nodes"]:
        if n["name"] in nodes:
            _fail(name, "node name %r is not unique" % n["name"])
        nodes[n["name"]] = n
    roots = [n["name"] for n in entry["nodes"] if n["parent"] is None]
    if roots != [name]:
        _fail(name, "roots are %s, want the one root %r" % (roots, name))
    for n in entry["nodes"]:
        if "triangles" in n and not n["materials"]:
            _fail(name, "mesh node %s has no material" % n["name"])
    if entry["triangles"] > entry["budget"]:
        _fail(name, "%d triangles, budget %d" % (entry["triangles"], entry["budget"]))

    def need(node, parent, first_material=None):
        n = nodes.get(node)
        if n is None:
            _fail(name, "no node %s" % node)
        if n["parent"] != parent:
            _fail(name, "%s's parent is %s, want %s" % (node, n["parent"], parent))
        if first_material is not None and (not n.get("materials") or n["materials"][0] != first_material):
            _fail(name, "%s's first material is %s, want %s" % (node, (n.get("materials") or [None])[0], first_material))
        return n

    if kind in ("player_car", "traffic_car"):
        need("Body", name, "Paint")
        need("Glass", name, "Glass")
        track, wheelbase = vehicle["track"], vehicle["wheelbase"]
        for w in WHEELS:
            n = need("Wheel_" + w, name)
            # glTF space: right +X, up +Y, front -Z.
            want = [(track / 2) * (1 if w[1] == "R" else -1), 0.32, (wheelbase / 2) * (-1 if w[0] == "F" else 1)]
            if any(abs(a - b) > TOLERANCE for a, b in zip(n["translation"], want)):
                _fail(name, "Wheel_%s at %s, want %s" % (w, n["translation"], want))
            if n["rotation"] != [0.0, 0.0, 0.0, 1.0]:
                _fail(name, "Wheel_%s is rotated" % w)
            need("Tyre_" + w, "Wheel_" + w, "Tyre")
            need("Rim_" + w, "Wheel_" + w, "Rim")
        lamps = SWITCHED_LAMPS if kind == "player_car" else ("HeadLights", "TailLights")
        for lamp in lamps:
            need(lamp, name, lamp)
        if kind == "player_car":
            need("StickerAnchor", name)
        lo, hi = entry["bounds"]["min"], entry["bounds"]["max"]
        if hi[0] - lo[0] > vehicle["width"] + 0.1 or hi[2] - lo[2] > vehicle["length"] + 0.12:
            _fail(name, "footprint %.2f x %.2f exceeds the vehicle's %.2f x %.2f" % (
                hi[0] - lo[0], hi[2] - lo[2], vehicle["width"], vehicle["length"]))
    if kind == "person":
        for node, mat in DRIVER_NODES.items():
            need(node, name, mat)
    if kind in ("player_car", "traffic_car", "prop", "person") and entry["bounds"]["min"][1] < -TOLERANCE - 0.002:
        _fail(name, "reaches %.3f m below the ground" % entry["bounds"]["min"][1])
