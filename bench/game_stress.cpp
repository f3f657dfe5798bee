// game.stress_frame: a stress level built here (never shipped): the gameplay scene at Parking
// level 1 with every behaviour live, 4,000 more cones in the live level and 20 more cars driving
// circles along the cone field's edge, run headless at 60 frames a second. The `ratio` counter is the game's own
// CPU per frame (engine, behaviours, physics; nothing drawn) over a budget of 2 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "BenchGame.h"

namespace cp {
namespace {

constexpr int kCones = 4000;
constexpr int kCars = 20;
constexpr double kBudgetMs = 2.0;

struct StressLevel : BenchGame {
  std::vector<Rigidbody*> cars;
  std::vector<glm::vec2> centres;

  StressLevel() {
    startAt(1);
    loadGameplay();
    engine.tick(1.f / 60.f);
    // A field of cones beside the lot: 80 x 50 on a 2 m grid.
    GameObject& field = engine.CreateObject("StressCones");
    field.transform().setPosition({-80.f, 0.f, 60.f});
    for (int i = 0; i < kCones; ++i) {
      GameObject& cone = engine.CreateObject("Cone", &field);
      cone.tag = "Obstacle";
      cone.transform().setLocalPosition({float(i % 80) * 2.f, 0.f, float(i / 80) * 2.f});
      cone.AddComponent<Collider>().setCircle(0.3f);
    }
    // Cars on 5 m circles in two rows along the field's near edge, each circle brushing the
    // first row of cones (a car touches a few cones now and then, as a player would).
    for (int i = 0; i < kCars; ++i) {
      GameObject& car = engine.CreateObject("StressCar");
      const glm::vec2 c{-75.f + float(i % 10) * 16.f, 54.5f - float(i / 10) * 14.f};
      car.transform().setPosition({c.x + 5.f, 0.f, c.y});
      auto& rb = car.AddComponent<Rigidbody>();
      rb.mass = 1200.f;
      rb.drag = 0.1f;
      car.AddComponent<Collider>().setBox({1.9f, 1.f, 4.4f});
      cars.push_back(&rb);
      centres.push_back(c);
    }
  }

  void frame() {
    for (std::size_t i = 0; i < cars.size(); ++i) {
      const glm::vec3 p = cars[i]->transform().position();
      const glm::vec2 v = circleVelocity({p.x, p.z}, centres[i], 5.f, 6.f);
      cars[i]->setVelocity({v.x, 0.f, v.y});
    }
    engine.tick(1.f / 60.f);
  }
};

void BM_game_stress_frame(benchmark::State& state) {
  StressLevel level;
  for (int i = 0; i < 60; ++i) level.frame();
  double seconds = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    level.frame();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++frames;
  }
  state.counters["bodies"] = double(level.physics->bodyCount());
  state.counters["ratio"] = seconds * 1000.0 / double(frames) / kBudgetMs;
}
BENCHMARK(BM_game_stress_frame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace cp

BENCHMARK_MAIN();
