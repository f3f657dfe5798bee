// The press click through the real binary and the shipped scenes: a button that does something
// clicks once; one that already sounds through the game (the menu's own click, the next music
// track) plays nothing more; held drive controls stay quiet; the click follows the sound setting.
#include <gtest/gtest.h>

#include "DriverProcess.h"

namespace cp::test {
namespace {

using nlohmann::json;

class PressSound : public ::testing::Test {
 protected:
  TempDir data;
  DriverProcess game{{"--data-dir", data.path().string(), "--seed", "3", "--clock", "2026-12-23T09:00:00+01:00"}};

  json get(const std::string& path) { return game.value({{"cmd", "get"}, {"path", path}}); }
  void advance(double s) { game.value({{"cmd", "advance"}, {"seconds", s}}); }
  int presses() { return get("/PressSound.AudioSource.playCount").get<int>(); }
  int menuClicks() { return get("/ClickSound.AudioSource.playCount").get<int>(); }
  void click(const std::string& path) {
    json r = game.send({{"cmd", "click"}, {"path", path}});
    ASSERT_TRUE(r["ok"].get<bool>()) << path << ": " << r.dump();
  }

  void toMenu() {
    advance(10.3);
    ASSERT_EQ(game.value({{"cmd", "scene"}})["name"], "MainMenu");
    click("/Canvas/DailyRewardPanel/Box/CloseBtn");  // a fresh install opens the daily prize first
  }
};

TEST_F(PressSound, MenuButtonsClickOnceEach) {
  toMenu();
  struct Case {
    const char* path;
    int press;  // press clicks the button adds
    int own;    // the menu's own clicks it adds
  };
  const Case cases[] = {
      {"/Canvas/TopBar/SettingBtn", 1, 0},
      {"/Canvas/SettingPanel/SettingGui/Quality/QualityBtn", 1, 0},
      {"/Canvas/SettingPanel/SettingGui/CloseBtn", 1, 0},
      {"/Canvas/StartScreen/DailyRewardBtn", 1, 0},
      {"/Canvas/DailyRewardPanel/Box/CloseBtn", 1, 0},
      {"/Canvas/StartScreen/PrivacyBtn", 0, 1},  // opens the confirm popup with the game's click
      {"/Canvas/PopUp/Panel/Box/No", 1, 0},      // the popup's answer keeps the press click
      {"/Canvas/StartScreen/PlayButton", 0, 1},
      {"/Canvas/CarSelection/CarView/RightArrow", 1, 0},
      {"/Canvas/TopBar/ExitBtn", 0, 1},
  };
  for (const Case& c : cases) {
    const int press = presses(), own = menuClicks();
    click(c.path);
    advance(0.05);
    EXPECT_EQ(presses(), press + c.press) << c.path;
    EXPECT_EQ(menuClicks(), own + c.own) << c.path;
  }
}

TEST_F(PressSound, FollowsTheSoundSetting) {
  toMenu();
  EXPECT_FLOAT_EQ(get("/PressSound.AudioSource.effectiveVolume").get<float>(), 1.f);
  click("/Canvas/TopBar/SettingBtn");
  click("/Canvas/SettingPanel/SettingGui/Sound/SoundBtn");  // sound off
  const int press = presses();
  click("/Canvas/SettingPanel/SettingGui/Quality/QualityBtn");
  // Still played (headless runs record it), but at no volume.
  EXPECT_EQ(presses(), press + 1);
  EXPECT_FLOAT_EQ(get("/PressSound.AudioSource.effectiveVolume").get<float>(), 0.f);
}

TEST_F(PressSound, LevelButtonsClickButDriveControlsAndMusicDoNot) {
  toMenu();
  game.value({{"cmd", "set"}, {"path", "MainMenuHandler.ModeSelected"}, {"value", 1}});
  game.value({{"cmd", "call"}, {"target", "MainMenuHandler.OnlevelNext"}});
  for (int i = 0; i < 240 && game.value({{"cmd", "scene"}})["index"] != 2; ++i) game.value({{"cmd", "frames"}, {"count", 1}});
  ASSERT_EQ(game.value({{"cmd", "scene"}})["index"], 2);
  advance(0.5);
  struct Case {
    const char* path;
    int press;
  };
  const Case cases[] = {
      {"/HUD/SwipeTutorial", 1},  // a fresh install's first level opens with it over the HUD
      {"/HUD/MobileUI/ArrowButtons/Gas", 0},
      {"/HUD/MusicButton", 0},  // starts the next track: its own sound
      {"/HUD/TopViewButton", 1},
      {"/HUD/PauseButton", 1},
      {"/HUD/PausePanel/Window/ButtonsPanel/ResumeButton", 1},
  };
  for (const Case& c : cases) {
    const int press = presses();
    click(c.path);
    advance(0.05);
    EXPECT_EQ(presses(), press + c.press) << c.path;
    advance(1);  // panels finish easing out
  }
}

}  // namespace
}  // namespace cp::test
