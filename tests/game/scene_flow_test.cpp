// Splash, the loading panel's loader and the menu's hand-over to it.
#include <string>
#include <vector>

#include "GameTest.h"
#include "game/behaviours/LoadingBarScript.h"
#include "game/behaviours/SplashScreen.h"

namespace cp::test {
namespace {

// Runs small hand-built scenes through the engine frame by frame and reads back what a player
// would see: label text, bar fill, active panels and the current scene index. Two fixtures store
// builder lambdas in content under a scene index, and a test calls loadNow with that index before
// it looks up the objects. Time is then stepped with tick or advance up to and past the scene
// switch. The menu tests also use MainMenuHandler's statics, which hold the chosen mode and
// levels.
class SceneFlow : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    content[kSplash] = [](Engine& e, Scene& s) {
      GameObject& bar = addObject(e, s, "Bar");
      GameObject& label = addObject(e, s, "Percent");
      auto& splash = addObject(e, s, "Splash").AddComponent<SplashScreen>();
      splash.barFiller.reset(&bar.AddComponent<Image>());
      splash.percentageText.reset(&label.AddComponent<Text>());
    };
  }
  SplashScreen& splash() { return *engine->FindObjectOfType<SplashScreen>(); }
};

TEST_F(SceneFlow, SplashFillsAtTenPercentASecondWithARoundedLabel) {
  loadNow(kSplash);
  struct Row {
    int atFrame;  // 60 a second
    const char* label;
  };
  // 287 frames are 4.783 s: rounded to 48, not cut to 47.
  const std::vector<Row> rows = {{60, "10 %"}, {282, "47 %"}, {287, "48 %"}, {300, "50 %"}, {498, "83 %"}};
  int done = 0;
  for (const auto& r : rows) {
    // Rows hold frame numbers counted from the load, so only the difference is run: 60 frames
    // first, then 222 to reach 282.
    tick(r.atFrame - done);
    done = r.atFrame;
    ASSERT_EQ(sceneIndex(), kSplash);
    EXPECT_EQ(splash().percentageText->text, r.label) << "at frame " << r.atFrame;
    // The bar is full at 600 frames, ten seconds at 60 a second. The tolerance of 0.002 is a
    // little more than one frame's share, 1/600.
    EXPECT_NEAR(splash().barFiller->fillAmount, float(r.atFrame) / 600.f, 0.002f) << "at frame " << r.atFrame;
  }
}

TEST_F(SceneFlow, SplashLoadsTheMenuTenSecondsAfterItStartsAtFullTimeScale) {
  loadNow(kSplash);
  engine->time().timeScale = 0.25f;  // whatever came before: the splash runs at full speed
  // Left at a scale of 0.25, these 9.9 seconds would bring the bar to only about 25 %.
  advance(9.9f);
  EXPECT_EQ(sceneIndex(), kSplash);
  EXPECT_EQ(splash().percentageText->text, "99 %");
  advance(0.2f);
  EXPECT_EQ(sceneIndex(), kMenu);
  EXPECT_EQ(engine->scenes().activeScene().name, "MainMenu");
}

class Loader : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    filler[kGameplay] = 640;  // ten frames of building
    content[kMenu] = [](Engine& e, Scene& s) {
      auto& menu = addObject(e, s, "Menu").AddComponent<MainMenuHandler>();
      GameObject& panel = addObject(e, s, "LoadingPanel");
      // Switched off before the loader is added, so loading begins only when the panel is
      // activated.
      panel.SetActive(false);
      GameObject& label = addObject(e, s, "LoadingText", &panel);
      auto& loader = panel.AddComponent<LoadingBarScript>();
      loader.LoadingSceneName = "Gameplay";
      loader.loadingText.reset(&label.AddComponent<Text>());
      menu.ParkingLoadingPanel.reset(&panel);
      menu.parkingLevelSelection.reset(&addObject(e, s, "ParkingGrid"));
      menu.ReverseParkingLevelSelection.reset(&addObject(e, s, "ReverseGrid"));
      menu.VerticalParkingLevelSelection.reset(&addObject(e, s, "VerticalGrid"));
    };
  }
};

TEST_F(Loader, ShowsLoadingThenWholePercentagesUntilTheGameplaySceneTakesOver) {
  loadNow(kMenu);
  tick();
  GameObject* panel = engine->FindAllByName("LoadingPanel")[0];
  const Text& label = *engine->FindAllByName("LoadingText")[0]->GetComponent<Text>();
  panel->SetActive(true);
  EXPECT_EQ(label.text, "Loading...");
  tick();
  std::vector<std::string> labels;
  // The scene index is checked before the label is read again, because the label belongs to the
  // menu scene and goes with it. The limit of 60 frames ends the loop if the switch does not come.
  for (int frame = 0; frame < 60 && sceneIndex() == kMenu; ++frame) {
    labels.push_back(label.text);
    tick();
  }
  EXPECT_EQ(sceneIndex(), kGameplay);
  ASSERT_GE(labels.size(), 5u);
  // Each label is a whole number with "%" straight after the digits.
  auto wholePercent = [](const std::string& l) {
    // For an empty label size() - 1 wraps to the largest value and substr clamps it, so digits is
    // empty and the length check below answers false before back() is reached.
    const std::string digits = l.substr(0, l.size() - 1);
    return l.size() >= 2 && l.size() <= 4 && l.back() == '%' && digits.find_first_not_of("0123456789") == std::string::npos;
  };
  int last = -1;
  for (const auto& l : labels) {
    ASSERT_TRUE(wholePercent(l)) << '"' << l << '"';
    const int p = std::stoi(l);
    EXPECT_GE(p, last) << "the percentage went back";
    EXPECT_LE(p, 100);
    last = p;
  }
  EXPECT_EQ(labels.front(), "0%");
  EXPECT_EQ(last, 100) << "the load holds 0.9 for a frame, so the label shows 100% before the switch";
}

TEST_F(Loader, LevelStartShowsTheLoadingPanelHidesTheGridsAndLogsTheChoice) {
  loadNow(kMenu);
  MainMenuHandler::ModeSelected = 1;
  MainMenuHandler::ReversParkinglevelIndex = 4;
  MainMenuHandler::VerticalParkinglevelIndex = 2;
  Log::clear();
  MainMenuHandler::instance->OnlevelNext();
  EXPECT_TRUE(MainMenuHandler::instance->ParkingLoadingPanel->activeSelf());
  for (const char* grid : {"ParkingGrid", "ReverseGrid", "VerticalGrid"})
    EXPECT_FALSE(engine->FindAllByName(grid)[0]->activeSelf()) << grid;
  EXPECT_EQ(infos(), (std::vector<std::string>{"Mode Selected 1", "1st Mode Level 0", "2nd Mode Level 4",
                                               "3rd Mode Level 0", "4th Mode Level 2"}));
  advance(1.f);
  EXPECT_EQ(sceneIndex(), kGameplay);
  // The chosen level is a static, so it can still be read after the menu scene is gone.
  EXPECT_EQ(MainMenuHandler::ReversParkinglevelIndex, 4);
}

}  // namespace
}  // namespace cp::test
