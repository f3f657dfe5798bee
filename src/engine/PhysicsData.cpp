/*
 * Carries velocity, force and shape changes from game code to the physics backend, and answers
 * from locally kept values while `backend` is null. Steps come back through recordStep, which
 * shifts the latest pose to the previous one, and the interpolated getters blend those two for
 * drawing. Collider setters meet in changed(), which grows the shape version and then tells the
 * backend. Plane vectors hold world x in .x and world z in .y, and two small helpers convert
 * between them and world vectors.
 */
#include "engine/PhysicsData.h"

#include <cmath>
#include <cstring>

#include "engine/EngineTypes.h"
#include "engine/GameObject.h"

namespace cp {

namespace {
glm::vec2 plane(const glm::vec3& v) { return {v.x, v.z}; }
glm::vec3 world(glm::vec2 p) { return {p.x, 0.f, p.y}; }
// Turns from a to b the short way round: from 350 to 10 the fmod gives 200, d is 20 and halfway is
// 360, so the result is not wrapped. The added 540 keeps the fmod argument from going negative
// while b - a is at least -540.
float lerpAngle(float a, float b, float t) {
  float d = std::fmod(b - a + 540.f, 360.f) - 180.f;
  return a + d * t;
}
}  // namespace

// --- Rigidbody -------------------------------------------------------------------------------

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
  t.field("mass", &Rigidbody::mass)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("isKinematic", &Rigidbody::isKinematic)
      .property<glm::vec3>(
          "velocity", [](const Rigidbody& rb) { return rb.velocity(); },
          [](Rigidbody& rb, const glm::vec3& v) { rb.setVelocity(v); })
      .property<float>(
          "angularVelocity", [](const Rigidbody& rb) { return rb.angularVelocity(); },
          [](Rigidbody& rb, const float& w) { rb.setAngularVelocity(w); });
}

glm::vec3 Rigidbody::velocity() const { return world(backend ? backend->velocity(*this) : velocity_); }

void Rigidbody::setVelocity(const glm::vec3& v) {
  velocity_ = plane(v);
  // The backend takes both velocities at once, so the current yaw rate is sent along to stay
  // unchanged.
  if (backend) backend->setVelocity(*this, velocity_, angularVelocity());
}

float Rigidbody::angularVelocity() const { return backend ? backend->angularVelocity(*this) : yawRate_; }

void Rigidbody::setAngularVelocity(float degreesPerSecond) {
  yawRate_ = degreesPerSecond;
  if (backend) backend->setVelocity(*this, plane(velocity()), yawRate_);
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
  if (backend) {
    glm::vec2 c = backend->centerOfMass(*this);
    return {c.x, transform().position().y, c.y};
  }
  return transform().position();
}

float Rigidbody::inertia() const { return backend ? backend->inertia(*this) : mass; }

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
  // A clockwise yaw rate w (radians) moves the point at offset r by w * (r.z, -r.x).
  glm::vec2 r = plane(worldPoint - worldCenterOfMass());
  float w = glm::radians(angularVelocity());
  // Here r.y is the world z offset. At 90 degrees per second, a point 2 m along +x has w = 1.571
  // and r = (2, 0), which adds (0, -3.14), a motion towards -z.
  glm::vec2 v = plane(velocity()) + w * glm::vec2(r.y, -r.x);
  return world(v);
}

void Rigidbody::AddForce(const glm::vec3& force) {
  if (backend) backend->addForce(*this, plane(force), plane(worldCenterOfMass()));
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint) {
  if (backend) backend->addForce(*this, plane(force), plane(worldPoint));
}

void Rigidbody::AddTorque(float yawTorque) {
  if (backend) backend->addTorque(*this, yawTorque);
}

void Rigidbody::Teleport(const glm::vec3& position, float yawDegrees) {
  velocity_ = glm::vec2(0.f);
  yawRate_ = 0.f;
  if (backend) {
    backend->teleport(*this, position, yawDegrees);
  } else {
    // The tilt is applied first and the yaw after it, about the world's up axis. Making both poses
    // equal then keeps interpolation from sweeping across the jump.
    transform().setPositionAndRotation(position, quatFromYaw(yawDegrees) * tilt);
    resetPoses({position, yawDegrees});
  }
}

glm::vec3 Rigidbody::interpolatedPosition(float alpha) const {
  return glm::mix(previous_.position, current_.position, glm::clamp(alpha, 0.f, 1.f));
}

glm::quat Rigidbody::interpolatedRotation(float alpha) const {
  return quatFromYaw(lerpAngle(previous_.yaw, current_.yaw, glm::clamp(alpha, 0.f, 1.f))) * tilt;
}

