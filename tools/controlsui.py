"""UI pieces of the player's control settings that both generators build: the controls page of
the menu's settings (keys, pad buttons, steering feel) and the on-screen layout editor of the
gameplay HUD share the slider and the button look."""

from scenelib import BLUE, BOX, GOLD, GREEN, ORANGE, RED, WHITE, comp, image, obj, rt, stretch, text

SLOT = [0.2, 0.25, 0.36, 1]       # a binding slot at rest (ControlsPage lights it while waiting)
HEADER = [0.62, 0.7, 0.86, 1]
SOFT = [0.8, 0.85, 0.95, 1]
TRACK = [0.05, 0.07, 0.12, 1]


def label(name, s, rect, size=26, color=WHITE, align="MiddleCenter", bold=True, id_=None):
    return obj(name, [rect, text(s, size, color, align, bold)], id_=id_)


def button(name, caption, rect, onclick, color=GREEN, size=28, id_=None, caption_id=None, sprite="Round"):
    return obj(name, [rect, image(color, sprite), comp("Button", {"onClick": onclick})],
               [label("Label", caption, stretch(), size, id_=caption_id)], id_=id_)


def slider(name, rect, lo, hi, onchange, id_=None, whole=False, handle_id=None, fill_id=None):
    """A horizontal slider: a dark track, a blue fill from the left and a white round handle."""
    fields = {"direction": "LeftToRight", "minValue": lo, "maxValue": hi, "handleRect": handle_id,
              "fillRect": fill_id, "onValueChanged": onchange}
    if whole:
        fields["wholeNumbers"] = True
    return obj(name, [rect, image(TRACK, "Round"), comp("Slider", fields)], [
        obj("Fill", [rt((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)), image(BLUE, "Round", raycast=False)], id_=fill_id),
        obj("HandleArea", [rt((0, 0), (0, 0), (-28, 0), anchor_max=(1, 1))], [
            obj("Handle", [rt((0, 0.5), (0, 0), (38, 38)), image(WHITE, "Circle", raycast=False)], id_=handle_id)]),
    ], id_=id_)


# ---- the menu's controls page -----------------------------------------------------------------

ACTIONS = [("THROTTLE", "Throttle"), ("BRAKE", "Brake"), ("STEER LEFT", "SteerLeft"), ("STEER RIGHT", "SteerRight"),
           ("HANDBRAKE", "Handbrake"), ("REVERSE GEAR", "ReverseGear")]
SLOT_NAMES = ["Key1", "Key2", "Pad"]
COLUMNS = [("KEY 1", 372), ("KEY 2", 558), ("PAD", 744)]  # centre x from the box's left edge
SLOT_W = 176  # the longest captions ("Right Shift", "D-pad Right") in the page's type
ROW_TOP, ROW_STEP = -150, 62
# Every word of the page at 26 units or more: a phone held sideways draws it at 13 px (docs/ui.md).
PAGE_TYPE = 26


def slot_text_id(a, s):
    return "bind%s%s" % (ACTIONS[a][1], SLOT_NAMES[s])


