#pragma once
// The Box2D bridge: the engine's Rigidbody and Collider data as bodies and fixtures in the
// ground plane, stepped at the engine's fixed step, with contacts handed to behaviours after
// each step.
//
// - A Rigidbody is a dynamic body (kinematic while isKinematic); the colliders on its object
//   and its children are its fixtures. A Collider with no Rigidbody up its chain gets a static
//   body of its own.
// - Writing an object's transform moves its body (noticed through the transform versions:
//   before every step; the static colliders' scan is skipped when no transform was written).
// - A hidden object (or a disabled Rigidbody / Collider) leaves the world; it comes back at
//   its transform's pose, at rest.
// - After a step each moving body writes its pose back to its transform. The height stays the
//   object's own: a body lifted above the height it rested at drops back within a short fall.
//
// Lifetime: destroy the engine before the system (the scenes' teardown tells the system every
// component is gone), or call detach() first when the engine goes on without physics.
#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/PhysicsData.h"
#include "physics/ContactQueue.h"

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

class PhysicsSystem final : public System, public PhysicsBackend {
 public:
  explicit PhysicsSystem(Engine& engine);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // System hooks.
  void fixedStep(Engine& engine, float dt) override;
  void componentAdded(Engine& engine, Component& c) override;
  void componentRemoved(Engine& engine, Component& c) override;

  // PhysicsBackend.
  void colliderChanged(Collider& c) override;
  void rigidbodyChanged(Rigidbody& rb) override;
  glm::vec2 velocity(const Rigidbody& rb) const override;
  float angularVelocity(const Rigidbody& rb) const override;
  void setVelocity(Rigidbody& rb, glm::vec2 v, float yawRate) override;
  void addForce(Rigidbody& rb, glm::vec2 force, glm::vec2 point) override;
  void addTorque(Rigidbody& rb, float yawTorque) override;
  void teleport(Rigidbody& rb, const glm::vec3& position, float yawDegrees) override;
  glm::vec2 centerOfMass(const Rigidbody& rb) const override;
  float inertia(const Rigidbody& rb) const override;

  // Leaves the engine: unhooks from it and from every component (the engine keeps running).
  void detach();

  // A collider's fixtures as the world holds them, in world (x, z): polygon corners
  // (counter-clockwise seen from below, i.e. in Box2D's plane) or a circle.
  struct WorldShape {
    bool circle = false;
    std::vector<glm::vec2> points;
    glm::vec2 center{0.f};
    float radius = 0.f;
  };
  // None when the collider is not in the world (hidden, disabled, or unknown to this system).
  std::vector<WorldShape> worldShapes(const Collider& c) const;

  // The journal of delivered contacts (see ContactQueue); off unless asked for.
  void keepContactJournal(bool on) { contacts_.keepJournal(on); }
  const ContactQueue& contactQueue() const { return contacts_; }

  b2World& world() { return world_; }
  std::size_t bodyCount() const { return world_.GetBodyCount(); }

 private:
  struct ColliderRecord;
  struct BodyRecord {
    b2Body* body = nullptr;
    Ref<GameObject> object;
    Rigidbody* rigidbody = nullptr;  // null: the static body of one collider
    std::vector<ColliderRecord*> colliders;
    std::uint64_t seenVersion = 0;   // the object's transform version after our last sync or write
    float height = 0.f;              // visual height now
    float restHeight = 0.f;          // the height it settles back to
    float fallSpeed = 0.f;
    // The Rigidbody settings the body was last given (polled every step).
    float mass = 0.f, drag = 0.f, angularDrag = 0.f;
    bool kinematic = false;
  };
  struct ColliderRecord {
    Collider* collider = nullptr;
    BodyRecord* owner = nullptr;             // the body its fixtures are on
    std::unique_ptr<BodyRecord> staticBody;  // its own body when static
    std::vector<b2Fixture*> fixtures;
    FixtureOwner fixtureOwner;
    // Pose in the owner's frame when the fixtures were made (a child collider that moves
    // relative to its body gets new fixtures).
    b2Transform relative;
    glm::vec2 scale{1.f};
  };

  BodyRecord* recordOf(const Rigidbody& rb) const { return static_cast<BodyRecord*>(rb.body); }
  void addRigidbody(Rigidbody& rb);
  void removeRigidbody(Rigidbody& rb);
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  // The nearest Rigidbody up the chain that the system knows (skipping `excluded`).
  Rigidbody* ownerRigidbody(GameObject& o, const Rigidbody* excluded) const;
  // Puts the collider's fixtures on the right body (its Rigidbody's, or its own static one).
  void attachCollider(ColliderRecord& r, const Rigidbody* excluded = nullptr);
  void detachFromOwner(ColliderRecord& r);
  void rebuildFixtures(ColliderRecord& r);
  void destroyFixtures(ColliderRecord& r);
  void updateMass(BodyRecord& b);
  void refreshBodyEnabled(BodyRecord& b);
  // Moves the body to its object's transform pose (the game wrote it).
  void syncFromTransform(BodyRecord& b);
  void pollRigidbody(BodyRecord& b);
  void writeBack(BodyRecord& b, float dt);
  void syncStatics();
  bool relativePoseChanged(const ColliderRecord& r) const;
  void computeRelative(const ColliderRecord& r, b2Transform& rel, glm::vec2& scale) const;
  b2Body* createBody(b2BodyType type, GameObject& o);

  Engine* engine_;
  b2World world_;
  ContactQueue contacts_;
  std::vector<std::unique_ptr<BodyRecord>> moving_;        // one per Rigidbody
  std::vector<std::unique_ptr<ColliderRecord>> colliders_;  // one per Collider
  std::uint64_t staticsSeenStamp_ = 0;  // transformWriteStamp() when the statics were last synced
};

// Creates the physics system for an engine and installs it (Engine::addSystem).
std::unique_ptr<PhysicsSystem> installPhysics(Engine& engine);

}  // namespace cp
