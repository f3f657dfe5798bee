#include "platform/VehicleInput.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"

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
    if (std::abs(c.steer) > std::abs(out.steer)) out.steer = c.steer;
    out.handbrake = out.handbrake || c.handbrake;
  }
  return out;
}

void VehicleInput::reset() {
  for (DriveCommand& c : channels_) c = {};
}

void VehicleInput::setButtonsHeld(bool left, bool right, bool gas, bool brake) {
  set(Source::OnScreen, {gas ? 1.f : 0.f, brake ? 1.f : 0.f, float(int(right) - int(left)), false});
}

void VehicleInput::setWheel(float steer, bool gas, bool brake) {
  set(Source::OnScreen, {gas ? 1.f : 0.f, brake ? 1.f : 0.f, steer, false});
}

void VehicleInput::readDevices(const Input& in) {
  auto held = [&](const char* a, const char* b) { return in.key(a) || in.key(b); };
  set(Source::Keyboard, {held("Up", "W") ? 1.f : 0.f, held("Down", "S") ? 1.f : 0.f,
                         float(int(held("Right", "D")) - int(held("Left", "A"))), in.key("Space")});
  if (!in.gamepadConnected) {
    set(Source::Gamepad, {});
    return;
  }
  float stick = in.axis(PadAxis::LeftX);
  if (std::abs(stick) < kStickDeadZone) stick = 0.f;
  set(Source::Gamepad, {in.axis(PadAxis::TriggerRight), in.axis(PadAxis::TriggerLeft), stick, in.button(PadButton::A)});
}

}  // namespace cp
