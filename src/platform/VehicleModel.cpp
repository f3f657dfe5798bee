#include "platform/VehicleModel.h"

#include <algorithm>
#include <cmath>

namespace cp {

namespace {
using T = VehicleTuning;

float approach(float from, float to, float step) {
  if (from < to) return std::min(from + step, to);
  return std::max(from - step, to);
}

// rpm per m/s of wheel speed in first gear.
constexpr float kRpmPerMps = T::kRedlineRpm / (T::kFirstGearRedlineKmh / 3.6f);
}  // namespace

float VehicleModel::torqueCurve(float x) {
  const auto& xs = T::kCurveRpm;
  const auto& ys = T::kCurveTorque;
  if (x <= xs.front()) return ys.front();
  for (std::size_t i = 1; i < xs.size(); ++i)
    if (x <= xs[i]) return ys[i - 1] + (ys[i] - ys[i - 1]) * (x - xs[i - 1]) / (xs[i] - xs[i - 1]);
  return 0.f;  // past the redline
}

float VehicleModel::maxSteerFor(float speed, float wheelbase) {
  // A bicycle model at angle d turns on radius L / tan d, asking v^2 tan d / L of the tyres.
  if (speed < 0.1f) return T::kMaxSteerDeg;
  float d = glm::degrees(std::atan(wheelbase * T::kSteerLateralAccel / (speed * speed)));
  return std::clamp(d, T::kMinSteerDeg, T::kMaxSteerDeg);
}

float VehicleModel::gearRatio(int gear) {
  if (gear < 0) return T::kReverseRatio;
  return T::kForwardRatios[std::size_t(std::min(gear, kForwardGears - 1))];
}

void VehicleModel::shiftGear(int g) { gear_ = std::clamp(g, -1, kForwardGears - 1); }

void VehicleModel::resetMotion() {
  steerAngle_ = 0.f;
  wheelAngles_ = {};
  rpm_ = T::kIdleRpm;
  forwardSpeed_ = 0.f;
}

std::array<WheelForce, 4> VehicleModel::step(const ChassisState& s, const DriveCommand& in, const Controls& c, float dt) {
  std::array<WheelForce, 4> out{};
  if (!(dt > 0.f)) return out;
  const float yaw = glm::radians(s.yaw);
  const glm::vec2 fwd{std::sin(yaw), std::cos(yaw)};
  const glm::vec2 right{std::cos(yaw), -std::sin(yaw)};
  const float w = glm::radians(s.yawRate);
  forwardSpeed_ = glm::dot(s.velocity, fwd);

  // Steering: follow the input at a limited rate, within the lock the speed allows.
  const float target = std::clamp(in.steer, -1.f, 1.f) * maxSteerFor(std::abs(forwardSpeed_), wheelbase);
  // Heading back toward the centre (a smaller lock, or the other side) goes at the return
  // share of the rate, out toward the lock at the sensitivity share (both 1 as tuned).
  const bool returning = std::abs(target) < std::abs(steerAngle_) || target * steerAngle_ < 0.f;
  const float steerShare = returning ? c.steering.returnSpeed : c.steering.sensitivity;
  steerAngle_ = approach(steerAngle_, target, T::kSteerRate * steerShare * dt);
  // Ackermann: the inner front wheel turns more, so neither front tyre scrubs.
  wheelAngles_ = {};
  if (std::abs(steerAngle_) > 0.01f) {
    const float radius = wheelbase / std::tan(glm::radians(std::abs(steerAngle_)));
    const float inner = glm::degrees(std::atan(wheelbase / std::max(radius - trackWidth * 0.5f, 0.01f)));
    const float outer = glm::degrees(std::atan(wheelbase / (radius + trackWidth * 0.5f)));
    const float sign = steerAngle_ > 0.f ? 1.f : -1.f;
    // Turning right: the right wheel is the inner one.
    wheelAngles_[0] = sign * (sign > 0.f ? outer : inner);
    wheelAngles_[1] = sign * (sign > 0.f ? inner : outer);
  }

  // The four contact points and their velocities.
  const float halfL = wheelbase * 0.5f, halfW = trackWidth * 0.5f;
  const glm::vec2 local[4] = {{-halfW, halfL}, {halfW, halfL}, {-halfW, -halfL}, {halfW, -halfL}};
  glm::vec2 point[4], dirF[4], dirL[4];
  float vLong[4], vLat[4];
  for (int i = 0; i < 4; ++i) {
    point[i] = s.origin + local[i].x * right + local[i].y * fwd;
    const glm::vec2 r = point[i] - s.centerOfMass;
    const glm::vec2 v = s.velocity + w * glm::vec2(r.y, -r.x);  // clockwise yaw rate
    const float a = glm::radians(wheelAngles_[i]);
    dirF[i] = fwd * std::cos(a) + right * std::sin(a);
    dirL[i] = right * std::cos(a) - fwd * std::sin(a);
    vLong[i] = glm::dot(v, dirF[i]);
    vLat[i] = glm::dot(v, dirL[i]);
  }

  const bool driven[4] = {c.driveType != DriveType::RearWheelDrive, c.driveType != DriveType::RearWheelDrive,
                          c.driveType != DriveType::FrontWheelDrive, c.driveType != DriveType::FrontWheelDrive};
  const int drivenCount = c.driveType == DriveType::AllWheelDrive ? 4 : 2;
  float drivenSpeed = 0.f;
  for (int i = 0; i < 4; ++i)
    if (driven[i]) drivenSpeed += vLong[i];
  drivenSpeed = std::abs(drivenSpeed / float(drivenCount));

  // Engine speed from the wheels through the gear (the clutch slips below idle).
  const bool inGear = c.engineRunning && !c.neutral;
  const float throttle = std::clamp(in.throttle, 0.f, 1.f);
  const float wheelRpm = drivenSpeed * kRpmPerMps * gearRatio(gear_);
  if (!c.engineRunning)
    rpm_ = 0.f;
  else if (c.neutral)
    rpm_ = T::kIdleRpm + throttle * (0.7f * T::kRedlineRpm - T::kIdleRpm);  // revving freely
  else
    rpm_ = std::max(T::kIdleRpm, wheelRpm);

  // The automatic box moves between forward gears by rpm; reverse is only ever chosen.
  if (!c.semiAutomatic && inGear && gear_ >= 0) {
    const float frac = wheelRpm / T::kRedlineRpm;
    if (frac > T::kUpshiftAt && gear_ < kForwardGears - 1 && throttle > 0.f)
      ++gear_;
    else if (frac < T::kDownshiftAt && gear_ > 0)
      --gear_;
  }

  // Force at the driven wheels.
  const float peakForce = c.maxEngineTorque / wheelRadius;
  float drive = 0.f;
  if (inGear && throttle > 0.f) {
    const float frac = std::max(wheelRpm, T::kIdleRpm) / T::kRedlineRpm;
    const float factor = gear_ < 0 ? T::kReverseTorqueFactor : gearRatio(gear_);
    drive = peakForce * torqueCurve(frac) * throttle * factor * (gear_ < 0 ? -1.f : 1.f);
  }
  const float engineBrake = (inGear && throttle == 0.f) ? T::kEngineBraking * std::abs(peakForce) / float(drivenCount) : 0.f;

  const float load = s.mass * T::kGravity * 0.25f;
  const float share = s.mass * 0.25f;  // the mass each wheel steers
  const float brake = std::clamp(in.brake, 0.f, 1.f);
  for (int i = 0; i < 4; ++i) {
    const bool front = i < 2;
    const bool handbraked = in.handbrake && !front;
    // Rolling resistance, brakes and engine braking oppose the rolling, but at most stop it.
    float resist = T::kRollingResistance * load;
    resist += brake * T::kBrakeDecel * s.mass * (front ? T::kBrakeFrontShare : 1.f - T::kBrakeFrontShare) * 0.5f;
    if (handbraked) resist += T::kHandbrakeDecel * s.mass * 0.5f;
    if (driven[i]) resist += engineBrake;
    const float stop = -vLong[i] * share / dt;
    float longF = std::clamp(stop, -resist, resist);
    if (driven[i]) longF += drive / float(drivenCount);
    // Lateral grip: remove most of the sideways slip this step.
    float latF = -vLat[i] * share * T::kLateralResponse / dt;
    // Friction circle: the tyre's grip bounds both together.
    const float grip = T::kGrip * load * (handbraked ? T::kHandbrakeRearGrip : 1.f);
    const float mag = std::sqrt(longF * longF + latF * latF);
    if (mag > grip) {
      longF *= grip / mag;
      latF *= grip / mag;
    }
    out[std::size_t(i)] = {dirF[i] * longF + dirL[i] * latF, point[i]};
  }
  wheelRotation_ = std::fmod(wheelRotation_ + glm::degrees(forwardSpeed_ / wheelRadius * dt), 360.f);
  return out;
}

}  // namespace cp
