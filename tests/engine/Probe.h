#pragma once
// Test helpers for the engine core: a probe behaviour that records its callbacks as
// "Name.Callback" lines, a second probe type with an earlier execution order, and a scene
// builder that makes objects programmatically (instead of the scene-file loader).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Reflection.h"

namespace cp::test {

// The shared record of callbacks.
inline std::vector<std::string>& probeLog() {
  static std::vector<std::string> log;
  return log;
}

class Probe : public Behaviour {
  CP_TYPE(Probe, Behaviour)
 public:
  std::string label;  // recorded name; the object's name when empty
  // Runs after a callback is recorded, with the callback's name ("Update", "Ping", ...).
  std::function<void(Probe&, std::string_view)> hook;
  bool logUpdates = true;  // Update / FixedUpdate / LateUpdate lines

  // Reflected state (Instantiate copies it).
  int value = 0;
  Ref<GameObject> target;
  Ref<Probe> buddy;
  std::vector<Ref<GameObject>> targets;
  BindingList onPing;

  static void Reflect(TypeBuilder<Probe>& t) {
    t.field("label", &Probe::label)
        .field("value", &Probe::value)
        .field("target", &Probe::target)
        .field("buddy", &Probe::buddy)
        .field("targets", &Probe::targets)
        .field("onPing", &Probe::onPing)
        .method("Ping", &Probe::Ping)
        .method("Add", &Probe::Add);
  }

  std::string name() const { return label.empty() ? gameObject().name : label; }
  void record(std::string_view cb) {
    probeLog().push_back(name() + "." + std::string(cb));
    if (hook) hook(*this, cb);
  }

  void Awake() override { record("Awake"); }
  void OnEnable() override { record("OnEnable"); }
  void Start() override { record("Start"); }
  void Update() override { logUpdates ? record("Update") : hookOnly("Update"); }
  void FixedUpdate() override { logUpdates ? record("FixedUpdate") : hookOnly("FixedUpdate"); }
  void LateUpdate() override { logUpdates ? record("LateUpdate") : hookOnly("LateUpdate"); }
  void OnDisable() override { record("OnDisable"); }
  void OnDestroy() override { record("OnDestroy"); }
  void OnCollisionEnter(GameObject& other) override { record("OnCollisionEnter:" + other.name); }
  void OnTriggerEnter(GameObject& other) override { record("OnTriggerEnter:" + other.name); }
  void OnTriggerExit(GameObject& other) override { record("OnTriggerExit:" + other.name); }
  void Ping() { record("Ping"); }
  void Add(int n) {
    value += n;
    record("Add");
  }

 private:
  void hookOnly(std::string_view cb) {
    if (hook) hook(*this, cb);
  }
};

// Same callbacks, registered with an earlier execution order.
class EarlyProbe : public Probe {
  CP_TYPE(EarlyProbe, Probe)
};
constexpr int kEarlyOrder = -100;

// A behaviour with no per-frame phases (it must never be put in a phase list).
class Quiet : public Behaviour {
  CP_TYPE(Quiet, Behaviour)
};

inline void registerTestTypes() {
  Registry::get().reset();
  registerCoreTypes();
  auto& r = Registry::get();
  r.add<Probe>();
  r.add<EarlyProbe>(kEarlyOrder);
  r.add<Quiet>();
}

// One object of a programmatic scene.
struct ObjSpec {
  std::string name;
  int parent = -1;      // index of an earlier plan
  bool active = true;
  int probe = 1;        // 0 none, 1 Probe, 2 EarlyProbe
  bool enabled = true;  // the probe's flag
};

// Builds a list of objects, `maxObjects` per call (the engine's asynchronous budget).
class TestScene final : public PreparedScene {
 public:
  explicit TestScene(std::vector<ObjSpec> plans) : specs_(std::move(plans)) {}
  int objectCount() const override { return int(specs_.size()); }
  int builtCount() const override { return int(built_.size()); }
  bool buildSome(Engine& engine, Scene& target, int maxObjects) override {
    for (int n = 0; n < maxObjects && built_.size() < specs_.size(); ++n) {
      const ObjSpec& s = specs_[built_.size()];
      auto obj = std::make_unique<GameObject>(engine, &target, s.name);
      GameObject* raw = obj.get();
      target.objects.push_back(std::move(obj));
      if (s.parent >= 0) raw->SetParent(built_[std::size_t(s.parent)], false);
      raw->SetActive(s.active);
      if (s.probe) {
        Probe& p = s.probe == 2 ? raw->AddComponent<EarlyProbe>() : raw->AddComponent<Probe>();
        p.setEnabled(s.enabled);
      }
      built_.push_back(raw);
    }
    return built_.size() == specs_.size();
  }

 private:
  std::vector<ObjSpec> specs_;
  std::vector<GameObject*> built_;
};

// A scene list for the scene manager: entry name -> plans; the path "refuse" is refused.
struct TestScenes {
  std::vector<std::pair<std::string, std::vector<ObjSpec>>> scenes;

  void install(Engine& engine) const {
    std::vector<SceneEntry> list;
    for (auto& [name, plans] : scenes) list.push_back({name, name == "Broken" ? "refuse" : name + ".json"});
    engine.scenes().setBuildList(list);
    auto copy = scenes;
    engine.scenes().setPreparer([copy](const SceneEntry& e, std::string& error) -> std::unique_ptr<PreparedScene> {
      if (e.path == "refuse") {
        error = e.path + ": /objects/0/components/0: unknown type \"Nope\"";
        return nullptr;
      }
      for (auto& [name, plans] : copy)
        if (name == e.name) return std::make_unique<TestScene>(plans);
      error = "no such scene";
      return nullptr;
    });
  }
};

// Common fixture: fresh registry, an engine, a cleared log.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestTypes();
    Log::setEcho(false);
    Log::clear();
    probeLog().clear();
    engine = std::make_unique<Engine>();
  }
  void TearDown() override {
    engine.reset();
    Log::setEcho(true);
  }
  // Records from here on only.
  void clearLog() { probeLog().clear(); }
  const std::vector<std::string>& log() const { return probeLog(); }
  // The recorded lines without per-frame ones (Update, FixedUpdate, LateUpdate).
  static std::vector<std::string> withoutFrames(const std::vector<std::string>& in) {
    std::vector<std::string> out;
    for (auto& l : in)
      if (!l.ends_with(".Update") && !l.ends_with(".FixedUpdate") && !l.ends_with(".LateUpdate")) out.push_back(l);
    return out;
  }
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (auto& l : Log::lines())
      if (l.level == LogLine::Level::Error) out.push_back(l.text);
    return out;
  }
  Probe& probeOn(GameObject& o) { return *o.GetComponent<Probe>(); }
  GameObject& find(std::string_view name) {
    GameObject* o = engine->Find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  void loadScene(std::vector<ObjSpec> plans, const std::string& name = "Test") {
    TestScenes ts;
    ts.scenes.push_back({name, std::move(plans)});
    ts.install(*engine);
    ASSERT_TRUE(engine->scenes().LoadSceneNow(0));
  }

  std::unique_ptr<Engine> engine;
  static constexpr float kDt = 1.f / 50.f;
};

using Lines = std::vector<std::string>;

}  // namespace cp::test
