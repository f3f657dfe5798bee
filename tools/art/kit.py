"""Shared modelling helpers for the art pipeline (run inside Blender's Python).

Conventions (see README.md): metres; a model's front is +Y, its right +X, up +Z; the origin is on
the ground at the centre of the footprint. Every helper here is deterministic: no randomness
without an explicit seed, no dependence on selection or UI context.
"""
import math

import bmesh
import bpy
from mathutils import Matrix, Vector


# ---- scene -------------------------------------------------------------------------------------------

def clear_scene():
    """Removes every object, mesh and material so the next model starts from nothing (and its
    names are free: Blender would otherwise append .001 to a reused name)."""
    for coll in (bpy.data.objects, bpy.data.meshes, bpy.data.materials, bpy.data.images,
                 bpy.data.cameras, bpy.data.lights):
        for block in list(coll):
            coll.remove(block)


def link(ob):
    bpy.context.scene.collection.objects.link(ob)
    return ob


def empty(name, location=(0, 0, 0), parent=None, rotation=None):
    ob = link(bpy.data.objects.new(name, None))
    ob.empty_display_size = 0.2
    ob.location = location
    if rotation is not None:
        ob.rotation_mode = 'QUATERNION'
        ob.rotation_quaternion = rotation
    if parent is not None:
        ob.parent = parent
    return ob


def set_parent(child, parent):
    """Parents keeping the child's world transform (the parent's inverse folded into the local
    transform, so the exported node has a plain translation/rotation/scale)."""
    world = child.matrix_world.copy()
    child.parent = parent
    child.matrix_world = world
    child.matrix_parent_inverse = Matrix.Identity(4)
    child.matrix_basis = parent.matrix_world.inverted() @ world


# ---- materials ---------------------------------------------------------------------------------------

def material(name, color, metallic=0.0, roughness=0.5, emission=None):
    """A Principled material the glTF exporter writes as base colour / metallic / roughness /
    emissive factors. Reused by name within one model."""
    m = bpy.data.materials.get(name)
    if m is not None:
        return m
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*color, 1.0)
    bsdf.inputs["Metallic"].default_value = metallic
    bsdf.inputs["Roughness"].default_value = roughness
    if emission is not None:
        bsdf.inputs["Emission"].default_value = (*emission, 1.0)
        bsdf.inputs["Emission Strength"].default_value = 1.0
    m.diffuse_color = (*color, 1.0)  # what the workbench preview shows
    m.metallic = metallic
    m.roughness = roughness
    return m


# ---- meshes ------------------------------------------------------------------------------------------

def mesh_object(name, bm, materials):
    """Turns a bmesh into a linked object with the given material slots (bm is freed)."""
    bmesh.ops.remove_doubles(bm, verts=bm.verts, dist=1e-5)
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    for m in materials:
        me.materials.append(m)
    return link(bpy.data.objects.new(name, me))


def box_bm(size, center=(0, 0, 0), bm=None, mat=0):
    bm = bm or bmesh.new()
    r = bmesh.ops.create_cube(bm, size=1.0)
    verts = r["verts"]
    bmesh.ops.scale(bm, vec=Vector(size), verts=verts)
    bmesh.ops.translate(bm, vec=Vector(center), verts=verts)
    for f in {f for v in verts for f in v.link_faces}:
        f.material_index = mat
    return bm


def cylinder_bm(radius, depth, segments, center=(0, 0, 0), axis='Z', bm=None, mat=0, radius2=None):
    """A capped cylinder (or cone frustum with radius2) along an axis."""
    bm = bm or bmesh.new()
    r = bmesh.ops.create_cone(bm, cap_ends=True, cap_tris=False, segments=segments, radius1=radius,
                              radius2=radius if radius2 is None else radius2, depth=depth)
    verts = r["verts"]
    if axis == 'X':
        bmesh.ops.rotate(bm, verts=verts, matrix=Matrix.Rotation(math.pi / 2, 3, 'Y'))
    elif axis == 'Y':
        bmesh.ops.rotate(bm, verts=verts, matrix=Matrix.Rotation(-math.pi / 2, 3, 'X'))
    bmesh.ops.translate(bm, vec=Vector(center), verts=verts)
    for f in {f for v in verts for f in v.link_faces}:
        f.material_index = mat
    return bm


