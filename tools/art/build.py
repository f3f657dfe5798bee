"""Builds every model and the manifest.

    blender -b --factory-startup -P tools/art/build.py -- --out assets/models [--only a,b] [--preview DIR]

Each model is built in an emptied scene, exported with Blender's glTF exporter as one .glb, then
read back to write its manifest entry. --only rebuilds some models and keeps the other entries
of an existing manifest; --preview also renders a PNG of each model (workbench) for a look.
"""
import argparse
import json
import os
import shutil
import sys
import tempfile

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cars  # noqa: E402
import contract  # noqa: E402
import kit  # noqa: E402
import manifest  # noqa: E402
import person  # noqa: E402
import places  # noqa: E402
import props  # noqa: E402

BUDGETS = {"player_car": 15000, "traffic_car": 5000, "prop": 1500, "person": 6000, "place": 20000}


def registry():
    """(name, kind, builder) for every model, in build order."""
    out = []
    for s in cars.PLAYER_CARS:
        out.append((s["name"], "player_car", lambda s=s: cars.build_car(s, True)))
    for name, fn in person.MODELS:
        out.append((name, "person", fn))
    for s in cars.TRAFFIC_CARS:
        out.append((s["name"], "traffic_car", lambda s=s: cars.build_car(s, False)))
    for name, fn in props.MODELS:
        out.append((name, "prop", fn))
    for name, fn in places.MODELS:
        out.append((name, "place", fn))
    return out


def export(path):
    bpy.ops.export_scene.gltf(filepath=path, export_format='GLB', use_selection=False, export_apply=True,
                              export_yup=True, export_extras=True, export_cameras=False, export_lights=False,
                              export_animations=False, export_skins=False, export_morph=False,
                              export_texcoords=True, export_normals=True, export_tangents=False,
                              export_materials='EXPORT', export_colors=True)


def preview(name, path, root):
    """A 3/4 front view under studio light, framed on the model's bounds."""
    scene = bpy.context.scene
    scene.render.engine = 'BLENDER_WORKBENCH'
    scene.display.shading.light = 'STUDIO'
    scene.display.shading.color_type = 'MATERIAL'
    scene.display.shading.show_cavity = True
    scene.display.shading.show_shadows = True
    scene.render.resolution_x, scene.render.resolution_y = 800, 500
    scene.render.film_transparent = False
    world = bpy.data.worlds.get("World") or bpy.data.worlds.new("World")
    scene.world = world
    lo = [min(v[i] for v in _corners()) for i in range(3)]
    hi = [max(v[i] for v in _corners()) for i in range(3)]
    c = [(a + b) / 2 for a, b in zip(lo, hi)]
    r = 0.5 * sum((b - a) ** 2 for a, b in zip(lo, hi)) ** 0.5  # half the diagonal
    cam = bpy.data.objects.new("PreviewCam", bpy.data.cameras.new("PreviewCam"))
    scene.collection.objects.link(cam)
    d = r * 3.6
    cam.data.lens = 50
    scene.camera = cam
    views = [("", 0.75, 0.95, ()), ("_rear", -0.8, -0.9, ()), ("_side", 1.2, 0.0, ())]
    paint = bpy.data.materials.get("Paint")
    if paint is not None:  # the game paints it; a colour shows the shapes better than white
        paint.diffuse_color = (0.8, 0.12, 0.1, 1.0)
    optional = [o for o in ("Hair1", "Hair2", "Hat1", "Hat2", "Glasses") if o in bpy.data.objects]
    if optional:  # the driver: one view per costume
        views = [("_%d" % k, 0.35, 0.95, shown) for k, shown in
                 enumerate([(), ("Hair1",), ("Hair2", "Glasses"), ("Hair1", "Hat1"), ("Hat2", "Glasses")])]
    for suffix, sx, sy, shown in views:
        for o in optional:
            bpy.data.objects[o].hide_render = o not in shown
        cam.location = (c[0] + d * sx, c[1] + d * sy, c[2] + d * 0.45)
        direction = kit.Vector(c) - cam.location
        cam.rotation_euler = direction.to_track_quat('-Z', 'Y').to_euler()
        scene.render.filepath = path.replace(".png", suffix + ".png")
        bpy.ops.render.render(write_still=True)
    bpy.data.objects.remove(cam)


def _corners():
    for ob in bpy.context.scene.objects:
        if ob.type == 'MESH':
            for v in ob.bound_box:
                yield ob.matrix_world @ kit.Vector(v)


def build_one(name, kind, build, folder, preview_dir):
    """Builds, exports and checks one model; returns its manifest entry."""
    kit.clear_scene()
    root = build()
    if root.name != name:
        raise RuntimeError("%s: root node is named %s" % (name, root.name))
    path = os.path.join(folder, name + ".glb")
    export(path)
    e = manifest.describe(path)
    e["kind"] = kind
    e["budget"] = BUDGETS[kind]
    if e["triangles"] > e["budget"]:
        for n in e["nodes"]:
            print("  %-16s %s" % (n["name"], n.get("triangles", "")))
        raise RuntimeError("%s: %d triangles, over the %s budget of %d" % (name, e["triangles"], kind, e["budget"]))
    if kind in ("player_car", "traffic_car"):
        s = next(c for c in cars.PLAYER_CARS + cars.TRAFFIC_CARS if c["name"] == name)
        e["vehicle"] = {"length": s["L"], "width": s["W"], "wheelbase": round(s["L"] - 1.6, 3),
                        "track": round(s["W"] - 0.24, 3), "wheelRadius": cars.WHEEL_RADIUS}
    contract.check(name, kind, e, e.get("vehicle"))
    print("built %-22s %6d triangles" % (name, e["triangles"]))
    if preview_dir:
        os.makedirs(preview_dir, exist_ok=True)
        preview(name, os.path.join(os.path.abspath(preview_dir), name + ".png"), root)
    return e


def main(argv):
    ap = argparse.ArgumentParser(prog="build.py")
    ap.add_argument("--out", required=True)
    ap.add_argument("--only", default="")
    ap.add_argument("--preview", default="")
    args = ap.parse_args(argv)
    os.makedirs(args.out, exist_ok=True)
    models = registry()
    wanted = [n for n in args.only.split(",") if n]
    known = {m[0] for m in models}
    for n in wanted:
        if n not in known:
            raise SystemExit("build.py: unknown model %r (known: %s)" % (n, ", ".join(sorted(known))))
    man_path = os.path.join(args.out, "manifest.json")
    entries = {}
    if wanted and os.path.exists(man_path):
        with open(man_path) as f:
            entries = json.load(f)["models"]
    # Files are written to a staging folder and moved in only when every model built and passed,
    # so a failed build never leaves files and manifest disagreeing.
    staging = tempfile.mkdtemp(prefix="carpark-art-")
    try:
        for name, kind, build in models:
            if not wanted or name in wanted:
                entries[name] = build_one(name, kind, build, staging, args.preview)
        for name in os.listdir(staging):
            shutil.move(os.path.join(staging, name), os.path.join(args.out, name))
    finally:
        shutil.rmtree(staging, ignore_errors=True)
    stale = [n for n in entries if n not in known]
    for n in stale:
        del entries[n]
    doc = {"format": 1, "axes": "glTF: +Y up, model front -Z, right +X, metres", "models": entries}
    with open(man_path, "w") as f:
        json.dump(doc, f, indent=1, sort_keys=True)
        f.write("\n")


if __name__ == "__main__":
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    main(argv)
