/*
 * Moves an object at constant speed along a curve whose own parameter does not advance evenly with
 * distance. Update adds to the distance travelled, and place turns it into a position through
 * pointAt, which looks it up in a table of cumulative chord lengths. The table is a cache, rebuilt
 * by pathLength when the points or the loop flag differ from the copies it was built from.
 */
#include "platform/PathFollower.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace cp {

namespace {
constexpr int kSamples = 16;  // per segment: arc lengths within a fraction of a percent
}

void PathFollower::Reflect(TypeBuilder<PathFollower>& t) {
  t.field("points", &PathFollower::points)
      .field("speed", &PathFollower::speed)
      .field("loop", &PathFollower::loop)
      .field("faceAlongPath", &PathFollower::faceAlongPath)
      .field("moveOnStart", &PathFollower::moveOnStart)
      .method("StartMove", &PathFollower::StartMove)
      .method("StopMove", &PathFollower::StopMove);
}

glm::vec3 PathFollower::spline(std::size_t seg, float t) const {
  const std::size_t n = points.size();
  auto at = [&](long i) {
    // Wraps negative indices too: with 4 points, -1 gives 3. An open path repeats its end points
    // instead.
    if (loop) return points[std::size_t((i % long(n) + long(n)) % long(n))];
    return points[std::size_t(std::clamp(i, 0L, long(n) - 1))];
  };
  const long i = long(seg);
  const glm::vec3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
  // Uniform Catmull-Rom: passes through p1 at t = 0 and p2 at t = 1.
  const float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.f * p1) + (-p0 + p2) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 + (-p0 + 3.f * p1 - 3.f * p2 + p3) * t3);
}

void PathFollower::rebuild() {
  builtFrom_ = points;
  builtLoop_ = loop;
  lengths_.assign(1, 0.f);
  if (points.size() < 2) return;
  // Four points make 4 segments when looped and 3 when open, so 65 or 49 table entries counting
  // the leading 0.
  const std::size_t segments = loop ? points.size() : points.size() - 1;
  glm::vec3 prev = points.front();
  for (std::size_t s = 0; s < segments; ++s)
    for (int k = 1; k <= kSamples; ++k) {
      glm::vec3 p = spline(s, float(k) / kSamples);
      lengths_.push_back(lengths_.back() + glm::length(p - prev));
      prev = p;
    }
}

float PathFollower::pathLength() {
  if (builtFrom_ != points || builtLoop_ != loop) rebuild();
  return lengths_.back();
}

glm::vec3 PathFollower::pointAt(float d, glm::vec3* direction) {
  if (points.empty()) return transform().position();
  const float total = pathLength();
  if (points.size() < 2 || total <= 0.f) return points.front();
  // The second fmod brings negative distances into range: -1 on a path of 10 becomes 9.
  d = loop ? std::fmod(std::fmod(d, total) + total, total) : std::clamp(d, 0.f, total);
  // The sample interval holding d, then a linear step inside it.
  auto it = std::upper_bound(lengths_.begin(), lengths_.end(), d);
  // For lengths 0, 2, 5 a distance of 2 gives k = 1. The end, 5, would give 2, so the clamp keeps
  // k + 1 inside the table.
  std::size_t k = std::size_t(std::clamp<long>(long(it - lengths_.begin()) - 1, 0, long(lengths_.size()) - 2));
  const float span = lengths_[k + 1] - lengths_[k];
  const float f = span > 0.f ? (d - lengths_[k]) / span : 0.f;
  // Sample 20 lies in segment 1 at t0 = 4/16 = 0.25.
  const std::size_t seg = k / kSamples;
  const float t0 = float(k % kSamples) / kSamples;
  const glm::vec3 a = spline(seg, t0), b = spline(seg, t0 + 1.f / kSamples);
  if (direction) *direction = b - a;
  return glm::mix(a, b, f);
}

void PathFollower::place() {
  glm::vec3 dir(0.f);
  transform().setPosition(pointAt(distance_, &dir));
  // A vertical or zero direction has no yaw, so the rotation is kept. Yaw 0 faces +Z, and a
  // direction along +X gives 90 degrees.
  if (faceAlongPath && dir.x * dir.x + dir.z * dir.z > 1e-12f)
    transform().setRotation(quatFromYaw(glm::degrees(std::atan2(dir.x, dir.z))));
}

void PathFollower::StartMove() {
  distance_ = 0.f;
  moving_ = !points.empty();
  if (moving_) place();
}

void PathFollower::StopMove() { moving_ = false; }

void PathFollower::Start() {
  if (moveOnStart) StartMove();
}

void PathFollower::Update() {
  if (!moving_) return;
  distance_ += speed * engine().time().deltaTime;
  const float total = pathLength();
  // Ends exactly on the last point, since place still runs below. With loop the distance keeps
  // growing and pointAt wraps it.
  if (!loop && distance_ >= total) {
    distance_ = total;
    moving_ = false;
  }
  place();
}

}  // namespace cp
