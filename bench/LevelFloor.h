#pragma once
// The physical floor of a level: the live bodies of a bridge's world (enabled, with fixtures)
// copied alone into a fresh Box2D world, to step raw. What a level's physics cannot go below.
#include <box2d/box2d.h>

#include <cmath>
#include <glm/glm.hpp>
#include <stdexcept>

#include "physics/PlanarWorld.h"

namespace cp {

struct FloorWorld {
  b2World world{b2Vec2(0.f, 0.f)};
  b2Body* car = nullptr;  // the copy of the dynamic body at `carAt` (world x, z)

  FloorWorld(PhysicsSystem& bridge, const glm::vec3& carAt) {
    b2World& from = static_cast<PlanarWorld&>(bridge).world();
    for (b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
      if (!b->IsEnabled() || !b->GetFixtureList()) continue;
      b2BodyDef def;
      def.type = b->GetType();
      def.position = b->GetPosition();
      def.angle = b->GetAngle();
      def.linearVelocity = b->GetLinearVelocity();
      def.angularVelocity = b->GetAngularVelocity();
      def.linearDamping = b->GetLinearDamping();
      def.angularDamping = b->GetAngularDamping();
      def.allowSleep = false;
      b2Body* copy = world.CreateBody(&def);
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        b2FixtureDef fd;
        fd.shape = f->GetShape();
        fd.density = f->GetDensity();
        fd.friction = f->GetFriction();
        fd.restitution = f->GetRestitution();
        fd.isSensor = f->IsSensor();
        fd.filter = f->GetFilterData();
        copy->CreateFixture(&fd);
      }
      if (def.type == b2_dynamicBody) {
        b2MassData md;
        b->GetMassData(&md);
        copy->SetMassData(&md);
        if (std::abs(def.position.x - carAt.x) < 1e-3f && std::abs(def.position.y - carAt.z) < 1e-3f) car = copy;
      }
    }
    if (!car) throw std::runtime_error("the car's body was not copied");
  }
  glm::vec2 carPosition() const { return {car->GetPosition().x, car->GetPosition().y}; }
  // One fixed step with the car at `velocity` (world x, z).
  void step(glm::vec2 velocity, float dt) {
    car->SetLinearVelocity({velocity.x, velocity.y});
    world.Step(dt, PhysicsTuning::kVelocityIterations, PhysicsTuning::kPositionIterations);
  }
};

}  // namespace cp
