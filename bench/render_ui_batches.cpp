// render.ui_batches: the UI draw calls of a Parking level's HUD as the player first sees it
// (LevelView), over a budget of kBudget draws. Its texts, sprites and panels share the UI's atlas
// pages, so the HUD is a handful of draws; every text or picture on a texture of its own would
// break a batch again (there were 48 before the atlas). A count, not a time: `ratio` is the
// frame's UI batches / kBudget, with `ui_batches`, `atlas_pages` and `atlas_texels` beside it.
#include <benchmark/benchmark.h>

#include "LevelView.h"

namespace cp {
namespace {

constexpr double kBudget = 8;

void BM_render_ui_batches(benchmark::State& state) {
  std::string error;
  LevelView view(error);
  if (!view.window) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    view.window->pumpEvents(view.engine.input());
    view.engine.tick(1.f / 60.f);
    view.window->render(view.engine);
  }
  const RenderStats& s = view.window->stats();
  state.counters["ratio"] = double(s.uiBatches) / kBudget;
  state.counters["ui_batches"] = s.uiBatches;
  state.counters["atlas_pages"] = s.uiAtlasPages;
  state.counters["atlas_texels"] = double(s.uiAtlasTexels);
}

BENCHMARK(BM_render_ui_batches)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace cp

BENCHMARK_MAIN();
