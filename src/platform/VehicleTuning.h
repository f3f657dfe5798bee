#pragma once
// Every tuning constant of the car model, with the reason for its value. Units: metres,
// seconds, kilograms, newtons; speeds in m/s unless the name says km/h.
//
// Targets at the normal tuning (MaxEngineTorque 1700, drag 0.1): first gear tops out near
// 40 km/h, reverse near 20 km/h, the turning circle is about 10 m across, and a full brake
// from 30 km/h stops within about 6 m.
#include <array>

namespace cp {

struct VehicleTuning {
  // --- chassis ---
  static constexpr float kMass = 1200.f;       // a compact car
  static constexpr float kWheelbase = 2.6f;    // axle to axle
  static constexpr float kTrackWidth = 1.6f;   // left wheel to right wheel
  static constexpr float kWheelRadius = 0.32f;
  static constexpr float kGravity = 9.81f;

  // --- tyres ---
  // Friction coefficient of a tyre on asphalt: about 1 g of grip before sliding.
  static constexpr float kGrip = 1.0f;
  // Share of a wheel's sideways slip its tyre removes in one 50 Hz step. Near 1 the tyres hold
  // like rails at parking speeds; below 1 keeps the four wheels, which act at once, from
  // over-correcting each other.
  static constexpr float kLateralResponse = 0.8f;
  // Rolling resistance as a share of the wheel's load: a coasting car slows gently.
  static constexpr float kRollingResistance = 0.015f;
  // With the handbrake up the rear tyres keep this share of their grip (they slide).
  static constexpr float kHandbrakeRearGrip = 0.4f;

  // --- engine and gearbox ---
  // MaxEngineTorque is the torque that reaches the driven wheels in first gear at the peak of
  // the curve (N*m): 1700 / 0.32 m gives about 5300 N, 4.4 m/s^2 for the car's mass, so first
  // gear pulls briskly but stays within the driven tyres' grip.
  static constexpr float kIdleRpm = 900.f;
  static constexpr float kRedlineRpm = 6000.f;
  // First gear reaches the redline at this speed; the curve fades to nothing there, so first
  // gear tops out just below it.
  static constexpr float kFirstGearRedlineKmh = 41.f;
  // Torque curve: share of the peak torque by rpm / redline (linear between points). The last
  // stretch is the rev limiter.
  static constexpr std::array<float, 7> kCurveRpm = {0.f, 0.15f, 0.4f, 0.6f, 0.8f, 0.94f, 1.f};
  static constexpr std::array<float, 7> kCurveTorque = {0.55f, 0.65f, 0.9f, 1.f, 0.95f, 0.85f, 0.f};
  // Forward gear ratios relative to first (speed at the redline grows as 1 / ratio, torque
  // falls with the ratio), like a five-speed box.
  static constexpr std::array<float, 5> kForwardRatios = {1.f, 0.62f, 0.45f, 0.35f, 0.28f};
  // Reverse turns the engine twice as fast as first gear for a speed: it tops out near
  // 20 km/h. Its torque is kept at first gear's so backing up is no jerkier than pulling away.
  static constexpr float kReverseRatio = 2.f;
  static constexpr float kReverseTorqueFactor = 1.f;
  // Automatic shifting points (rpm / redline), far enough apart that a shift never bounces.
  static constexpr float kUpshiftAt = 0.92f;
  static constexpr float kDownshiftAt = 0.4f;
  // Engine braking with the throttle released, as a share of the peak wheel force.
  static constexpr float kEngineBraking = 0.03f;

  // --- brakes ---
  // Full pedal decelerates at 0.6 g: 30 km/h stops in about 5.5 m (drag 0.1 adds a little).
  static constexpr float kBrakeDecel = 6.0f;
  static constexpr float kBrakeFrontShare = 0.6f;  // the front axle does more of the braking
  // The handbrake locks the rear wheels with this deceleration share of the car.
  static constexpr float kHandbrakeDecel = 3.0f;

  // --- steering ---
  // Full lock at parking speeds: a wheelbase of 2.6 m turns the centre of the car on a circle
  // about 10 m across.
  static constexpr float kMaxSteerDeg = 28.f;
  // Speed-sensitive lock: the angle is cut so the turn asks at most this sideways
  // acceleration of the tyres (a steady curve at speed instead of a spin), but never below
  // kMinSteerDeg.
  static constexpr float kSteerLateralAccel = 7.f;
  static constexpr float kMinSteerDeg = 5.f;
  // How fast the front wheels follow the input (degrees per second): full lock in a fifth of
  // a second, so keyboard steering is not a jolt.
  static constexpr float kSteerRate = 140.f;

  // --- lights ---
  static constexpr float kIndicatorHalfPeriod = 0.4f;  // seconds on, then seconds off
};

}  // namespace cp
