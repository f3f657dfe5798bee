#pragma once
// A Parking level in a window as the player sees it at the start (the chase camera behind the
// car, the HUD), 1280x720, textures, meshes, text and the sky made: the render benchmarks' scene.
#include <memory>
#include <string>

#include "BenchGame.h"
#include "BenchWindow.h"

namespace cp {

struct LevelView : BenchGame {
  std::unique_ptr<Window> window;
  double skyCaptureMs = 0;  // the sky's capture and filtering when the level's sun first showed

  explicit LevelView(std::string& error) {
    window = openGameWindow(error);
    if (!window) return;
    startAt(3);
    loadGameplay();
    for (int i = 0; i < 30; ++i) {
      window->pumpEvents(engine.input());
      engine.tick(1.f / 60.f);
      window->render(engine);  // textures, meshes, text and the sky made once
      if (window->stats().skyCaptureMs > 0) skyCaptureMs = window->stats().skyCaptureMs;
    }
  }
};

}  // namespace cp
