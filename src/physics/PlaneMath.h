#pragma once
// The ground plane and Box2D's plane: world (x, z) is Box2D (x, y). Yaw is degrees clockwise
// seen from above (0 faces +z); Box2D angles are radians counter-clockwise, so angle = -yaw.
// The mapping keeps handedness: an object's local (x, z) is its body's local (x, y).
#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>

#include <cmath>
#include <glm/glm.hpp>

namespace cp::plane {

inline b2Vec2 toB2(glm::vec2 p) { return {p.x, p.y}; }
inline b2Vec2 toB2(const glm::vec3& p) { return {p.x, p.z}; }
inline glm::vec2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }

inline float angleFromYaw(float yawDegrees) { return -yawDegrees * (b2_pi / 180.f); }
inline float yawFromAngle(float angle) { return -angle * (180.f / b2_pi); }
// Box2D's counter-clockwise radians per second -> clockwise degrees per second (and back).
inline float yawRateFromB2(float w) { return -w * (180.f / b2_pi); }
inline float b2FromYawRate(float degreesPerSecond) { return -degreesPerSecond * (b2_pi / 180.f); }

// In (-180, 180].
inline float wrapYaw(float yaw) {
  float a = std::fmod(yaw + 180.f, 360.f);
  if (a <= 0.f) a += 360.f;
  return a - 180.f;
}

// False only when the segment from `p1` to `p2` cannot meet a shape inside `box` (a fixture's
// AABB): their bounds are apart by more than a centimetre, far beyond any rounding of a shape's
// own ray test, so a cast that skips such a fixture finds exactly what asking it would find.
inline bool segmentMayMeet(const b2AABB& box, const b2Vec2& p1, const b2Vec2& p2) {
  constexpr float kMargin = 0.01f;
  return std::fmax(p1.x, p2.x) >= box.lowerBound.x - kMargin && std::fmin(p1.x, p2.x) <= box.upperBound.x + kMargin &&
         std::fmax(p1.y, p2.y) >= box.lowerBound.y - kMargin && std::fmin(p1.y, p2.y) <= box.upperBound.y + kMargin;
}

}  // namespace cp::plane
