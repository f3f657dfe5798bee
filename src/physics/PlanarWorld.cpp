#include "physics/PlanarWorld.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_contact_manager.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world_callbacks.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>

#include "physics/ColliderShapes.h"
#include "physics/PlaneMath.h"

namespace cp {

namespace {

float yawOfObject(const GameObject& o) { return yawOf(o.transform().rotation()); }

glm::vec2 planeScale(const GameObject& o) {
  glm::vec3 s = o.transform().lossyScale();
  return {s.x, s.z};
}

}  // namespace

namespace {
std::uint64_t g_lastRevision = 0;  // main thread only, as the worlds
}  // namespace

void PlanarWorld::changed() { revision_ = ++g_lastRevision; }

PlanarWorld::PlanarWorld(Engine& engine) : engine_(&engine), world_(b2Vec2(0.f, 0.f)) {
  world_.SetContactListener(&contacts_);
  changed();
}

PlanarWorld::~PlanarWorld() {
  // Records left means the engine is still alive (its teardown removes every component).
  if (!moving_.empty() || !colliders_.empty()) detach();
}

void PlanarWorld::detach() {
  changed();
  for (auto& c : colliders_) {
    if (c->staticBody) c->collider->gameObject().removeTransformWatcher(c.get());
    c->collider->backend = nullptr;
    c->collider->record = nullptr;
  }
  for (auto& b : moving_) {
    b->rigidbody->backend = nullptr;
    b->rigidbody->body = nullptr;
  }
  for (b2Body* b = world_.GetBodyList(); b;) {
    b2Body* next = b->GetNext();
    world_.DestroyBody(b);
    b = next;
  }
  colliders_.clear();
  moving_.clear();
  liveBodies_.clear();
  dirtyStatics_.clear();
  if (engine_) {
    engine_->removeSystem(this);
    if (engine_->physicsQuery() == this) engine_->setPhysicsQuery(nullptr);
  }
  engine_ = nullptr;
}

// --- components joining and leaving ----------------------------------------------------------

void PlanarWorld::componentAdded(Engine&, Component& c) {
  changed();
  if (auto* rb = dynamic_cast<Rigidbody*>(&c))
    addRigidbody(*rb);
  else if (auto* col = dynamic_cast<Collider*>(&c))
    addCollider(*col);
}

void PlanarWorld::componentRemoved(Engine&, Component& c) {
  changed();
  if (auto* rb = dynamic_cast<Rigidbody*>(&c))
    removeRigidbody(*rb);
  else if (auto* col = dynamic_cast<Collider*>(&c))
    removeCollider(*col);
}

b2Body* PlanarWorld::createBody(b2BodyType type, GameObject& o) {
  b2BodyDef def;
  def.type = type;
  def.position = plane::toB2(o.transform().position());
  def.angle = plane::angleFromYaw(yawOfObject(o));
  def.allowSleep = false;  // a sleeping body would miss a trigger switched on around it
  return world_.CreateBody(&def);
}

namespace {

// The colliders of `o` and its descendants this system knows, parents first.
template <class F>
void forEachKnownCollider(GameObject& o, const PhysicsBackend* system, F&& f) {
  for (std::size_t i = 0; i < o.components().size(); ++i)
    if (auto* c = dynamic_cast<Collider*>(o.components()[i].get()); c && c->backend == system && c->record) f(*c);
  for (GameObject* ch : o.children()) forEachKnownCollider(*ch, system, f);
}

}  // namespace

void PlanarWorld::addRigidbody(Rigidbody& rb) {
  if (rb.backend) return;
  GameObject& o = rb.gameObject();
  auto rec = std::make_unique<BodyRecord>();
  BodyRecord& b = *rec;
  b.object = &o;
  b.rigidbody = &rb;
  b.kinematic = rb.isKinematic;
  b.drag = rb.drag;
  b.angularDrag = rb.angularDrag;
  const glm::vec3 pos = o.transform().position();
  const float yaw = yawOfObject(o);
  b.height = b.restHeight = pos.y;
  b.seenVersion = o.hierarchyVersion();
  rb.tilt = quatFromYaw(-yaw) * o.transform().rotation();
  rb.resetPoses({pos, yaw});
  rb.backend = this;
  rb.body = &b;
  b.index = moving_.size();
  moving_.push_back(std::move(rec));
  if (isLive(rb)) {
    b.body = createBody(rb.isKinematic ? b2_kinematicBody : b2_dynamicBody, o);
    b.body->SetLinearDamping(rb.drag);
    b.body->SetAngularDamping(rb.angularDrag);
    b.liveIndex = liveBodies_.size();
    liveBodies_.push_back(&b);
  }
  // Colliders already known below this object now belong to this body.
  forEachKnownCollider(o, this, [&](Collider& c) {
    if (ownerRigidbody(c.gameObject(), nullptr) == &rb) attachCollider(*static_cast<ColliderRecord*>(c.record));
  });
  if (b.body) updateMass(b);
}

void PlanarWorld::removeRigidbody(Rigidbody& rb) {
  BodyRecord* b = recordOf(rb);
  if (!b || rb.backend != this) return;
  dropMovingBody(*b);
  // Its colliders go to the next body up, or become static.
  std::vector<ColliderRecord*> orphans = b->colliders;
  for (ColliderRecord* c : orphans) attachCollider(*c, &rb);
  rb.backend = nullptr;
  rb.body = nullptr;
  const std::size_t i = b->index;
  std::swap(moving_[i], moving_.back());
  moving_[i]->index = i;
  moving_.pop_back();
}

void PlanarWorld::addCollider(Collider& c) {
  if (c.backend) return;
  auto rec = std::make_unique<ColliderRecord>();
  rec->world = this;
  rec->collider = &c;
  rec->index = colliders_.size();
  c.backend = this;
  c.record = rec.get();
  ColliderRecord& r = *rec;
  colliders_.push_back(std::move(rec));
  attachCollider(r);
}

void PlanarWorld::removeCollider(Collider& c) {
  auto* r = static_cast<ColliderRecord*>(c.record);
  if (!r || c.backend != this) return;
  detachFromOwner(*r);
  c.backend = nullptr;
  c.record = nullptr;
  const std::size_t i = r->index;
  std::swap(colliders_[i], colliders_.back());
  colliders_[i]->index = i;
  colliders_.pop_back();
}

Rigidbody* PlanarWorld::ownerRigidbody(GameObject& o, const Rigidbody* excluded) const {
  for (GameObject* g = &o; g; g = g->parent())
    for (const auto& comp : g->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb != excluded && rb->backend == this) return rb;
  return nullptr;
}

void PlanarWorld::attachCollider(ColliderRecord& r, const Rigidbody* excluded) {
  detachFromOwner(r);
  GameObject& o = r.collider->gameObject();
  if (Rigidbody* rb = ownerRigidbody(o, excluded)) {
    r.owner = recordOf(*rb);
  } else if (isLive(*r.collider)) {
    r.staticBody = std::make_unique<BodyRecord>();
    r.staticBody->object = &o;
    r.staticBody->body = createBody(b2_staticBody, o);
    r.owner = r.staticBody.get();
    o.addTransformWatcher(&r);
  } else {
    return;  // a hidden static collider: nothing in the world until it is shown
  }
  r.owner->colliders.push_back(&r);
  r.fixtureOwner.side = {Ref<GameObject>(&o), r.owner->object};
  rebuildFixtures(r);
}

void PlanarWorld::detachFromOwner(ColliderRecord& r) {
  if (!r.owner) return;
  destroyFixtures(r);
  std::erase(r.owner->colliders, &r);
  BodyRecord* owner = r.owner;
  r.owner = nullptr;
  if (r.staticBody) {
    r.collider->gameObject().removeTransformWatcher(&r);
    if (r.dirtyIndex != kNowhere) dirtyStatics_[r.dirtyIndex] = nullptr;
    r.dirtyIndex = kNowhere;
    world_.DestroyBody(r.staticBody->body);
    r.staticBody.reset();
  } else if (owner->body) {
    updateMass(*owner);
  }
}

void PlanarWorld::flushBufferedMoves() {
  if (bufferedMoves_ < kFlushAfterMoves) return;
  const_cast<b2ContactManager&>(world_.GetContactManager()).FindNewContacts();
  bufferedMoves_ = 0;
}

void PlanarWorld::destroyFixtures(ColliderRecord& r) {
  if (r.owner && r.owner->body && !r.fixtures.empty()) {
    flushBufferedMoves();
    for (b2Fixture* f : r.fixtures) r.owner->body->DestroyFixture(f);
  }
  r.fixtures.clear();
  r.built = false;
}

void PlanarWorld::computeRelative(const ColliderRecord& r, b2Transform& rel, glm::vec2& scale) const {
  const GameObject& co = r.collider->gameObject();
  scale = planeScale(co);
  const GameObject* bo = r.owner->object.get();
  if (!bo || bo == &co) {
    rel.SetIdentity();
    return;
  }
  b2Transform bodyXf(plane::toB2(bo->transform().position()), b2Rot(plane::angleFromYaw(yawOfObject(*bo))));
  b2Transform colXf(plane::toB2(co.transform().position()), b2Rot(plane::angleFromYaw(yawOfObject(co))));
  rel = b2MulT(bodyXf, colXf);
}

bool PlanarWorld::relativePoseChanged(const ColliderRecord& r) const {
  b2Transform rel;
  glm::vec2 scale;
  computeRelative(r, rel, scale);
  constexpr float eps = 1e-4f;
  return std::abs(rel.p.x - r.relative.p.x) > eps || std::abs(rel.p.y - r.relative.p.y) > eps ||
         std::abs(rel.q.s - r.relative.q.s) > eps || std::abs(rel.q.c - r.relative.q.c) > eps ||
         glm::any(glm::greaterThan(glm::abs(scale - r.scale), glm::vec2(eps)));
}

void PlanarWorld::rebuildFixtures(ColliderRecord& r) {
  destroyFixtures(r);
  if (!r.owner || !r.owner->body) return;  // its Rigidbody is out of the world
  if (isLive(*r.collider)) {
    computeRelative(r, r.relative, r.scale);
    r.fixtures = createFixtures(*r.owner->body, *r.collider, r.relative, r.scale,
                                reinterpret_cast<std::uintptr_t>(&r.fixtureOwner));
    bufferedMoves_ += r.fixtures.size();
    r.built = true;
    r.builtShape = r.collider->shapeVersion();
  }
  if (r.owner->rigidbody) updateMass(*r.owner);
}

void PlanarWorld::updateMass(BodyRecord& b) {
  if (!b.rigidbody) return;
  b.mass = b.rigidbody->mass;
  if (!b.body || b.body->GetType() != b2_dynamicBody) return;
  // Fixtures give the shape of the mass (centre and inertia); Rigidbody.mass its amount.
  b.body->ResetMassData();
  b2MassData md;
  b.body->GetMassData(&md);
  const float m = std::max(b.rigidbody->mass, 1e-3f);
  if (md.mass > 0.f) {
    md.I *= m / md.mass;
    md.mass = m;
  } else {
    md.mass = m;
    md.center.SetZero();
    md.I = m * PhysicsTuning::kBareGyration * PhysicsTuning::kBareGyration;
  }
  b.body->SetMassData(&md);
}

// --- state changes from the components -------------------------------------------------------

void PlanarWorld::colliderChanged(Collider& c) {
  changed();
  auto* r = static_cast<ColliderRecord*>(c.record);
  if (!r || c.backend != this) return;
  const bool live = isLive(c);
  if (!r->owner) {
    if (live) attachCollider(*r);  // a static collider shown (or enabled)
    return;
  }
  if (r->staticBody && !live) {
    detachFromOwner(*r);  // a static collider hidden: its body goes
    return;
  }
  // Shown again with the fixtures it has (its Rigidbody made them as it came back): no
  // second set, so a trigger it overlaps is entered once.
  if (live && r->built && r->builtShape == c.shapeVersion()) return;
  if (!live && !r->built) return;
  rebuildFixtures(*r);
}

void PlanarWorld::rigidbodyChanged(Rigidbody& rb) {
  changed();
  if (BodyRecord* b = recordOf(rb); b && rb.backend == this) refreshBody(*b);
}

void PlanarWorld::refreshBody(BodyRecord& b) {
  const bool want = isLive(*b.rigidbody);
  if (want == (b.body != nullptr)) return;
  if (want)
    createMovingBody(b);
  else
    dropMovingBody(b);
}

void PlanarWorld::createMovingBody(BodyRecord& b) {
  Rigidbody& rb = *b.rigidbody;
  GameObject& o = rb.gameObject();
  b.kinematic = rb.isKinematic;
  b.drag = rb.drag;
  b.angularDrag = rb.angularDrag;
  b.body = createBody(rb.isKinematic ? b2_kinematicBody : b2_dynamicBody, o);
  b.body->SetLinearDamping(rb.drag);
  b.body->SetAngularDamping(rb.angularDrag);
  b.liveIndex = liveBodies_.size();
  liveBodies_.push_back(&b);
  // Back in the world where its transform says, at rest.
  syncFromTransform(b);
  b.velocity = glm::vec2(0.f);
  b.yawRate = 0.f;
  for (ColliderRecord* c : b.colliders) rebuildFixtures(*c);
  updateMass(b);
}

void PlanarWorld::dropMovingBody(BodyRecord& b) {
  if (!b.body) return;
  b.velocity = plane::fromB2(b.body->GetLinearVelocity());
  b.yawRate = plane::yawRateFromB2(b.body->GetAngularVelocity());
  b.inertia = b.body->GetInertia();
  for (ColliderRecord* c : b.colliders) {
    c->fixtures.clear();  // they go with the body
    c->built = false;
  }
  flushBufferedMoves();
  world_.DestroyBody(b.body);
  b.body = nullptr;
  const std::size_t i = b.liveIndex;
  liveBodies_[i] = liveBodies_.back();
  liveBodies_[i]->liveIndex = i;
  liveBodies_.pop_back();
  b.liveIndex = kNowhere;
}

void PlanarWorld::syncFromTransform(BodyRecord& b) {
  GameObject* o = b.object.get();
  if (!o) return;
  const glm::vec3 pos = o->transform().position();
  const glm::quat rot = o->transform().rotation();
  const float yaw = yawOf(rot);
  if (b.body) {
    b.body->SetTransform(plane::toB2(pos), plane::angleFromYaw(yaw));
    ++bufferedMoves_;
  }
  if (!b.rigidbody) return;
  b.seenVersion = o->hierarchyVersion();
  b.rigidbody->tilt = quatFromYaw(-yaw) * rot;
  b.height = pos.y;
  b.fallSpeed = 0.f;
  b.restHeight = std::min(b.restHeight, pos.y);  // put lower: that is its ground now
  b.rigidbody->resetPoses({pos, yaw});
  b.posesAtRest = true;
}

void PlanarWorld::pollRigidbody(BodyRecord& b) {
  Rigidbody& rb = *b.rigidbody;
  if (rb.drag != b.drag) {
    b.drag = rb.drag;
    b.body->SetLinearDamping(rb.drag);
  }
  if (rb.angularDrag != b.angularDrag) {
    b.angularDrag = rb.angularDrag;
    b.body->SetAngularDamping(rb.angularDrag);
  }
  if (rb.isKinematic != b.kinematic) {
    b.kinematic = rb.isKinematic;
    b.body->SetType(rb.isKinematic ? b2_kinematicBody : b2_dynamicBody);
    b.body->SetLinearVelocity(b2Vec2_zero);  // frozen where it is (a kinematic body keeps moving otherwise)
    b.body->SetAngularVelocity(0.f);
    b.posesAtRest = false;
    updateMass(b);
  } else if (rb.mass != b.mass) {
    updateMass(b);
  }
}

void PlanarWorld::writeBack(BodyRecord& b, float dt) {
  GameObject* o = b.object.get();
  if (!o) return;
  if (b.height > b.restHeight) {
    b.fallSpeed += PhysicsTuning::kSettleGravity * dt;
    b.height = std::max(b.restHeight, b.height - b.fallSpeed * dt);
    if (b.height == b.restHeight) b.fallSpeed = 0.f;
  }
  const b2Vec2 p = b.body->GetPosition();
  const float yaw = plane::wrapYaw(plane::yawFromAngle(b.body->GetAngle()));
  const glm::vec3 pos{p.x, b.height, p.y};
  o->transform().setPositionAndRotation(pos, quatFromYaw(yaw) * b.rigidbody->tilt);
  b.seenVersion = o->hierarchyVersion();
  b.posesAtRest = false;
  b.rigidbody->recordStep({pos, yaw}, plane::fromB2(b.body->GetLinearVelocity()),
                          plane::yawRateFromB2(b.body->GetAngularVelocity()));
}

void PlanarWorld::markStaticDirty(ColliderRecord& r) {
  changed();
  if (r.dirtyIndex != kNowhere) return;
  r.dirtyIndex = dirtyStatics_.size();
  dirtyStatics_.push_back(&r);
}

void PlanarWorld::syncStatics() {
  // Only the static bodies whose object (or an ancestor) was written since the last step.
  for (std::size_t i = 0; i < dirtyStatics_.size(); ++i) {
    ColliderRecord* c = dirtyStatics_[i];
    if (!c) continue;
    c->dirtyIndex = kNowhere;
    syncFromTransform(*c->staticBody);
    if (planeScale(c->collider->gameObject()) != c->scale) rebuildFixtures(*c);
  }
  dirtyStatics_.clear();
}

// --- the step --------------------------------------------------------------------------------

void PlanarWorld::fixedStep(Engine& engine, float dt) {
  changed();
  syncStatics();
  for (BodyRecord* bp : liveBodies_) {
    BodyRecord& b = *bp;
    pollRigidbody(b);
    GameObject* o = b.object.get();
    if (!o) continue;
    const bool written = o->hierarchyVersion() != b.seenVersion;
    if (written) syncFromTransform(b);
    // A collider that moved against its body (a child written, or a new scale): new fixtures.
    for (std::size_t i = 0; i < b.colliders.size(); ++i) {
      ColliderRecord& c = *b.colliders[i];
      const GameObject& co = c.collider->gameObject();
      const bool maybe = &co == o ? written : co.hierarchyVersion() > b.seenVersion;
      if (maybe && relativePoseChanged(c)) rebuildFixtures(c);
    }
  }

  world_.Step(dt, PhysicsTuning::kVelocityIterations, PhysicsTuning::kPositionIterations);
  bufferedMoves_ = 0;

  for (BodyRecord* bp : liveBodies_) {
    BodyRecord& b = *bp;
    if (b.body->GetType() == b2_dynamicBody) {
      writeBack(b, dt);
    } else if (GameObject* o = b.object.get(); o && !b.posesAtRest) {
      // A kinematic body stays where its transform put it (synced before the step).
      b.rigidbody->resetPoses({o->transform().position(), yawOfObject(*o)});
      b.posesAtRest = true;
    }
  }
  contacts_.deliver(engine);
}

std::vector<PhysicsSystem::WorldShape> PlanarWorld::worldShapes(const Collider& c) const {
  std::vector<WorldShape> out;
  const auto* r = static_cast<const ColliderRecord*>(c.record);
  if (!r || c.backend != this || !r->owner || !r->owner->body) return out;
  const b2Transform& xf = r->owner->body->GetTransform();
  for (const b2Fixture* f : r->fixtures) {
    WorldShape s;
    const b2Shape* shape = f->GetShape();
    if (shape->GetType() == b2Shape::e_polygon) {
      const auto* poly = static_cast<const b2PolygonShape*>(shape);
      for (int i = 0; i < poly->m_count; ++i) s.points.push_back(plane::fromB2(b2Mul(xf, poly->m_vertices[i])));
    } else if (shape->GetType() == b2Shape::e_circle) {
      const auto* circle = static_cast<const b2CircleShape*>(shape);
      s.circle = true;
      s.center = plane::fromB2(b2Mul(xf, circle->m_p));
      s.radius = circle->m_radius;
    } else {
      continue;
    }
    out.push_back(std::move(s));
  }
  return out;
}

// --- body operations -------------------------------------------------------------------------

// Out of the world (hidden), a body answers with what it had when it left, as a disabled
// Box2D body would; it comes back at rest.
glm::vec2 PlanarWorld::velocity(const Rigidbody& rb) const {
  const BodyRecord* b = recordOf(rb);
  if (!b) return glm::vec2(0.f);
  return b->body ? plane::fromB2(b->body->GetLinearVelocity()) : b->velocity;
}

float PlanarWorld::angularVelocity(const Rigidbody& rb) const {
  const BodyRecord* b = recordOf(rb);
  if (!b) return 0.f;
  return b->body ? plane::yawRateFromB2(b->body->GetAngularVelocity()) : b->yawRate;
}

void PlanarWorld::setVelocity(Rigidbody& rb, glm::vec2 v, float yawRate) {
  changed();
  BodyRecord* b = recordOf(rb);
  if (!b) return;
  if (!b->body) {
    if (!b->kinematic) {
      b->velocity = v;
      b->yawRate = yawRate;
    }
    return;
  }
  if (b->body->GetType() != b2_dynamicBody) return;  // only physics-driven bodies take velocities
  b->body->SetLinearVelocity(plane::toB2(v));
  b->body->SetAngularVelocity(plane::b2FromYawRate(yawRate));
}

// Forces on a body out of the world are dropped (a disabled body's are cleared by the step).
void PlanarWorld::addForce(Rigidbody& rb, glm::vec2 force, glm::vec2 point) {
  changed();
  if (BodyRecord* b = recordOf(rb); b && b->body) b->body->ApplyForce(plane::toB2(force), plane::toB2(point), true);
}

void PlanarWorld::addTorque(Rigidbody& rb, float yawTorque) {
  changed();
  if (BodyRecord* b = recordOf(rb); b && b->body) b->body->ApplyTorque(-yawTorque, true);
}

void PlanarWorld::teleport(Rigidbody& rb, const glm::vec3& position, float yawDegrees) {
  changed();
  BodyRecord* b = recordOf(rb);
  if (!b) return;
  rb.transform().setPositionAndRotation(position, quatFromYaw(yawDegrees) * rb.tilt);
  syncFromTransform(*b);
  b->velocity = glm::vec2(0.f);
  b->yawRate = 0.f;
  if (!b->body) return;
  b->body->SetLinearVelocity(b2Vec2_zero);
  b->body->SetAngularVelocity(0.f);
}

glm::vec2 PlanarWorld::centerOfMass(const Rigidbody& rb) const {
  const BodyRecord* b = recordOf(rb);
  if (!b) return glm::vec2(0.f);
  if (b->body) return plane::fromB2(b->body->GetWorldCenter());
  const glm::vec3 p = rb.transform().position();
  return {p.x, p.z};
}

float PlanarWorld::inertia(const Rigidbody& rb) const {
  const BodyRecord* b = recordOf(rb);
  if (!b) return 0.f;
  return b->body ? b->body->GetInertia() : b->inertia;
}

namespace {
// The collider object a solid fixture stands for, or null for a sensor, a fixture without an
// object, or one of `ignore`'s subtree: those are passed over by every cast.
GameObject* solidObject(b2Fixture& fixture, const GameObject* ignore) {
  if (fixture.IsSensor()) return nullptr;
  const auto* owner = reinterpret_cast<const FixtureOwner*>(fixture.GetUserData().pointer);
  GameObject* o = owner ? owner->side.colliderObject.get() : nullptr;
  if (!o || (ignore && o->isChildOf(*ignore))) return nullptr;
  return o;
}

// The nearest solid fixture along one ray, leaving out a subtree.
class NearestSolid final : public b2RayCastCallback {
 public:
  explicit NearestSolid(const GameObject* ignore) : ignore_(ignore) {}
  float ReportFixture(b2Fixture* fixture, const b2Vec2& /*point*/, const b2Vec2& /*normal*/, float fraction) override {
    GameObject* o = solidObject(*fixture, ignore_);
    if (!o) return -1.f;
    hit = o;
    nearest = fraction;
    return fraction;  // only nearer ones from now on
  }
  GameObject* hit = nullptr;
  float nearest = 1.f;

