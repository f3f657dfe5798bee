#pragma once
// What the app loop needs from the screen: events in, pictures out. The headless front end
// does nothing; the windowed one wraps the SDL window.
#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace cp {

class Engine;
class Input;
struct RenderStats;

class Frontend {
 public:
  virtual ~Frontend() = default;
  // Starts the input frame (Input::beginFrame) and feeds it this frame's events; false when
  // the player closed the window.
  virtual bool pumpEvents(Input& input) = 0;
  virtual void render(Engine& engine) = 0;
  virtual bool screenshot(const std::string& path, std::string& error) = 0;
  // What the last frame cost the renderer (draw calls, triangles, ...); only a window has them.
  virtual const RenderStats* renderStats() const { return nullptr; }
  virtual glm::vec2 windowSize() const = 0;
  // Asks for a new window size (headless: the virtual window changes at once; a window follows
  // as the desktop allows). False with `error` when it cannot.
  virtual bool resize(glm::ivec2 size, std::string& error) = 0;
  virtual bool windowed() const = 0;
};

// `size`: the virtual window in pixels the UI lays out in.
std::unique_ptr<Frontend> makeHeadlessFrontend(glm::ivec2 size);
// nullptr with `error` when no window can be opened.
std::unique_ptr<Frontend> makeWindowFrontend(Engine& engine, glm::ivec2 size, std::string& error);

}  // namespace cp
