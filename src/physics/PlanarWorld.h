#pragma once
// The Box2D world behind PhysicsSystem (see PhysicsSystem.h for what it does). Physics
// internals: only this folder includes it.
#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "physics/ContactQueue.h"
#include "physics/PhysicsSystem.h"

namespace cp {

class PlanarWorld final : public PhysicsSystem {
 public:
  explicit PlanarWorld(Engine& engine);
  ~PlanarWorld() override;
  PlanarWorld(const PlanarWorld&) = delete;
  PlanarWorld& operator=(const PlanarWorld&) = delete;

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

  // PhysicsSystem.
  void detach() override;
  std::size_t bodyCount() const override { return std::size_t(world_.GetBodyCount()); }
  std::vector<WorldShape> worldShapes(const Collider& c) const override;
  // PhysicsQuery: three parallel rays (the centre line and the disc's two sides).
  std::optional<PhysicsHit> cast(const glm::vec3& from, const glm::vec3& to, float radius,
                                 const GameObject* ignore) const override;
  // One query of the broad phase; the casts among its answer replay the whole world's cast
  // (the same rays, the same fixtures met in the same order) over those fixtures alone.
  void gather(const glm::vec3& lo, const glm::vec3& hi, const GameObject* ignore, CastCandidates& out) const override;
  std::optional<PhysicsHit> castAmong(const CastCandidates& candidates, const glm::vec3& from, const glm::vec3& to,
                                      float radius) const override;
  // One broad-phase query over the rays' bounds, then each ray against the solid fixtures found
  // with the same b2Fixture::RayCast the world's cast calls (RayFan.cpp). Nothing is cast when
  // only `ignore`'s own fixtures are in reach.
  void castRays(std::span<const PhysicsRay> rays, const GameObject* ignore,
                std::span<std::optional<PhysicsHit>> hits) const override;
  // Taken by every entry point that can change the world (the steps, the components' and
  // rigidbodies' changes, moves of static bodies, forces, teleports, the raw world handed out).
  std::uint64_t revision() const override { return revision_; }
  void keepContactJournal(bool on) override { contacts_.keepJournal(on); }
  const std::vector<ContactRecord>& contactJournal() const override { return contacts_.journal(); }
  std::size_t contactJournalDropped() const override { return contacts_.journalDropped(); }

  b2World& world() {
    changed();
    return world_;
  }

 private:
  static constexpr std::size_t kNowhere = ~std::size_t(0);
  struct ColliderRecord;
  // A Rigidbody's record lives as long as the component is known; its Box2D body only while
  // the Rigidbody is active and enabled (a hidden level's bodies cost the world nothing).
  // A static collider's record owns a BodyRecord that exists only while the collider is live.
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
    // The interpolation poses are both the transform's (a kinematic body that nothing wrote
    // needs no reset after the step).
    bool posesAtRest = false;
    // Read while the body is out of the world (hidden): what it had when it left.
    glm::vec2 velocity{0.f};
    float yawRate = 0.f, inertia = 0.f;
    std::size_t index = kNowhere;      // in moving_
    std::size_t liveIndex = kNowhere;  // in liveBodies_
  };
  struct ColliderRecord final : TransformWatcher {
    PlanarWorld* world = nullptr;
    Collider* collider = nullptr;
    BodyRecord* owner = nullptr;             // the body its fixtures are on (null: out of the world)
    std::unique_ptr<BodyRecord> staticBody;  // its own body when static and live
    std::vector<b2Fixture*> fixtures;
    bool built = false;                      // fixtures made (for builtShape)
    std::uint32_t builtShape = 0;            // Collider::shapeVersion they were made from
    FixtureOwner fixtureOwner;
    // Pose in the owner's frame when the fixtures were made (a child collider that moves
    // relative to its body gets new fixtures).
    b2Transform relative;
    glm::vec2 scale{1.f};
    std::size_t index = kNowhere;       // in colliders_
    std::size_t dirtyIndex = kNowhere;  // in dirtyStatics_ (a static body to move)
    void transformMoved(GameObject&) override { world->markStaticDirty(*this); }
  };

  BodyRecord* recordOf(const Rigidbody& rb) const { return static_cast<BodyRecord*>(rb.body); }
  static bool isLive(const Behaviour& b) { return b.isActiveAndEnabled() && !b.gameObject().dying(); }
  void addRigidbody(Rigidbody& rb);
  void removeRigidbody(Rigidbody& rb);
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  // The nearest Rigidbody up the chain that the system knows (skipping `excluded`).
  Rigidbody* ownerRigidbody(GameObject& o, const Rigidbody* excluded) const;
  // Puts the collider's fixtures on the right body (its Rigidbody's, or its own static one
  // while live).
  void attachCollider(ColliderRecord& r, const Rigidbody* excluded = nullptr);
  void detachFromOwner(ColliderRecord& r);
  void rebuildFixtures(ColliderRecord& r);
  void destroyFixtures(ColliderRecord& r);
  void updateMass(BodyRecord& b);
  // Makes or drops the Rigidbody's Box2D body as it becomes live or not.
  void refreshBody(BodyRecord& b);
  void createMovingBody(BodyRecord& b);
  void dropMovingBody(BodyRecord& b);
  // Moves the body to its object's transform pose (the game wrote it).
  void syncFromTransform(BodyRecord& b);
  void pollRigidbody(BodyRecord& b);
  void writeBack(BodyRecord& b, float dt);
  void markStaticDirty(ColliderRecord& r);
  void syncStatics();
  bool relativePoseChanged(const ColliderRecord& r) const;
  void computeRelative(const ColliderRecord& r, b2Transform& rel, glm::vec2& scale) const;
  b2Body* createBody(b2BodyType type, GameObject& o);
  // Box2D scans its whole buffer of moved proxies for every proxy it destroys, and empties
  // the buffer only in a step: before destroying fixtures with many moves buffered (a scene
  // torn down before its first step), the pairs are found now, so teardown stays linear.
  static constexpr std::size_t kFlushAfterMoves = 256;
  void flushBufferedMoves();

  // Revisions are unique across worlds: one made later at the same address never repeats an
  // answer kept from an earlier one.
  void changed();

  Engine* engine_;
  b2World world_;
  std::uint64_t revision_ = 0;  // set by the constructor
  ContactQueue contacts_;
  std::vector<std::unique_ptr<BodyRecord>> moving_;        // one per Rigidbody (any order)
  std::vector<std::unique_ptr<ColliderRecord>> colliders_;  // one per Collider (any order)
  std::vector<BodyRecord*> liveBodies_;                     // the Rigidbodies with a body
  std::vector<ColliderRecord*> dirtyStatics_;               // static bodies whose object moved (null: gone)
  std::size_t bufferedMoves_ = 0;  // proxies made or moved since the last step (about)
  // castRays' candidates, kept so a fan of rays allocates nothing once warm.
  struct RayCandidate {
    b2Fixture* fixture = nullptr;  // Box2D reads user data through a non-const fixture
    int childIndex = 0;
    GameObject* object = nullptr;
  };
  mutable std::vector<RayCandidate> rayCandidates_;
  // castRays' rays as Box2D asks them, with each one's nearest hit so far.
  struct FanRay {
    b2RayCastInput input{};
    GameObject* hit = nullptr;
    float nearest = 1.f;
    bool cast = false;  // long enough to cast
  };
  mutable std::vector<FanRay> fanRays_;
};

}  // namespace cp
