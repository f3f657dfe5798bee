"""Building blocks the scene generators share (tools/levels/make_scenes.py, tools/menu/make_menu.py):
objects, components, the common component shapes, template uses, the JSON layout of the written
files and the write-or-check entry point. The format itself is docs/scene-format.md.

Vectors in transforms and in the shapes below are rounded to millimetres (3 decimals), so float
noise of the arithmetic that places things never reaches the files.
"""

import json
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
WHITE = [1, 1, 1, 1]
# The UI's palette, shared by the menu and the HUD.
GOLD = [1, 0.82, 0.2, 1]
GREEN = [0.16, 0.72, 0.32, 1]
BLUE = [0.16, 0.5, 0.95, 1]
RED = [0.9, 0.26, 0.24, 1]
ORANGE = [1, 0.55, 0.12, 1]
BOX = [0.1, 0.13, 0.22, 0.97]  # a dialog's or page's panel


# ---- values ------------------------------------------------------------------------------------

def r3(v):
    v = round(float(v), 3)
    return 0.0 if v == 0 else v


def vec(*xs):
    """Rounded numbers; strings (template "${...}" expressions) pass as they are."""
    return [x if isinstance(x, str) else r3(x) for x in xs]


# ---- objects and components --------------------------------------------------------------------

def comp(type_, fields=None, enabled=None):
    c = {"type": type_}
    if enabled is not None:
        c["enabled"] = enabled
    if fields:
        c["fields"] = fields
    return c


