// render.first_frame: the first windowed frame of a Parking level after the menu's
// asynchronous load (the frame that makes the level's textures, meshes and texts and meets its
// shaders' first use), against a steady frame of the same level. Each frame is the game's tick
// and the window's render, GPU finished. `max_load_frame_ms` is the longest frame while the
// load was under way (reading, building, switching).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "LevelView.h"

namespace cp {
namespace {

struct Figures {
  double firstMs = 0, steadyMs = 0, maxLoadMs = 0;
};

Figures measureLoad(std::string& error) {
  Figures f;
  BenchGame game;
  Engine& engine = game.engine;
  auto window = openGameWindow(error);
  if (!window) return f;
  engine.scenes().setWaitForPreparation(false);  // as the free-running window plays
  if (!engine.scenes().LoadSceneNow(kMenuScene)) throw std::runtime_error("menu scene refused");
  auto frame = [&] {
    const auto t0 = std::chrono::steady_clock::now();
    const int switches = engine.scenes().switchCount();
    window->pumpEvents(engine.input());
    engine.tick(1.f / 60.f);
    if (engine.scenes().switchCount() == switches) window->render(engine);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  };
  for (int i = 0; i < 30; ++i) frame();
  BenchGame::startAt(3);
  auto op = engine.scenes().LoadSceneAsync(kGameplayScene);
  for (int i = 0; i < 2000 && !op->isDone; ++i) f.maxLoadMs = std::max(f.maxLoadMs, frame());
  f.firstMs = frame();
  for (int i = 0; i < 30; ++i) frame();
  for (int i = 0; i < 10; ++i) f.steadyMs += frame() / 10.0;
  return f;
}

// Both come from whole runs (a window, the menu, the load): the measured benchmark reports the
// run's first level frame as its time, the baseline the same run's steady frame.
void report(benchmark::State& state, bool first) {
  for (auto _ : state) {
    std::string error;
    const Figures f = measureLoad(error);
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.SetIterationTime((first ? f.firstMs : f.steadyMs) / 1000.0);
    state.counters["max_load_frame_ms"] = f.maxLoadMs;
    state.counters["first_ms"] = f.firstMs;
    state.counters["steady_ms"] = f.steadyMs;
  }
}

void BM_render_first_frame(benchmark::State& s) { report(s, true); }
void BM_render_first_frame_baseline(benchmark::State& s) { report(s, false); }

BENCHMARK(BM_render_first_frame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_render_first_frame_baseline)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace cp

BENCHMARK_MAIN();