// recordStep, resetPoses and writes to `tilt` need not clear the kept yaw, because the key holds
// every input. Comparing bits also lets a NaN match itself, while swapping 0 for -0 merely causes
// a fresh calculation.
float Rigidbody::interpolatedYaw(float alpha) const {
  // The inputs' bits (memcpy: the browser build's library has no std::bit_cast).
  const float in[7] = {alpha, previous_.yaw, current_.yaw, tilt.w, tilt.x, tilt.y, tilt.z};
  std::array<std::uint32_t, 7> key;
  static_assert(sizeof in == sizeof key);
  std::memcpy(key.data(), in, sizeof in);
  if (!keptYaw_.valid || key != keptYaw_.key) {
    keptYaw_.key = key;
    keptYaw_.yaw = yawOf(interpolatedRotation(alpha));
    keptYaw_.valid = true;
  }
  return keptYaw_.yaw;
}

void Rigidbody::OnEnable() {
  if (backend) backend->rigidbodyChanged(*this);
}

void Rigidbody::OnDisable() {
  if (backend) backend->rigidbodyChanged(*this);
}

void Rigidbody::recordStep(const PlanePose& pose, glm::vec2 v, float yawRate) {
  // The shift must come before the new pose is stored, or both poses would be the same and drawing
  // would jump from step to step.
  previous_ = current_;
  current_ = pose;
  velocity_ = v;
  yawRate_ = yawRate;
}

void Rigidbody::resetPoses(const PlanePose& pose) { previous_ = current_ = pose; }

// --- Collider --------------------------------------------------------------------------------

void Collider::Reflect(TypeBuilder<Collider>& t) {
  t.property<ColliderShape>(
       "shape", [](const Collider& c) { return c.shape(); }, [](Collider& c, const ColliderShape& s) { c.setShape(s); })
      .property<glm::vec3>(
          "center", [](const Collider& c) { return c.center(); }, [](Collider& c, const glm::vec3& v) { c.setCenter(v); })
      .property<glm::vec3>(
          "size", [](const Collider& c) { return c.size(); }, [](Collider& c, const glm::vec3& v) { c.setSize(v); })
      .property<float>(
          "radius", [](const Collider& c) { return c.radius(); }, [](Collider& c, const float& r) { c.setRadius(r); })
      .property<std::vector<glm::vec2>>(
          "points", [](const Collider& c) { return c.points(); },
          [](Collider& c, const std::vector<glm::vec2>& p) { c.setPoints(p); })
      .property<bool>(
          "isTrigger", [](const Collider& c) { return c.isTrigger(); }, [](Collider& c, const bool& on) { c.setTrigger(on); });
}

void Collider::changed() {
  ++shapeVersion_;
  detail::noteStructureChange();
  if (backend) backend->colliderChanged(*this);
}

void Collider::setShape(ColliderShape s) {
  // An equal value ends here, as in the other single-value setters, so it neither grows the
  // version nor reaches the backend.
  if (shape_ == s) return;
  shape_ = s;
  changed();
}
void Collider::setCenter(const glm::vec3& c) {
  if (center_ == c) return;
  center_ = c;
  changed();
}
void Collider::setSize(const glm::vec3& s) {
  if (size_ == s) return;
  size_ = s;
  changed();
}
void Collider::setRadius(float r) {
  if (radius_ == r) return;
  radius_ = r;
  changed();
}
void Collider::setPoints(std::vector<glm::vec2> pts) {
  if (points_ == pts) return;
  points_ = std::move(pts);
  changed();
}
void Collider::setTrigger(bool t) {
  if (isTrigger_ == t) return;
  isTrigger_ = t;
  changed();
}
// Sets three values with one changed() call instead of up to three, but skips the equality test,
// so repeating the same box still grows the version.
void Collider::setBox(const glm::vec3& s, const glm::vec3& c) {
  shape_ = ColliderShape::Box;
  size_ = s;
  center_ = c;
  changed();
}
void Collider::setCircle(float r, const glm::vec3& c) {
  shape_ = ColliderShape::Circle;
  radius_ = r;
  center_ = c;
  changed();
}

// Goes to the backend without changed(), so the shape version holds and existing fixtures can be
// kept.
void Collider::OnEnable() {
  if (backend) backend->colliderChanged(*this);
}
void Collider::OnDisable() {
  if (backend) backend->colliderChanged(*this);
}

void registerPhysicsDataTypes() {
  auto& r = Registry::get();
  r.add<Rigidbody>();
  r.add<Collider>();
}

}  // namespace cp
