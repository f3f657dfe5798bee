#pragma once
// The game's engine as the app sets it up for the benchmarks: the game's types registered once,
// physics installed, the UI system (unless a benchmark measures without it), the shipped build
// list, the shared assets and the scene preparer. `startAt` and `loadGameplay` then bring up
// the gameplay scene at a Parking level, as the menu would.
#include <algorithm>
#include <glm/glm.hpp>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Engine.h"
#include "engine/PhysicsData.h"
#include "engine/SceneFile.h"
#include "engine/SharedAssets.h"
#include "engine/UI.h"
#include "game/menu/MainMenuHandler.h"
#include "physics/PhysicsSystem.h"
#include "platform/VehicleController.h"
#include "platform/VehicleInput.h"
#include "../fuzz/FuzzSetup.h"  // the types registered once

namespace cp {

inline const std::string kAssets = std::string(CARPARK_SOURCE_DIR) + "/assets";

// The build list's indices, as the app orders it.
constexpr int kMenuScene = 1;
constexpr int kGameplayScene = 2;

// The engine's, the platform's and the game's types registered once, the log kept quiet: the
// same set-up as the fuzz targets'.
inline void registerGameTypesOnce() { fuzz::setUpOnce(); }

// The velocity (world x, z) that drives a point at `p` round a circle of `radius` metres about
// `centre` at `speed` m/s, clockwise from above, steering back onto the circle when off it.
inline glm::vec2 circleVelocity(glm::vec2 p, glm::vec2 centre, float radius, float speed) {
  const glm::vec2 d = p - centre;
  const float r = std::max(glm::length(d), 1e-3f);
  return glm::vec2(d.y / r, -d.x / r) * speed + (radius - r) * (d / r);
}

struct BenchGame {
  std::unique_ptr<PhysicsSystem> physics;
  UiSystem ui;
  Engine engine;

  enum class Ui { On, Off };

  explicit BenchGame(Ui withUi = Ui::On) : uiAdded_(withUi == Ui::On) {
    registerGameTypesOnce();
    engine.makeCurrent();
    physics = installPhysics(engine);
    if (uiAdded_) engine.addSystem(&ui);
    engine.scenes().setBuildList({{"Splash", "scenes/Splash.json"}, {"MainMenu", "scenes/MainMenu.json"}, {"Gameplay", "scenes/Gameplay.json"}});
    std::string error;
    if (!loadSharedAssets(sharedAssetsPath(kAssets), engine.builtinAssets(), error)) throw std::runtime_error(error);
    engine.scenes().setPreparer(makeSceneFilePreparer(kAssets));
  }
  ~BenchGame() {
    if (uiAdded_) engine.removeSystem(&ui);
  }
  BenchGame(const BenchGame&) = delete;
  BenchGame& operator=(const BenchGame&) = delete;

  // The menu's choice: Parking mode at level `levelIndex` (0-based), the player's input at rest.
  static void startAt(int levelIndex) {
    MainMenuHandler::ModeSelected = 0;
    MainMenuHandler::ParkinglevelIndex = levelIndex;
    VehicleInput::player().reset();
  }
  void loadGameplay() {
    if (!engine.scenes().LoadSceneNow(kGameplayScene)) throw std::runtime_error("gameplay scene refused");
  }

  // The body of the level's player car (the active one); throws when the level has none.
  Rigidbody& playerCarBody() {
    Rigidbody* car = nullptr;
    for (VehicleController* v : engine.FindObjectsOfType<VehicleController>())
      if (v->gameObject().activeInHierarchy()) car = v->GetComponent<Rigidbody>();
    if (!car) throw std::runtime_error("no car in the level");
    return *car;
  }

 private:
  bool uiAdded_;
};

}  // namespace cp
