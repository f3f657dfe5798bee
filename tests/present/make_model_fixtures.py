# Builds the small model files the present tests read, into tests/present/assets/models/:
#   blender -b --factory-startup --python tests/present/make_model_fixtures.py
# marked.glb: an asymmetric model with a marked front and right, in the models' axes
# (front +Y, right +X, up +Z, origin on the ground at the footprint's centre):
# broken.glb: the first half of marked.glb (a damaged file).
# painted.glb: what the loader reads besides (exported with vertex colours, tangents and JPEG
# pictures), two 1.5 x 2 quads on the ground facing up:
#   painted           root (empty)
#     Tinted          x -2..-0.5, y -1..1: white material, every corner's vertex colour red
#     Photo           x 0.5..2, y -1..1: an 8 x 8 pure blue picture (stored as JPEG), UVs 0..1
#                     (u along +x, v along +y), with its tangents
#   marked            root (empty)
#     Body            box 2 (x) by 4 (y) by 1 (z), from z 0 to 1: two materials, Paint (red,
#                     the bottom half) then Trim (blue, the top half)
#     Nose            a green box at the front (y 2..2.5), its material one-sided (the others
#                     are double-sided, as the modelling tool writes them by default)
#     Fin             a yellow box on the right side (x 1..1.5)
#     Decal           a picture on the roof at z 1.01: the 2 x 2 texels red (top left), green
#                     (top right), blue (bottom left), white (bottom right); UVs 0..1 over it
#     Wheel_FL        an empty at the front left wheel centre (-1, 1.5, 0.3), turned 90 about z
#       Tyre_FL       a small box (0.2 each way) under it
import bpy
import bmesh
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "assets", "models")


def material(name, rgba, image=None, one_sided=False):
    m = bpy.data.materials.new(name)
    m.use_backface_culling = one_sided  # exported as doubleSided = not one_sided
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = rgba
    bsdf.inputs["Metallic"].default_value = 0.25
    bsdf.inputs["Roughness"].default_value = 0.75
    if image is not None:
        tex = m.node_tree.nodes.new("ShaderNodeTexImage")
        tex.image = image
        tex.interpolation = "Closest"
        m.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    return m


def box(name, lo, hi, mats, split_z=None):
    me = bpy.data.meshes.new(name)
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    for v in bm.verts:
        v.co.x = lo[0] if v.co.x < 0 else hi[0]
        v.co.y = lo[1] if v.co.y < 0 else hi[1]
        v.co.z = lo[2] if v.co.z < 0 else hi[2]
    for f in bm.faces:  # faces below the split use the first material, the rest the second
        f.material_index = 0 if split_z is None or f.calc_center_median().z < split_z else 1
    bm.to_mesh(me)
    bm.free()
    for m in mats:
        me.materials.append(m)
    return bpy.data.objects.new(name, me)


def decal(name, z, mat):
    me = bpy.data.meshes.new(name)
    bm = bmesh.new()
    uv = bm.loops.layers.uv.new("UVMap")
    corners = [((-1, -2), (0, 0)), ((1, -2), (1, 0)), ((1, 2), (1, 1)), ((-1, 2), (0, 1))]
    verts = [bm.verts.new((x, y, z)) for (x, y), _ in corners]
    f = bm.faces.new(verts)
    for loop, (_, t) in zip(f.loops, corners):
        loop[uv].uv = t
    bm.to_mesh(me)
    bm.free()
    me.materials.append(mat)
    return bpy.data.objects.new(name, me)


def main():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    img = bpy.data.images.new("Quarters", 2, 2, alpha=True)
    # Blender's pixel rows run bottom first.
    img.pixels = [0, 0, 1, 1,  1, 1, 1, 1,   1, 0, 0, 1,  0, 1, 0, 1]
    img.pack()

    root = bpy.data.objects.new("marked", None)
    scene.collection.objects.link(root)
    parts = [
        box("Body", (-1, -2, 0), (1, 2, 1), [material("Paint", (1, 0, 0, 1)), material("Trim", (0, 0, 1, 1))], split_z=0.5),
        box("Nose", (-0.25, 2, 0.25), (0.25, 2.5, 0.75), [material("Front", (0, 1, 0, 1), one_sided=True)]),
        box("Fin", (1, -0.25, 0.25), (1.5, 0.25, 0.75), [material("Right", (1, 1, 0, 1))]),
        decal("Decal", 1.01, material("Picture", (1, 1, 1, 1), img)),
    ]
    for o in parts:
        scene.collection.objects.link(o)
        o.parent = root
    wheel = bpy.data.objects.new("Wheel_FL", None)
    scene.collection.objects.link(wheel)
    wheel.parent = root
    wheel.location = (-1, 1.5, 0.3)
    wheel.rotation_euler = (0, 0, 1.5707963)
    tyre = box("Tyre_FL", (-0.1, -0.1, -0.1), (0.1, 0.1, 0.1), [material("Tyre", (0.1, 0.1, 0.1, 1))])
    scene.collection.objects.link(tyre)
    tyre.parent = wheel

    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, "marked.glb")
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", export_yup=True, export_apply=True, export_extras=False)
    with open(path, "rb") as f:
        data = f.read()
    with open(os.path.join(OUT, "broken.glb"), "wb") as f:
        f.write(data[: len(data) // 2])


def quad(name, x0, x1, mat, colour=None):
    me = bpy.data.meshes.new(name)
    bm = bmesh.new()
    uv = bm.loops.layers.uv.new("UVMap")
    corners = [((x0, -1), (0, 0)), ((x1, -1), (1, 0)), ((x1, 1), (1, 1)), ((x0, 1), (0, 1))]
    f = bm.faces.new([bm.verts.new((x, y, 0)) for (x, y), _ in corners])
    for loop, (_, t) in zip(f.loops, corners):
        loop[uv].uv = t
    bm.to_mesh(me)
    bm.free()
    if colour is not None:
        layer = me.vertex_colors.new(name="Col")
        for c in layer.data:
            c.color = colour
    me.materials.append(mat)
    return bpy.data.objects.new(name, me)


def painted():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    img = bpy.data.images.new("Blue", 8, 8, alpha=False)
    img.pixels = [0, 0, 1, 1] * 64
    img.pack()
    root = bpy.data.objects.new("painted", None)
    scene.collection.objects.link(root)
    for o in (quad("Tinted", -2, -0.5, material("Tint", (1, 1, 1, 1)), colour=(1, 0, 0, 1)),
              quad("Photo", 0.5, 2, material("Photo", (1, 1, 1, 1), img))):
        scene.collection.objects.link(o)
        o.parent = root
    bpy.ops.export_scene.gltf(filepath=os.path.join(OUT, "painted.glb"), export_format="GLB", export_yup=True,
                              export_apply=True, export_extras=False, export_colors=True, export_tangents=True,
                              export_image_format="JPEG")


main()
painted()