 private:
  const GameObject* ignore_;
};

// The broad phase's answer to a box, in the order its tree is walked (a ray cast walks it in
// the same order, so ties between equally near fixtures go the same way).
class SolidsInBox {
 public:
  SolidsInBox(const b2BroadPhase& broadPhase, const GameObject* ignore, std::vector<CastCandidates::Item>& out)
      : broadPhase_(broadPhase), ignore_(ignore), out_(out) {}
  bool QueryCallback(int32 proxyId) {
    const auto* proxy = static_cast<const b2FixtureProxy*>(broadPhase_.GetUserData(proxyId));  // the fixture itself is not const
    if (GameObject* o = solidObject(*proxy->fixture, ignore_)) out_.push_back({proxy->fixture, proxy->childIndex, o});
    return true;
  }

 private:
  const b2BroadPhase& broadPhase_;
  const GameObject* ignore_;
  std::vector<CastCandidates::Item>& out_;
};

// The nearest of `candidates` along one ray, as b2World::RayCast with NearestSolid would find
// it: each fixture is asked with the ray clipped at the nearest hit so far, and a hit at the
// very start ends the search.
void nearestAmong(const CastCandidates& candidates, const b2Vec2& p1, const b2Vec2& p2, GameObject*& hit, float& nearest) {
  b2RayCastInput input;
  input.p1 = p1;
  input.p2 = p2;
  input.maxFraction = 1.f;
  for (const CastCandidates::Item& c : candidates.items) {
    const auto* fixture = static_cast<const b2Fixture*>(c.shape);
    if (!plane::segmentMayMeet(fixture->GetAABB(c.child), p1, p2)) continue;
    b2RayCastOutput output;
    if (!fixture->RayCast(&output, input, c.child)) continue;
    hit = c.object;
    nearest = output.fraction;
    if (nearest == 0.f) return;
    input.maxFraction = nearest;
  }
}

// A disc's cast as three parallel rays (the centre line and its two sides; one ray for radius
// 0), each answered by `nearestAlong(p1, p2, hit, nearest)`; the nearest of them wins.
template <class NearestAlong>
std::optional<PhysicsHit> castDisc(const glm::vec3& from, const glm::vec3& to, float radius, NearestAlong&& nearestAlong) {
  const glm::vec2 a(from.x, from.z), b(to.x, to.z);
  const glm::vec2 d = b - a;
  if (glm::length(d) < 1e-4f) return std::nullopt;
  const glm::vec2 side = glm::vec2(d.y, -d.x) / glm::length(d) * radius;
  std::optional<PhysicsHit> best;
  for (float k : {0.f, -1.f, 1.f}) {
    if (k != 0.f && radius <= 0.f) break;
    GameObject* hit = nullptr;
    float nearest = 1.f;
    nearestAlong(plane::toB2(a + side * k), plane::toB2(b + side * k), hit, nearest);
    if (hit && (!best || nearest < best->fraction)) {
      const glm::vec2 p = a + d * nearest;
      best = PhysicsHit{nearest, glm::vec3(p.x, from.y, p.y), hit};
    }
  }
  return best;
}
}  // namespace

std::optional<PhysicsHit> PlanarWorld::cast(const glm::vec3& from, const glm::vec3& to, float radius,
                                              const GameObject* ignore) const {
  return castDisc(from, to, radius, [&](const b2Vec2& p1, const b2Vec2& p2, GameObject*& hit, float& nearest) {
    NearestSolid ray(ignore);
    world_.RayCast(&ray, p1, p2);
    hit = ray.hit;
    nearest = ray.nearest;
  });
}

void PlanarWorld::gather(const glm::vec3& lo, const glm::vec3& hi, const GameObject* ignore, CastCandidates& out) const {
  out.items.clear();
  out.ignore = ignore;
  out.wholeWorld = false;
  b2AABB box;
  box.lowerBound = plane::toB2(glm::min(glm::vec2(lo.x, lo.z), glm::vec2(hi.x, hi.z)));
  box.upperBound = plane::toB2(glm::max(glm::vec2(lo.x, lo.z), glm::vec2(hi.x, hi.z)));
  const b2BroadPhase& broadPhase = world_.GetContactManager().m_broadPhase;
  SolidsInBox query(broadPhase, ignore, out.items);
  broadPhase.Query(&query, box);
}

std::optional<PhysicsHit> PlanarWorld::castAmong(const CastCandidates& candidates, const glm::vec3& from,
                                                 const glm::vec3& to, float radius) const {
  if (candidates.wholeWorld) return cast(from, to, radius, candidates.ignore);
  if (candidates.items.empty()) return std::nullopt;
  return castDisc(from, to, radius, [&](const b2Vec2& p1, const b2Vec2& p2, GameObject*& hit, float& nearest) {
    nearestAmong(candidates, p1, p2, hit, nearest);
  });
}

std::unique_ptr<PhysicsSystem> installPhysics(Engine& engine) {
  auto system = std::make_unique<PlanarWorld>(engine);
  engine.addSystem(system.get());
  engine.setPhysicsQuery(system.get());
  // Objects already live (installed after a scene was built) join too.
  engine.forEachObject([&](GameObject& o) {
    for (std::size_t i = 0; i < o.components().size(); ++i) system->componentAdded(engine, *o.components()[i]);
  });
  return system;
}

}  // namespace cp
