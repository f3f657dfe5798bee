/*
 * Turns presses and drags on the visible driving layout into one on-screen command per Update().
 * The wheel layout is tested first, so it wins if both are visible; with neither visible the
 * channel is cleared. The wheel's angle lives on between frames: dragWheel() moves it before
 * Update() reads it, and setWheelAngle() keeps it within the limits and turns the graphic to
 * match.
 */
#include "platform/VehicleMobileControls.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "platform/VehicleController.h"
#include "platform/VehicleInput.h"

namespace cp {

namespace {
bool held(const Ref<Selectable>& s) {
  const Selectable* b = s.get();
  return b && b->isActiveAndEnabled() && b->interactable && b->pressed();
}
bool shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
}  // namespace

void VehicleMobileControls::Reflect(TypeBuilder<VehicleMobileControls>& t) {
  t.field("arrowButtonsLayout", &VehicleMobileControls::arrowButtonsLayout)
      .field("steeringWheelLayout", &VehicleMobileControls::steeringWheelLayout)
      .field("leftButton", &VehicleMobileControls::leftButton)
      .field("rightButton", &VehicleMobileControls::rightButton)
      .field("gasButton", &VehicleMobileControls::gasButton)
      .field("brakeButton", &VehicleMobileControls::brakeButton)
      .field("steeringWheel", &VehicleMobileControls::steeringWheel)
      .field("gasPedal", &VehicleMobileControls::gasPedal)
      .field("brakePedal", &VehicleMobileControls::brakePedal)
      .field("maxWheelAngle", &VehicleMobileControls::maxWheelAngle)
      .field("wheelReturnSpeed", &VehicleMobileControls::wheelReturnSpeed);
}

void VehicleMobileControls::applyLayout(int type) {
  // Other types leave both layouts as they are.
  if (type != 0 && type != 1) return;
  if (GameObject* a = arrowButtonsLayout.get(); a && a->activeSelf() != (type == 0)) a->SetActive(type == 0);
  if (GameObject* w = steeringWheelLayout.get(); w && w->activeSelf() != (type == 1)) w->SetActive(type == 1);
}

void VehicleMobileControls::setWheelAngle(float degrees) {
  // maxWheelAngle must not be negative, because std::clamp needs a lower bound no greater than the
  // upper one.
  wheelAngle_ = std::clamp(degrees, -maxWheelAngle, maxWheelAngle);
  if (RectTransform* rt = steeringWheel.get()) rt->transform().setLocalEulerAngles({0.f, 0.f, -wheelAngle_});
}

void VehicleMobileControls::OnEnable() { applyLayout(VehicleController::MobileControllerType()); }

// The channel outlives this component's updates, so a pedal held while the controls are disabled
// would stay pressed without the neutral command.
void VehicleMobileControls::OnDisable() {
  VehicleInput::player().set(VehicleInput::Source::OnScreen, {});
  dragging_ = false;
}

void VehicleMobileControls::dragWheel() {
  Input& in = engine().input();
  RectTransform* rt = steeringWheel.get();
  if (!rt || !rt->gameObject().activeInHierarchy()) {
    dragging_ = false;
    return;
  }
  const UiRect r = rectInWindow(*rt, in.screenSize);
  const glm::vec2 d = in.pointerPosition() - r.center();
  // Screen y grows down: 0 degrees straight up, growing clockwise.
  const float pointerAngle = glm::degrees(std::atan2(d.x, -d.y));
  // Taking the grab point as the reference makes the first delta 0, so the wheel does not jump to
  // the pointer.
  if (in.pointerPressedThisFrame() && r.contains(in.pointerPosition())) {
    dragging_ = true;
    lastPointerAngle_ = pointerAngle;
  }
  if (dragging_ && in.pointerHeld()) {
    // Wraps the change into -180..180, so crossing straight down does not spin the wheel back: 170
    // to -170 gives -340, + 540 = 200, - 180 = 20 degrees.
    float delta = std::fmod(pointerAngle - lastPointerAngle_ + 540.f, 360.f) - 180.f;
    lastPointerAngle_ = pointerAngle;
    setWheelAngle(wheelAngle_ + delta);
    return;
  }
  dragging_ = false;
  // Let go: the wheel springs back, at the player's steering-return share.
  const float back = wheelReturnSpeed * VehicleInput::player().steering.returnSpeed * engine().time().unscaledDeltaTime;
  // The bound at 0 stops the wheel from swinging past the centre: at 540 degrees per second, share
  // 1 and a 1/60 s frame the step is 9, so 5 goes to 0.
  setWheelAngle(wheelAngle_ > 0.f ? std::max(0.f, wheelAngle_ - back) : std::min(0.f, wheelAngle_ + back));
}

void VehicleMobileControls::Update() {
  VehicleInput& vi = VehicleInput::player();
  if (shown(steeringWheelLayout)) {
    dragWheel();
    vi.setWheel(maxWheelAngle > 0.f ? wheelAngle_ / maxWheelAngle : 0.f, held(gasPedal), held(brakePedal));
  } else if (shown(arrowButtonsLayout)) {
    vi.setButtonsHeld(held(leftButton), held(rightButton), held(gasButton), held(brakeButton));
  } else {
    vi.set(VehicleInput::Source::OnScreen, {});
  }
}

}  // namespace cp
