#include "game/aids/GuidePath.h"

#include <cmath>

namespace cp::GuidePath {

float turningRadius(float wheelbase, float steerDegrees) {
  if (std::abs(steerDegrees) < kStraight) return 0.f;
  return wheelbase / std::tan(glm::radians(steerDegrees));
}

glm::vec2 backedUp(glm::vec2 p, float distance, float wheelbase, float steerDegrees) {
  const float axle = -wheelbase * 0.5f;
  const float travel = -distance;  // forward travel of the rear axle (negative: backing)
  const float radius = turningRadius(wheelbase, steerDegrees);
  glm::vec2 axleAt(0.f, travel);
  float heading = 0.f;  // radians, clockwise from above (+ turns the nose right)
  if (radius != 0.f) {
    heading = travel / radius;
    axleAt = glm::vec2(radius * (1.f - std::cos(heading)), radius * std::sin(heading));
  }
  const glm::vec2 q(p.x, p.y - axle);  // from the rear axle's centre
  const float c = std::cos(heading), s = std::sin(heading);
  const glm::vec2 turned(q.x * c + q.y * s, -q.x * s + q.y * c);
  return glm::vec2(0.f, axle) + axleAt + turned;
}

}  // namespace cp::GuidePath
