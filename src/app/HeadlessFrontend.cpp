#include "app/Frontend.h"
#include "engine/Input.h"

namespace cp {
namespace {

class HeadlessFrontend final : public Frontend {
 public:
  bool pumpEvents(Input& input) override {
    input.beginFrame();  // no events: the frame's edges clear, ended touches go
    return true;
  }
  void render(Engine&) override {}
  bool screenshot(const std::string&, std::string& error) override {
    error = "screenshots need a window (not available with --headless)";
    return false;
  }
  glm::vec2 windowSize() const override { return {1280.f, 720.f}; }
  bool windowed() const override { return false; }
};

}  // namespace

std::unique_ptr<Frontend> makeHeadlessFrontend() { return std::make_unique<HeadlessFrontend>(); }

}  // namespace cp
