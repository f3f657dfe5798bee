// The driver's keys, pointer and touches: queued for the next frame (see DriverInputQueue.h).
#include <cmath>

#include "app/DriverCommands.h"
#include "app/DriverInputQueue.h"
#include "engine/Input.h"

namespace cp {

using nlohmann::json;

namespace {

// Fetched first by each command here, so a run without a queue is reported before any field is
// read.
DriverInputQueue& queue(DriverContext& ctx) {
  if (!ctx.hooks.inputQueue) fail("this run takes no queued input");
  return *ctx.hooks.inputQueue;
}

enum class Action { Press, Move, Release, Tap };

// An action the caller does not allow falls through to the error, which lists only the allowed
// ones. For keys, with tap but no move, it reads: action must be "press", "tap" or "release".
Action needAction(const json& cmd, bool allowMove, bool allowTap) {
  const std::string a = needString(cmd, "action");
  if (a == "press") return Action::Press;
  if (a == "release") return Action::Release;
  if (a == "move" && allowMove) return Action::Move;
  if (a == "tap" && allowTap) return Action::Tap;
  fail(std::string("action must be \"press\", ") + (allowMove ? "\"move\" " : "") + (allowTap ? "\"tap\" " : "") +
       "or \"release\"");
}

// A point in window pixels, origin top left, inside the window.
glm::vec2 needPoint(DriverContext& ctx, const json& cmd) {
  // Without a window hook, points are measured against a fixed 1280 by 720 area.
  const glm::vec2 size = ctx.hooks.windowSize ? ctx.hooks.windowSize() : glm::vec2(1280.f, 720.f);
  const double x = needNumber(cmd, "x"), y = needNumber(cmd, "y");
  // Both edges count as inside: at a width of 1280, x = 1280 passes and 1281 fails.
  if (x < 0 || y < 0 || x > size.x || y > size.y)
    fail("x and y must lie in the window (0..." + std::to_string(int(size.x)) + ", 0..." + std::to_string(int(size.y)) + ")");
  return {float(x), float(y)};
}

}  // namespace

// All checks come before the first change, so a refused command leaves both the held keys and the
// queue as they were.
json keyCommand(DriverContext& ctx, const json& cmd) {
  DriverInputQueue& q = queue(ctx);
  const std::string key = needString(cmd, "key");
  const Action action = needAction(cmd, false, true);
  bool printable = !key.empty() && key.size() <= 32;
  // Lets through codes 32 (space) to 126. Whether the name belongs to a real key is not checked
  // here.
  for (char c : key) printable = printable && c > ' ' - 1 && c < 127;
  if (!printable) fail("key must be a key name such as \"Escape\", \"Return\", \"Space\", \"Left\" or \"R\"");
  // `keysHeld` changes when an event is queued, not when a frame applies it. A press followed by a
  // release is therefore accepted with no frame in between.
  const bool held = q.keysHeld.count(key) > 0;
  // A tap is refused too, because its key-up would end the hold.
  if ((action == Action::Press || action == Action::Tap) && held) fail("key \"" + key + "\" is already held");
  if (action == Action::Release && !held) fail("key \"" + key + "\" is not held");
  if (action == Action::Press) q.keysHeld.insert(key);
  if (action == Action::Release) q.keysHeld.erase(key);
  if (action != Action::Release) q.add(0, [key](Input& in) { in.keyDown(key); });
  // A tap goes down in the next frame and up in the one after, so one frame sees the key held. It
  // ends released and so never enters `keysHeld`. A plain release goes into the next frame.
  if (action != Action::Press) q.add(action == Action::Tap ? 1 : 0, [key](Input& in) { in.keyUp(key); });
  return nullptr;
}

// Unlike a finger, the pointer may move without being pressed.
json pointerCommand(DriverContext& ctx, const json& cmd) {
  DriverInputQueue& q = queue(ctx);
  const Action action = needAction(cmd, true, false);
  const glm::vec2 p = needPoint(ctx, cmd);
  if (action == Action::Press && q.pointerHeld) fail("the pointer is already pressed");
  if (action == Action::Release && !q.pointerHeld) fail("the pointer is not pressed");
  switch (action) {
    case Action::Press: q.pointerHeld = true; q.add(0, [p](Input& in) { in.pointerDown(p); }); break;
    case Action::Move: q.add(0, [p](Input& in) { in.setPointer(p); }); break;
    // Only a release gets here, since `needAction` was told to refuse taps.
    default: q.pointerHeld = false; q.add(0, [p](Input& in) { in.pointerUp(p); }); break;
  }
  return nullptr;
}

json touchCommand(DriverContext& ctx, const json& cmd) {
  DriverInputQueue& q = queue(ctx);
  const double f = needNumber(cmd, "finger");
  // 2.5, 0 and 11 are refused. The range test also keeps the conversion to int below within
  // bounds.
  if (f != std::floor(f) || f < 1 || f > 10) fail("finger must be a whole number from 1 to 10 (0 is the mouse)");
  const int finger = int(f);
  const Action action = needAction(cmd, true, false);
  const glm::vec2 p = needPoint(ctx, cmd);
  const bool held = q.fingersHeld.count(finger) > 0;
  if (action == Action::Press && held) fail("finger " + std::to_string(finger) + " is already down");
  if (action != Action::Press && !held) fail("finger " + std::to_string(finger) + " is not down");
  switch (action) {
    // Finger and point are captured by value because the event runs in a later frame, after this
    // function has returned.
    case Action::Press: q.fingersHeld.insert(finger); q.add(0, [finger, p](Input& in) { in.touchDown(finger, p); }); break;
    case Action::Move: q.add(0, [finger, p](Input& in) { in.touchMove(finger, p); }); break;
    default: q.fingersHeld.erase(finger); q.add(0, [finger, p](Input& in) { in.touchUp(finger, p); }); break;
  }
  return nullptr;
}

}  // namespace cp
