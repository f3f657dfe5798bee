"""The driver: a stylised low-poly person standing on the floor (origin at the feet, facing +Y).

Node names follow the costume code's lists: the hair styles `Hair1`, `Hair2`, the hats `Hat1`,
`Hat2` and the glasses `Glasses` are separate nodes the game shows one at a time. The first hat
sits over the hair; the second is sized to the bare head (the game hides the hair under it).
"""
import math

import bmesh
from mathutils import Vector

import kit

HEAD_Z = 1.70     # centre of the head
HEAD_R = 0.165    # head radius (the face is at y = HEAD_R)
SEG = 18


def face_y(x, z):
    """y of the skull's front surface at (x, z): features sit on it, not in front of it."""
    t = 1 - (x / HEAD_R) ** 2 - ((z - HEAD_Z) / (HEAD_R * 1.08)) ** 2
    return HEAD_R * 0.98 * math.sqrt(max(t, 0.0))


def sphere_profile(r, rings, t0=0.0, t1=math.pi):
    """(radius, height) points of a sphere's meridian from angle t0 (top) to t1."""
    return [(r * math.sin(t0 + (t1 - t0) * i / rings), r * math.cos(t0 + (t1 - t0) * i / rings))
            for i in range(rings + 1)]


def ellipsoid(name, radii, center, mats, rings=8, seg=SEG, mat=0, t1=math.pi):
    bm = kit.lathe_bm(sphere_profile(1.0, rings, 0.0, t1), seg)
    bmesh.ops.scale(bm, vec=Vector(radii), verts=bm.verts)
    bmesh.ops.translate(bm, vec=Vector(center), verts=bm.verts)
    for f in bm.faces:
        f.material_index = mat
    return kit.mesh_object(name, bm, mats)


def limb(name, a, b, r0, r1, mats, seg=10, mat=0):
    """A tapered capsule-ish cylinder from point a (radius r0) to b (radius r1)."""
    a, b = Vector(a), Vector(b)
    length = (b - a).length
    prof = [(0.0, -r0 * 0.6), (r0 * 0.8, -r0 * 0.45), (r0, 0.0), (r1, length), (r1 * 0.8, length + r1 * 0.45),
            (0.0, length + r1 * 0.6)]
    bm = kit.lathe_bm(prof, seg)
    q = Vector((0, 0, 1)).rotation_difference((b - a).normalized())
    bmesh.ops.rotate(bm, verts=bm.verts, matrix=q.to_matrix())
    bmesh.ops.translate(bm, vec=a, verts=bm.verts)
    for f in bm.faces:
        f.material_index = mat
    return kit.mesh_object(name, bm, mats)


def shirt_uv(ob, z0, z1):
    """Cylindrical UVs round the body: the picture's middle on the chest, the seam at the back,
    v from the waist (0) to the neck (1). Seen from the front the figure's right (+X) is on the
    viewer's left, so u grows towards -X and the picture reads unmirrored."""
    me = ob.data
    uv = me.uv_layers[0] if me.uv_layers else me.uv_layers.new(name="UVMap")
    for p in me.polygons:
        cu = 0.5 + math.atan2(-p.center.x, p.center.y) / (2 * math.pi)
        for li in p.loop_indices:
            co = me.vertices[me.loops[li].vertex_index].co
            u = 0.5 + math.atan2(-co.x, co.y) / (2 * math.pi)
            if u - cu > 0.5:
                u -= 1
            elif cu - u > 0.5:
                u += 1
            uv.data[li].uv = (u, (co.z - z0) / (z1 - z0))