def lathe_bm(profile, segments, axis='Z', bm=None, mat=0, center=(0, 0, 0)):
    """Revolves a profile of (radius, height) points about an axis; open ends are capped with a
    fan only where the profile does not already reach the axis."""
    bm = bm or bmesh.new()
    rings = []
    for i in range(segments):
        a = 2 * math.pi * i / segments
        ring = []
        for r, h in profile:
            p = Vector((r * math.cos(a), r * math.sin(a), h))
            if axis == 'X':
                p = Vector((h, r * math.cos(a), r * math.sin(a)))
            elif axis == 'Y':
                p = Vector((r * math.cos(a), h, r * math.sin(a)))
            ring.append(bm.verts.new(p + Vector(center)))
        rings.append(ring)
    faces = []
    for i in range(segments):
        a, b = rings[i], rings[(i + 1) % segments]
        for k in range(len(profile) - 1):
            if profile[k][0] < 1e-6 and profile[k + 1][0] < 1e-6:
                continue
            quad = [a[k], b[k], b[k + 1], a[k + 1]]
            uniq = list(dict.fromkeys(quad))
            if len(uniq) >= 3:
                faces.append(bm.faces.new(uniq))
    for f in faces:
        f.material_index = mat
    bmesh.ops.remove_doubles(bm, verts=[v for r in rings for v in r], dist=1e-6)
    return bm


def loft_bm(sections, bm=None, mat=0):
    """Skins a list of closed rings (each a list of Vector, same count) into a closed solid:
    quads between consecutive rings, an n-gon cap at each end."""
    bm = bm or bmesh.new()
    rings = [[bm.verts.new(p) for p in ring] for ring in sections]
    n = len(sections[0])
    faces = []
    for a, b in zip(rings, rings[1:]):
        for k in range(n):
            faces.append(bm.faces.new([a[k], a[(k + 1) % n], b[(k + 1) % n], b[k]]))
    faces.append(bm.faces.new(list(reversed(rings[0]))))
    faces.append(bm.faces.new(rings[-1]))
    for f in faces:
        f.material_index = mat
    bmesh.ops.recalc_face_normals(bm, faces=faces)
    return bm


def superellipse(hw, z0, z1, n, count, tumble=0.0):
    """A rounded-box cross-section in the XZ plane: half width hw, from z0 to z1, exponent n
    (2 = ellipse, larger = boxier); the upper half narrows by the tumble fraction at the top."""
    zc, hh = (z0 + z1) / 2, (z1 - z0) / 2
    pts = []
    for i in range(count):
        t = 2 * math.pi * (i + 0.5) / count
        c, s = math.cos(t), math.sin(t)
        x = hw * math.copysign(abs(c) ** (2 / n), c)
        z = hh * math.copysign(abs(s) ** (2 / n), s)
        if z > 0:
            x *= 1 - tumble * (z / hh) ** 2
        pts.append((x, zc + z))
    return pts


def rounded_box(name, size, center, radius, materials, segments=2, mat=0):
    """A bevelled box: the workhorse of props and trim."""
    ob = mesh_object(name, box_bm(size, center, mat=mat), materials)
    bevel(ob, radius, segments)
    return ob


# ---- modifiers, applied at once so every later step sees plain geometry -------------------------------

def apply_modifiers(ob):
    dg = bpy.context.evaluated_depsgraph_get()
    me = bpy.data.meshes.new_from_object(ob.evaluated_get(dg), preserve_all_data_layers=True, depsgraph=dg)
    old = ob.data
    ob.modifiers.clear()
    ob.data = me
    bpy.data.meshes.remove(old)
    me.name = ob.name


def bevel(ob, width, segments=2, angle=35.0):
    if width <= 0:
        return ob
    m = ob.modifiers.new("bevel", 'BEVEL')
    m.width = width
    m.segments = segments
    m.limit_method = 'ANGLE'
    m.angle_limit = math.radians(angle)
    m.use_clamp_overlap = True
    apply_modifiers(ob)
    return ob


def boolean(target, cutter, operation='DIFFERENCE'):
    """Exact boolean; the faces the cutter makes take the cutter's own material (added to the
    target's slots when new). The cutter is deleted."""
    m = target.modifiers.new("bool", 'BOOLEAN')
    m.operation = operation
    m.solver = 'EXACT'
    m.material_mode = 'TRANSFER'
    m.object = cutter
    apply_modifiers(target)
    me = cutter.data
    bpy.data.objects.remove(cutter)
    bpy.data.meshes.remove(me)
    return target


