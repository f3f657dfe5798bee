#pragma once
// Keys, pointer and touches the automation driver asks for. They reach the input model at the
// start of a coming frame, after the front end's own events (Input::beginFrame would clear a
// press made between frames), so a press is seen as "pressed this frame" by that frame.
// The queue also knows what the driver holds down, so a release of something never pressed (or
// a second press of something held) is refused rather than silently ignored.
#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <set>
#include <string>
#include <vector>

namespace cp {

class Input;

class DriverInputQueue {
 public:
  using Event = std::function<void(Input&)>;

  // `framesAhead` 0: the next frame, 1: the one after, ...
  void add(int framesAhead, Event event);
  // Feeds the next frame's events in the order they were added (call after pumpEvents).
  void applyFrame(Input& input);
  bool empty() const { return frames_.empty(); }

  // What the driver holds: keys by name, the mouse button, touch fingers.
  std::set<std::string> keysHeld;
  bool pointerHeld = false;
  std::set<int> fingersHeld;

 private:
  std::deque<std::vector<Event>> frames_;
};

}  // namespace cp
