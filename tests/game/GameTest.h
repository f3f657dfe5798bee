#pragma once
// Shared fixture of the game tests: a fresh registry with the engine's and the game's types,
// an in-memory preference store, app-start statics, and a build list of three scenes whose
// contents each test builds in code.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/Render.h"
#include "engine/UI.h"
#include "game/GameTypes.h"
#include "game/gameplay/GameManager.h"
#include "game/garage/Customization.h"
#include "game/state/GameRandom.h"
#include "game/menu/MainMenuHandler.h"
#include "game/state/Prefs.h"
#include "platform/AdService.h"
#include "platform/PlatformTypes.h"
#include "platform/PrefStore.h"

namespace cp::test {

// Builds a scene's objects into `scene` (they are inert until the switch).
using SceneContent = std::function<void(Engine&, Scene&)>;

inline GameObject& addObject(Engine& engine, Scene& scene, std::string name, GameObject* parent = nullptr) {
  auto obj = std::make_unique<GameObject>(engine, &scene, std::move(name));
  GameObject& ref = *obj;
  scene.objects.push_back(std::move(obj));
  if (parent) ref.SetParent(parent, false);
  return ref;
}

// A scene of `filler` plain objects after whatever `content` builds, `maxObjects` per call.
class CodeScene final : public PreparedScene {
 public:
  CodeScene(SceneContent content, int filler) : content_(std::move(content)), filler_(filler) {}
  int objectCount() const override { return filler_ + 1; }
  int builtCount() const override { return built_; }
  bool buildSome(Engine& engine, Scene& target, int maxObjects) override {
    for (int n = 0; n < maxObjects && built_ < objectCount(); ++n, ++built_) {
      if (built_ == 0) {
        if (content_) content_(engine, target);
      } else {
        addObject(engine, target, "Filler" + std::to_string(built_));
      }
    }
    return built_ == objectCount();
  }

 private:
  SceneContent content_;
  int filler_;
  int built_ = 0;
};

class GameTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.f / 60.f;
  static constexpr int kSplash = 0, kMenu = 1, kGameplay = 2;

  void SetUp() override {
    Registry::get().reset();
    registerCoreTypes();
    registerUiTypes();
    registerRenderTypes();
    registerAnimationTypes();
    // The vehicle package and the body data come before the game's types (some game classes
    // extend the package's, and the registry links a class to its base when it is added).
    registerPhysicsDataTypes();
    RegisterPlatformTypes();
    RegisterGameTypes();
    Log::setEcho(false);
    Log::clear();
    PrefStore::instance().reopenInMemory();
    Prefs::setWriteObserver(nullptr);
    MainMenuHandler::resetStatics();
    Customization::resetStatics();
    GameManager::instance.reset();
    Device::get().reset();
    Device::get().setRecordOnly(true);
    AdService::get().reset();
    seedGameRandom(1);
    engine = std::make_unique<Engine>();
    engine->makeCurrent();
    engine->scenes().setBuildList({{"Splash", "splash.json"}, {"MainMenu", "menu.json"}, {"Gameplay", "gameplay.json"}});
    // An asynchronous load runs this on a worker thread: it reads the maps only.
    engine->scenes().setPreparer([this](const SceneEntry& e, std::string& error) -> std::unique_ptr<PreparedScene> {
      const std::map<std::string, int> indices{{"Splash", kSplash}, {"MainMenu", kMenu}, {"Gameplay", kGameplay}};
      const auto index = indices.find(e.name);
      if (index == indices.end()) {
        error = "no such scene";
        return nullptr;
      }
      const auto c = content.find(index->second);
      const auto f = filler.find(index->second);
      return std::make_unique<CodeScene>(c == content.end() ? SceneContent{} : c->second, f == filler.end() ? 0 : f->second);
    });
  }
  void TearDown() override {
    Prefs::setWriteObserver(nullptr);
    engine.reset();
    MainMenuHandler::resetStatics();
    Customization::resetStatics();
    GameManager::instance.reset();
    Log::setEcho(true);
  }

  void tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine->tick(kDt);
  }
  void advance(float seconds) { tick(int(seconds * 60.f + 0.5f)); }
  void loadNow(int index) { ASSERT_TRUE(engine->scenes().LoadSceneNow(index)); }
  int sceneIndex() const { return engine->scenes().activeScene().buildIndex; }

  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (auto& l : Log::lines())
      if (l.level == LogLine::Level::Error) out.push_back(l.text);
    return out;
  }
  std::vector<std::string> infos() const {
    std::vector<std::string> out;
    for (auto& l : Log::lines())
      if (l.level == LogLine::Level::Info) out.push_back(l.text);
    return out;
  }

  std::unique_ptr<Engine> engine;
  // What each build index holds: content first, then plain filler objects.
  std::map<int, SceneContent> content;
  std::map<int, int> filler;
};

}  // namespace cp::test
