#pragma once
// The game window: SDL2 + OpenGL 3.3 core. The app's front end to everything on screen; it
// exposes no SDL or GL types. A headless run never makes one.
//
//   std::string error;
//   auto window = Window::open({}, error);   // nullptr: no display (error names --headless)
//   while (window->pumpEvents(engine.input())) { engine.tick(dt); window->render(engine); }
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "present/RenderQuality.h"
#include "present/RenderStats.h"

namespace cp {

class Engine;
class Input;

struct WindowOptions {
  int width = 1280;
  int height = 720;
  std::string title = "carpark";
  bool vsync = true;
  bool fullscreen = false;
  std::string assetsDir;  // for "file:" textures and bundled fonts
};

class Window {
 public:
  // Opens the window and its GL context. nullptr with `error` set (naming --headless when
  // there is no display); the caller then exits with status 2.
  static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Starts the input frame (Input::beginFrame), feeds it this frame's events and the window
  // size. F11 toggles fullscreen. False when the player closed the window.
  bool pumpEvents(Input& input);
  // Draws every camera, then the UI, straight into the window's back buffer, and presents.
  // While an asynchronous load builds its scene, a few milliseconds of that scene's parts are
  // first drawn into a corner the frame then clears (stats().warmDraws), so the new scene's
  // first frame finds its meshes, textures, texts and the rasteriser's shader variants made.
  void render(Engine& engine);
  // The last rendered frame as PNG (see readPixels).
  bool saveScreenshot(const std::string& path, std::string& error);
  // The last rendered frame, RGBA8, rows top first: the engine given to the last render() is
  // drawn again into the back buffer (a load's warming draws first, as render() makes them) and
  // read there before any swap (nothing is presented, the stats stay the last render's). That engine must still be alive. All zero before a render.
  void readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);

  glm::ivec2 size() const;  // drawable pixels
  bool minimized() const;
  bool fullscreen() const;
  void setFullscreen(bool on);
  // Asks the desktop for a window of `size` pixels; size() follows once it agreed.
  void resize(glm::ivec2 size);
  const RenderStats& stats() const;
  // Takes effect from the next render(): shadows, anti-aliasing and filtering of that level.
  void setQuality(RenderQuality q);
  RenderQuality quality() const;
  // Benchmarks: draw with these features instead of the quality level's (nullopt: the level's).
  void overrideFeatures(std::optional<QualityFeatures> f);
  // Waits for the GPU at the end of render() so stats().frameMs covers the drawing (benchmarks).
  void setFinishEachFrame(bool on);
  // What each frame of a load may spend drawing the new scene ahead, ms (negative: the default,
  // 4 ms; tests raise it to warm a whole scene in one frame).
  void setWarmBudget(double ms);

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace cp
