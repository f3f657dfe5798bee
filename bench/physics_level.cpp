// physics.level_step: one physics step of the shipped gameplay scene at Parking level 1 (every
// other level loaded and hidden) with the player's car on a slow circle, through the bridge,
// against the floor: the same level's live bodies (enabled, with fixtures) copied alone into a
// fresh Box2D world and stepped raw.
// physics.level_step_hidden_cones: the same step with a hidden level of 4,000 cones loaded too.
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/PhysicsData.h"
#include "engine/SceneFile.h"
#include "engine/SharedAssets.h"
#include "game/GameTypes.h"
#include "game/menu/MainMenuHandler.h"
#include "LevelFloor.h"
#include "physics/PlanarWorld.h"
#include "platform/PlatformTypes.h"
#include "platform/VehicleController.h"
#include "platform/VehicleInput.h"

namespace cp {
namespace {

const std::string kAssets = std::string(CARPARK_SOURCE_DIR) + "/assets";
constexpr float kDt = 0.02f;

void registerOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  Log::setEcho(false);
  RegisterEngineTypes();
  RegisterPlatformTypes();
  RegisterGameTypes();
}

// The velocity that keeps a point on a 6 m circle around `centre` (clockwise from above).
glm::vec2 circle(glm::vec2 p, glm::vec2 centre) {
  const glm::vec2 d = p - centre;
  const float r = std::max(glm::length(d), 1e-3f);
  return glm::vec2(d.y / r, -d.x / r) * 3.f + (6.f - r) * (d / r);
}

// The gameplay scene at a Parking level, started, with the car found.
struct LevelWorld {
  std::unique_ptr<PhysicsSystem> physics;
  Engine engine;
  Rigidbody* car = nullptr;
  glm::vec2 centre{0.f};

  LevelWorld(int level, int hiddenCones) {
    registerOnce();
    engine.makeCurrent();
    physics = installPhysics(engine);
    engine.scenes().setBuildList({{"Splash", "scenes/Splash.json"}, {"MainMenu", "scenes/MainMenu.json"}, {"Gameplay", "scenes/Gameplay.json"}});
    std::string error;
    if (!loadSharedAssets(sharedAssetsPath(kAssets), engine.builtinAssets(), error)) throw std::runtime_error(error);
    engine.scenes().setPreparer(makeSceneFilePreparer(kAssets));
    MainMenuHandler::ModeSelected = 0;
    MainMenuHandler::ParkinglevelIndex = level;
    VehicleInput::player().reset();
    if (!engine.scenes().LoadSceneNow(2)) throw std::runtime_error("gameplay scene refused");
    engine.tick(1.f / 60.f);
    if (hiddenCones > 0) {
      GameObject& extra = engine.CreateObject("HiddenLevel");
      extra.SetActive(false);
      for (int i = 0; i < hiddenCones; ++i) {
        GameObject& cone = engine.CreateObject("Cone", &extra);
        cone.tag = "Obstacle";
        cone.transform().setPosition({float(i % 80) * 1.5f, 0.f, 200.f + float(i / 80) * 1.5f});
        cone.AddComponent<Collider>().setCircle(0.3f);
      }
    }
    for (VehicleController* v : engine.FindObjectsOfType<VehicleController>())
      if (v->gameObject().activeInHierarchy()) car = v->GetComponent<Rigidbody>();
    if (!car) throw std::runtime_error("no car in the level");
    const glm::vec3 p = car->transform().position();
    centre = {p.x + 6.f, p.z};
  }
  void step() {
    const glm::vec3 p = car->transform().position();
    const glm::vec2 v = circle({p.x, p.z}, centre);
    car->setVelocity({v.x, 0.f, v.y});
    physics->fixedStep(engine, kDt);
  }
};

void stepLevel(benchmark::State& state, int hiddenCones) {
  LevelWorld level(1, hiddenCones);
  for (int i = 0; i < 20; ++i) level.step();
  for (auto _ : state) level.step();
  state.counters["bodies"] = double(level.physics->bodyCount());
}

void BM_level_step(benchmark::State& state) { stepLevel(state, 0); }
void BM_level_step_hidden_cones(benchmark::State& state) { stepLevel(state, 4000); }
void BM_level_step_baseline(benchmark::State& state) {
  LevelWorld level(1, 0);
  FloorWorld floor(*level.physics, level.car->transform().position());
  auto step = [&] { floor.step(circle(floor.carPosition(), level.centre), kDt); };
  for (int i = 0; i < 20; ++i) step();
  for (auto _ : state) step();
  state.counters["bodies"] = double(floor.world.GetBodyCount());
}
// The hidden cones' line compares with the same floor (they should cost nothing).
void BM_level_step_hidden_cones_baseline(benchmark::State& state) { BM_level_step_baseline(state); }
BENCHMARK(BM_level_step);
BENCHMARK(BM_level_step_baseline);
BENCHMARK(BM_level_step_hidden_cones);
BENCHMARK(BM_level_step_hidden_cones_baseline);

}  // namespace
}  // namespace cp

BENCHMARK_MAIN();
