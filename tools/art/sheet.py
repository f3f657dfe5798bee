"""Renders built .glb files side by side (workbench) to look at what the game will load.

    blender -b --factory-startup -P tools/art/sheet.py -- OUT.png a.glb b.glb ...
"""
import sys

import bpy
import numpy
from mathutils import Vector

# Blender 3.4's glTF importer still names numpy's removed `np.bool` alias (numpy >= 1.24).
if not hasattr(numpy, "bool"):
    numpy.bool = bool

args = sys.argv[sys.argv.index("--") + 1:]
out, files = args[0], args[1:]
for ob in list(bpy.data.objects):
    bpy.data.objects.remove(ob)
x = 0.0
for path in files:
    before = set(bpy.data.objects)
    bpy.ops.import_scene.gltf(filepath=path)
    new = [o for o in bpy.data.objects if o not in before]
    bpy.context.view_layer.update()
    pts = [o.matrix_world @ Vector(c) for o in new if o.type == 'MESH' for c in o.bound_box]
    lo = min(p.x for p in pts)
    hi = max(p.x for p in pts)
    for o in new:
        if o.parent is None:
            o.location.x += x - lo
    x += hi - lo + 0.6
bpy.context.view_layer.update()
pts = [o.matrix_world @ Vector(c) for o in bpy.data.objects if o.type == 'MESH' for c in o.bound_box]
lo = Vector([min(p[i] for p in pts) for i in range(3)])
hi = Vector([max(p[i] for p in pts) for i in range(3)])
c = (lo + hi) / 2
r = (hi - lo).length / 2
scene = bpy.context.scene
scene.render.engine = 'BLENDER_WORKBENCH'
scene.display.shading.light = 'STUDIO'
scene.display.shading.color_type = 'MATERIAL'
scene.display.shading.show_cavity = True
scene.render.resolution_x, scene.render.resolution_y = 1200, 500
cam = bpy.data.objects.new("Cam", bpy.data.cameras.new("Cam"))
scene.collection.objects.link(cam)
cam.location = c + Vector((r * 0.1, r * 2.5, r * 0.8))
cam.rotation_euler = (c - cam.location).to_track_quat('-Z', 'Y').to_euler()
scene.camera = cam
scene.render.filepath = out
bpy.ops.render.render(write_still=True)
