// render.level_frame: one frame of a Parking level as the player sees it at the start (the chase
// camera behind the car, the HUD), 1280x720, at high quality, against the same frame with all
// of the lit picture off (no shadow map, no multisampling or anisotropy, diffuse light under a
// flat ambient, a gradient sky, no tone map). The frame is drawn again and again without
// ticking the game, GPU finished each time.
// The variants _medium, _low and _high_no_<feature> give each feature's cost (run the binary
// for them; bench/run prints the bound line only).
#include <benchmark/benchmark.h>

#include "LevelView.h"

namespace cp {
namespace {

void measure(benchmark::State& state, QualityFeatures features) {
  std::string error;
  LevelView view(error);
  if (!view.window) {
    state.SkipWithError(error.c_str());
    return;
  }
  view.window->overrideFeatures(features);
  view.window->render(view.engine);
  double frameMs = 0;
  for (auto _ : state) {
    view.window->render(view.engine);
    frameMs += view.window->stats().frameMs;
  }
  state.counters["frame_ms"] = state.iterations() ? frameMs / double(state.iterations()) : 0.0;
  state.counters["draw_calls"] = view.window->stats().drawCalls;
  state.counters["shadow_draw_calls"] = view.window->stats().shadowDrawCalls;
  state.counters["sky_capture_ms"] = view.skyCaptureMs;
}

QualityFeatures highWithout(void (*off)(QualityFeatures&)) {
  QualityFeatures f = featuresOf(RenderQuality::High);
  off(f);
  return f;
}

void BM_render_level_frame(benchmark::State& s) { measure(s, featuresOf(RenderQuality::High)); }
void BM_render_level_frame_baseline(benchmark::State& s) { measure(s, plainFeatures()); }
void BM_render_level_frame_medium(benchmark::State& s) { measure(s, featuresOf(RenderQuality::Medium)); }
void BM_render_level_frame_low(benchmark::State& s) { measure(s, featuresOf(RenderQuality::Low)); }
void BM_render_level_frame_high_no_shadows(benchmark::State& s) {
  measure(s, highWithout([](QualityFeatures& f) { f.shadowMapSize = 0; }));
}
void BM_render_level_frame_high_no_msaa(benchmark::State& s) {
  measure(s, highWithout([](QualityFeatures& f) { f.msaaSamples = 1; }));
}
void BM_render_level_frame_high_no_anisotropy(benchmark::State& s) {
  measure(s, highWithout([](QualityFeatures& f) { f.anisotropy = 1.f; }));
}
void BM_render_level_frame_high_no_shading(benchmark::State& s) {
  measure(s, highWithout([](QualityFeatures& f) { f.shading = false; }));
}

BENCHMARK(BM_render_level_frame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_render_level_frame_baseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_render_level_frame_medium)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_render_level_frame_low)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_render_level_frame_high_no_shadows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_render_level_frame_high_no_msaa)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_render_level_frame_high_no_anisotropy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_render_level_frame_high_no_shading)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace cp

BENCHMARK_MAIN();