def controls_panel(target, shortcuts):
    """The controls page: `target` is the object id the page's bindings call, `shortcuts` the
    id of the screen's key shortcuts (hidden while the page shows)."""
    def call(method, arg=None):
        b = {"target": target, "method": "ControlsPage." + method}
        if arg is not None:
            b["arg"] = arg
        return [b]

    rows = []
    for a, (caption, _) in enumerate(ACTIONS):
        y = ROW_TOP - a * ROW_STEP
        kids = [label("Caption", caption, rt((0, 1), (40, y), (232, 52), (0, 0.5)), PAGE_TYPE, align="MiddleLeft")]
        for s, (_, x) in enumerate(COLUMNS):
            kids.append(button("Slot%s" % SLOT_NAMES[s], "", rt((0, 1), (x, y), (SLOT_W, 52)),
                               call("Listen", a * 3 + s), SLOT, PAGE_TYPE, caption_id=slot_text_id(a, s)))
        rows.append(obj(ACTIONS[a][1], [stretch()], kids))
    header = [label("Head%d" % k, cap, rt((0, 1), (x, -100), (SLOT_W, 40)), PAGE_TYPE, HEADER)
              for k, (cap, x) in enumerate(COLUMNS)]
    header.append(label("HeadAction", "ACTION", rt((0, 1), (40, -100), (232, 40), (0, 0.5)), PAGE_TYPE, HEADER, "MiddleLeft"))

    def feel(name, caption, y, slider_id, value_id):
        return obj(name, [rt((0, 1), (850, y), (300, 120), (0, 1))], [
            label("Caption", caption, rt((0, 1), (0, 0), (300, 40), (0, 1)), PAGE_TYPE, align="MiddleLeft"),
            slider("Slider", rt((0, 1), (0, -52), (186, 40), (0, 1)), 50, 200, call("OnSteeringChanged"),
                   id_=slider_id, whole=True, handle_id=slider_id + "Handle", fill_id=slider_id + "Fill"),
            label("Value", "100 %", rt((0, 1), (196, -52), (104, 40), (0, 1)), PAGE_TYPE, GOLD, id_=value_id),
        ])

    gui = obj("ControlsGui", [rt((0.5, 0.5), (0, 0), (1180, 660)), image(BOX, "Round")], [
        label("Title", "CONTROLS", rt((0.5, 1), (0, -14), (500, 60), (0.5, 1)), 44, GOLD),
        button("CloseBtn", "", rt((1, 1), (-12, -12), (56, 56), (1, 1)), call("Close"), RED, sprite="Cross"),
        obj("Header", [stretch()], header),
        obj("Bindings", [stretch()], rows),
        label("SteeringHead", "STEERING", rt((0, 1), (850, -80), (300, 40), (0, 1)), PAGE_TYPE, HEADER, "MiddleLeft"),
        feel("Sensitivity", "Sensitivity", -130, "steerSensitivity", "steerSensitivityValue"),
        feel("Return", "Return to centre", -260, "steerReturn", "steerReturnValue"),
        label("SteeringNote", "How fast the wheels turn in and come back.",
              rt((0, 1), (850, -390), (300, 104), (0, 1)), PAGE_TYPE, SOFT, "UpperLeft", bold=False),
        label("PadNote", "The pad's triggers and left stick always drive as well.",
              rt((0, 1), (40, -526), (780, 40), (0, 0.5)), PAGE_TYPE, SOFT, "MiddleLeft", bold=False),
        # Two lines of the page's type: a swap names both slots.
        obj("HintBar", [rt((0, 0), (24, 24), (740, 76), (0, 0)), image(TRACK, "Round")], [
            label("Hint", "", rt((0, 0), (20, 0), (-40, 0), (0, 0), anchor_max=(1, 1)), PAGE_TYPE, WHITE, "MiddleLeft",
                  id_="controlsHint")]),
        # Unbinds the slot that waits for a key (Delete and Backspace do the same).
        button("ClearBtn", "CLEAR SLOT", rt((0, 1), (850, -530), (200, 56), (0, 0.5)), call("ClearSlot"), RED, PAGE_TYPE),
        button("ResetBtn", "DEFAULTS", rt((1, 0), (-214, 24), (170, 64), (1, 0)), call("ResetDefaults"), ORANGE,
               PAGE_TYPE),
        button("DoneBtn", "DONE", rt((1, 0), (-24, 24), (170, 64), (1, 0)), call("Close"), GREEN, 28),
    ])
    page = comp("ControlsPage", {
        "slotTexts": [slot_text_id(a, s) for a in range(len(ACTIONS)) for s in range(3)],
        "hintText": "controlsHint", "sensitivitySlider": "steerSensitivity", "returnSlider": "steerReturn",
        "sensitivityText": "steerSensitivityValue", "returnText": "steerReturnValue", "shortcuts": shortcuts})
    return obj("ControlsPanel", [stretch(), image([0.02, 0.03, 0.07, 0.9]), page], [gui], id_=target, active=False)


# ---- the gameplay HUD's on-screen layout editor ------------------------------------------------

