#include "physics/PlanarWorld.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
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

PlanarWorld::PlanarWorld(Engine& engine) : engine_(&engine), world_(b2Vec2(0.f, 0.f)) {
  world_.SetContactListener(&contacts_);
}

PlanarWorld::~PlanarWorld() {
  // Records left means the engine is still alive (its teardown removes every component).
  if (!moving_.empty() || !colliders_.empty()) detach();
}

void PlanarWorld::detach() {
  for (auto& c : colliders_) {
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
  if (engine_) {
    engine_->removeSystem(this);
    if (engine_->physicsQuery() == this) engine_->setPhysicsQuery(nullptr);
  }
  engine_ = nullptr;
}

// --- components joining and leaving ----------------------------------------------------------

void PlanarWorld::componentAdded(Engine&, Component& c) {
  if (auto* rb = dynamic_cast<Rigidbody*>(&c))
    addRigidbody(*rb);
  else if (auto* col = dynamic_cast<Collider*>(&c))
    addCollider(*col);
}

void PlanarWorld::componentRemoved(Engine&, Component& c) {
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
  b.body = createBody(rb.isKinematic ? b2_kinematicBody : b2_dynamicBody, o);
  b.body->SetLinearDamping(rb.drag);
  b.body->SetAngularDamping(rb.angularDrag);
  b.body->SetEnabled(rb.isActiveAndEnabled());
  const glm::vec3 pos = o.transform().position();
  const float yaw = yawOfObject(o);
  b.height = b.restHeight = pos.y;
  b.seenVersion = o.hierarchyVersion();
  rb.tilt = quatFromYaw(-yaw) * o.transform().rotation();
  rb.resetPoses({pos, yaw});
  rb.backend = this;
  rb.body = &b;
  moving_.push_back(std::move(rec));
  // Colliders already in the world below this object now belong to this body.
  for (auto& c : colliders_) {
    GameObject& co = c->collider->gameObject();
    if (co.isChildOf(o) && ownerRigidbody(co, nullptr) == &rb) attachCollider(*c);
  }
  updateMass(b);
}

void PlanarWorld::removeRigidbody(Rigidbody& rb) {
  BodyRecord* b = recordOf(rb);
  if (!b || rb.backend != this) return;
  // Its colliders go to the next body up, or become static.
  std::vector<ColliderRecord*> orphans = b->colliders;
  for (ColliderRecord* c : orphans) attachCollider(*c, &rb);
  world_.DestroyBody(b->body);
  rb.backend = nullptr;
  rb.body = nullptr;
  std::erase_if(moving_, [&](const auto& p) { return p.get() == b; });
}

void PlanarWorld::addCollider(Collider& c) {
  if (c.backend) return;
  auto rec = std::make_unique<ColliderRecord>();
  rec->collider = &c;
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
  std::erase_if(colliders_, [&](const auto& p) { return p.get() == r; });
}

Rigidbody* PlanarWorld::ownerRigidbody(GameObject& o, const Rigidbody* excluded) const {
  for (GameObject* g = &o; g; g = g->parent())
    for (Rigidbody* rb : g->GetComponents<Rigidbody>())
      if (rb != excluded && rb->backend == this) return rb;
  return nullptr;
}

void PlanarWorld::attachCollider(ColliderRecord& r, const Rigidbody* excluded) {
  detachFromOwner(r);
  GameObject& o = r.collider->gameObject();
  if (Rigidbody* rb = ownerRigidbody(o, excluded)) {
    r.owner = recordOf(*rb);
  } else {
    r.staticBody = std::make_unique<BodyRecord>();
    r.staticBody->object = &o;
    r.staticBody->body = createBody(b2_staticBody, o);
    r.staticBody->seenVersion = o.hierarchyVersion();
    r.owner = r.staticBody.get();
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
    world_.DestroyBody(r.staticBody->body);
    r.staticBody.reset();
  } else {
    updateMass(*owner);
  }
}

void PlanarWorld::destroyFixtures(ColliderRecord& r) {
  for (b2Fixture* f : r.fixtures) r.owner->body->DestroyFixture(f);
  r.fixtures.clear();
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
  if (r.collider->isActiveAndEnabled()) {
    computeRelative(r, r.relative, r.scale);
    r.fixtures = createFixtures(*r.owner->body, *r.collider, r.relative, r.scale,
                                reinterpret_cast<std::uintptr_t>(&r.fixtureOwner));
  }
  if (r.owner->rigidbody) updateMass(*r.owner);
}

void PlanarWorld::updateMass(BodyRecord& b) {
  if (!b.rigidbody) return;
  b.mass = b.rigidbody->mass;
  if (b.body->GetType() != b2_dynamicBody) return;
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
  if (auto* r = static_cast<ColliderRecord*>(c.record); r && r->owner) rebuildFixtures(*r);
}

void PlanarWorld::rigidbodyChanged(Rigidbody& rb) {
  if (BodyRecord* b = recordOf(rb)) refreshBodyEnabled(*b);
}

void PlanarWorld::refreshBodyEnabled(BodyRecord& b) {
  const bool want = b.rigidbody->isActiveAndEnabled();
  if (want == b.body->IsEnabled()) return;
  if (want) {
    // Back in the world where its transform says, at rest.
    syncFromTransform(b);
    b.body->SetLinearVelocity(b2Vec2_zero);
    b.body->SetAngularVelocity(0.f);
  }
  b.body->SetEnabled(want);
}

void PlanarWorld::syncFromTransform(BodyRecord& b) {
  GameObject* o = b.object.get();
  if (!o) return;
  const glm::vec3 pos = o->transform().position();
  const glm::quat rot = o->transform().rotation();
  const float yaw = yawOf(rot);
  b.body->SetTransform(plane::toB2(pos), plane::angleFromYaw(yaw));
  b.seenVersion = o->hierarchyVersion();
  if (!b.rigidbody) return;
  b.rigidbody->tilt = quatFromYaw(-yaw) * rot;
  b.height = pos.y;
  b.fallSpeed = 0.f;
  b.restHeight = std::min(b.restHeight, pos.y);  // put lower: that is its ground now
  b.rigidbody->resetPoses({pos, yaw});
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
  b.rigidbody->recordStep({pos, yaw}, plane::fromB2(b.body->GetLinearVelocity()),
                          plane::yawRateFromB2(b.body->GetAngularVelocity()));
}

void PlanarWorld::syncStatics() {
  // Nothing written anywhere since the last look: every static body is where it was.
  if (transformWriteStamp() == staticsSeenStamp_) return;
  for (auto& c : colliders_) {
    BodyRecord* sb = c->staticBody.get();
    if (!sb) continue;
    const GameObject& o = c->collider->gameObject();
    if (o.hierarchyVersion() == sb->seenVersion) continue;
    syncFromTransform(*sb);
    if (planeScale(o) != c->scale) rebuildFixtures(*c);
  }
  staticsSeenStamp_ = transformWriteStamp();
}

// --- the step --------------------------------------------------------------------------------

void PlanarWorld::fixedStep(Engine& engine, float dt) {
  syncStatics();
  for (auto& bp : moving_) {
    BodyRecord& b = *bp;
    pollRigidbody(b);
    if (!b.body->IsEnabled()) continue;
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

  // Our own writes below move no static collider: when they are the only ones since the
  // statics were synced, the next sync may skip its scan.
  const bool staticsCurrent = transformWriteStamp() == staticsSeenStamp_;
  for (auto& bp : moving_) {
    BodyRecord& b = *bp;
    if (!b.body->IsEnabled()) continue;
    if (b.body->GetType() == b2_dynamicBody) {
      writeBack(b, dt);
    } else if (GameObject* o = b.object.get()) {
      b.rigidbody->resetPoses({o->transform().position(), yawOfObject(*o)});
    }
  }
  if (staticsCurrent) staticsSeenStamp_ = transformWriteStamp();
  contacts_.deliver(engine);
}

std::vector<PhysicsSystem::WorldShape> PlanarWorld::worldShapes(const Collider& c) const {
  std::vector<WorldShape> out;
  const auto* r = static_cast<const ColliderRecord*>(c.record);
  if (!r || c.backend != this || !r->owner || !r->owner->body || !r->owner->body->IsEnabled()) return out;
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

glm::vec2 PlanarWorld::velocity(const Rigidbody& rb) const {
  const BodyRecord* b = recordOf(rb);
  return b ? plane::fromB2(b->body->GetLinearVelocity()) : glm::vec2(0.f);
}

float PlanarWorld::angularVelocity(const Rigidbody& rb) const {
  const BodyRecord* b = recordOf(rb);
  return b ? plane::yawRateFromB2(b->body->GetAngularVelocity()) : 0.f;
}

void PlanarWorld::setVelocity(Rigidbody& rb, glm::vec2 v, float yawRate) {
  BodyRecord* b = recordOf(rb);
  if (!b || b->body->GetType() != b2_dynamicBody) return;  // only physics-driven bodies take velocities
  b->body->SetLinearVelocity(plane::toB2(v));
  b->body->SetAngularVelocity(plane::b2FromYawRate(yawRate));
}

void PlanarWorld::addForce(Rigidbody& rb, glm::vec2 force, glm::vec2 point) {
  if (BodyRecord* b = recordOf(rb)) b->body->ApplyForce(plane::toB2(force), plane::toB2(point), true);
}

void PlanarWorld::addTorque(Rigidbody& rb, float yawTorque) {
  if (BodyRecord* b = recordOf(rb)) b->body->ApplyTorque(-yawTorque, true);
}

void PlanarWorld::teleport(Rigidbody& rb, const glm::vec3& position, float yawDegrees) {
  BodyRecord* b = recordOf(rb);
  if (!b) return;
  rb.transform().setPositionAndRotation(position, quatFromYaw(yawDegrees) * rb.tilt);
  syncFromTransform(*b);
  b->body->SetLinearVelocity(b2Vec2_zero);
  b->body->SetAngularVelocity(0.f);
}

glm::vec2 PlanarWorld::centerOfMass(const Rigidbody& rb) const {
  const BodyRecord* b = recordOf(rb);
  return b ? plane::fromB2(b->body->GetWorldCenter()) : glm::vec2(0.f);
}

float PlanarWorld::inertia(const Rigidbody& rb) const {
  const BodyRecord* b = recordOf(rb);
  return b ? b->body->GetInertia() : 0.f;
}

namespace {
// The nearest solid fixture along one ray, leaving out a subtree.
class NearestSolid final : public b2RayCastCallback {
 public:
  explicit NearestSolid(const GameObject* ignore) : ignore_(ignore) {}
  float ReportFixture(b2Fixture* fixture, const b2Vec2& /*point*/, const b2Vec2& /*normal*/, float fraction) override {
    if (fixture->IsSensor()) return -1.f;
    const auto* owner = reinterpret_cast<const FixtureOwner*>(fixture->GetUserData().pointer);
    GameObject* o = owner ? owner->side.colliderObject.get() : nullptr;
    if (!o || (ignore_ && o->isChildOf(*ignore_))) return -1.f;
    hit = o;
    nearest = fraction;
    return fraction;  // only nearer ones from now on
  }
  GameObject* hit = nullptr;
  float nearest = 1.f;

 private:
  const GameObject* ignore_;
};
}  // namespace

std::optional<PhysicsHit> PlanarWorld::cast(const glm::vec3& from, const glm::vec3& to, float radius,
                                              const GameObject* ignore) const {
  const glm::vec2 a(from.x, from.z), b(to.x, to.z);
  const glm::vec2 d = b - a;
  if (glm::length(d) < 1e-4f) return std::nullopt;
  const glm::vec2 side = glm::vec2(d.y, -d.x) / glm::length(d) * radius;
  std::optional<PhysicsHit> best;
  for (float k : {0.f, -1.f, 1.f}) {
    if (k != 0.f && radius <= 0.f) break;
    NearestSolid ray(ignore);
    world_.RayCast(&ray, plane::toB2(a + side * k), plane::toB2(b + side * k));
    if (ray.hit && (!best || ray.nearest < best->fraction)) {
      const glm::vec2 p = a + d * ray.nearest;
      best = PhysicsHit{ray.nearest, glm::vec3(p.x, from.y, p.y), ray.hit};
    }
  }
  return best;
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
