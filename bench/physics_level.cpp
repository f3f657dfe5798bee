// physics.level_step: one physics step of the shipped gameplay scene at Parking level 1 (every
// other level loaded and hidden) with the player's car on a slow circle, through the bridge,
// against the floor: the same level's live bodies (enabled, with fixtures) copied alone into a
// fresh Box2D world and stepped raw.
// physics.level_step_hidden_cones: the same step with a hidden level of 4,000 cones loaded too.
#include <benchmark/benchmark.h>

#include "BenchGame.h"
#include "LevelFloor.h"

namespace cp {
namespace {

constexpr float kDt = 0.02f;

// The car's slow circle: 6 m around `centre` at 3 m/s.
glm::vec2 circle(glm::vec2 p, glm::vec2 centre) { return circleVelocity(p, centre, 6.f, 3.f); }

// The gameplay scene at a Parking level (no UI system), started, with the car found.
struct LevelWorld : BenchGame {
  Rigidbody* car = nullptr;
  glm::vec2 centre{0.f};

  LevelWorld(int level, int hiddenCones) : BenchGame(Ui::Off) {
    startAt(level);
    loadGameplay();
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
    car = &playerCarBody();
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
