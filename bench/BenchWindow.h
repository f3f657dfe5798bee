#pragma once
// The window the game's render benchmarks draw the shipped scenes into: the game's assets, no
// vsync, and every frame finished on the GPU so a frame's time is its whole cost.
#include <memory>
#include <string>

#include "BenchGame.h"
#include "present/Window.h"

namespace cp {

inline std::unique_ptr<Window> openGameWindow(std::string& error) {
  WindowOptions o;
  o.vsync = false;
  o.assetsDir = kAssets;
  auto window = Window::open(o, error);
  if (window) window->setFinishEachFrame(true);
  return window;
}

}  // namespace cp
