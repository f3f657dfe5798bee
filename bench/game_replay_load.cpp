// Loading a replay file (the ghost's best run, read as a level starts) against its budget of
// 10 ms: the largest file the game writes (ten minutes of driving at the physics rate, with
// teleports and hits), read from the data folder and decoded. The figure is the load's median
// time over the budget, so 1.0 is the bound.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "game/aids/ReplayFiles.h"
#include "game/aids/RunRecord.h"
#include "platform/SavedFile.h"
#include "../tests/TempDir.h"  // the tests' temporary folder

namespace {

constexpr double kBudgetSeconds = 0.010;

using cp::test::TempDir;

cp::RunRecord longestRun() {
  cp::RunRecord run;
  run.mode = 0, run.level = 3, run.parked = true, run.stars = 3, run.points = 9;
  float x = 0.f, z = 0.f, yaw = 0.f;
  for (int i = 0; i < cp::RunRecord::kMaxPoses; ++i) {
    yaw += 0.7f * std::sin(float(i) * 0.01f);
    x += 0.08f * std::sin(yaw * 0.01745f);
    z += 0.08f * std::cos(yaw * 0.01745f);
    if (i % 3000 == 0) x = -x;  // a teleport now and then: an absolute pose
    run.poses.push_back({x, z, yaw});
    if (i % 500 == 250) run.hitSteps.push_back(i);
  }
  return run;
}

void BM_replay_load(benchmark::State& state) {
  TempDir dir;
  cp::SavedFile::setFolder(dir.path());
  const std::string name = cp::ReplayFiles::bestName(0, 3);
  if (!cp::ReplayFiles::save(name, longestRun())) state.SkipWithError("cannot write the replay file");
  std::size_t poses = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    cp::RunRecord run;
    if (cp::ReplayFiles::load(name, run, "bench") != cp::ReplayFiles::Loaded::Ok) state.SkipWithError("load failed");
    poses += run.poses.size();
    benchmark::DoNotOptimize(run);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["ratio"] = seconds / double(state.iterations()) / kBudgetSeconds;
  state.counters["poses"] = double(poses) / double(state.iterations());
  cp::SavedFile::setFolder({});
}
BENCHMARK(BM_replay_load)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