# The on-screen controls the player may move and size: (object id, what the editor calls it).
TOUCH_CONTROLS = [("btnLeft", "LEFT ARROW"), ("btnRight", "RIGHT ARROW"), ("btnGas", "GAS"), ("btnBrake", "BRAKE"),
                  ("wheel", "STEERING WHEEL"), ("pedalGas", "GAS PEDAL"), ("pedalBrake", "BRAKE PEDAL"),
                  ("gearLever", "GEAR LEVER")]


def selection_frame(id_, thickness=5, color=GOLD):
    """Four bars around the selected control (the editor places and sizes the frame)."""
    t = thickness
    bars = [("Top", (0, 1), (1, 1), (0, t), (0.5, 1)), ("Bottom", (0, 0), (1, 0), (0, t), (0.5, 0)),
            ("Left", (0, 0), (0, 1), (t, 0), (0, 0.5)), ("Right", (1, 0), (1, 1), (t, 0), (1, 0.5))]
    return obj("SelectionFrame", [rt((0, 0), (0, 0), (100, 100), (0, 0))], [
        obj(name, [rt(a0, (0, 0), size, pv, anchor_max=a1), image(color, raycast=False)]) for name, a0, a1, size, pv in bars],
        id_=id_, active=False)


def touch_layout_editor(hud_target, shortcuts):
    """The editor's object (always shown: it puts the saved places on at level start) and its
    panel. `hud_target` is the id of the HUD manager, whose ArrowsPress / SteerPress switch the
    shown layout; `shortcuts` the id of the level's key shortcuts (hidden while editing)."""
    def call(method, arg=None):
        b = {"target": "touchLayout", "method": "TouchLayoutEditor." + method}
        if arg is not None:
            b["arg"] = arg
        return [b]

    def hud(method):
        return [{"target": hud_target, "method": "MyUIManager." + method}]

    bar = obj("Toolbar", [rt((0.5, 1), (0, -16), (980, 150), (0.5, 1)), image(BOX, "Round")], [
        label("Title", "MOVE & SIZE CONTROLS", rt((0, 1), (30, -14), (460, 40), (0, 1)), 28, GOLD, "MiddleLeft"),
        label("Help", "Drag a control to move it, then set its size.", rt((0, 1), (30, -56), (460, 30), (0, 1)), 20, SOFT, "MiddleLeft",
              bold=False),
        label("Selected", "", rt((0, 0), (30, 18), (280, 44), (0, 0)), 24, WHITE, "MiddleLeft", id_="touchSelected"),
        label("SizeCaption", "SIZE", rt((0, 0), (316, 18), (70, 44), (0, 0)), 22, HEADER),
        slider("SizeSlider", rt((0, 0), (390, 20), (170, 40), (0, 0)), 0.6, 1.6, call("OnSizeChanged"), id_="touchSize",
               handle_id="touchSizeHandle", fill_id="touchSizeFill"),
        label("SizeValue", "100 %", rt((0, 0), (566, 18), (84, 44), (0, 0)), 22, GOLD, id_="touchSizeValue"),
        button("Arrows", "ARROWS", rt((1, 1), (-330, -14), (140, 50), (1, 1)), hud("ArrowsPress") + call("Select", -1),
               BLUE, 22),
        button("Wheel", "WHEEL", rt((1, 1), (-180, -14), (140, 50), (1, 1)), hud("SteerPress") + call("Select", -1),
               BLUE, 22),
        button("Reset", "RESET", rt((1, 0), (-180, 18), (140, 50), (1, 0)), call("ResetLayout"), ORANGE, 22),
        button("Done", "DONE", rt((1, 0), (-24, 18), (140, 50), (1, 0)), call("Done"), GREEN, 24),
    ])
    panel = obj("EditorPanel", [stretch(), image([0, 0, 0, 0.35])], [selection_frame("touchFrame"), bar],
                id_="touchEditorPanel", active=False)
    editor = comp("TouchLayoutEditor", {
        "controls": [cid for cid, _ in TOUCH_CONTROLS], "captions": [cap for _, cap in TOUCH_CONTROLS],
        "editorPanel": "touchEditorPanel", "selectionFrame": "touchFrame", "sizeSlider": "touchSize",
        "selectedText": "touchSelected", "sizeText": "touchSizeValue", "shortcuts": shortcuts})
    return obj("TouchLayout", [stretch(), editor], [panel], id_="touchLayout")
