// Engine runtime costs against their floor:
//   BM_update_dispatch     one frame (Engine::tick) over 1,000 objects with an Update behaviour each
//   BM_update_dispatch_baseline   the same 1,000 virtual Update calls from a vector of pointers
//   BM_routine_resume      one frame resuming 10,000 routines that each wait one frame
//   BM_routine_resume_baseline    resuming 10,000 bare coroutine handles in a loop
// bench/run pairs each benchmark with its _baseline (bounds: 3x and 5x).
#include <benchmark/benchmark.h>

#include <coroutine>
#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Reflection.h"

namespace {

using namespace cp;

constexpr int kObjects = 1000;
constexpr int kRoutines = 10000;
constexpr float kFrame = 1.f / 60.f;

class Spinner : public Behaviour {
  CP_TYPE(Spinner, Behaviour)
 public:
  void Update() override { ++frames; }
  std::uint64_t frames = 0;
};

// Holds routines; no per-frame phases.
class Holder : public Behaviour {
  CP_TYPE(Holder, Behaviour)
};

void registerBenchTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  Log::setEcho(false);
  registerCoreTypes();
  Registry::get().add<Spinner>();
  Registry::get().add<Holder>();
}

std::vector<Spinner*> makeSpinners(Engine& engine) {
  std::vector<Spinner*> out;
  out.reserve(kObjects);
  for (int i = 0; i < kObjects; ++i) out.push_back(&engine.CreateObject("Obj" + std::to_string(i)).AddComponent<Spinner>());
  return out;
}

void BM_update_dispatch(benchmark::State& state) {
  registerBenchTypes();
  Engine engine;
  auto spinners = makeSpinners(engine);
  engine.tick(kFrame);  // Start
  for (auto _ : state) engine.tick(kFrame);
  benchmark::DoNotOptimize(spinners[0]->frames);
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_update_dispatch);

void BM_update_dispatch_baseline(benchmark::State& state) {
  registerBenchTypes();
  Engine engine;
  auto spinners = makeSpinners(engine);
  std::vector<Behaviour*> calls(spinners.begin(), spinners.end());
  for (auto _ : state) {
    for (Behaviour* b : calls) b->Update();
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(spinners[0]->frames);
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_update_dispatch_baseline);

Routine everyFrame(std::uint64_t& count) {
  for (;;) {
    ++count;
    co_await NextFrame();
  }
}

void BM_routine_resume(benchmark::State& state) {
  registerBenchTypes();
  Engine engine;
  Holder& holder = engine.CreateObject("Holder").AddComponent<Holder>();
  std::uint64_t count = 0;
  for (int i = 0; i < kRoutines; ++i) holder.StartRoutine(everyFrame(count));
  engine.tick(kFrame);
  for (auto _ : state) engine.tick(kFrame);
  benchmark::DoNotOptimize(count);
  if (engine.liveRoutineCount() != std::size_t(kRoutines)) state.SkipWithError("routines were lost");
  state.SetItemsProcessed(state.iterations() * kRoutines);
}
BENCHMARK(BM_routine_resume);

// A bare coroutine with the same body, resumed by hand.
struct Bare {
  struct promise_type {
    Bare get_return_object() { return Bare{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  std::coroutine_handle<promise_type> h;
};

Bare bareEveryFrame(std::uint64_t& count) {
  for (;;) {
    ++count;
    co_await std::suspend_always{};
  }
}

void BM_routine_resume_baseline(benchmark::State& state) {
  std::uint64_t count = 0;
  std::vector<std::coroutine_handle<>> handles;
  handles.reserve(kRoutines);
  for (int i = 0; i < kRoutines; ++i) {
    auto h = bareEveryFrame(count).h;
    h.resume();  // to the first wait, like StartRoutine
    handles.push_back(h);
  }
  for (auto _ : state) {
    for (auto h : handles) h.resume();
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(count);
  for (auto h : handles) h.destroy();
  state.SetItemsProcessed(state.iterations() * kRoutines);
}
BENCHMARK(BM_routine_resume_baseline);

}  // namespace

BENCHMARK_MAIN();
