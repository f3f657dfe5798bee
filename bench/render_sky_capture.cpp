// render.sky_capture: what the sky probe costs a start on this machine: making its cube
// texture, computing the generated sky and its prefiltered rougher levels and uploading them,
// GPU finished, in a fresh probe each time (the driver's shader cache off, so that any shader
// the probe came to use would compile cold, as on a first start). The figure is that time over
// its budget of 100 ms: it is paid once per start (and per sun), before the first picture.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "engine/Log.h"
#include "present/Gl.h"
#include "present/SkyProbe.h"
#include "present/Window.h"

namespace cp {
namespace {

constexpr double kBudgetMs = 100.0;

void BM_render_sky_capture(benchmark::State& state) {
  Log::setEcho(false);
  WindowOptions o;
  o.width = 320;
  o.height = 180;
  o.vsync = false;
  std::string error;
  auto window = Window::open(o, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  const glm::vec3 sunToward = glm::normalize(glm::vec3(-0.35f, 0.75f, -0.5f)), sunLight(2.2f, 2.1f, 1.9f);
  double totalMs = 0, captureMs = 0;
  for (auto _ : state) {
    glFinish();
    const auto t0 = std::chrono::steady_clock::now();
    SkyProbe probe;
    if (!probe.init(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    probe.update(sunToward, sunLight);
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    captureMs += probe.lastCaptureMs();
  }
  const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["start_ms"] = totalMs / n;
  state.counters["capture_ms"] = captureMs / n;
  state.counters["ratio"] = totalMs / n / kBudgetMs;
}

BENCHMARK(BM_render_sky_capture)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace cp

int main(int argc, char** argv) {
  // Every start compiles cold, as a player's first one does.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
