// physics.bridge_step: one frame of a level-sized world (the car, 200 static boxes, 20
// triggers) stepped through the bridge, with contact delivery to a behaviour on the car, against
// the raw b2World::Step of the same world built directly with Box2D.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>

#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/PhysicsData.h"
#include "physics/PhysicsSystem.h"

namespace cp {
namespace {

constexpr float kDt = 0.02f;
constexpr float kPathRadius = 20.f;  // the car circles the origin through the triggers
constexpr float kSpeed = 10.f;
constexpr int kBoxes = 200;
constexpr int kTriggers = 20;

struct Placed {
  float x, z, halfX, halfZ, yaw;
};
// Boxes on a ring of rows outside the car's circle (a car park's rows), triggers on the circle.
Placed boxAt(int i) {
  const int row = i / 40, col = i % 40;
  const float radius = 30.f + 12.f * float(row);
  const float a = float(col) / 40.f * 6.2831853f;
  return {radius * std::sin(a), radius * std::cos(a), 1.2f, 2.5f, glm::degrees(a)};
}
Placed triggerAt(int i) {
  const float a = float(i) / kTriggers * 6.2831853f;
  return {kPathRadius * std::sin(a), kPathRadius * std::cos(a), 1.5f, 1.5f, 0.f};
}
// The velocity that keeps the car on its circle (clockwise seen from above).
glm::vec2 steer(glm::vec2 p) {
  const float r = std::max(glm::length(p), 1e-3f);
  glm::vec2 tangent{p.y / r, -p.x / r};
  return tangent * kSpeed + (kPathRadius - r) * (p / r);
}

class Counter final : public Behaviour {
  CP_TYPE(Counter, Behaviour)
 public:
  int contacts = 0;
  void OnTriggerEnter(GameObject&) override { ++contacts; }
  void OnTriggerExit(GameObject&) override { ++contacts; }
  void OnCollisionEnter(GameObject&) override { ++contacts; }
};

struct BridgeWorld {
  std::unique_ptr<PhysicsSystem> physics;
  Engine engine;
  Rigidbody* car = nullptr;
  Counter* counter = nullptr;

  BridgeWorld() {
    Log::setEcho(false);
    engine.makeCurrent();
    physics = installPhysics(engine);
    GameObject& level = engine.CreateObject("Level");
    for (int i = 0; i < kBoxes + kTriggers; ++i) {
      const bool trigger = i >= kBoxes;
      const Placed p = trigger ? triggerAt(i - kBoxes) : boxAt(i);
      GameObject& o = engine.CreateObject(trigger ? "Trigger" : "Box", &level);
      o.transform().setPositionAndRotation({p.x, 0.f, p.z}, quatFromYaw(p.yaw));
      auto& c = o.AddComponent<Collider>();
      c.setBox({p.halfX * 2.f, 1.f, p.halfZ * 2.f});
      c.setTrigger(trigger);
    }
    GameObject& carObj = engine.CreateObject("Car");
    carObj.transform().setPosition({0.f, 0.f, kPathRadius});
    car = &carObj.AddComponent<Rigidbody>();
    car->mass = 1200.f;
    carObj.AddComponent<Collider>().setBox({1.8f, 1.4f, 4.4f});
    counter = &carObj.AddComponent<Counter>();
  }
  void step() {
    glm::vec3 p = car->transform().position();
    glm::vec2 v = steer({p.x, p.z});
    car->setVelocity({v.x, 0.f, v.y});
    physics->fixedStep(engine, kDt);
  }
};

struct RawWorld {
  b2World world{b2Vec2(0.f, 0.f)};
  b2Body* car = nullptr;

  RawWorld() {
    for (int i = 0; i < kBoxes + kTriggers; ++i) {
      const bool trigger = i >= kBoxes;
      const Placed p = trigger ? triggerAt(i - kBoxes) : boxAt(i);
      b2BodyDef def;
      def.position.Set(p.x, p.z);
      def.angle = -glm::radians(p.yaw);
      b2Body* b = world.CreateBody(&def);
      b2PolygonShape box;
      box.SetAsBox(p.halfX, p.halfZ);
      b2FixtureDef fd;
      fd.shape = &box;
      fd.isSensor = trigger;
      b->CreateFixture(&fd);
    }
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.allowSleep = false;
    def.position.Set(0.f, kPathRadius);
    car = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(0.9f, 2.2f);
    car->CreateFixture(&box, 1200.f / (1.8f * 4.4f));
  }
  void step() {
    b2Vec2 p = car->GetPosition();
    glm::vec2 v = steer({p.x, p.y});
    car->SetLinearVelocity({v.x, v.y});
    world.Step(kDt, PhysicsTuning::kVelocityIterations, PhysicsTuning::kPositionIterations);
  }
};

void registerTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterEngineTypes();
  Registry::get().add<Counter>();
}

void BM_bridge_step(benchmark::State& state) {
  registerTypes();
  BridgeWorld w;
  for (int i = 0; i < 50; ++i) w.step();  // warm: the car is moving among the triggers
  for (auto _ : state) w.step();
  state.counters["contacts"] = double(w.counter->contacts);
}
BENCHMARK(BM_bridge_step);

void BM_bridge_step_baseline(benchmark::State& state) {
  RawWorld w;
  for (int i = 0; i < 50; ++i) w.step();
  for (auto _ : state) w.step();
}
BENCHMARK(BM_bridge_step_baseline);

}  // namespace
}  // namespace cp

BENCHMARK_MAIN();