def build_driver():
    m = {n: kit.material(n, c, 0.0, r) for n, c, r in [
        ("shirtMat", (0.9, 0.9, 0.9), 0.7), ("TrousersMat", (0.15, 0.2, 0.35), 0.8), ("ShoeMat", (0.12, 0.1, 0.09), 0.6),
        ("SkinMat", (0.96, 0.74, 0.6), 0.6), ("EyeMat", (0.05, 0.04, 0.04), 0.2), ("MouthMat", (0.6, 0.22, 0.2), 0.6),
        ("BrowMat", (0.2, 0.12, 0.07), 0.8), ("HairMat", (0.22, 0.13, 0.07), 0.7), ("HairBlondMat", (0.92, 0.75, 0.35), 0.7),
        ("HatMat", (0.85, 0.15, 0.12), 0.6), ("HelmetMat", (0.95, 0.95, 0.97), 0.3), ("LensMat", (0.08, 0.1, 0.14), 0.1),
        ("FrameMat", (0.05, 0.05, 0.05), 0.4)]}
    root = kit.empty("driver")

    # Shirt: torso and short sleeves, one mesh, one material.
    shirt = [m["shirtMat"]]
    torso_bm = kit.lathe_bm([(0.0, 0.87), (0.185, 0.87), (0.19, 1.02), (0.205, 1.25), (0.2, 1.38), (0.15, 1.46),
                             (0.07, 1.5), (0.0, 1.5)], SEG)
    bmesh.ops.scale(torso_bm, vec=Vector((1, 0.62, 1)), verts=torso_bm.verts)
    torso = kit.mesh_object("Torso", torso_bm, shirt)
    parts = [torso]
    for side in (-1, 1):
        parts.append(limb("Sleeve", (side * 0.2, 0, 1.41), (side * 0.27, 0.0, 1.2), 0.075, 0.065, shirt))
    shirt_ob = kit.join("Shirt", parts, ["shirtMat"], smooth_angle=60)
    shirt_uv(shirt_ob, 0.9, 1.5)
    shirt_ob.parent = root

    # Legs and shoes.
    parts = [ellipsoid("Hips", (0.17, 0.105, 0.11), (0, 0, 0.89), [m["TrousersMat"]])]
    for side in (-1, 1):
        parts.append(limb("Leg", (side * 0.1, 0, 0.9), (side * 0.1, 0.0, 0.1), 0.085, 0.06, [m["TrousersMat"]]))
        parts.append(kit.rounded_box("Shoe", (0.12, 0.27, 0.1), (side * 0.1, 0.04, 0.05), 0.04, [m["ShoeMat"]], 2))
    legs = kit.join("Legs", parts, ["TrousersMat", "ShoeMat"], smooth_angle=60)
    legs.parent = root

    # Forearms and hands: skin, with a thumb so a hand reads as a hand.
    skin = [m["SkinMat"]]
    parts = []
    for side in (-1, 1):
        parts.append(limb("Forearm", (side * 0.27, 0.0, 1.2), (side * 0.3, 0.05, 0.95), 0.048, 0.04, skin))
        parts.append(ellipsoid("Palm", (0.035, 0.05, 0.07), (side * 0.305, 0.06, 0.88), skin, 6, 10))
        parts.append(limb("Thumb", (side * 0.29, 0.09, 0.92), (side * 0.285, 0.12, 0.87), 0.015, 0.013, skin, 6))
    hands = kit.join("Hands", parts, ["SkinMat"], smooth_angle=60)
    hands.parent = root

    # Head and face.
    parts = [ellipsoid("Skull", (HEAD_R, HEAD_R * 0.98, HEAD_R * 1.08), (0, 0, HEAD_Z), skin, 10, 20),
             limb("Neck", (0, 0, 1.45), (0, 0, 1.58), 0.06, 0.055, skin)]
    for side in (-1, 1):
        parts.append(ellipsoid("Ear", (0.02, 0.035, 0.045), (side * HEAD_R * 0.98, -0.01, HEAD_Z), skin, 4, 8))
        parts.append(ellipsoid("Eye", (0.022, 0.014, 0.03), (side * 0.058, face_y(0.058, HEAD_Z + 0.02) - 0.004, HEAD_Z + 0.02),
                               [m["EyeMat"]], 4, 10))
        brow = kit.rounded_box("Brow", (0.06, 0.02, 0.014), (0, 0, 0), 0.006, [m["BrowMat"]], 1)
        brow.location = (side * 0.06, face_y(0.06, HEAD_Z + 0.072), HEAD_Z + 0.072)
        brow.rotation_euler = (0.0, side * -0.15, 0.0)
        parts.append(brow)
    parts.append(ellipsoid("Nose", (0.02, 0.025, 0.03), (0, HEAD_R * 1.0, HEAD_Z - 0.02), skin, 4, 8))
    mouth = kit.rounded_box("Mouth", (0.07, 0.02, 0.016), (0, face_y(0, HEAD_Z - 0.08) - 0.004, HEAD_Z - 0.08), 0.007, [m["MouthMat"]], 1)
    parts.append(mouth)
    head = kit.join("Head", parts, ["SkinMat", "EyeMat", "BrowMat", "MouthMat"], smooth_angle=60)
    head.parent = root

    # Hair styles: caps over the skull with the face cut away.
    def hair(name, mat, radii, center, face_cut_z, back_drop):
        ob = ellipsoid(name, radii, center, [m[mat]], 10, 20)
        face = kit.mesh_object("cut", kit.box_bm((1, 0.5, 0.6), (0, 0.25 + 0.02, face_cut_z - 0.3)), [m[mat]])
        kit.boolean(ob, face)
        low = kit.mesh_object("cut", kit.box_bm((1, 1, 0.5), (0, 0, back_drop - 0.25)), [m[mat]])
        kit.boolean(ob, low)
        kit.finish(ob, 60)
        ob.parent = root
        return ob

    hair("Hair1", "HairMat", (HEAD_R + 0.014, HEAD_R + 0.012, HEAD_R * 1.08 + 0.02), (0, -0.006, HEAD_Z + 0.01),
         HEAD_Z + 0.08, HEAD_Z - 0.07)
    hair("Hair2", "HairBlondMat", (HEAD_R + 0.03, HEAD_R + 0.035, HEAD_R * 1.08 + 0.045), (0, -0.02, HEAD_Z + 0.005),
         HEAD_Z + 0.06, HEAD_Z - 0.16)

    # Hat 1: a cap worn over the hair. Hat 2: a helmet made for the bare head.
    cap = ellipsoid("Crown", (HEAD_R + 0.04, HEAD_R + 0.04, HEAD_R * 0.95), (0, -0.005, HEAD_Z + 0.04), [m["HatMat"]],
                    6, 20, t1=math.pi / 2)
    brim = kit.mesh_object("Brim", kit.cylinder_bm(0.13, 0.018, 16), [m["HatMat"]])
    brim.location = (0, HEAD_R + 0.05, HEAD_Z + 0.05)
    brim.scale = (1.0, 0.75, 1.0)
    kit.join("Hat1", [cap, brim], ["HatMat"], smooth_angle=45).parent = root
    helmet = ellipsoid("Hat2", (HEAD_R + 0.022, HEAD_R + 0.022, HEAD_R * 1.08 + 0.02), (0, -0.01, HEAD_Z + 0.01),
                       [m["HelmetMat"]], 8, 20, t1=math.pi * 0.45)
    kit.finish(helmet, 60)
    helmet.parent = root

    # Glasses: two lenses in a dark frame with arms to the ears.
    parts = []
    zf = HEAD_Z + 0.02
    yf = face_y(0.058, zf) + 0.02
    for side in (-1, 1):
        parts.append(kit.mesh_object("Lens", kit.cylinder_bm(0.034, 0.008, 14, center=(side * 0.058, yf + 0.004, zf),
                                                             axis='Y'), [m["LensMat"]]))
        parts.append(kit.mesh_object("Rimframe", kit.cylinder_bm(0.04, 0.006, 14, center=(side * 0.058, yf - 0.001, zf),
                                                                 axis='Y'), [m["FrameMat"]]))
        parts.append(limb("Arm", (side * 0.096, yf - 0.004, zf + 0.01), (side * (HEAD_R + 0.004), -0.01, zf + 0.01),
                          0.005, 0.005, [m["FrameMat"]], 6))
    parts.append(kit.rounded_box("Bridge", (0.04, 0.008, 0.008), (0, yf, zf + 0.012), 0.002, [m["FrameMat"]], 1))
    kit.join("Glasses", parts, ["LensMat", "FrameMat"], smooth_angle=45).parent = root
    return root


MODELS = [("driver", build_driver)]
