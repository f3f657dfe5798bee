// engine.scene_unload_20k / _50k: tearing down a live scene of 20,000 or 50,000 objects (static
// colliders, kinematic bodies with collider children, Update behaviours, a hidden quarter) with
// physics installed, against tearing down the same number of objects as scenes of 5,000: the
// ratio is the growth of the cost per object (flat is 1). Each teardown starts from cold caches.
// engine.scene_unload_unstarted_20k / _50k: the same for a scene torn down before its first
// frame, with every behaviour still waiting to start.
// engine.scene_load_50k: building that 50,000-object scene from its text into a live scene with
// physics; the `ratio` counter is the time over one second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/SceneFile.h"
#include "physics/PhysicsSystem.h"

namespace cp {
namespace {

class UnloadTicker : public Behaviour {
  CP_TYPE(UnloadTicker, Behaviour)
 public:
  int ticks = 0;
  static void Reflect(TypeBuilder<UnloadTicker>& t) { t.field("ticks", &UnloadTicker::ticks); }
  void Update() override { ++ticks; }
};

constexpr int kChildrenPerRoot = 49;  // groups of 50 objects, like a level's props

// A scene of `objects` objects (a multiple of 50): every fourth group hidden (a level not
// played), in each group static boxes and cones, a kinematic body with a collider child, and
// a ticking behaviour on every third object.
std::string generateScene(int objects) {
  using nlohmann::json;
  json roots = json::array();
  const int groups = objects / (kChildrenPerRoot + 1);
  int n = 0;
  for (int g = 0; g < groups; ++g) {
    json children = json::array();
    for (int c = 0; c < kChildrenPerRoot; ++c, ++n) {
      json components = json::array();
      if (c == 0) {
        components.push_back({{"type", "Rigidbody"}, {"fields", {{"mass", 1200}, {"isKinematic", true}}}});
      } else if (c == 1) {
        // The body's collider on a child below it (filled in below).
      } else if (c % 2 == 0) {
        components.push_back({{"type", "Collider"}, {"fields", {{"size", {1.0, 1.0, 2.0}}}}});
      } else {
        components.push_back({{"type", "Collider"}, {"fields", {{"shape", "Circle"}, {"radius", 0.3}}}});
      }
      if (c % 3 == 0) components.push_back({{"type", "UnloadTicker"}});
      json child = {{"name", "Item" + std::to_string(c)},
                    {"position", {float(c % 7) * 3.f, 0, float(c / 7) * 5.f}},
                    {"components", components}};
      if (c == 0)
        child["children"] = json::array({{{"name", "Shell"}, {"components", {{{"type", "Collider"}, {"fields", {{"size", {1.9, 1, 4.4}}}}}}}}});
      children.push_back(std::move(child));
    }
    roots.push_back({{"name", "Group" + std::to_string(g)},
                     {"active", g % 4 != 1},
                     {"position", {float(g % 20) * 30.f, 0, float(g / 20) * 40.f}},
                     {"children", std::move(children)}});
  }
  json doc = {{"scene", "Big"}, {"objects", roots}};
  return doc.dump();
}

void registerOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  Log::setEcho(false);
  Registry::get().reset();
  RegisterEngineTypes();
  Registry::get().add<UnloadTicker>();
}

// An engine with physics whose build list holds an empty scene and the generated one.
struct Loader {
  std::unique_ptr<PhysicsSystem> physics;
  Engine engine;
  std::string text;

  explicit Loader(int objects) : text(generateScene(objects)) {
    registerOnce();
    engine.makeCurrent();
    physics = installPhysics(engine);
    engine.scenes().setBuildList({{"Empty", "empty"}, {"Big", "big"}});
    engine.scenes().setPreparer([this](const SceneEntry& e, std::string& error) {
      return prepareSceneText(e.path == "big" ? text : std::string(R"({"scene": "Empty", "objects": []})"), e.path, error);
    });
  }
  bool load() { return engine.scenes().LoadSceneNow(1); }
  void unload() { engine.scenes().LoadSceneNow(0); }
};

// Writes over more memory than the caches hold: a scene is torn down after a level was played,
// with its objects long out of the caches. Without this a small scene, just loaded, would be
// torn down from the cache and a large one not, which says nothing about the teardown itself.
void evictCaches() {
  static std::vector<unsigned char> junk(std::size_t(96) << 20);
  for (std::size_t i = 0; i < junk.size(); i += 64) junk[i] = static_cast<unsigned char>(junk[i] + 1);
  benchmark::DoNotOptimize(junk.data());
}

// Unloads `rounds` scenes of `objects` objects each iteration, timing the teardowns only.
void unloadRounds(benchmark::State& state, int objects, int rounds) {
  Loader l(objects);
  for (auto _ : state) {
    for (int r = 0; r < rounds; ++r) {
      state.PauseTiming();
      if (!l.load()) state.SkipWithError("the scene was refused");
      l.engine.tick(0.02f);  // started and stepped once: the teardown of a played scene
      evictCaches();
      state.ResumeTiming();
      l.unload();
    }
  }
  state.counters["objects"] = double(objects) * rounds;
}

void BM_scene_unload_20k(benchmark::State& s) { unloadRounds(s, 20000, 1); }
void BM_scene_unload_20k_baseline(benchmark::State& s) { unloadRounds(s, 5000, 4); }
void BM_scene_unload_50k(benchmark::State& s) { unloadRounds(s, 50000, 1); }
void BM_scene_unload_50k_baseline(benchmark::State& s) { unloadRounds(s, 5000, 10); }
// The same teardowns for a scene replaced before its first frame: every behaviour is still
// waiting to start.
void unloadUnstartedRounds(benchmark::State& state, int objects, int rounds) {
  Loader l(objects);
  for (auto _ : state) {
    for (int r = 0; r < rounds; ++r) {
      state.PauseTiming();
      if (!l.load()) state.SkipWithError("the scene was refused");
      // The load just made frees its parsed file on a worker: done before the clock runs, so
      // that freeing does not share the machine with the teardown measured.
      l.engine.scenes().waitForWorkers();
      evictCaches();
      state.ResumeTiming();
      l.unload();
    }
  }
  state.counters["objects"] = double(objects) * rounds;
}

void BM_scene_unload_unstarted_20k(benchmark::State& s) { unloadUnstartedRounds(s, 20000, 1); }
void BM_scene_unload_unstarted_20k_baseline(benchmark::State& s) { unloadUnstartedRounds(s, 5000, 4); }
void BM_scene_unload_unstarted_50k(benchmark::State& s) { unloadUnstartedRounds(s, 50000, 1); }
void BM_scene_unload_unstarted_50k_baseline(benchmark::State& s) { unloadUnstartedRounds(s, 5000, 10); }
BENCHMARK(BM_scene_unload_unstarted_20k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_scene_unload_unstarted_20k_baseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_scene_unload_unstarted_50k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_scene_unload_unstarted_50k_baseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

BENCHMARK(BM_scene_unload_20k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_scene_unload_20k_baseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_scene_unload_50k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_scene_unload_50k_baseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_scene_load_50k(benchmark::State& state) {
  Loader l(50000);
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    l.unload();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    if (!l.load()) state.SkipWithError("the scene was refused");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["objects"] = double(l.engine.scenes().activeScene().objects.size());
  state.counters["bodies"] = double(l.physics->bodyCount());
  state.counters["ratio"] = seconds / double(state.iterations()) / 1.0;  // against one second
}
BENCHMARK(BM_scene_load_50k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
}  // namespace cp

BENCHMARK_MAIN();
