#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include "app/Driver.h"
#include "app/DriverInputQueue.h"
#include "app/PrefJournal.h"
#include "app/Frontend.h"
#include "engine/AssetPaths.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SceneFile.h"
#include "engine/SharedAssets.h"
#include "engine/Settings.h"
#include "engine/UI.h"
#include "engine/ValueJson.h"
#include "game/GameTypes.h"
#include "game/state/GameRandom.h"
#include "physics/PhysicsSystem.h"
#include "present/TextMetrics.h"
#include "platform/AdService.h"
#include "platform/AnalyticsService.h"
#include "platform/CloudService.h"
#include "platform/DataDir.h"
#include "platform/DesktopOpen.h"
#include "platform/PlatformTypes.h"
#include "platform/PrefStore.h"
#include "platform/SavedFile.h"
#include "platform/VehicleController.h"
#include "platform/VehicleInput.h"

namespace cp {

App::App(Options options) : options_(std::move(options)) {}

App::~App() {
  if (prefJournal_) prefJournal_->detach();
  // Scenes go before the systems that watch their components.
  engine_.reset();
  systems_.clear();
}

bool App::boot(std::string& error) {
  if (!locateAssets(options_.assetsDir, error)) return false;

  // The store reports a folder it cannot use itself and then keeps values in memory.
  DataDir data = DataDir::locate(options_.dataDir);
  if (!data.folder.empty()) PrefStore::open(data.folder);
  else Log::error(data.error + "; progress is kept in memory until the game closes");

  std::string settingsError;
  if (!Settings::get().load(assetPath("settings.json"), data.ok() ? data.folder / "settings.json" : std::filesystem::path(),
                            settingsError)) {
    error = settingsError;
    return false;
  }

  Device& device = Device::get();
  device.setPackageIdentifier(Settings::get().getString("packageIdentifier"));
  std::string clockError;
  if (!device.clock().startFromOption(options_.clock, options_.headless || options_.drive, clockError)) {
    error = "--clock: " + clockError;
    return false;
  }
  device.setRecordOnly(options_.drive);
  if (!options_.drive) device.setOpener(&openWithDesktop);

  RegisterEngineTypes();
  RegisterPlatformTypes();
  RegisterGameTypes();

  engine_ = std::make_unique<Engine>();
  engine_->makeCurrent();
  engine_->time().timeScale = 1.f;
  if (options_.drive) {
    // Before the first scene, so the journals see the whole run.
    driverInput_ = std::make_unique<DriverInputQueue>();
    prefJournal_ = std::make_unique<PrefJournal>();
    prefJournal_->attach(PrefStore::instance(), *engine_);
  }
  auto physics = installPhysics(*engine_);
  physics_ = physics.get();
  physics_->keepContactJournal(options_.drive);
  systems_.push_back(std::move(physics));
  systems_.push_back(std::make_unique<UiSystem>());
  engine_->addSystem(systems_.back().get());
  AdService::get().configureFromSettings();
  AdService::get().attach(*engine_);
  if (!data.folder.empty()) ServiceEventLog::get().setDataDir(data.folder);
  // A windowed game waits for the player on the ad panels and for real time in the cloud check.
  AdService::get().setInteractive(!options_.headless && !options_.drive);
  CloudService::get().configureFromSettings();
  CloudService::get().setDataDir(data.folder);
  SavedFile::setFolder(data.ok() ? data.folder : std::filesystem::path());
  CloudService::get().setRealTime(!options_.drive);
  CloudService::get().attach(*engine_);

  unsigned seed = options_.seed ? *options_.seed : unsigned(std::random_device{}());
  seedGameRandom(seed);

  if (options_.headless) {
    frontend_ = makeHeadlessFrontend(options_.window);
  } else {
    frontend_ = makeWindowFrontend(*engine_, options_.window, error);
    if (!frontend_) return false;  // the error names --headless
  }
  engine_->input().screenSize = frontend_->windowSize();

  engine_->scenes().setBuildList({
      {"Splash", "scenes/Splash.json"},
      {"MainMenu", "scenes/MainMenu.json"},
      {"Gameplay", "scenes/Gameplay.json"},
  });
  // The assets every scene shares (the cars' rim and paint materials) live for the whole run.
  // A folder without them (a test's own scenes) boots with none.
  if (const std::string shared = sharedAssetsPath(assetsRoot().string()); std::filesystem::exists(shared)) {
    if (!loadSharedAssets(shared, engine_->builtinAssets(), error)) return false;
  }
  engine_->scenes().setPreparer(makeSceneFilePreparer(assetsRoot().string()));
  if (!engine_->scenes().LoadSceneNow(0)) {
    error = "the splash scene could not be loaded (see the log above)";
    return false;
  }
  return true;
}

bool App::sceneRefused() {
  if (refusal_.empty()) refusal_ = engine_->scenes().takeRefusal();
  return !refusal_.empty();
}

int App::failRun() {
  std::fprintf(stderr, "carpark: a scene could not be loaded: %s\n", refusal_.c_str());
  return 2;
}

void App::frame(float unscaledDt, bool draw) {
  Input& input = engine_->input();
  if (!frontend_->pumpEvents(input)) Device::get().quit();
  if (driverInput_) driverInput_->applyFrame(input);
  input.screenSize = frontend_->windowSize();
  const int switchesBefore = engine_->scenes().switchCount();
  engine_->tick(unscaledDt);
  if (Device::get().clock().manual()) Device::get().clock().advance(unscaledDt);
  // A scene switched in at the end of this frame has not had its first frame: its Start (the
  // level's ground, paint and car) has not run. The window keeps the last picture until it has.
  const bool drawable = engine_->scenes().switchCount() == switchesBefore;
  pictureOwed_ = drawable && !draw;
  if (drawable && draw) frontend_->render(*engine_);
}

int App::run() {
  std::string error;
  if (!boot(error)) {
    std::fprintf(stderr, "carpark: %s\n", error.c_str());
    return 2;
  }
#ifdef __EMSCRIPTEN__
  if (!options_.headless) return runInBrowser();
#endif
  if (options_.drive) return runDriven();
  if (options_.headless) return runHeadless();
  return runWindowed();
}

int App::runHeadless() {
  const float dt = 1.f / float(options_.fps);
  while (!Device::get().quitRequested()) {
    if (options_.runFor && engine_->time().unscaledTime >= double(*options_.runFor)) break;
    frame(dt);
    if (sceneRefused()) return failRun();
  }
  return 0;
}

int App::runWindowed() {
  using clock = std::chrono::steady_clock;
  // Free running, a frame need not wait for a level's file: the loading screen keeps drawing
  // while a worker reads and checks it (headless and driven runs keep their fixed frames).
  engine_->scenes().setWaitForPreparation(false);
  auto last = clock::now();
  double sinceFirstFrame = 0.0;
  while (!Device::get().quitRequested()) {
    auto now = clock::now();
    // Long stalls (a dragged window, a debugger) count as one short frame.
    float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
    last = now;
    frame(dt);
    if (sceneRefused()) return failRun();
    sinceFirstFrame += dt;
    if (!options_.screenshotPath.empty() && sinceFirstFrame >= options_.screenshotAfter) {
      std::string error;
      if (!frontend_->screenshot(options_.screenshotPath, error)) {
        std::fprintf(stderr, "carpark: %s\n", error.c_str());
        return 1;
      }
      return 0;
    }
    if (options_.runFor && sinceFirstFrame >= double(*options_.runFor)) break;
  }
  return 0;
}

int App::runDriven() {
  const float dt = 1.f / float(options_.fps);
  DriverHooks hooks;
  hooks.runFrame = [&] { frame(dt); };
  hooks.windowSize = [&] { return frontend_->windowSize(); };
  hooks.inputQueue = driverInput_.get();
  hooks.physics = physics_;
  hooks.prefJournal = prefJournal_.get();
  hooks.resizeWindow = [&](glm::ivec2 size, std::string& error) { return frontend_->resize(size, error); };
  TextMetrics metrics(assetsRoot().string());
  hooks.measureText = [&](const Text& text, const UiRect& rect, float scale) {
    return glm::vec2(metrics.measure(text, rect, scale));
  };
  if (frontend_->windowed())
    hooks.screenshot = [&](const std::string& path, std::string& error) { return frontend_->screenshot(path, error); };
  if (frontend_->windowed()) hooks.renderStats = [&] { return frontend_->renderStats(); };
  Driver driver(*engine_, hooks, options_.fps);

  std::string line;
  while (!driver.quitRequested() && !Device::get().quitRequested() && std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::string answer = driver.handle(line);
    std::fwrite(answer.data(), 1, answer.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (sceneRefused()) return failRun();  // after the answer of the command that ran the frame
  }
  return 0;
}

}  // namespace cp
