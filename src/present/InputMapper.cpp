/*
 * Translates each SDL event into calls on the engine's input state, with positions converted to
 * drawable pixels. One entry point switches on the event type and leans on small lookup helpers
 * for pad codes, key names and finger ids. Between events it remembers which fingers are down and
 * which controller is open, so a finger's move and release reach the id its press was given, and
 * pad events from other devices are dropped.
 */
#include "present/InputMapper.h"

#include <algorithm>
#include <string>

#include "engine/Input.h"

namespace cp {
namespace {

bool padButton(Uint8 b, PadButton& out) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: out = PadButton::A; return true;
    case SDL_CONTROLLER_BUTTON_B: out = PadButton::B; return true;
    case SDL_CONTROLLER_BUTTON_X: out = PadButton::X; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = PadButton::Y; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = PadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_START: out = PadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = PadButton::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = PadButton::RightShoulder; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = PadButton::DpadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = PadButton::DpadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = PadButton::DpadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = PadButton::DpadRight; return true;
    default: return false;
  }
}

bool padAxis(Uint8 a, PadAxis& out) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: out = PadAxis::LeftX; return true;
    case SDL_CONTROLLER_AXIS_LEFTY: out = PadAxis::LeftY; return true;
    case SDL_CONTROLLER_AXIS_RIGHTX: out = PadAxis::RightX; return true;
    case SDL_CONTROLLER_AXIS_RIGHTY: out = PadAxis::RightY; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = PadAxis::TriggerLeft; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = PadAxis::TriggerRight; return true;
    default: return false;
  }
}

// Both Enter keys share one name, so code that asks for "Return" need not know about the keypad.
std::string keyName(SDL_Keycode k) {
  if (k == SDLK_KP_ENTER) return "Return";
  return SDL_GetKeyName(k);
}

}  // namespace

InputMapper::~InputMapper() {
  if (pad_) SDL_GameControllerClose(pad_);
}

// With create false an unknown finger yields -1, which lets moves and releases without a recorded
// press be ignored instead of claiming an id.
int InputMapper::fingerId(SDL_FingerID f, bool create) {
  if (auto it = fingers_.find(f); it != fingers_.end()) return it->second;
  if (!create) return -1;
  // The smallest free id from 1 (0 is the mouse).
  auto taken = [&](int v) {
    for (auto& [k, x] : fingers_)
      if (x == v) return true;
    return false;
  };
  // Ids are reused once released: with fingers 1 and 2 down, lifting 1 makes the next press 1
  // again, not 3.
  int id = 1;
  while (taken(id)) ++id;
  fingers_[f] = id;
  return id;
}

void InputMapper::openController(int deviceIndex, Input& input) {
  // The first controller opened stays in use; later ones are ignored while it is held.
  if (pad_ || !SDL_IsGameController(deviceIndex)) return;
  pad_ = SDL_GameControllerOpen(deviceIndex);
  if (!pad_) return;
  // Later events name the pad by instance id, not by the device index used to open it, so the id
  // is kept for matching.
  padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
  input.gamepadConnected = true;
}

void InputMapper::handle(const SDL_Event& e, Input& input, glm::vec2 scale, glm::vec2 pixels) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      // SDL also reports touches as mouse events under this id; the finger cases already handle
      // them, so taking both would count a touch twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      input.setPointer(glm::vec2(float(e.motion.x), float(e.motion.y)) * scale);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      input.pointerDown(glm::vec2(float(e.button.x), float(e.button.y)) * scale);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      input.pointerUp(glm::vec2(float(e.button.x), float(e.button.y)) * scale);
      break;
    case SDL_FINGERDOWN:
      // Finger positions arrive as 0..1 fractions of the window, hence the drawable size here
      // rather than the mouse's scale.
      input.touchDown(fingerId(e.tfinger.fingerId, true), glm::vec2(e.tfinger.x, e.tfinger.y) * pixels);
      break;
    case SDL_FINGERMOTION:
      if (int id = fingerId(e.tfinger.fingerId, false); id >= 0) input.touchMove(id, glm::vec2(e.tfinger.x, e.tfinger.y) * pixels);
      break;
    case SDL_FINGERUP:
      if (int id = fingerId(e.tfinger.fingerId, false); id >= 0) {
        input.touchUp(id, glm::vec2(e.tfinger.x, e.tfinger.y) * pixels);
        // Forget the finger only after its release is passed on, since the lookup above needs the
        // entry.
        fingers_.erase(e.tfinger.fingerId);
      }
      break;
    case SDL_KEYDOWN:
      // Auto-repeat is dropped so a held key counts as one press.
      if (!e.key.repeat) input.keyDown(keyName(e.key.keysym.sym));
      break;
    case SDL_KEYUP:
      input.keyUp(keyName(e.key.keysym.sym));
      break;
    case SDL_CONTROLLERDEVICEADDED:
      openController(e.cdevice.which, input);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (pad_ && e.cdevice.which == padId_) {
        SDL_GameControllerClose(pad_);
        pad_ = nullptr;
        padId_ = -1;
        input.gamepadConnected = false;
        // An unplugged pad sends no more releases, so every axis and button is reset here;
        // otherwise a held trigger would stay held.
        for (int a = 0; a < int(PadAxis::Count); ++a) input.setAxis(PadAxis(a), 0.f);
        for (int b = 0; b < int(PadButton::Count); ++b) input.buttonUp(PadButton(b));
      }
      break;
    case SDL_CONTROLLERAXISMOTION: {
      PadAxis a;
      if (e.caxis.which != padId_ || !padAxis(e.caxis.axis, a)) break;
      // The raw range is -32768..32767, so the lowest value gives about -1.00003 and the clamp
      // brings it to -1.
      float v = float(e.caxis.value) / 32767.f;
      input.setAxis(a, std::clamp(v, -1.f, 1.f));
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      PadButton b;
      if (e.cbutton.which != padId_ || !padButton(e.cbutton.button, b)) break;
      if (e.type == SDL_CONTROLLERBUTTONDOWN) input.buttonDown(b);
      else input.buttonUp(b);
      break;
    }
    default: break;
  }
}

}  // namespace cp
