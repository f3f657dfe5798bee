/*
 * Turns down, move and up events into input state that readers poll once a frame. beginFrame
 * clears the one-frame edges, so it has to run before the frame's events, which set them again.
 * Finger events update the touch list, and one finger at a time also drives the pointer; mouse
 * presses take the same touch path, so both views agree. Held state is kept apart from edges, so a
 * key or button tapped within one frame still registers.
 */
#include "engine/Input.h"

#include <algorithm>

namespace cp {
namespace {

// Bits combine per key: a down gives 1|2 = 3, and an up in the same frame gives 2|4 = 6, so both
// edges stay visible.
constexpr int kHeld = 1, kPressed = 2, kReleased = 4;

Touch* findTouch(std::vector<Touch>& touches, int fingerId) {
  for (Touch& t : touches)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

bool isOver(const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }

// Moves a touch, keeping Began for the frame it went down.
void moveTouch(Touch& t, glm::vec2 pos) {
  if (pos == t.position) return;
  // Summed over the frame: moves from x 10 to 14 to 15 leave a delta of 5.
  t.deltaPosition += pos - t.position;
  t.position = pos;
  if (t.phase == TouchPhase::Stationary) t.phase = TouchPhase::Moved;
}

void addTouch(std::vector<Touch>& touches, int fingerId, glm::vec2 pos) {
  Touch* t = findTouch(touches, fingerId);
  if (t && !isOver(*t)) {  // a repeated down is only a move
    moveTouch(*t, pos);
    return;
  }
  // An ended entry for the same finger is overwritten, so a finger has at most one entry.
  if (!t) {
    touches.push_back({});
    t = &touches.back();
  }
  *t = Touch{fingerId, pos, glm::vec2(0.f), TouchPhase::Began};
}

void endTouch(std::vector<Touch>& touches, int fingerId, glm::vec2 pos) {
  Touch* t = findTouch(touches, fingerId);
  if (!t || isOver(*t)) return;
  t->deltaPosition += pos - t->position;
  t->position = pos;
  t->phase = TouchPhase::Ended;
}

}  // namespace

bool Input::anythingPressed() const {
  if (pointerPressed_) return true;
  for (const auto& [name, bits] : keys_)
    if (bits & kPressed) return true;
  for (bool b : buttonsPressed_)
    if (b) return true;
  for (const Touch& t : touches_)
    if (t.phase == TouchPhase::Began) return true;
  return false;
}

std::vector<std::string> Input::keysPressedThisFrame() const {
  std::vector<std::string> out;
  for (const auto& [name, bits] : keys_)
    if (bits & kPressed) out.push_back(name);
  std::sort(out.begin(), out.end());
  return out;
}

void Input::beginFrame() {
  // Finished touches go before the phases are reset; otherwise Ended would become Stationary and
  // the touch would stay in the list.
  std::erase_if(touches_, isOver);
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.f);
  }
  pointerPressed_ = pointerReleased_ = false;
  for (auto it = keys_.begin(); it != keys_.end();) {
    // A released key drops to 0 and is erased, so an empty map means no key is held or has an
    // edge.
    it->second &= kHeld;
    it = it->second ? std::next(it) : keys_.erase(it);
  }
  std::fill(std::begin(buttonsPressed_), std::end(buttonsPressed_), false);
}

void Input::touchDown(int fingerId, glm::vec2 pos) {
  addTouch(touches_, fingerId, pos);
  if (pointerHeld_) return;
  pointer_ = pos;
  pointerHeld_ = pointerPressed_ = true;
  pointerFinger_ = fingerId;
}

void Input::touchMove(int fingerId, glm::vec2 pos) {
  if (Touch* t = findTouch(touches_, fingerId); t && !isOver(*t)) moveTouch(*t, pos);
  if (pointerHeld_ && fingerId == pointerFinger_) pointer_ = pos;
}

void Input::touchUp(int fingerId, glm::vec2 pos) {
  endTouch(touches_, fingerId, pos);
  // Another finger lifting leaves the pointer held, and fingers still down do not take it over
  // when its own finger lifts.
  if (!pointerHeld_ || fingerId != pointerFinger_) return;
  pointer_ = pos;
  pointerHeld_ = false;
  pointerReleased_ = true;
  pointerFinger_ = -1;
}

void Input::setPointer(glm::vec2 pos) {
  if (pointerHeld_) touchMove(pointerFinger_, pos);
  pointer_ = pos;
}

// The mouse button: finger 0.
void Input::pointerDown(glm::vec2 pos) {
  pointer_ = pos;
  if (pointerHeld_) return;
  touchDown(0, pos);
}

void Input::pointerUp(glm::vec2 pos) {
  pointer_ = pos;
  if (pointerHeld_) touchUp(pointerFinger_, pos);
}

void Input::keyDown(std::string_view k) {
  int& bits = keys_[std::string(k)];
  if (!(bits & kHeld)) bits |= kHeld | kPressed;
}

void Input::keyUp(std::string_view k) {
  auto it = keys_.find(k);
  if (it == keys_.end() || !(it->second & kHeld)) return;
  it->second = (it->second & ~kHeld) | kReleased;
}

bool Input::key(std::string_view k) const {
  if (keys_.empty()) return false;  // most frames: no key is down
  auto it = keys_.find(k);
  return it != keys_.end() && (it->second & kHeld);
}
bool Input::keyPressed(std::string_view k) const {
  if (keys_.empty()) return false;  // most frames: no key is down
  auto it = keys_.find(k);
  return it != keys_.end() && (it->second & kPressed);
}
bool Input::keyReleased(std::string_view k) const {
  if (keys_.empty()) return false;  // most frames: no key is down
  auto it = keys_.find(k);
  return it != keys_.end() && (it->second & kReleased);
}

void Input::buttonDown(PadButton b) {
  // A repeated down while the button is held sets no new edge.
  if (!buttons_[int(b)]) buttonsPressed_[int(b)] = true;
  buttons_[int(b)] = true;
}
void Input::buttonUp(PadButton b) { buttons_[int(b)] = false; }

}  // namespace cp