def obj(name, components=None, children=None, id_=None, active=True, tag=None, position=None, rotation=None,
        scale=None):
    o = {}
    if id_:
        o["id"] = id_
    o["name"] = name
    if not active:
        o["active"] = False
    if tag:
        o["tag"] = tag
    if position is not None:
        o["position"] = vec(*position)
    if rotation is not None:
        o["rotation"] = vec(*rotation)
    if scale is not None:
        o["scale"] = vec(*scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def use(template, name=None, position=None, yaw=0.0, id_=None, active=True, repeat=None, start=None,
        overrides=None, **extra):
    """A use of a template (`repeat` copies with the index i from `start` when given). Values may
    hold "${...}" expressions over i; `extra` adds other use-site keys (scale, children, ...)."""
    u = {"use": template}
    if repeat is not None:
        u["repeat"] = repeat
    if start is not None:
        u["start"] = start
    if id_:
        u["id"] = id_
    if name is not None:
        u["name"] = name
    if not active:
        u["active"] = False
    if position is not None:
        u["position"] = vec(*position)
    if yaw:
        u["rotation"] = vec(0, yaw, 0)
    u.update(extra)
    if overrides:
        u["overrides"] = overrides
    return u


def walk(objects):
    """Every object of a tree, parents before their children, in file order."""
    for o in objects:
        yield o
        yield from walk(o.get("children", []))


def find(objects, id_):
    for o in walk(objects):
        if o.get("id") == id_:
            return o
    raise SystemExit("scene has no object %r" % id_)


def add_press_sound(doc, source_id, plays_own):
    """Makes every Button of `doc` that does something when clicked (its objects, templates and
    template uses' overrides) end its click with `AudioSource.Play` on `source_id`, the short press
    click. A button whose bindings
    call a method of `plays_own` already sounds through the game and is left alone, so no press
    plays two clicks. The source follows the listener volume: silent with the sound setting off."""
    press = call("AudioSource.Play", source_id)

    def add(bindings):
        # No bindings: a drive control read while held (the pedals, arrows, indicators), or a
        # template's default that its uses override; neither is a press.
        if not bindings or any(b.get("method") in plays_own for b in bindings) or press in bindings:
            return
        bindings.append(press)

    def each_object(objects):
        for o in walk(objects):
            for c in o.get("components", []):
                if c["type"] == "Button":
                    add(c.setdefault("fields", {}).setdefault("onClick", []))
            button = o.get("overrides", {}).get("Button")
            if button is not None and "onClick" in button:
                add(button["onClick"])

    each_object(doc["objects"])
    each_object(list(doc.get("templates", {}).values()))


# ---- 3D shapes ---------------------------------------------------------------------------------

def mesh(primitive, material, extra=None):
    return comp("MeshRenderer", {"mesh": primitive, "materials": [material] + (extra or [])})


def box_collider(size, trigger=False):
    f = {"shape": "Box", "size": vec(*size)}
    if trigger:
        f["isTrigger"] = True
    return comp("Collider", f)


def circle_collider(radius, trigger=False):
    f = {"shape": "Circle", "radius": r3(radius)}
    if trigger:
        f["isTrigger"] = True
    return comp("Collider", f)


def car_sticker():
    """The template of a car's sticker (its index i is the sticker id: Sticker{i} wearing
    Sticker{i}Mat), hidden until chosen; each car's use places the stickers on its bonnet."""
    return obj("Sticker${i}", [mesh("Quad", "Sticker${i}Mat")], active=False, rotation=(90, 0, 0), scale=(1.1, 1.1, 1))


# ---- UI ----------------------------------------------------------------------------------------

def rt(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    """A RectTransform anchored at `anchor` (to `anchor_max` when it spans an area)."""
    f = {"anchorMin": vec(*anchor), "anchorMax": vec(*(anchor_max or anchor)), "anchoredPosition": vec(*pos),
         "sizeDelta": vec(*size)}
    if pivot:
        f["pivot"] = vec(*pivot)
    return comp("RectTransform", f)


def stretch():
    """A RectTransform filling its parent."""
    return rt((0, 0), (0, 0), (0, 0), anchor_max=(1, 1))


def image(color=WHITE, sprite=None, raycast=True):
    f = {"color": list(color)}
    if sprite:
        f["sprite"] = sprite
    if not raycast:
        f["raycastTarget"] = False
    return comp("Image", f)


def text(s, size=28, color=WHITE, align="MiddleCenter", bold=False):
    f = {"text": s, "fontSize": size, "color": list(color), "alignment": align}
    if bold:
        f["bold"] = True
    return comp("Text", f)


# ---- drawn icons (src/present/IconGen.cpp; the look is docs/ui.md) -----------------------------

ICONS = ["settings", "pause", "play", "home", "back", "exit", "camera", "topview", "rearview", "reset", "sound",
         "sound-off", "music", "music-next", "lock", "open", "video", "power", "roll", "steer", "arrows", "mode-parking",
         "mode-reverse", "mode-vertical"]


def icon_sprite(icon):
    """The sprite name of a drawn icon: "music-next" -> "IconMusicNext"."""
    if icon not in ICONS:
        raise SystemExit("scenelib: no drawn icon %r" % icon)
    return "Icon" + "".join(part.capitalize() for part in icon.split("-"))


def icon_sprites():
    return [{"name": icon_sprite(i), "source": "gen:icon-" + i} for i in ICONS]


def call(method, target=None, arg=None):
    """One UI event binding; without a target it calls its own object."""
    b = {}
    if target is not None:
        b["target"] = target
    b["method"] = method
    if arg is not None:
        b["arg"] = arg
    return b


# ---- files -------------------------------------------------------------------------------------

def dump(v, depth=0):
    """JSON with each value that fits in 110 columns on one line, nesting otherwise."""
    flat = json.dumps(v, ensure_ascii=False)
    if len(flat) + depth <= 110 or not isinstance(v, (dict, list)) or not v:
        return flat
    pad = " " * (depth + 1)
    if isinstance(v, list):
        return "[\n" + ",\n".join(pad + dump(x, depth + 1) for x in v) + "\n" + " " * depth + "]"
    return "{\n" + ",\n".join(pad + json.dumps(k) + ": " + dump(x, depth + 1) for k, x in v.items()) + \
        "\n" + " " * depth + "}"


def write_or_check(outputs, argv, generator):
    """Writes each (path, text) of `outputs`; with --check in argv only compares them and answers 1
    (naming the first stale file) when one differs. `generator` is the script, relative to ROOT."""
    if "--check" in argv:
        for path, out in outputs:
            try:
                with open(path, encoding="utf-8") as f:
                    current = f.read()
            except OSError:
                current = None
            if current != out:
                sys.stderr.write("%s is not what %s gives: run it and commit the result\n"
                                 % (os.path.relpath(path, ROOT), generator))
                return 1
        return 0
    for path, out in outputs:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(out)
    return 0
