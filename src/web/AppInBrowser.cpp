// The game's loops in the browser. Windowed: one frame per animation frame of the page (the
// browser paces it to the display and stops it in a hidden tab). Driven (?drive): no loop at
// all; frames advance only on the driver's `advance` / `frames`, and each command draws only its
// last frame: the page shows nothing in between, and every drawn frame queues its work on the
// browser's GPU process, which a software rasteriser takes seconds to catch up on (the next read
// of the picture, input event or resize waits for all of it). In both, each carpark.drive(line)
// call of the page runs one driver command and answers its JSON line.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/Driver.h"
#include "app/Frontend.h"
#include "engine/AssetPaths.h"
#include "engine/Engine.h"
#include "present/TextMetrics.h"

namespace {

std::unique_ptr<cp::Driver> gDriver;
std::function<void()> gAfterCommand;  // draws the picture a driven command left owed
double gLastMs = 0.0;

}  // namespace

// The page's entry point for the automation driver (see shell.html: carpark.drive). The answer
// stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* carpark_drive(const char* line) {
  static std::string answer;
  if (!gDriver) answer = R"x({"ok":false,"error":"the game has not started yet"})x";
  else {
    answer = gDriver->handle(line ? line : "");
    gAfterCommand();
  }
  return answer.c_str();
}

namespace cp {

void App::browserFrame(void* self) {
  auto* app = static_cast<App*>(self);
  const double now = emscripten_get_now();
  // Long stalls (a tab in the background, a debugger) count as one short frame.
  const float dt = gLastMs == 0.0 ? 1.f / 60.f : std::min(float((now - gLastMs) / 1000.0), 0.1f);
  gLastMs = now;
  app->frame(dt);
}

void App::drawOwedPicture() {
  if (!pictureOwed_) return;
  pictureOwed_ = false;
  frontend_->render(*engine_);
}

int App::runInBrowser() {
  // The driver answers in both modes; only a driven page leaves the frames to it.
  const float dt = 1.f / float(options_.fps);
  DriverHooks hooks;
  hooks.runFrame = [this, dt] { frame(dt, false); };
  hooks.windowSize = [this] { return frontend_->windowSize(); };
  hooks.resizeWindow = [this](glm::ivec2 size, std::string& error) { return frontend_->resize(size, error); };
  static TextMetrics metrics(assetsRoot().string());
  hooks.measureText = [](const Text& text, const UiRect& rect, float scale) { return glm::vec2(metrics.measure(text, rect, scale)); };
  hooks.screenshot = [this](const std::string& path, std::string& error) { return frontend_->screenshot(path, error); };
  hooks.renderStats = [this] { return frontend_->renderStats(); };
  gDriver = std::make_unique<Driver>(*engine_, hooks, options_.fps);
  gAfterCommand = [this] { drawOwedPicture(); };
  if (!options_.drive) emscripten_set_main_loop_arg(&App::browserFrame, this, 0, false);
  EM_ASM({
    if (Module.onGameReady) Module.onGameReady();
  });
  return 0;
}

}  // namespace cp
