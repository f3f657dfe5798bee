"""The gameplay scene's service and prop parts, added to what make_scenes.py builds:

- the RETRY control of the level-failed panel asks for an interstitial (GameManager.ShowAdInter)
  before it restarts the level;
- the first parking levels have a scrolling arrow on the ground leading into the bay;
- the HUD carries a typewriter tutorial (NEXT types the next tip; the panel hides itself after a
  while) and a hint that hides itself a few seconds after each level starts;
- Parking Level 6 has a footbridge on the east side of its plot whose deck collides only after
  ParkingLevel6.AllEnable: until then the car drives under it (the planar world has no height).
"""

GUIDED_LEVELS = ("pl1", "pl2", "pl3")
BAY_LENGTH = 5.4
TIPS = [
    "Hold GAS to drive, BRAKE to slow down and steer with the arrows.",
    "Park inside the glowing bay to finish the level.",
    "Every hit costs a life: three hits and the level is lost.",
]


def _comp(type_, fields=None):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    return c


def _rt(anchor, pos, size, pivot=None):
    f = {"anchorMin": list(anchor), "anchorMax": list(anchor), "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        f["pivot"] = list(pivot)
    return _comp("RectTransform", f)


def _stretch():
    return _comp("RectTransform", {"anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0], "sizeDelta": [0, 0]})


def _text(s, size, color=(1, 1, 1, 1), align="MiddleCenter"):
    return _comp("Text", {"text": s, "fontSize": size, "color": list(color), "alignment": align, "bold": True})


def _walk(objects):
    for o in objects:
        yield o
        yield from _walk(o.get("children", []))


def _by_id(objects, id_):
    for o in _walk(objects):
        if o.get("id") == id_:
            return o
    raise SystemExit("services_parts: the gameplay scene has no object %r" % id_)


def _child(o, name):
    for c in o.get("children", []):
        if c.get("name") == name:
            return c
    raise SystemExit("services_parts: %s has no child %r" % (o.get("name"), name))


def _guide_arrow():
    return {"name": "GuideArrow", "position": [0, -0.47, -(BAY_LENGTH / 2 + 2.5)], "rotation": [0, 90, 0],
            "scale": [0.3, 1, 0.12], "components": [
                {"type": "MeshRenderer", "fields": {"mesh": "Plane", "materials": ["GuideArrowMat"]}},
                _comp("Arrow", {"arrowSpeed": 0.02})]}


def _bridge(level_id):
    deck, rails = level_id + "_bridge", level_id + "_bridgeRails"
    box = lambda size: _comp("Collider", {"shape": "Box", "size": list(size)})
    mesh = lambda mat: {"type": "MeshRenderer", "fields": {"mesh": "Box", "materials": [mat]}}
    return [
        {"id": deck, "name": "Bridge", "position": [24, 2.2, -24], "children": [
            {"name": "Deck", "scale": [3, 0.3, 10], "components": [mesh("BridgeMat")]},
            {"name": "PierNorth", "position": [0, -1.1, 4.6], "scale": [2.6, 2.2, 0.6], "components": [mesh("BridgeMat")]},
            {"name": "PierSouth", "position": [0, -1.1, -4.6], "scale": [2.6, 2.2, 0.6], "components": [mesh("BridgeMat")]},
        ], "components": [box((3, 1, 10))]},
        {"id": rails, "name": "BridgeCollider", "position": [24, 2.6, -24], "children": [
            {"name": "RailEast", "position": [1.45, 0, 0], "scale": [0.1, 0.5, 10],
             "components": [mesh("RailMat"), box((1, 1, 1))]},
            {"name": "RailWest", "position": [-1.45, 0, 0], "scale": [0.1, 0.5, 10],
             "components": [mesh("RailMat"), box((1, 1, 1))]},
        ]},
    ], deck, rails


def _hud_parts():
    tutorial = {"name": "TutorialPanel", "id": "tutorialPanel", "components": [
        _rt((0, 0.5), (20, 90), (560, 96), (0, 0.5)),
        _comp("Image", {"color": [0, 0, 0, 0.55], "sprite": "Round", "raycastTarget": False}),
        _comp("TypingScript", {"delayInTextTyping": 0.035, "chatText": "tutorialText", "Description_Phrases": TIPS}),
        _comp("HideAfterTime", {"delay": 20}),
        _comp("SceneStartCalls", {"onStart": [{"target": "tutorialPanel", "method": "TypingScript.NextPrahse_Description"}]}),
    ], "children": [
        {"name": "TutorialText", "id": "tutorialText", "components": [
            _comp("RectTransform", {"anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [-50, 0],
                                    "sizeDelta": [-120, -12]}),
            _text("", 22, align="MiddleLeft")]},
        # Stands in for the tutorial character's animation event: it types the next tip.
        {"name": "NextTip", "components": [
            _rt((1, 0.5), (-10, 0), (84, 56), (1, 0.5)),
            _comp("Image", {"color": [0.15, 0.7, 0.3, 1], "sprite": "Round"}),
            _comp("Button", {"onClick": [{"method": "AnimationEvent_Handler.nextPhrase"}]}),
            _comp("AnimationEvent_Handler"),
        ], "children": [{"name": "Label", "components": [_stretch(), _text("NEXT", 22)]}]},
    ]}
    hint = {"name": "DriveHint", "id": "driveHint", "components": [
        _rt((0.5, 0.5), (0, 120), (760, 56)),
        _text("Drive into the marked bay", 34, (1, 0.85, 0.2, 1)),
        _comp("HideAfterTime", {"delay": 5}),
    ]}
    return [hint, tutorial]


def apply(scene):
    objects = scene["objects"]
    assets = scene["assets"]
    assets["textures"].append({"name": "GuideArrowTex", "source": "gen:arrow"})
    assets["materials"] += [
        {"name": "GuideArrowMat", "mainTexture": "GuideArrowTex", "mainTextureScale": [3, 1], "color": [1, 0.8, 0.1, 1],
         "shader": "transparent"},
        {"name": "BridgeMat", "color": [0.55, 0.52, 0.48, 1]},
        {"name": "RailMat", "color": [0.85, 0.3, 0.15, 1]},
    ]

    for level_id in GUIDED_LEVELS:
        _by_id(objects, level_id + "_spot").setdefault("children", []).append(_guide_arrow())

    level6 = _by_id(objects, "pl6")
    parts, deck, rails = _bridge("pl6")
    level6.setdefault("children", []).extend(parts)
    level6.setdefault("components", []).append(_comp("ParkingLevel6", {"bridge": deck, "bridgeCollider": rails}))

    retry = None
    for o in _walk([_by_id(objects, "failedPanel")]):
        if o.get("name") == "RetryButton":
            retry = o
    if retry is None:
        raise SystemExit("services_parts: the level-failed panel has no RetryButton")
    button = next(c for c in retry["components"] if c["type"] == "Button")
    button["fields"]["onClick"] = [{"target": "gm", "method": "GameManager.ShowAdInter"}] + button["fields"]["onClick"]

    hud = next(o for o in objects if o.get("name") == "HUD")
    # Under the panels, so the end screens and the pause panel cover them.
    hud["children"][0:0] = _hud_parts()
    return scene
