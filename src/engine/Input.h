#pragma once
// The input model. The window (or the automation driver) fills it before each frame; game code
// and the UI read it. Positions are window pixels, origin top left.
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace cp {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.f};
  glm::vec2 deltaPosition{0.f};
  TouchPhase phase = TouchPhase::Began;
};

// Gamepad axes and buttons, SDL game-controller style.
enum class PadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
enum class PadButton { A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight, Count };

class Input {
 public:
  // Called by the front end (window or driver) before it feeds a frame's events: ended touches
  // go, began become stationary, per-frame key and button edges clear.
  void beginFrame();

  // Touches. The mouse acts as finger 0 while its button is held (pointerDown / setPointer /
  // pointerUp feed it); the first finger down on a touch screen drives the pointer.
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return int(touches_.size()); }
  void touchDown(int fingerId, glm::vec2 pos);
  void touchMove(int fingerId, glm::vec2 pos);
  void touchUp(int fingerId, glm::vec2 pos);

  // Pointer (mouse or first touch).
  glm::vec2 pointerPosition() const { return pointer_; }
  bool pointerHeld() const { return pointerHeld_; }
  bool pointerPressedThisFrame() const { return pointerPressed_; }
  bool pointerReleasedThisFrame() const { return pointerReleased_; }
  void setPointer(glm::vec2 pos);  // mouse motion (moves finger 0 while the button is held)
  void pointerDown(glm::vec2 pos);
  void pointerUp(glm::vec2 pos);
  // The touch that drives the pointer while it is held; -1 when none (other fingers are free).
  int pointerFinger() const { return pointerHeld_ ? pointerFinger_ : -1; }

  // Keys by name ("Left", "Right", "Up", "Down", "A", "W", "Space", "Escape", "Return", "R", "F11", ...).
  void keyDown(std::string_view key);
  void keyUp(std::string_view key);
  bool key(std::string_view key) const;          // held
  bool keyPressed(std::string_view key) const;   // went down this frame
  bool keyReleased(std::string_view key) const;  // went up this frame
  // The keys that went down this frame, in name order (a controls page waiting for a key).
  std::vector<std::string> keysPressedThisFrame() const;

  // Whether anything went down this frame: a key, a pad button, the pointer or a finger.
  bool anythingPressed() const;

  // Gamepad.
  void setAxis(PadAxis a, float v) { axes_[int(a)] = v; }
  float axis(PadAxis a) const { return axes_[int(a)]; }
  void buttonDown(PadButton b);
  void buttonUp(PadButton b);
  bool button(PadButton b) const { return buttons_[int(b)]; }
  bool buttonPressed(PadButton b) const { return buttonsPressed_[int(b)]; }
  bool gamepadConnected = false;

  // Window size in pixels (the UI scales its 1280x720 reference to it).
  glm::vec2 screenSize{1280.f, 720.f};

 private:
  std::vector<Touch> touches_;
  glm::vec2 pointer_{0.f};
  bool pointerHeld_ = false, pointerPressed_ = false, pointerReleased_ = false;
  int pointerFinger_ = -1;  // the touch that drives the pointer while it is held
  // Looked up by name without making a string (the same hash as std::hash<std::string>).
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view k) const { return std::hash<std::string_view>{}(k); }
  };
  std::unordered_map<std::string, int, KeyHash, std::equal_to<>> keys_;  // bit 1 held, bit 2 pressed, bit 4 released
  float axes_[int(PadAxis::Count)] = {};
  bool buttons_[int(PadButton::Count)] = {};
  bool buttonsPressed_[int(PadButton::Count)] = {};
};

}  // namespace cp
