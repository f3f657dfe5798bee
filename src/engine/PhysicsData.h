#pragma once
// Physics data: rigid bodies and colliders of the planar world. Physics runs in the ground
// plane (world x/z); height is visual. The physics system (src/physics) turns these into
// bodies and fixtures; without one installed they are plain data.
//
// A Rigidbody makes its object a moving body; every Collider on that object or its children
// becomes part of it. A Collider with no Rigidbody up its parent chain is static.
// Yaw rates are degrees per second about +y (clockwise from above, like yaw itself).
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/Behaviour.h"

namespace cp {

class Rigidbody;
class Collider;

// What the physics system offers the components (implemented in src/physics). Each Rigidbody
// and Collider that joins a live scene of an engine with physics gets a pointer to it.
class PhysicsBackend {
 public:
  virtual ~PhysicsBackend() = default;
  // Shape, trigger flag, enabled or active state of a collider changed (a shape change also
  // grows Collider::shapeVersion).
  virtual void colliderChanged(Collider& c) = 0;
  // The rigid body was shown, hidden, enabled or disabled.
  virtual void rigidbodyChanged(Rigidbody& rb) = 0;
  // Plane vectors: .x = world x, .y = world z.
  virtual glm::vec2 velocity(const Rigidbody& rb) const = 0;
  virtual float angularVelocity(const Rigidbody& rb) const = 0;
  virtual void setVelocity(Rigidbody& rb, glm::vec2 v, float yawRate) = 0;
  virtual void addForce(Rigidbody& rb, glm::vec2 force, glm::vec2 point) = 0;
  virtual void addTorque(Rigidbody& rb, float yawTorque) = 0;
  virtual void teleport(Rigidbody& rb, const glm::vec3& position, float yawDegrees) = 0;
  // Centre of mass in the plane.
  virtual glm::vec2 centerOfMass(const Rigidbody& rb) const = 0;
  virtual float inertia(const Rigidbody& rb) const = 0;
};

// A body's pose in the plane, as the physics steps leave it.
struct PlanePose {
  glm::vec3 position{0.f};  // world; y is the visual height
  float yaw = 0.f;          // degrees
};

// A moving body. Public fields are read by the physics system on every step, so game code may
// write them directly (`rb->drag = 3`).
class Rigidbody final : public Behaviour {
  CP_TYPE(Rigidbody, Behaviour)
 public:
  static void Reflect(TypeBuilder<Rigidbody>& t);

  float mass = 1.f;
  float drag = 0.f;           // linear damping: v <- v / (1 + dt * drag) each step
  float angularDrag = 0.05f;  // the same for the yaw rate
  bool isKinematic = false;   // physics stops moving it; the game's transform writes still do

  // Plane velocity as a world vector (y = 0), and the yaw rate in degrees per second.
  glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& v);
  float angularVelocity() const;
  void setAngularVelocity(float degreesPerSecond);
  // Velocity of a world point fixed to the body.
  glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;
  glm::vec3 worldCenterOfMass() const;
  float inertia() const;

  // Forces act during the next physics step (apply them in FixedUpdate). Newtons, world axes.
  void AddForce(const glm::vec3& force);
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint);
  void AddTorque(float yawTorque);  // N*m about +y (clockwise positive)

  // Moves the body and its object there with its velocities zeroed.
  void Teleport(const glm::vec3& position, float yawDegrees);

  // Rendering: the pose between the last two physics steps (alpha 0 = previous, 1 = latest;
  // Time::fixedInterpolation). Meant for moving (non-kinematic) bodies; a kinematic body
  // follows its transform, which is the pose to draw.
  glm::vec3 interpolatedPosition(float alpha) const;
  glm::quat interpolatedRotation(float alpha) const;
  // yawOf(interpolatedRotation(alpha)): the camera and each driving aid ask for the same drawn
  // pose every frame, so the answer is kept for the alpha, poses and tilt it was worked out from
  // (compared bit for bit) and given back while they hold.
  float interpolatedYaw(float alpha) const;

  void OnEnable() override;
  void OnDisable() override;

  // --- physics system side ---
  PhysicsBackend* backend = nullptr;  // set while the body is known to a physics system
  void* body = nullptr;               // the backend's own record
  // After each step: the new pose (the previous one moves down) and the velocities read back.
  void recordStep(const PlanePose& pose, glm::vec2 velocity, float yawRate);
  // Without interpolation (a teleport, a body joining the world).
  void resetPoses(const PlanePose& pose);
  // The tilt (pitch and roll) the object had when it joined: physics only owns the yaw.
  glm::quat tilt{1.f, 0.f, 0.f, 0.f};

 private:
  PlanePose previous_, current_;
  struct KeptYaw {
    std::array<std::uint32_t, 7> key{};  // alpha, the two yaws, the tilt's four parts (bits)
    float yaw = 0.f;
    bool valid = false;
  };
  mutable KeptYaw keptYaw_;
  glm::vec2 velocity_{0.f};  // read back (or set) when there is no backend
  float yawRate_ = 0.f;
};

enum class ColliderShape { Box, Circle, Polygon };

// A shape in the ground plane. Set through the setters, so the physics system hears of every
// change. Sizes are in the object's local space (its scale applies).
class Collider final : public Behaviour {
  CP_TYPE(Collider, Behaviour)
 public:
  static void Reflect(TypeBuilder<Collider>& t);

  ColliderShape shape() const { return shape_; }
  glm::vec3 center() const { return center_; }
  glm::vec3 size() const { return size_; }        // box: x and z in the plane
  float radius() const { return radius_; }        // circle
  const std::vector<glm::vec2>& points() const { return points_; }  // polygon: (x, z), convex
  bool isTrigger() const { return isTrigger_; }

  void setShape(ColliderShape s);
  void setCenter(const glm::vec3& c);
  void setSize(const glm::vec3& s);
  void setRadius(float r);
  void setPoints(std::vector<glm::vec2> pts);
  void setTrigger(bool t);
  // Shorthands.
  void setBox(const glm::vec3& size, const glm::vec3& center = glm::vec3(0.f));
  void setCircle(float radius, const glm::vec3& center = glm::vec3(0.f));

  void OnEnable() override;
  void OnDisable() override;

  // --- physics system side ---
  PhysicsBackend* backend = nullptr;
  void* record = nullptr;
  // Grows with every shape setter call (not with enabling or showing): fixtures made from
  // the same version need no rebuilding.
  std::uint32_t shapeVersion() const { return shapeVersion_; }

 private:
  void changed();
  std::uint32_t shapeVersion_ = 0;
  ColliderShape shape_ = ColliderShape::Box;
  glm::vec3 center_{0.f};
  glm::vec3 size_{1.f};
  float radius_ = 0.5f;
  std::vector<glm::vec2> points_;
  bool isTrigger_ = false;
};

}  // namespace cp

CP_ENUM_NAMES(cp::ColliderShape, "Box", "Circle", "Polygon")
