// render.draw_calls: one frame of 500 boxes sharing 12 materials, plus a small UI (a panel and a
// label), at high quality. Reports `ratio` = draw calls per frame / (materials x passes + UI
// batches), the passes being the camera's and the sun's shadow map: 1 when every material costs
// exactly one instanced draw in each pass. Also `triangles` and `frame_ms` (GPU finished).
// The camera clears to a solid colour: a skybox adds one draw per camera, not per material.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/Render.h"
#include "engine/UI.h"
#include "present/Window.h"

namespace {

using namespace cp;

void buildScene(Engine& engine) {
  GameObject& cam = engine.CreateObject("Cam");
  cam.transform().setPosition({0, 30, -40});
  cam.transform().setEulerAngles({35, 0, 0});
  auto& c = cam.AddComponent<Camera>();
  c.clearFlags = CameraClear::SolidColor;
  engine.CreateObject("Sun").AddComponent<Light>().transform().setEulerAngles({50, 30, 0});

  const char* textures[] = {"gen:asphalt", "gen:concrete", "gen:tiles", "gen:checker", nullptr, nullptr};
  std::vector<std::shared_ptr<Material>> mats;
  for (int i = 0; i < 12; ++i) {
    auto m = std::make_shared<Material>();
    m->color = glm::vec4(0.3f + 0.05f * float(i), 0.9f - 0.06f * float(i), 0.5f, 1.f);
    if (const char* t = textures[i % 6]) {
      m->mainTexture = std::make_shared<Texture>();
      m->mainTexture->source = t;
    }
    mats.push_back(m);
  }
  auto box = std::make_shared<Mesh>();
  for (int i = 0; i < 500; ++i) {
    GameObject& o = engine.CreateObject("Box" + std::to_string(i));
    o.transform().setPosition({float(i % 25) * 2.f - 24.f, 0.5f, float(i / 25) * 2.f});
    o.transform().setEulerAngles({0, float(i * 37 % 360), 0});
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = box;
    r.materials = {mats[std::size_t(i * 7 % 12)]};
  }

  GameObject& canvas = engine.CreateObject("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>();
  GameObject& panel = engine.CreateObject("Panel", &canvas);
  panel.AddComponent<RectTransform>().sizeDelta = {600, 100};
  panel.AddComponent<Image>().color = {0, 0, 0, 0.5f};
  GameObject& label = engine.CreateObject("Label", &panel);
  label.AddComponent<RectTransform>().sizeDelta = {600, 100};
  auto& t = label.AddComponent<Text>();
  t.text = "500 boxes";
  t.fontSize = 48;
  t.color = {1, 1, 1, 1};
  t.alignment = TextAlignment::MiddleCenter;
}

void BM_render_draw_calls(benchmark::State& state) {
  Log::setEcho(false);
  if (!Registry::get().find("Camera")) {
    registerCoreTypes();
    registerUiTypes();
    registerRenderTypes();
  }
  WindowOptions o;
  o.vsync = false;
  std::string error;
  auto window = Window::open(o, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  window->setFinishEachFrame(true);
  Engine engine;
  buildScene(engine);
  window->pumpEvents(engine.input());
  window->render(engine);  // warm-up: textures, meshes and text made once
  double frameMs = 0;
  for (auto _ : state) {
    window->pumpEvents(engine.input());
    window->render(engine);
    frameMs += window->stats().frameMs;
  }
  const RenderStats& s = window->stats();
  const int passes = s.shadowDrawCalls > 0 ? 2 : 1;
  state.counters["ratio"] = double(s.drawCalls) / double(s.materials * passes + s.uiBatches);
  state.counters["shadow_draw_calls"] = s.shadowDrawCalls;
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["materials"] = s.materials;
  state.counters["ui_batches"] = s.uiBatches;
  state.counters["triangles"] = s.triangles;
  state.counters["frame_ms"] = state.iterations() ? frameMs / double(state.iterations()) : 0.0;
}
BENCHMARK(BM_render_draw_calls)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