def subdivide(ob, levels=1):
    m = ob.modifiers.new("subsurf", 'SUBSURF')
    m.levels = levels
    m.render_levels = levels
    apply_modifiers(ob)
    return ob


# ---- joining, material order, normals, UVs ------------------------------------------------------------

def join(name, parts, order, smooth_angle=40.0, keep_uv=False):
    """Merges objects into one mesh object whose material slots are exactly `order` (material
    names); every part's slot is remapped by name. The parts are deleted."""
    mats = [bpy.data.materials[n] for n in order]
    bpy.context.view_layer.update()  # matrix_world of freshly placed parts
    bm = bmesh.new()
    for p in parts:
        remap = [order.index(m.name) if m.name in order else -1 for m in p.data.materials]
        tmp = bmesh.new()
        tmp.from_mesh(p.data)
        tmp.transform(p.matrix_world)
        for f in tmp.faces:
            k = remap[f.material_index] if remap else 0
            if k < 0:
                raise RuntimeError("%s: part %s uses %s, not in %s" % (name, p.name, p.data.materials[f.material_index].name, order))
            f.material_index = k
        tmp_me = bpy.data.meshes.new("tmp")
        tmp.to_mesh(tmp_me)
        tmp.free()
        bm.from_mesh(tmp_me)
        bpy.data.meshes.remove(tmp_me)
        me = p.data
        bpy.data.objects.remove(p)
        bpy.data.meshes.remove(me)
    ob = mesh_object(name, bm, mats)
    drop_unused_trailing(ob)
    finish(ob, smooth_angle, keep_uv=keep_uv)
    return ob


def drop_unused_trailing(ob):
    """An unused slot would make the exported material list differ from the slots; the order
    given to join must only name materials the mesh uses."""
    used = {p.material_index for p in ob.data.polygons}
    names = [m.name for m in ob.data.materials]
    missing = [names[i] for i in range(len(names)) if i not in used]
    if missing:
        raise RuntimeError("%s: material slots without faces: %s" % (ob.name, ", ".join(missing)))


def finish(ob, smooth_angle=40.0, uv_scale=1.0, keep_uv=False):
    """Smooth shading with an auto-smooth angle (hard edges stay crisp) and box-projected UVs."""
    me = ob.data
    for p in me.polygons:
        p.use_smooth = True
    me.use_auto_smooth = True
    me.auto_smooth_angle = math.radians(smooth_angle)
    if not keep_uv or not me.uv_layers:
        box_uv(ob, uv_scale)
    return ob


def box_uv(ob, scale=1.0):
    """Box projection in metres: each face takes the two axes across its dominant normal."""
    me = ob.data
    uv = me.uv_layers[0] if me.uv_layers else me.uv_layers.new(name="UVMap")
    for p in me.polygons:
        n = p.normal
        ax = max(range(3), key=lambda i: abs(n[i]))
        u_ax, v_ax = [(1, 2), (0, 2), (0, 1)][ax]
        for li in p.loop_indices:
            co = me.vertices[me.loops[li].vertex_index].co
            uv.data[li].uv = (co[u_ax] * scale, co[v_ax] * scale)


def planar_uv(ob, center, size, right, up):
    """Planar UVs 0..1 over a square of side `size` centred at `center`, seen with `right` and
    `up` as the picture's axes (so the picture shows upright, unmirrored, face-on)."""
    me = ob.data
    uv = me.uv_layers[0] if me.uv_layers else me.uv_layers.new(name="UVMap")
    c, r, u = Vector(center), Vector(right), Vector(up)
    for li, loop in enumerate(me.loops):
        d = me.vertices[loop.vertex_index].co - c
        uv.data[li].uv = (0.5 + d.dot(r) / size, 0.5 + d.dot(u) / size)


# ---- placing parts on surfaces -------------------------------------------------------------------------

def ray(ob, origin, direction):
    """First hit of a ray on an object (world space): (point, normal) or None."""
    bpy.context.view_layer.update()
    inv = ob.matrix_world.inverted()
    o = inv @ Vector(origin)
    d = (inv.to_3x3() @ Vector(direction)).normalized()
    ok, loc, nor, _ = ob.ray_cast(o, d)
    if not ok:
        return None
    return ob.matrix_world @ loc, (ob.matrix_world.to_3x3() @ nor).normalized()


