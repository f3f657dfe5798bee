#pragma once
// The car: a top-down vehicle model (VehicleModel.h) driving its object's Rigidbody through
// the physics bridge. Put it on the car object with a Rigidbody and a box Collider (the body);
// the car's nose is its +z. The player's car (playerControlled) reads VehicleInput::player(),
// fed by the keyboard, the gamepad, the on-screen controls and the automation driver.
//
// The gearbox: gear -1 is reverse, 0 first, up to the fifth. It shifts between forward gears
// by itself unless SemiAutomaticGear is set; reverse is only entered by ShiftGear(-1) (the
// brake never selects it). NeutralGear disconnects the engine. KillEngine stops the engine:
// the throttle then does nothing (the brakes still work).
#include <string>

#include "engine/Behaviour.h"
#include "engine/PhysicsData.h"
#include "platform/VehicleInput.h"
#include "platform/VehicleModel.h"

namespace cp {

enum class Indicator { Off, Right, Left };

class VehicleController final : public Behaviour {
  CP_TYPE(VehicleController, Behaviour)
 public:
  static void Reflect(TypeBuilder<VehicleController>& t);

  // The car the package drives for the player: the last player car shown (none while hidden).
  static VehicleController* ActivePlayerVehicle() { return activePlayer_.get(); }
  // On-screen control layout: 0 arrow buttons, 1 steering wheel; other values change nothing.
  static void SetMobileControllerType(int type);
  static int MobileControllerType() { return mobileControllerType_; }

  // --- values the game sets ---
  float MaxEngineTorque = 1700.f;  // N*m at the driven wheels in first gear (see VehicleTuning.h)
  cp::DriveType DriveType = cp::DriveType::FrontWheelDrive;
  Indicator Indicators = Indicator::Off;
  bool SemiAutomaticGear = false;
  bool NeutralGear = false;

  // --- scene settings ---
  bool playerControlled = true;  // reads the player's input and becomes ActivePlayerVehicle when shown
  float chassisMass = VehicleTuning::kMass;  // given to the Rigidbody on wake
  float wheelbase = VehicleTuning::kWheelbase;
  float trackWidth = VehicleTuning::kTrackWidth;
  float wheelRadius = VehicleTuning::kWheelRadius;
  // Wheel meshes (optional): the front ones steer, all of them roll.
  Ref<GameObject> wheelFrontLeft, wheelFrontRight, wheelRearLeft, wheelRearRight;
  // Indicator lamps (optional): blink while Indicators points their way.
  Ref<GameObject> leftIndicatorLights, rightIndicatorLights;

  // For a car that is not the player's (AI, tests): its own held inputs.
  DriveCommand input;

  // --- operations ---
  void KillEngine();
  void StartEngine();
  // 0 first forward gear, 1 second, ..., -1 reverse.
  void ShiftGear(int gear);
  // Places the car at (x, z) facing `yaw` degrees, at rest.
  void Teleport(float x, float z, float yaw);

  // --- dashboard ---
  bool engineRunning() const { return engineRunning_; }
  int gear() const { return model_.gear(); }
  std::string gearLabel() const;          // "R", "N", "1".."5"
  float speedKmh() const;                 // always positive
  float forwardSpeed() const { return model_.forwardSpeed(); }  // m/s, negative backing up
  float engineRpm() const { return model_.rpm(); }
  float steerAngle() const { return model_.steerAngle(); }
  // The inputs the car acts on this step.
  DriveCommand currentInput() const;
  Rigidbody* rigidbody() const { return rb_.get(); }
  const VehicleModel& model() const { return model_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void setMobileControllerTypeBinding(int type) { SetMobileControllerType(type); }
  void updateIndicators();
  void updateWheelMeshes();
  static Ref<VehicleController> activePlayer_;
  static int mobileControllerType_;
  Ref<Rigidbody> rb_;
  VehicleModel model_;
  bool engineRunning_ = true;
  float blinkClock_ = 0.f;
};

}  // namespace cp

CP_ENUM_NAMES(cp::DriveType, "FrontWheelDrive", "RearWheelDrive", "AllWheelDrive")
CP_ENUM_NAMES(cp::Indicator, "Off", "Right", "Left")
