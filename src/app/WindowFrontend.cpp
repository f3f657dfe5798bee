#include "app/Frontend.h"
#include "engine/AssetPaths.h"
#include "present/Window.h"

namespace cp {
namespace {

class WindowFrontend final : public Frontend {
 public:
  explicit WindowFrontend(std::unique_ptr<Window> w) : window_(std::move(w)) {}
  bool pumpEvents(Input& input) override { return window_->pumpEvents(input); }
  void render(Engine& engine) override { window_->render(engine); }
  bool screenshot(const std::string& path, std::string& error) override { return window_->saveScreenshot(path, error); }
  glm::vec2 windowSize() const override { return glm::vec2(window_->size()); }
  bool windowed() const override { return true; }

 private:
  std::unique_ptr<Window> window_;
};

}  // namespace

std::unique_ptr<Frontend> makeWindowFrontend(Engine&, std::string& error) {
  WindowOptions options;
  options.assetsDir = assetsRoot().string();
  auto window = Window::open(options, error);
  if (!window) return nullptr;
  return std::make_unique<WindowFrontend>(std::move(window));
}

}  // namespace cp
