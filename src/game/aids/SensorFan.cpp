/*
 * Turns a bumper's size into ray geometry, and a measured gap into bars and a beep period, as
 * plain functions that share just the header's constants.
 */
#include "game/aids/SensorFan.h"

#include <algorithm>
#include <cmath>

namespace cp::SensorFan {

std::array<Ray, kRays> fan(bool front, float halfWidth, float bumper) {
  std::array<Ray, kRays> rays{};
  const float along = front ? 1.f : -1.f;
  const float spread = std::max(halfWidth - 0.15f, 0.f);
  for (int i = 0; i < kRays; ++i) {
    const float t = float(i) / float(kRays - 1) * 2.f - 1.f;  // -1 left .. 1 right
    const float angle = glm::radians(t * kFanHalfAngle);
    Ray& r = rays[std::size_t(i)];
    r.origin = glm::vec2(t * spread, bumper - along * kInset);
    r.direction = glm::vec2(std::sin(angle), along * std::cos(angle));
    // An outer ray, at 40 degrees, runs 0.1 / cos 40 = about 0.13 m before it crosses the bumper
    // line, against 0.1 for the middle one.
    r.inset = kInset / std::cos(angle);
  }
  return rays;
}

int barsFor(float gap) {
  if (gap < kRed) return 3;
  if (gap < kYellow) return 2;
  if (gap <= kGreen) return 1;
  return 0;
}

float beepInterval(float gap) {
  if (gap > kGreen) return kSilent;
  if (gap < kContinuous) return kSteady;
  const float t = (gap - kContinuous) / (kGreen - kContinuous);
  return kFastest + (kSlowest - kFastest) * t;
}

}  // namespace cp::SensorFan
