/*
 * Stands in for the screen in runs without a window: it feeds no events, draws nothing, and keeps
 * only a size for the UI to lay out in.
 */
#include "app/Frontend.h"
#include "engine/Input.h"

namespace cp {
namespace {

class HeadlessFrontend final : public Frontend {
 public:
  explicit HeadlessFrontend(glm::ivec2 size) : size_(size) {}
  bool pumpEvents(Input& input) override {
    input.beginFrame();  // no events: the frame's edges clear, ended touches go
    return true;
  }
  void render(Engine&) override {}
  bool screenshot(const std::string&, std::string& error) override {
    error = "screenshots need a window (not available with --headless)";
    return false;
  }
  glm::vec2 windowSize() const override { return glm::vec2(size_); }
  // Takes the size unchecked, so limits are up to the caller; windowSize answers the new one from
  // then on.
  bool resize(glm::ivec2 size, std::string&) override {
    size_ = size;
    return true;
  }
  bool windowed() const override { return false; }

 private:
  glm::ivec2 size_;
};

}  // namespace

std::unique_ptr<Frontend> makeHeadlessFrontend(glm::ivec2 size) { return std::make_unique<HeadlessFrontend>(size); }

}  // namespace cp
