// The shipped menu scene, loaded by the real scene-file preparer: the bindings the generator
// writes do what their captions say.
#include "GameTest.h"
#include "engine/SceneFile.h"
#include "engine/SharedAssets.h"

namespace cp::test {
namespace {

class ShippedMenu : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    const std::string assets = std::string(CARPARK_SOURCE_DIR) + "/assets";
    std::string error;
    ASSERT_TRUE(loadSharedAssets(sharedAssetsPath(assets), engine->builtinAssets(), error)) << error;
    engine->scenes().setBuildList({{"Splash", "scenes/Splash.json"}, {"MainMenu", "scenes/MainMenu.json"},
                                   {"Gameplay", "scenes/Gameplay.json"}});
    engine->scenes().setPreparer(makeSceneFilePreparer(assets));
    engine->addSystem(&ui);
    AdService::get().attach(*engine);  // the rewarded video ends in a frame the service sees
    loadNow(1);
    tick(2);
  }
  void TearDown() override {
    engine->removeSystem(&ui);
    GameTest::TearDown();
  }
  // An object by its path from the scene root, hidden ones too.
  GameObject& at(const std::string& path) {
    GameObject* o = nullptr;
    std::size_t from = 1;
    while (from <= path.size()) {
      const std::size_t slash = std::min(path.find('/', from), path.size());
      const std::string name = path.substr(from, slash - from);
      if (!o) {
        for (GameObject* r : engine->rootObjects())
          if (r->name == name) o = r;
      } else {
        o = o->child(name);
      }
      if (!o) throw std::runtime_error("no object " + path);
      from = slash + 1;
    }
    return *o;
  }
  void click(GameObject& control) {
    std::string error;
    ASSERT_TRUE(clickControl(*engine, control, error)) << error;
    tick(2);  // the press is routed at the next frame start; a rewarded video ends a frame later
  }
  UiSystem ui;
};

// Declining the level-unlock video closes its panel and opens nothing; watching it unlocks.
TEST_F(ShippedMenu, TheVideoUnlockPanelsNoClosesItAndWatchUnlocks) {
  MainMenuHandler::ModeSelected = 0;
  Prefs::writeInt("ParkingLevelsCompleted", 3);
  GameObject& panel = at("/Canvas/VideoUnlockPanel");
  panel.SetActive(true);
  click(at("/Canvas/VideoUnlockPanel/Box/No"));
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(Prefs::readInt("ParkingLevelsCompleted"), 3) << "declining unlocked a level";
  EXPECT_EQ(AdService::get().counters().ShowRewarded, 0);

  panel.SetActive(true);
  click(at("/Canvas/VideoUnlockPanel/Box/Yes"));
  EXPECT_EQ(AdService::get().counters().ShowRewarded, 1);
  EXPECT_EQ(Prefs::readInt("ParkingLevelsCompleted"), 4);
  EXPECT_FALSE(panel.activeSelf());
}

}  // namespace
}  // namespace cp::test
