#pragma once
// The Box2D bridge: the engine's Rigidbody and Collider data as bodies and fixtures in the
// ground plane, stepped at the engine's fixed step, with contacts handed to behaviours after
// each step.
//
// - A Rigidbody is a dynamic body (kinematic while isKinematic); the colliders on its object
//   and its children are its fixtures. A Collider with no Rigidbody up its chain gets a static
//   body of its own.
// - Writing an object's transform moves its body before the next step (moving bodies compare
//   transform versions; static bodies are marked dirty by the write itself, so nothing scans).
// - Only live components have bodies: a hidden object (or a disabled Rigidbody / Collider)
//   leaves the world and costs it nothing; it comes back at its transform's pose, at rest,
//   with its Rigidbody's current settings.
// - After a step each moving body writes its pose back to its transform. The height stays the
//   object's own: a body lifted above the height it rested at drops back within a short fall.
//
// Lifetime: destroy the engine before the system (the scenes' teardown tells the system every
// component is gone), or call detach() first when the engine goes on without physics.
#include <cstddef>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/PhysicsData.h"
#include "engine/PhysicsQuery.h"
#include "physics/ContactRecord.h"

namespace cp {

struct PhysicsTuning {
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;
  // A lifted body falls back to its rest height with this acceleration: one unit takes about
  // 0.28 s, a short drop rather than a slow float.
  static constexpr float kSettleGravity = 25.f;
  // Bodies without fixtures: radius of gyration (m) for their rotational inertia.
  static constexpr float kBareGyration = 1.f;
};

// The engine system and the components' backend; what else the app and the tests may ask of it.
// The Box2D world behind it stays inside this folder (PlanarWorld.h).
class PhysicsSystem : public System, public PhysicsBackend, public PhysicsQuery {
 public:
  ~PhysicsSystem() override = default;

  // Leaves the engine: unhooks from it and from every component (the engine keeps running).
  virtual void detach() = 0;
  virtual std::size_t bodyCount() const = 0;

  // A collider's fixtures as the world holds them, in world (x, z): polygon corners
  // (counter-clockwise in the physics plane) or a circle.
  struct WorldShape {
    bool circle = false;
    std::vector<glm::vec2> points;
    glm::vec2 center{0.f};
    float radius = 0.f;
  };
  // None when the collider is not in the world (hidden, disabled, or unknown to this system).
  virtual std::vector<WorldShape> worldShapes(const Collider& c) const = 0;

  // The journal of delivered contacts, solids' ends included; off unless asked for. It keeps
  // the latest records only (contactJournalDropped counts those that went).
  virtual void keepContactJournal(bool on) = 0;
  virtual const std::vector<ContactRecord>& contactJournal() const = 0;
  virtual std::size_t contactJournalDropped() const = 0;
};

// Creates the physics system for an engine and installs it (Engine::addSystem).
std::unique_ptr<PhysicsSystem> installPhysics(Engine& engine);

}  // namespace cp
