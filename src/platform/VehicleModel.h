#pragma once
// The car model, free of the engine and of Box2D: from the chassis state and the driver's
// inputs it works out one force per wheel for the next physics step. Four wheel contact
// points, each with lateral grip (it removes most of its sideways slip, up to the tyre's
// friction limit), rolling resistance and brakes; an engine torque curve through a gearbox
// with reverse, neutral and forward gears (shifting itself unless semi-automatic) to the
// driven wheels; speed-sensitive Ackermann steering.
//
// Plane vectors: .x = world x, .y = world z. Yaw in degrees clockwise from above (0 = +z).
#include <array>
#include <glm/glm.hpp>

#include "platform/VehicleInput.h"
#include "platform/VehicleTuning.h"

namespace cp {

enum class DriveType { FrontWheelDrive, RearWheelDrive, AllWheelDrive };

struct ChassisState {
  glm::vec2 origin{0.f};        // the car object's position (wheels are placed from it)
  glm::vec2 centerOfMass{0.f};
  float yaw = 0.f;
  glm::vec2 velocity{0.f};      // of the centre of mass
  float yawRate = 0.f;          // degrees per second, clockwise
  float mass = VehicleTuning::kMass;
};

struct WheelForce {
  glm::vec2 force{0.f};
  glm::vec2 point{0.f};  // where it acts (world plane)
};

// Wheels: 0 front left, 1 front right, 2 rear left, 3 rear right.
class VehicleModel {
 public:
  static constexpr int kForwardGears = int(VehicleTuning::kForwardRatios.size());

  struct Controls {
    float maxEngineTorque = 1700.f;
    DriveType driveType = DriveType::FrontWheelDrive;
    bool semiAutomatic = false;  // the gear stays where ShiftGear put it
    bool neutral = false;
    bool engineRunning = true;
    SteeringFeel steering;  // shares of kSteerRate toward the lock and back to the centre
  };

  std::array<WheelForce, 4> step(const ChassisState& s, const DriveCommand& in, const Controls& c, float dt);

  // -1 reverse, 0 first, 1 second, ...
  int gear() const { return gear_; }
  void shiftGear(int g);
  float steerAngle() const { return steerAngle_; }      // degrees, + right (the bicycle angle)
  float wheelAngle(int wheel) const { return wheelAngles_[wheel]; }
  float rpm() const { return rpm_; }
  float forwardSpeed() const { return forwardSpeed_; }  // m/s along the car's nose (signed)
  float wheelRotation() const { return wheelRotation_; }  // degrees rolled, for the wheel meshes
  // Back to rest: wheels straight, engine at idle (a teleport, a reset).
  void resetMotion();

  // Share of the peak torque at rpm / redline.
  static float torqueCurve(float rpmFraction);
  // The steering lock allowed at a speed (m/s).
  static float maxSteerFor(float speed, float wheelbase);
  static float gearRatio(int gear);

  // Geometry (the controller may set them from the scene).
  float wheelbase = VehicleTuning::kWheelbase;
  float trackWidth = VehicleTuning::kTrackWidth;
  float wheelRadius = VehicleTuning::kWheelRadius;

 private:
  int gear_ = 0;
  float steerAngle_ = 0.f;
  std::array<float, 4> wheelAngles_{};
  float rpm_ = VehicleTuning::kIdleRpm;
  float forwardSpeed_ = 0.f;
  float wheelRotation_ = 0.f;
};

}  // namespace cp
