// game.scene_load: loading the shipped gameplay scene into a live scene, against parsing its
// data alone.
// game.frame: 60 s of simulated driving in a Parking level, headless, with every behaviour of
// the scene live, against the same 60 s with only that level's physics and the car.
// game.frame_floor: the same 60 s against the level's physical floor, its live bodies alone in a
// fresh Box2D world stepped 3,000 times (see LevelFloor.h).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "BenchGame.h"
#include "LevelFloor.h"

namespace cp {
namespace {

// An engine as the app sets it up (with or without the UI system), to load the gameplay scene at
// Parking level `level`.
struct Level : BenchGame {
  Level(int level, bool onlyPhysics) : BenchGame(onlyPhysics ? Ui::Off : Ui::On) { startAt(level); }
  void load() { loadGameplay(); }
  void start(bool onlyPhysics) {
    engine.tick(1.f / 60.f);
    if (onlyPhysics) {
      // Everything but the car's controller and the level's physics (bodies and colliders) stops.
      for (Component* c : engine.FindComponentsOfType(Behaviour::StaticType(), true)) {
        auto* b = static_cast<Behaviour*>(c);
        if (!dynamic_cast<Collider*>(b) && !dynamic_cast<Rigidbody*>(b) && !dynamic_cast<VehicleController*>(b))
          b->setEnabled(false);
      }
    }
  }

  // 60 s at 60 frames a second: round the lot in a slow weave.
  void drive() {
    for (int f = 0; f < 3600; ++f) {
      DriveCommand c;
      c.throttle = (f / 300) % 2 ? 0.6f : 0.f;
      c.brake = (f / 300) % 2 ? 0.f : 0.5f;
      c.steer = ((f / 120) % 3) - 1.f;
      VehicleInput::player().set(VehicleInput::Source::Driver, c);
      engine.tick(1.f / 60.f);
    }
  }
};

std::string gameplayText() {
  std::ifstream in(kAssets + "/scenes/Gameplay.json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void BM_game_scene_load(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto level = std::make_unique<Level>(3, false);
    state.ResumeTiming();
    level->load();
    state.PauseTiming();
    level.reset();
    state.ResumeTiming();
  }
}
void BM_game_scene_load_baseline(benchmark::State& state) {
  const std::string text = gameplayText();
  for (auto _ : state) {
    auto doc = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(doc);
  }
}

void BM_game_frame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto level = std::make_unique<Level>(3, false);
    level->load();
    level->start(false);
    state.ResumeTiming();
    level->drive();
    state.PauseTiming();
    level.reset();
    state.ResumeTiming();
  }
}
void BM_game_frame_baseline(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto level = std::make_unique<Level>(3, true);
    level->load();
    level->start(true);
    state.ResumeTiming();
    level->drive();
    state.PauseTiming();
    level.reset();
    state.ResumeTiming();
  }
}

void BM_game_frame_floor_baseline(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto level = std::make_unique<Level>(3, false);  // its world as the game runs it
    level->load();
    level->start(false);
    auto floor = std::make_unique<FloorWorld>(*level->physics, level->playerCarBody().transform().position());
    const glm::vec2 centre = floor->carPosition() + glm::vec2(6.f, 0.f);
    state.ResumeTiming();
    for (int i = 0; i < 3000; ++i)  // 60 s of fixed steps, the car on a slow circle
      floor->step(circleVelocity(floor->carPosition(), centre, 6.f, 3.f), 0.02f);
    state.PauseTiming();
    floor.reset();
    level.reset();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_game_scene_load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_game_scene_load_baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_game_frame)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_game_frame_baseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_game_frame_floor_baseline)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace cp

BENCHMARK_MAIN();
