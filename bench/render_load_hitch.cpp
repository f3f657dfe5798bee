// render.load_hitch: every frame of a windowed menu -> level and level -> menu load, as the
// free-running game plays them (the request frame, the frames while a worker reads the file,
// the build frames, the switch frame, the new scene's first frames), against the steady frame
// of the screen each one shows. The figure is the worst frame's excess over its screen's
// steady frame in units of 20 ms: 1 is a load frame 20 ms above steady.
//
// Each frame is the game's tick and the window's render, GPU finished. Until the switch a load
// frame shows the old screen, afterwards the new one; each is held against that screen's steady
// frame (the median of 20 frames once its load settled: a level's camera and HUD take about two
// seconds to come in, and its frame grows by half meanwhile). One run per quality level; the printed
// figure is the worst level's. CARPARK_HITCH_LOG=1 prints every load frame on stderr.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "LevelView.h"

namespace cp {
namespace {

constexpr double kAllowedMs = 20.0;
constexpr int kSettleFrames = 240;  // 4 s of play before a screen's steady frame is taken

struct LoadFrame {
  double ms = 0;
  double tickMs = 0;  // of which the game's tick (the rest is the window's events and render)
  int warmDraws = 0;  // the window's draws ahead of the new scene that frame
  int picturesNotReady = 0;  // generated pictures the frame drew or waited for itself
  bool afterSwitch = false;  // the new screen is shown
  const char* phase = "";
};

struct Direction {
  std::vector<LoadFrame> frames;
  double oldSteadyMs = 0, newSteadyMs = 0;
  // The worst frame's excess over the steady frame of the screen it shows.
  double worstExcessMs() const {
    double worst = -1e9;
    for (const LoadFrame& f : frames) worst = std::max(worst, f.ms - (f.afterSwitch ? newSteadyMs : oldSteadyMs));
    return worst;
  }
  double longestMs() const {
    double m = 0;
    for (const LoadFrame& f : frames) m = std::max(m, f.ms);
    return m;
  }
};

struct Run {
  Direction toLevel, toMenu;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

Run measureLoads(RenderQuality quality, std::string& error) {
  Run run;
  BenchGame game;
  Engine& engine = game.engine;
  auto window = openGameWindow(error);
  if (!window) return run;
  window->setQuality(quality);
  engine.scenes().setWaitForPreparation(false);  // as the free-running window plays

  // One frame as the app's window loop runs it; `switched` tells whether it ended in a switch
  // (such a frame is not shown: the old picture stays).
  using Clock = std::chrono::steady_clock;
  auto msSince = [](Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); };
  auto frame = [&](bool& switched, LoadFrame* into = nullptr) {
    const auto t0 = Clock::now();
    const int switches = engine.scenes().switchCount();
    window->pumpEvents(engine.input());
    const auto tickStart = Clock::now();
    engine.tick(1.f / 60.f);
    const double tickMs = msSince(tickStart);
    switched = engine.scenes().switchCount() != switches;
    const int notReadyBefore = window->stats().picturesNotReady;
    if (!switched) window->render(engine);
    const double ms = msSince(t0);
    if (into) {
      into->ms = ms;
      into->tickMs = tickMs;
      into->warmDraws = switched ? 0 : window->stats().warmDraws;
      into->picturesNotReady = switched ? 0 : window->stats().picturesNotReady - notReadyBefore;
    }
    return ms;
  };
  auto steady = [&] {
    bool switched = false;
    for (int i = 0; i < kSettleFrames; ++i) frame(switched);
    std::vector<double> ms;
    for (int i = 0; i < 20; ++i) ms.push_back(frame(switched));
    return median(ms);
  };
  auto load = [&](int buildIndex, Direction& d) {
    d.oldSteadyMs = steady();
    auto op = engine.scenes().LoadSceneAsync(buildIndex);
    bool after = false;
    for (int i = 0; i < 4000 && !after; ++i) {
      const float progressBefore = op->progress;
      bool switched = false;
      LoadFrame f;
      frame(switched, &f);
      f.phase = i == 0 ? "request" : switched ? "switch" : op->progress > progressBefore ? "build" : "wait";
      // The switch frame itself still shows the old picture (it is not drawn).
      f.afterSwitch = false;
      after = switched;
      d.frames.push_back(f);
    }
    // The new screen's first frames (its Start, first textures, meshes and texts).
    for (int i = 0; i < 10; ++i) {
      bool switched = false;
      LoadFrame f;
      frame(switched, &f);
      f.afterSwitch = true;
      f.phase = "first";
      d.frames.push_back(f);
    }
    d.newSteadyMs = steady();
  };
  // The menu comes as the game's splash brings it: loaded asynchronously, drawn ahead meanwhile
  // (that load is not measured).
  {
    auto first = engine.scenes().LoadSceneAsync(kMenuScene);
    bool switched = false;
    for (int i = 0; i < 4000 && !first->isDone; ++i) frame(switched);
    if (!first->error.empty()) throw std::runtime_error("menu scene refused: " + first->error);
  }
  BenchGame::startAt(3);
  load(kGameplayScene, run.toLevel);
  load(kMenuScene, run.toMenu);
  engine.scenes().waitForWorkers();
  if (std::getenv("CARPARK_HITCH_LOG")) {
    for (const auto* d : {&run.toLevel, &run.toMenu}) {
      std::fprintf(stderr, "%s: steady before %.1f ms, after %.1f ms\n", d == &run.toLevel ? "menu -> level" : "level -> menu",
                   d->oldSteadyMs, d->newSteadyMs);
      for (std::size_t i = 0; i < d->frames.size(); ++i)
        std::fprintf(stderr, "  %3zu %-7s %7.1f ms (tick %6.1f, warm draws %3d, pictures not ready %d)\n", i, d->frames[i].phase,
                     d->frames[i].ms, d->frames[i].tickMs, d->frames[i].warmDraws, d->frames[i].picturesNotReady);
    }
  }
  return run;
}

void BM_render_load_hitch(benchmark::State& state) {
  for (auto _ : state) {
    double worst = -1e9;
    for (RenderQuality q : {RenderQuality::High, RenderQuality::Medium, RenderQuality::Low}) {
      std::string error;
      const Run r = measureLoads(q, error);
      if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
      }
      const char* n = q == RenderQuality::High ? "high" : q == RenderQuality::Medium ? "medium" : "low";
      const std::string prefix = n;
      state.counters[prefix + "_to_level_longest_ms"] = r.toLevel.longestMs();
      state.counters[prefix + "_to_level_steady_ms"] = r.toLevel.newSteadyMs;
      state.counters[prefix + "_to_level_excess_ms"] = r.toLevel.worstExcessMs();
      state.counters[prefix + "_to_menu_longest_ms"] = r.toMenu.longestMs();
      state.counters[prefix + "_to_menu_steady_ms"] = r.toMenu.newSteadyMs;
      state.counters[prefix + "_to_menu_excess_ms"] = r.toMenu.worstExcessMs();
      worst = std::max({worst, r.toLevel.worstExcessMs(), r.toMenu.worstExcessMs()});
    }
    state.counters["ratio"] = std::max(worst, 0.0) / kAllowedMs;
    state.SetIterationTime(std::max(worst, 0.0) / 1000.0);
  }
}

BENCHMARK(BM_render_load_hitch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace cp

BENCHMARK_MAIN();
