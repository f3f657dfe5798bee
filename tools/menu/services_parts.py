"""The menu scene's service and prop parts, added to what make_menu.py builds:

- the standard banner is loaded when the menu starts (MainMenuHandler.LoadBanner);
- the settings panel carries the medium-rectangle banner while it is open, the rate-us panel
  shows it when it opens;
- a display tyre spins on its stand beside the garage car, a marquee of arrows scrolls along
  the showroom wall behind it and a stripe of arrows runs across the floor in front of it.
"""


def _comp(type_, fields=None):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    return c


def _find(objects, id_):
    for o in objects:
        if o.get("id") == id_:
            return o
        found = _find(o.get("children", []), id_)
        if found:
            return found
    return None


def _add_component(objects, id_, component):
    target = _find(objects, id_)
    if target is None:
        raise SystemExit("services_parts: the menu has no object %r" % id_)
    target.setdefault("components", []).append(component)


def apply(scene):
    objects = scene["objects"]
    assets = scene["assets"]
    assets["textures"].append({"name": "MarqueeTex", "source": "gen:arrow"})
    assets["materials"] += [
        {"name": "DisplayTyreMat", "mainTexture": "Rim3"},
        {"name": "StandMat", "color": [0.3, 0.32, 0.38, 1]},
        {"name": "StripeMat", "mainTexture": "MarqueeTex", "mainTextureScale": [5, 1], "color": [0.3, 0.8, 1, 1],
         "shader": "unlit"},
        {"name": "MarqueeMat", "mainTexture": "MarqueeTex", "mainTextureScale": [8, 1], "color": [1, 0.75, 0.2, 1],
         "shader": "unlit"},
    ]

    _add_component(objects, "settingPanel", _comp("NativeBannerAdSCript"))
    _add_component(objects, "rateUsPanel", _comp("RateUSPanelAd"))

    props = [
        {"name": "BannerLoader", "components": [
            _comp("SceneStartCalls", {"onStart": [{"target": "menu", "method": "MainMenuHandler.LoadBanner"}]})]},
        # A root object: nothing above it moves, so its spin is all its own.
        {"name": "TyreStand", "position": [4.2, 0, 3.2], "scale": [0.9, 0.9, 0.9], "components": [
            {"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "materials": ["StandMat"]}}]},
        {"name": "DisplayTyre", "position": [4.2, 1.45, 3.2], "scale": [1.1, 1.1, 1.1], "components": [
            {"type": "MeshRenderer", "fields": {"mesh": "Wheel", "materials": ["DisplayTyreMat"]}},
            _comp("Rotate")]},
        {"name": "Marquee", "position": [0, 3.6, 9], "rotation": [-90, 0, 0], "scale": [2.4, 1, 0.08], "components": [
            {"type": "MeshRenderer", "fields": {"mesh": "Plane", "materials": ["MarqueeMat"]}},
            _comp("OffsetMove", {"scrollSpeed": 0.4, "OffsetX": True, "OffsetY": False})]},
        {"name": "EntranceStripe", "position": [0, 0.02, -4.2], "scale": [0.5, 1, 0.06], "components": [
            {"type": "MeshRenderer", "fields": {"mesh": "Plane", "materials": ["StripeMat"]}},
            _comp("OffsetMover", {"scrollSpeed": 0.25})]},
    ]
    # After the 3D garage view, before the sounds and the canvas.
    at = next(i for i, o in enumerate(objects) if o.get("name") == "MainMenuMusic")
    objects[at:at] = props
    return scene
