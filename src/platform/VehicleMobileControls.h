#pragma once
// The on-screen driving controls: two layouts under one root, the arrow buttons (left, right,
// gas, brake) and the steering wheel (turned by dragging, with gas and brake pedals). Exactly
// one layout shows, as VehicleController::SetMobileControllerType chose. Each frame the shown
// layout's held controls feed VehicleInput::player() (the on-screen channel).
#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace cp {

class VehicleMobileControls final : public Behaviour {
  CP_TYPE(VehicleMobileControls, Behaviour)
 public:
  static void Reflect(TypeBuilder<VehicleMobileControls>& t);

  Ref<GameObject> arrowButtonsLayout;   // type 0
  Ref<GameObject> steeringWheelLayout;  // type 1
  // Arrow layout.
  Ref<Selectable> leftButton, rightButton, gasButton, brakeButton;
  // Wheel layout: the wheel graphic (turned about its centre) and the pedals.
  Ref<RectTransform> steeringWheel;
  Ref<Selectable> gasPedal, brakePedal;
  float maxWheelAngle = 180.f;    // degrees of wheel turn for full lock
  float wheelReturnSpeed = 540.f; // degrees per second back to centre when let go

  // Shows the layout of `type` (0 arrows, 1 wheel) and hides the other.
  void applyLayout(int type);
  float wheelAngle() const { return wheelAngle_; }
  // Turns the wheel as a drag would (degrees, + clockwise); for the input model and tests.
  void setWheelAngle(float degrees);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void dragWheel();
  float wheelAngle_ = 0.f;
  bool dragging_ = false;
  float lastPointerAngle_ = 0.f;
};

}  // namespace cp
