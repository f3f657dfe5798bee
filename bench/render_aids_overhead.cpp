// game.aids_overhead: a gameplay frame (the game's tick and the drawing, GPU finished) of
// Parking 25 with the car in reverse gear in front of the plot's wall, the rear view on, with
// every player aid on (sensors, guide lines, and the ghost driving a best run of the level kept
// before the level starts), against the same frame with them all off, measured in turns in one
// run.
// Each aid is one switch of AidSwitches (the behaviour's `enabled`), so a new aid joins by
// adding its line there and in switchAids.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "BenchGame.h"
#include "BenchWindow.h"
#include "game/aids/GhostCar.h"
#include "game/aids/GuideLines.h"
#include "game/aids/ParkingSensors.h"
#include "game/aids/ReplayFiles.h"
#include "platform/SavedFile.h"
#include "game/gameplay/GameManager.h"
#include "platform/PrefStore.h"
#include "present/Window.h"

namespace cp {
namespace {

struct AidSwitches {
  bool sensors = true;
  bool guideLines = true;
  bool ghost = true;
};

template <class T>
void enableAll(Engine& engine, bool on) {
  for (T* aid : engine.FindObjectsOfType<T>(true)) aid->setEnabled(on);
}

void switchAids(Engine& engine, const AidSwitches& s) {
  enableAll<ParkingSensors>(engine, s.sensors);
  enableAll<GuideLines>(engine, s.guideLines);
  GhostCar::ghostsOn = s.ghost;
}

constexpr int kLevel = 24;  // Parking 25: the wall 4 m behind the car's start

// A best run of the level for the ghost: 30 s of weaving beside the car's start, in view of
// the chase camera.
RunRecord ghostRun(glm::vec3 start) {
  RunRecord run;
  run.mode = 0, run.level = kLevel, run.parked = true, run.stars = 3, run.points = 10;
  for (int i = 0; i < 30 * RunRecord::kStepRate; ++i) {
    const float t = float(i) / float(RunRecord::kStepRate);
    run.poses.push_back({start.x + 2.6f + 0.4f * std::sin(t), start.z + 3.f * std::sin(0.5f * t), 10.f * std::cos(0.5f * t)});
  }
  return run;
}

struct ReversingView : BenchGame {
  std::unique_ptr<Window> window;

  explicit ReversingView(std::string& error) {
    PrefStore::instance().reopenInMemory();
    window = openGameWindow(error);
    if (!window) return;
    SavedFile::setFolder({});  // the best run is kept in memory
    SavedFile::clearMemory();
    GhostCar::ghostsOn = true;
    startAt(kLevel);
    loadGameplay();
    frame();
    VehicleController* car = VehicleController::ActivePlayerVehicle();
    if (!car) throw std::runtime_error("no player car in the level");
    // The level again, now with a best run kept: its ghost is read on the first physics step.
    if (!ReplayFiles::save(ReplayFiles::bestName(0, kLevel), ghostRun(car->gameObject().transform().position())))
      throw std::runtime_error("the ghost's run could not be kept");
    startAt(kLevel);
    loadGameplay();
    for (int i = 0; i < 3; ++i) frame();  // a physics step at least
    car = VehicleController::ActivePlayerVehicle();
    if (!car || !GameManager::instance.get()) throw std::runtime_error("no player car in the level");
    const GhostCar* ghost = engine.FindObjectOfType<GhostCar>();
    if (!ghost || !ghost->loaded) throw std::runtime_error("the ghost did not read its run");
    car->ShiftGear(-1);
    GameManager::instance->OnReverseViewCam();
    for (int i = 0; i < 130; ++i) frame();  // past the fly-over; textures, meshes and the sky made
  }

  void frame() {
    window->pumpEvents(engine.input());
    engine.tick(1.f / 60.f);
    window->render(engine);
  }
};

// The two frames take turns in blocks (the first frames after a switch left out), so a load that
// comes and goes on a shared machine weighs on both alike. The figure is the counter `ratio`:
// the frame time with every aid on over the time with all of them off.
void BM_aids_overhead(benchmark::State& state) {
  std::string error;
  ReversingView view(error);
  if (!view.window) {
    state.SkipWithError(error.c_str());
    return;
  }
  constexpr int kBlock = 8, kSettle = 2;
  const AidSwitches on{}, off{false, false, false};
  double onSeconds = 0, offSeconds = 0;
  int onDraws = 0, offDraws = 0;
  const auto block = [&](const AidSwitches& aids, double& seconds, int& draws) {
    switchAids(view.engine, aids);
    for (int i = 0; i < kSettle; ++i) view.frame();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBlock; ++i) view.frame();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    draws = view.window->stats().drawCalls;
  };
  for (auto _ : state) {
    block(on, onSeconds, onDraws);
    block(off, offSeconds, offDraws);
  }
  state.counters["ratio"] = offSeconds > 0 ? onSeconds / offSeconds : 0.0;
  state.counters["frame_ms_on"] = onSeconds * 1000.0 / double(kBlock * state.iterations());
  state.counters["frame_ms_off"] = offSeconds * 1000.0 / double(kBlock * state.iterations());
  state.counters["draw_calls_on"] = onDraws;
  state.counters["draw_calls_off"] = offDraws;
  if (const GhostCar* ghost = view.engine.FindObjectOfType<GhostCar>(); !ghost || !ghost->loaded)
    state.SkipWithError("the ghost was not driving");
}

BENCHMARK(BM_aids_overhead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

}  // namespace
}  // namespace cp

BENCHMARK_MAIN();
