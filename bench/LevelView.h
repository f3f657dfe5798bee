#pragma once
// A Parking level in a window as the player sees it at the start (the chase camera behind the
// car, the HUD), 1280x720, textures, meshes, text and the sky made: the render benchmarks' scene.
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/SceneFile.h"
#include "engine/SharedAssets.h"
#include "engine/UI.h"
#include "game/GameTypes.h"
#include "game/menu/MainMenuHandler.h"
#include "physics/PhysicsSystem.h"
#include "platform/PlatformTypes.h"
#include "present/Window.h"

namespace cp {

inline const std::string kAssets = std::string(CARPARK_SOURCE_DIR) + "/assets";

struct LevelView {
  std::unique_ptr<PhysicsSystem> physics;
  UiSystem ui;
  Engine engine;
  std::unique_ptr<Window> window;
  double skyCaptureMs = 0;  // the sky's capture and filtering when the level's sun first showed

  explicit LevelView(std::string& error) {
    static bool registered = false;
    if (!registered) {
      registered = true;
      Log::setEcho(false);
      RegisterEngineTypes();
      RegisterPlatformTypes();
      RegisterGameTypes();
    }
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
    MainMenuHandler::ParkinglevelIndex = 3;
    if (!engine.scenes().LoadSceneNow(2)) throw std::runtime_error("gameplay scene refused");
    for (int i = 0; i < 30; ++i) {
      window->pumpEvents(engine.input());
      engine.tick(1.f / 60.f);
      window->render(engine);  // textures, meshes, text and the sky made once
      if (window->stats().skyCaptureMs > 0) skyCaptureMs = window->stats().skyCaptureMs;
    }
  }
  ~LevelView() { engine.removeSystem(&ui); }
};

}  // namespace cp