def frame(normal, up_hint=(0, 0, 1)):
    """A rotation whose local +Z is the normal and local +Y leans towards up_hint."""
    z = Vector(normal).normalized()
    hint = Vector(up_hint)
    if abs(z.dot(hint.normalized())) > 0.95:
        hint = Vector((0, 1, 0)) if abs(z.y) < 0.95 else Vector((1, 0, 0))
    x = hint.cross(z).normalized()
    y = z.cross(x)
    return Matrix((x, y, z)).transposed().to_quaternion()


def place_on(name, surface, origin, direction, size, materials, proud=0.012, radius=0.02, up=(0, 0, 1), mat=0,
             segments=2):
    """A bevelled box (size = width, height, depth along the normal) sunk into a surface so it
    stands `proud` metres out of it, at the ray's hit point. Raises when the ray misses."""
    hit = ray(surface, origin, direction)
    if hit is None:
        raise RuntimeError("%s: nothing under the ray from %s" % (name, tuple(origin)))
    point, normal = hit
    # Facing between the surface normal and the ray: on a curved corner a box that followed the
    # normal alone would swing out past the body; this keeps it facing the way it was aimed.
    q = frame((normal * 0.4 - Vector(direction).normalized() * 0.6).normalized(), up)
    w, h, d = size
    ob = mesh_object(name, box_bm((w, h, d), (0, 0, proud - d / 2), mat=mat), materials)
    bevel(ob, min(radius, w / 3, h / 3, d / 3), segments)
    ob.rotation_mode = 'QUATERNION'
    ob.rotation_quaternion = q
    ob.location = point
    return ob


def triangles(ob):
    return sum(len(p.vertices) - 2 for p in ob.data.polygons)


def prism_bm(poly, axis, a0, a1, bm=None, mat=0):
    """A closed prism: a 2D polygon extruded along an axis from a0 to a1. The polygon's (u, v)
    are (x, z) for axis Y, (y, z) for axis X and (x, y) for axis Z."""
    bm = bm or bmesh.new()

    def p(u, v, a):
        return {'Y': (u, a, v), 'X': (a, u, v), 'Z': (u, v, a)}[axis]

    a = [bm.verts.new(p(u, v, a0)) for u, v in poly]
    b = [bm.verts.new(p(u, v, a1)) for u, v in poly]
    n = len(poly)
    faces = [bm.faces.new(a), bm.faces.new(list(reversed(b)))]
    for k in range(n):
        faces.append(bm.faces.new([a[k], b[k], b[(k + 1) % n], a[(k + 1) % n]]))
    bmesh.ops.recalc_face_normals(bm, faces=faces)
    for f in faces:
        f.material_index = mat
    return bm


def rounded_rect(w, h, r, steps=3, cx=0.0, cy=0.0):
    """A 2D rounded rectangle (w x h, corner radius r) as a counter-clockwise polygon."""
    pts = []
    for qx, qy, a0 in ((1, 1, 0), (-1, 1, 90), (-1, -1, 180), (1, -1, 270)):
        ccx, ccy = cx + qx * (w / 2 - r), cy + qy * (h / 2 - r)
        for i in range(steps + 1):
            a = math.radians(a0 + 90 * i / steps)
            pts.append((ccx + r * math.cos(a), ccy + r * math.sin(a)))
    return pts


def lumpy(bm, verts, seed, amount, center):
    """Deterministic radial noise on vertices (foliage): each vertex moves in or out along its
    direction from center by up to `amount` of its distance."""
    import random
    rng = random.Random(seed)
    c = Vector(center)
    for v in sorted(verts, key=lambda v: (round(v.co.x, 4), round(v.co.y, 4), round(v.co.z, 4))):
        d = v.co - c
        v.co = c + d * (1 + amount * (rng.random() * 2 - 1))


def shade_by_height(ob, z0, z1, dark=0.6):
    """Vertex colours (COLOR_0, multiplied with the base colour) darkening towards z0: a cheap
    ambient-occlusion look for foliage, whose undersides are in its own shade."""
    me = ob.data
    col = me.vertex_colors.new(name="Col")
    for li, loop in enumerate(me.loops):
        z = (ob.matrix_world @ me.vertices[loop.vertex_index].co).z
        t = min(max((z - z0) / (z1 - z0), 0.0), 1.0)
        g = dark + (1 - dark) * t
        col.data[li].color = (g, g, g, 1.0)
