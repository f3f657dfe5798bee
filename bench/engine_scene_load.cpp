// engine.scene_load: preparing and building a 2,000-object scene file into the live scene,
// against parsing the same text with nlohmann::json alone.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/SceneFile.h"

namespace cp {
namespace {

// The lighter of the two component types in the generated scene: each group root and each child
// carries one, 2,000 in all, with one integer and one string to read.
class BenchMarker : public Component {
  CP_TYPE(BenchMarker, Component)
 public:
  int group = 0;
  std::string label;
  // These names are the keys generateScene writes under "fields", so a rename has to be made in
  // both places.
  static void Reflect(TypeBuilder<BenchMarker>& t) { t.field("group", &BenchMarker::group).field("label", &BenchMarker::label); }
};

// Carried by the 1,960 children only. Its fields cover a number, two vector sizes, a reference to
// another object and a shared material, so a load exercises more than plain values.
class BenchMover : public Behaviour {
  CP_TYPE(BenchMover, Behaviour)
 public:
  float speed = 0.f;
  glm::vec3 direction{0.f};
  glm::vec4 color{1.f};
  Ref<GameObject> target;
  std::shared_ptr<Material> material;
  static void Reflect(TypeBuilder<BenchMover>& t) {
    t.field("speed", &BenchMover::speed)
        .field("direction", &BenchMover::direction)
        .field("color", &BenchMover::color)
        .field("target", &BenchMover::target)
        .field("material", &BenchMover::material);
  }
};

constexpr int kRoots = 40;
constexpr int kChildrenPerRoot = 49;  // 40 x (1 + 49) = 2,000 objects

std::string generateScene() {
  using nlohmann::json;
  json materials = json::array();
  for (int m = 0; m < 8; ++m) materials.push_back({{"name", "M" + std::to_string(m)}, {"color", {1, 0.5, 0.25, 1}}});
  json roots = json::array();
  for (int r = 0; r < kRoots; ++r) {
    json children = json::array();
    for (int c = 0; c < kChildrenPerRoot; ++c) {
      // Numbers the children across all groups, which keeps the ids unique: r = 2, c = 3 gives
      // 101, so that child is "o101", targets "o102" and uses material "M5". Targets mostly name
      // an object that comes later in the text, and the last child, "o1959", wraps round to "o0".
      int n = r * kChildrenPerRoot + c;
      children.push_back(
          {{"id", "o" + std::to_string(n)},
           {"name", "Item" + std::to_string(c)},
           {"tag", c % 7 == 0 ? "Obstacle" : "Untagged"},
           {"position", {c * 1.5, 0, r * 2.0}},
           {"rotation", {0, c * 10, 0}},
           {"components",
            {{{"type", "BenchMarker"}, {"fields", {{"group", c % 5}, {"label", "item " + std::to_string(n)}}}},
             {{"type", "BenchMover"},
              {"enabled", c % 3 != 0},
              {"fields",
               {{"speed", c * 0.25},
                {"direction", {0, 0, 1}},
                {"color", {0.2, 0.4, 0.6, 1}},
                {"target", "o" + std::to_string((n + 1) % (kRoots * kChildrenPerRoot))},
                {"material", "M" + std::to_string(n % 8)}}}}}}});
    }
    roots.push_back({{"name", "Group" + std::to_string(r)},
                     {"position", {0, 0, r * 10}},
                     {"components", {{{"type", "BenchMarker"}, {"fields", {{"group", r}}}}}},
                     {"children", std::move(children)}});
  }
  json doc = {{"scene", "Big"}, {"assets", {{"materials", materials}}}, {"objects", roots}};
  return doc.dump(1);
}

// Built on the first call and kept for the life of the program, so both benchmarks read identical
// text and the preparer may hold a reference to it.
const std::string& sceneText() {
  static const std::string text = generateScene();
  return text;
}

void BM_scene_load(benchmark::State& state) {
  // The benchmark library can call this function several times while it settles the iteration
  // count, so the registry is emptied before the same types are added again.
  Registry::get().reset();
  registerCoreTypes();
  Registry::get().add<BenchMarker>();
  Registry::get().add<BenchMover>();
  Log::setEcho(false);
  Engine engine;
  const std::string& text = sceneText();
  engine.scenes().setBuildList({{"Empty", "empty"}, {"Big", "big"}});
  engine.scenes().setPreparer([&text](const SceneEntry& e, std::string& error) {
    return prepareSceneText(e.path == "big" ? text : std::string(R"({"scene": "Empty", "objects": []})"), e.path, error);
  });
  for (auto _ : state) {
    state.PauseTiming();
    engine.scenes().LoadSceneNow(0);  // the previous copy goes outside the measurement
    state.ResumeTiming();
    if (!engine.scenes().LoadSceneNow(1)) state.SkipWithError("the scene was refused");
    benchmark::DoNotOptimize(engine.scenes().activeScene().objects.size());
  }
  // Each iteration ends with the big scene loaded, so it is still the active one here.
  state.counters["objects"] = double(engine.scenes().activeScene().objects.size());
}
BENCHMARK(BM_scene_load)->Unit(benchmark::kMillisecond);

void BM_scene_load_baseline(benchmark::State& state) {
  const std::string& text = sceneText();
  // The parsed document is destroyed at the end of each pass, so freeing it counts in the
  // baseline's time too.
  for (auto _ : state) {
    auto doc = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(doc);
  }
}
BENCHMARK(BM_scene_load_baseline)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cp

BENCHMARK_MAIN();
