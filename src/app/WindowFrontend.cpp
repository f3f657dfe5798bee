#include "app/Frontend.h"
#include "engine/AssetPaths.h"
#include "engine/Log.h"
#include "game/state/PrefKeys.h"
#include "platform/PrefStore.h"
#include "present/AudioPlayer.h"
#include "present/Window.h"

namespace cp {
namespace {

class WindowFrontend final : public Frontend {
 public:
  WindowFrontend(std::unique_ptr<Window> w, std::unique_ptr<AudioPlayer> a) : window_(std::move(w)), audio_(std::move(a)) {}
  bool pumpEvents(Input& input) override { return window_->pumpEvents(input); }
  void render(Engine& engine) override {
    // The settings' quality level, read every frame: a press of the quality button (or the
    // driver's setpref) shows from the next frame, and a restart finds it in the store.
    if (auto q = renderQualityFromSetting(PrefStore::instance().ReadInt(PrefKeys::GameQuality))) window_->setQuality(*q);
    window_->render(engine);
    if (audio_) audio_->sync(engine, window_->minimized());
  }
  bool screenshot(const std::string& path, std::string& error) override { return window_->saveScreenshot(path, error); }
  const RenderStats* renderStats() const override { return &window_->stats(); }
  glm::vec2 windowSize() const override { return glm::vec2(window_->size()); }
  bool resize(glm::ivec2 size, std::string& error) override {
    if (window_->fullscreen()) {
      error = "the window is fullscreen (F11 leaves it)";
      return false;
    }
    window_->resize(size);
    return true;
  }
  bool windowed() const override { return true; }

 private:
  std::unique_ptr<Window> window_;
  std::unique_ptr<AudioPlayer> audio_;  // null: no sound device, the game runs silent
};

}  // namespace

std::unique_ptr<Frontend> makeWindowFrontend(Engine&, glm::ivec2 size, std::string& error) {
  WindowOptions options;
  options.width = size.x;
  options.height = size.y;
  options.assetsDir = assetsRoot().string();
  auto window = Window::open(options, error);
  if (!window) return nullptr;
  std::string audioError;
  auto audio = AudioPlayer::open(options.assetsDir, audioError);
  if (!audio) Log::error(audioError + "; the game runs without sound");
  return std::make_unique<WindowFrontend>(std::move(window), std::move(audio));
}

}  // namespace cp
