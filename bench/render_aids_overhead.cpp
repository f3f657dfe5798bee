// game.aids_overhead: a gameplay frame (the game's tick and the drawing, GPU finished) of
// Parking 25 with the car in reverse gear in front of the plot's wall, the rear view on, with
// every player aid on, against the same frame with them all off. Each aid is one switch of
// AidSwitches (the behaviour's `enabled`), so a new aid joins by adding its line.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/SceneFile.h"
#include "engine/SharedAssets.h"
#include "engine/UI.h"
#include "game/GameTypes.h"
#include "game/aids/GuideLines.h"
#include "game/aids/ParkingSensors.h"
#include "game/gameplay/GameManager.h"
#include "game/menu/MainMenuHandler.h"
#include "physics/PhysicsSystem.h"
#include "platform/PlatformTypes.h"
#include "platform/PrefStore.h"
#include "platform/VehicleController.h"
#include "present/Window.h"

namespace cp {
namespace {

const std::string kAssets = std::string(CARPARK_SOURCE_DIR) + "/assets";

struct AidSwitches {
  bool sensors = true;
  bool guideLines = true;
};

template <class T>
void enableAll(Engine& engine, bool on) {
  for (T* aid : engine.FindObjectsOfType<T>(true)) aid->setEnabled(on);
}

void switchAids(Engine& engine, const AidSwitches& s) {
  enableAll<ParkingSensors>(engine, s.sensors);
  enableAll<GuideLines>(engine, s.guideLines);
}

struct ReversingView {
  std::unique_ptr<PhysicsSystem> physics;
  UiSystem ui;
  Engine engine;
  std::unique_ptr<Window> window;

  explicit ReversingView(std::string& error) {
    static bool registered = false;
    if (!registered) {
      registered = true;
      Log::setEcho(false);
      RegisterEngineTypes();
      RegisterPlatformTypes();
      RegisterGameTypes();
    }
    PrefStore::instance().reopenInMemory();
    WindowOptions o;
    o.vsync = false;
    o.assetsDir = kAssets;
    window = Window::open(o, error);
    if (!window) return;
    window->setFinishEachFrame(true);
    engine.makeCurrent();
    physics = installPhysics(engine);
    engine.addSystem(&ui);
    engine.scenes().setBuildList({{"Splash", "scenes/Splash.json"}, {"MainMenu", "scenes/MainMenu.json"}, {"Gameplay", "scenes/Gameplay.json"}});
    if (!loadSharedAssets(sharedAssetsPath(kAssets), engine.builtinAssets(), error)) throw std::runtime_error(error);
    engine.scenes().setPreparer(makeSceneFilePreparer(kAssets));
    MainMenuHandler::ModeSelected = 0;
    MainMenuHandler::ParkinglevelIndex = 24;  // Parking 25: the wall 4 m behind the car's start
    if (!engine.scenes().LoadSceneNow(2)) throw std::runtime_error("gameplay scene refused");
    frame();
    VehicleController* car = VehicleController::ActivePlayerVehicle();
    if (!car || !GameManager::instance.get()) throw std::runtime_error("no player car in the level");
    car->ShiftGear(-1);
    GameManager::instance->OnReverseViewCam();
    for (int i = 0; i < 150; ++i) frame();  // past the fly-over; textures, meshes and the sky made
  }
  ~ReversingView() { engine.removeSystem(&ui); }

  void frame() {
    window->pumpEvents(engine.input());
    engine.tick(1.f / 60.f);
    window->render(engine);
  }
};

void measure(benchmark::State& state, const AidSwitches& aids) {
  std::string error;
  ReversingView view(error);
  if (!view.window) {
    state.SkipWithError(error.c_str());
    return;
  }
  switchAids(view.engine, aids);
  for (int i = 0; i < 10; ++i) view.frame();
  for (auto _ : state) view.frame();
  state.counters["draw_calls"] = view.window->stats().drawCalls;
}

void BM_aids_overhead(benchmark::State& s) { measure(s, AidSwitches{}); }
void BM_aids_overhead_baseline(benchmark::State& s) { measure(s, AidSwitches{false, false}); }

BENCHMARK(BM_aids_overhead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_aids_overhead_baseline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace cp

BENCHMARK_MAIN();
