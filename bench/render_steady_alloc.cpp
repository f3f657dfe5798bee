// render.steady_allocations: heap allocations (operator new) in a steady windowed frame of a
// Parking level: the window's events and the whole render (3D passes, UI, present), after the
// level has had its first frames. The figure is the median over the measured frames (bound 0):
// a frame that shows something for the first time (a new text, a shape first drawn) makes its
// texture and may allocate; `max_allocations` and `mean_allocations` show those. The game's
// own tick is counted beside it (`tick_allocations`, not bound here).
// This file replaces the global operator new/delete with malloc/free; the compiler, seeing both
// here, takes the pairs for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "LevelView.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t align = std::size_t(a);
  if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace cp {
namespace {

void BM_render_steady_allocations(benchmark::State& state) {
  std::string error;
  LevelView view(error);
  if (!view.window) {
    state.SkipWithError(error.c_str());
    return;
  }
  view.window->setFinishEachFrame(false);
  std::vector<long> perFrame;
  perFrame.reserve(std::size_t(state.max_iterations));
  long tickAllocs = 0, frames = 0;
  for (auto _ : state) {
    const long t0 = gAllocations.load();
    view.engine.tick(1.f / 60.f);
    const long t1 = gAllocations.load();
    view.window->pumpEvents(view.engine.input());
    view.window->render(view.engine);
    const long t2 = gAllocations.load();
    tickAllocs += t1 - t0;
    perFrame.push_back(t2 - t1);
    ++frames;
  }
  if (perFrame.empty()) return;
  long total = 0;
  for (long n : perFrame) total += n;
  state.counters["mean_allocations"] = double(total) / double(frames);
  state.counters["max_allocations"] = double(*std::max_element(perFrame.begin(), perFrame.end()));
  std::nth_element(perFrame.begin(), perFrame.begin() + std::ptrdiff_t(perFrame.size() / 2), perFrame.end());
  state.counters["ratio"] = double(perFrame[perFrame.size() / 2]);
  state.counters["tick_allocations"] = frames ? double(tickAllocs) / double(frames) : 0.0;
}

BENCHMARK(BM_render_steady_allocations)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

}  // namespace
}  // namespace cp

BENCHMARK_MAIN();
