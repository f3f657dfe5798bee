/*
 * Keeps the latest command of each input feeder in its own channel and merges the channels only
 * when combined() is called. Device reading and the on-screen setters go through set(), which
 * clamps the command and replaces the whole channel. A feeder therefore has to write a neutral
 * command to let go.
 */
#include "platform/VehicleInput.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "platform/KeyBindings.h"

namespace cp {

namespace {
// Stick travel ignored around the centre (worn pads drift).
constexpr float kStickDeadZone = 0.15f;

DriveCommand clamped(DriveCommand c) {
  c.throttle = std::clamp(c.throttle, 0.f, 1.f);
  c.brake = std::clamp(c.brake, 0.f, 1.f);
  c.steer = std::clamp(c.steer, -1.f, 1.f);
  return c;
}
}  // namespace

VehicleInput& VehicleInput::player() {
  static VehicleInput instance;
  return instance;
}

void VehicleInput::set(Source s, const DriveCommand& c) { channels_[int(s)] = clamped(c); }

DriveCommand VehicleInput::combined() const {
  DriveCommand out;
  for (const DriveCommand& c : channels_) {
    out.throttle = std::max(out.throttle, c.throttle);
    out.brake = std::max(out.brake, c.brake);
    // The comparison is strict, so at equal strength the earlier channel in Source order wins:
    // keyboard -1 against gamepad 1 steers -1, not 0.
    if (std::abs(c.steer) > std::abs(out.steer)) out.steer = c.steer;
    out.handbrake = out.handbrake || c.handbrake;
  }
  return out;
}

void VehicleInput::reset() {
  for (DriveCommand& c : channels_) c = {};
}

// Left and right held together cancel, 1 - 1 = 0. setWheel() writes the same channel, so the later
// call stands.
void VehicleInput::setButtonsHeld(bool left, bool right, bool gas, bool brake) {
  set(Source::OnScreen, {gas ? 1.f : 0.f, brake ? 1.f : 0.f, float(int(right) - int(left)), false});
}

void VehicleInput::setWheel(float steer, bool gas, bool brake) {
  set(Source::OnScreen, {gas ? 1.f : 0.f, brake ? 1.f : 0.f, steer, false});
}

void VehicleInput::readDevices(const Input& in) {
  const KeyBindings& b = KeyBindings::player();
  auto key = [&](DriveAction a) { return b.keyHeld(in, a); };
  set(Source::Keyboard, {key(DriveAction::Throttle) ? 1.f : 0.f, key(DriveAction::Brake) ? 1.f : 0.f,
                         float(int(key(DriveAction::SteerRight)) - int(key(DriveAction::SteerLeft))),
                         key(DriveAction::Handbrake)});
  // A channel keeps its last command, so a pad unplugged with its trigger pulled would hold the
  // throttle on without this clearing.
  if (!in.gamepadConnected) {
    set(Source::Gamepad, {});
    return;
  }
  auto pad = [&](DriveAction a) { return b.padHeld(in, a); };
  float stick = in.axis(PadAxis::LeftX);
  // Travel beyond the dead zone is not rescaled: 0.1 becomes 0, while 0.2 stays 0.2.
  if (std::abs(stick) < kStickDeadZone) stick = 0.f;
  // A bound button acts as the full axis; the stronger of the two counts.
  const float buttonSteer = float(int(pad(DriveAction::SteerRight)) - int(pad(DriveAction::SteerLeft)));
  if (std::abs(buttonSteer) > std::abs(stick)) stick = buttonSteer;
  set(Source::Gamepad, {std::max(in.axis(PadAxis::TriggerRight), pad(DriveAction::Throttle) ? 1.f : 0.f),
                        std::max(in.axis(PadAxis::TriggerLeft), pad(DriveAction::Brake) ? 1.f : 0.f), stick,
                        pad(DriveAction::Handbrake)});
}

}  // namespace cp
