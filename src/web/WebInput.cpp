/*
 * Turns browser mouse, touch, key and gamepad state into calls on the game's input model. The
 * three callbacks only append events; deliver() later replays them in arrival order, scaling
 * positions and mapping touches to finger ids, then polls the gamepad, which has no queue. A
 * callback's return value tells the browser whether the event was consumed, so it decides what the
 * page itself still does with it.
 */
#include "web/WebInput.h"

#include <emscripten/html5.h>

#include <algorithm>

#include "engine/Input.h"
#include "web/WebKeys.h"

namespace cp {
namespace {

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
  auto* in = static_cast<WebInput*>(self);
  const glm::vec2 at(float(e->targetX), float(e->targetY));
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) in->push({WebInput::Kind::PointerMove, 0, at, {}});
  else if (e->button != 0) return EM_FALSE;  // the left button only
  else if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) in->push({WebInput::Kind::PointerDown, 0, at, {}});
  else if (type == EMSCRIPTEN_EVENT_MOUSEUP) in->push({WebInput::Kind::PointerUp, 0, at, {}});
  return EM_TRUE;
}

// The list can also hold fingers that did not change in this event, so those are skipped;
// otherwise one finger's lift would release them all. A cancelled touch takes the last branch and
// counts as a lift, so no finger stays down.
EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self) {
  auto* in = static_cast<WebInput*>(self);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const glm::vec2 at(float(t.targetX), float(t.targetY));
    WebInput::Kind k = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? WebInput::Kind::TouchDown
                       : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? WebInput::Kind::TouchMove
                                                            : WebInput::Kind::TouchUp;
    in->push({k, int(t.identifier), at, {}});
  }
  return EM_TRUE;  // no emulated mouse events, no scrolling or zooming of the page
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
  std::string name = webKeyName(e->code);
  if (name.empty() || name == "F11") return EM_FALSE;  // the browser's own keys stay the browser's
  // Auto-repeat is swallowed without being queued: a held key gives one KeyDown, yet the browser
  // still does not act on the repeats.
  if (type == EMSCRIPTEN_EVENT_KEYDOWN && e->repeat) return EM_TRUE;
  static_cast<WebInput*>(self)->push({type == EMSCRIPTEN_EVENT_KEYDOWN ? WebInput::Kind::KeyDown : WebInput::Kind::KeyUp, 0, {}, name});
  return EM_TRUE;  // arrows and space do not scroll the page
}

}  // namespace

void WebInput::attach(const char* canvas) {
  emscripten_set_mousedown_callback(canvas, this, EM_FALSE, onMouse);
  // Release is heard on the whole document, so a drag that ends outside the canvas still lets the
  // button go.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, onMouse);
  emscripten_set_mousemove_callback(canvas, this, EM_FALSE, onMouse);
  emscripten_set_touchstart_callback(canvas, this, EM_FALSE, onTouch);
  emscripten_set_touchmove_callback(canvas, this, EM_FALSE, onTouch);
  emscripten_set_touchend_callback(canvas, this, EM_FALSE, onTouch);
  emscripten_set_touchcancel_callback(canvas, this, EM_FALSE, onTouch);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onKey);
}

// Returns the finger id held by a browser touch, or -1 for an unknown touch when `create` is
// false. With touches on ids 1 and 2, lifting the first frees 1; the next touch takes 1 while the
// other keeps 2.
int WebInput::fingerFor(int touch, bool create) {
  if (auto it = fingers_.find(touch); it != fingers_.end()) return it->second;
  if (!create) return -1;
  auto taken = [&](int v) {
    for (auto& [k, x] : fingers_)
      if (x == v) return true;
    return false;
  };
  int id = 1;  // the smallest free id from 1 (0 is the mouse)
  while (taken(id)) ++id;
  fingers_[touch] = id;
  return id;
}

void WebInput::deliver(Input& input, float ratio) {
  for (const Event& e : queue_) {
    // CSS position 100 at ratio 2 becomes canvas pixel 200.
    const glm::vec2 px = e.css * ratio;
    switch (e.kind) {
      case Kind::PointerMove: input.setPointer(px); break;
      case Kind::PointerDown: input.pointerDown(px); break;
      case Kind::PointerUp: input.pointerUp(px); break;
      case Kind::TouchDown: input.touchDown(fingerFor(e.touch, true), px); break;
      case Kind::TouchMove:
        if (int id = fingerFor(e.touch, false); id >= 0) input.touchMove(id, px);
        break;
      case Kind::TouchUp:
        if (int id = fingerFor(e.touch, false); id >= 0) {
          input.touchUp(id, px);
          // Erased only after touchUp has used the id; from here a new touch may take it, even
          // later in the same queue.
          fingers_.erase(e.touch);
        }
        break;
      case Kind::KeyDown: input.keyDown(e.key); break;
      case Kind::KeyUp: input.keyUp(e.key); break;
    }
  }
  queue_.clear();
  samplePad(input);
}

void WebInput::samplePad(Input& input) {
  bool connected = false;
  EmscriptenGamepadEvent pad{};
  // The order matters: the sample call refreshes the snapshot that the count and status calls
  // read. Only gamepad 0 is used.
  if (emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS && emscripten_get_num_gamepads() > 0 &&
      emscripten_get_gamepad_status(0, &pad) == EMSCRIPTEN_RESULT_SUCCESS && pad.connected) {
    connected = true;
  }
  if (!connected) {
    // Runs once, on the frame the pad disappears; later frames without a pad leave axes and
    // buttons alone.
    if (padConnected_) {  // unplugged: nothing stays held
      for (int a = 0; a < int(PadAxis::Count); ++a) input.setAxis(PadAxis(a), 0.f);
      for (int b = 0; b < int(PadButton::Count); ++b) input.buttonUp(PadButton(b));
    }
    padConnected_ = false;
    input.gamepadConnected = false;
    return;
  }
  padConnected_ = true;
  input.gamepadConnected = true;
  for (int i = 0; i < pad.numAxes; ++i)
    if (PadAxis a; webPadAxis(i, a)) input.setAxis(a, std::clamp(float(pad.axis[i]), -1.f, 1.f));
  // The standard layout's analog triggers are buttons 6 and 7.
  if (pad.numButtons > 7) {
    input.setAxis(PadAxis::TriggerLeft, std::clamp(float(pad.analogButton[6]), 0.f, 1.f));
    input.setAxis(PadAxis::TriggerRight, std::clamp(float(pad.analogButton[7]), 0.f, 1.f));
  }
  for (int i = 0; i < pad.numButtons; ++i) {
    PadButton b;
    if (!webPadButton(i, b)) continue;
    const bool down = pad.digitalButton[i] != 0;
    // The pad reports levels, the model wants changes: comparing with the model's own state sends
    // one buttonDown for a press held over many frames.
    if (down && !input.button(b)) input.buttonDown(b);
    if (!down && input.button(b)) input.buttonUp(b);
  }
}

}  // namespace cp
