#pragma once
// A fresh engine with physics and every engine and platform type registered, plus helpers that
// build small scenes in code.
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/PhysicsData.h"
#include "physics/PhysicsSystem.h"
#include "platform/PlatformTypes.h"
#include "platform/VehicleController.h"
#include "platform/VehicleInput.h"

namespace cp::test {

// Remembers every contact it receives, with the other object's name and tag as delivered.
class ContactRecorder final : public Behaviour {
  CP_TYPE(ContactRecorder, Behaviour)
 public:
  struct Entry {
    std::string kind, other, tag;
  };
  std::vector<Entry> log;
  bool retagObstacles = false;  // as the parking judge does: an obstacle counts once
  bool hideOtherOnHit = false;  // changes the world from inside a delivery

  int count(const std::string& kind) const {
    int n = 0;
    for (const Entry& e : log) n += e.kind == kind;
    return n;
  }
  void OnCollisionEnter(GameObject& o) override {
    log.push_back({"collision", o.name, o.tag});
    if (retagObstacles && o.tag == "Obstacle") o.tag = "Untagged";
    if (hideOtherOnHit) o.SetActive(false);
  }
  void OnTriggerEnter(GameObject& o) override { log.push_back({"enter", o.name, o.tag}); }
  void OnTriggerExit(GameObject& o) override { log.push_back({"exit", o.name, o.tag}); }
};

inline void registerAll() {
  Registry::get().reset();
  RegisterEngineTypes();
  RegisterPlatformTypes();
  Registry::get().add<ContactRecorder>();
}

struct TestWorld {
  // Declared before the engine: the engine goes first and tells the system its components left.
  std::unique_ptr<PhysicsSystem> physics;
  Engine engine;

  TestWorld() {
    Log::setEcho(false);
    engine.makeCurrent();
    physics = installPhysics(engine);
    VehicleInput::player().reset();
  }

  // Runs whole frames of 1/50 s (one physics step each) for about `seconds`.
  void run(float seconds) {
    int frames = int(seconds * 50.f + 0.5f);
    for (int i = 0; i < frames; ++i) engine.tick(0.02f);
  }

  GameObject& box(const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger = false) {
    GameObject& o = engine.CreateObject(name);
    o.transform().setPosition(pos);
    o.AddComponent<Collider>().setBox(size);
    if (trigger) o.GetComponent<Collider>()->setTrigger(true);
    return o;
  }

  // A 1 m box body with no drag, to push through the world by its velocity.
  GameObject& mover(const std::string& name, glm::vec3 pos) {
    GameObject& o = engine.CreateObject(name);
    o.transform().setPosition(pos);
    auto& rb = o.AddComponent<Rigidbody>();
    rb.mass = 10.f;
    o.AddComponent<Collider>().setBox({1.f, 1.f, 1.f});
    return o;
  }

  // The standard car: body box, the vehicle package, facing `yaw`.
  VehicleController& car(glm::vec3 pos = glm::vec3(0.f), float yaw = 0.f) {
    GameObject& o = engine.CreateObject("Car");
    o.transform().setPositionAndRotation(pos, quatFromYaw(yaw));
    o.AddComponent<Rigidbody>().drag = 0.1f;
    o.AddComponent<Collider>().setBox({1.8f, 1.4f, 4.4f});
    return o.AddComponent<VehicleController>();
  }
};

}  // namespace cp::test
