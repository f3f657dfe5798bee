// The player's controls through the real binary: a key remapped on the menu's controls page
// drives the car in a level (and the old key no longer does), and an on-screen control moved
// in the layout editor is still where the player put it after the game is started again.
#include <gtest/gtest.h>

#include "DriverProcess.h"

namespace cp::test {
namespace {

using nlohmann::json;

class Controls : public ::testing::Test {
 protected:
  std::unique_ptr<DriverProcess> start() {
    auto g = std::make_unique<DriverProcess>(std::vector<std::string>{
        "--assets", std::string(CARPARK_SOURCE_DIR) + "/assets", "--data-dir", data.path().string(), "--seed", "4"});
    g->value({{"cmd", "advance"}, {"seconds", 11}});
    EXPECT_EQ(g->value({{"cmd", "scene"}})["name"], "MainMenu");
    // The cheap picture: these cases test no picture.
    g->value({{"cmd", "setpref"}, {"key", "GameQuality"}, {"value", 2}});
    return g;
  }
  static void click(DriverProcess& g, const std::string& path) { g.value({{"cmd", "click"}, {"path", path}}); }
  static void advance(DriverProcess& g, double s) { g.value({{"cmd", "advance"}, {"seconds", s}}); }
  static bool active(DriverProcess& g, const std::string& path) {
    return g.value({{"cmd", "active"}, {"path", path}}).get<bool>();
  }
  static void closeDailyReward(DriverProcess& g) {
    if (active(g, "/Canvas/DailyRewardPanel")) click(g, "/Canvas/DailyRewardPanel/Box/CloseBtn");
  }
  // From the menu into the first Parking level, past its swipe hint and fly-over.
  static void playFirstLevel(DriverProcess& g) {
    g.value({{"cmd", "set"}, {"path", "MainMenuHandler.ModeSelected"}, {"value", 0}});
    g.value({{"cmd", "set"}, {"path", "MainMenuHandler.ParkinglevelIndex"}, {"value", 0}});
    g.value({{"cmd", "call"}, {"target", "MainMenuHandler.OnlevelNext"}});
    for (int i = 0; i < 10 && g.value({{"cmd", "scene"}})["index"] != 2; ++i) advance(g, 1.0);
    ASSERT_EQ(g.value({{"cmd", "scene"}})["index"], 2);
    advance(g, 0.5);
    if (active(g, "/HUD/SwipeTutorial")) click(g, "/HUD/SwipeTutorial");
    advance(g, 2.5);
  }
  static float speed(DriverProcess& g) { return g.value({{"cmd", "get"}, {"path", "VehicleController.speedKmh"}}).get<float>(); }
  TempDir data;
};

TEST_F(Controls, AKeyRemappedOnTheControlsPageDrivesTheCar) {
  auto g = start();
  closeDailyReward(*g);
  click(*g, "/Canvas/TopBar/SettingBtn");
  click(*g, "/Canvas/SettingPanel/SettingGui/KeysBtn");
  ASSERT_TRUE(active(*g, "/Canvas/ControlsPanel"));
  const std::string slot = "/Canvas/ControlsPanel/ControlsGui/Bindings/Throttle/SlotKey1";
  click(*g, slot);
  EXPECT_EQ(g->value({{"cmd", "get"}, {"path", "ControlsPage.listening"}}), 0);
  EXPECT_EQ(g->value({{"cmd", "text"}, {"path", slot + "/Label"}}), "Press...");
  // Escape stops waiting and changes nothing; the page stays, the menu does not go back.
  g->value({{"cmd", "key"}, {"key", "Escape"}, {"action", "tap"}});
  advance(*g, 0.1);
  EXPECT_EQ(g->value({{"cmd", "get"}, {"path", "ControlsPage.listening"}}), -1);
  EXPECT_TRUE(active(*g, "/Canvas/ControlsPanel"));
  EXPECT_TRUE(active(*g, "/Canvas/SettingPanel"));
  EXPECT_EQ(g->value({{"cmd", "text"}, {"path", slot + "/Label"}}), "Up");
  // A reserved key is refused; the page keeps waiting for another.
  click(*g, slot);
  g->value({{"cmd", "key"}, {"key", "Return"}, {"action", "tap"}});
  advance(*g, 0.1);
  EXPECT_EQ(g->value({{"cmd", "get"}, {"path", "ControlsPage.listening"}}), 0);
  g->value({{"cmd", "key"}, {"key", "T"}, {"action", "tap"}});
  advance(*g, 0.1);
  EXPECT_EQ(g->value({{"cmd", "text"}, {"path", slot + "/Label"}}), "T");
  EXPECT_EQ(g->value({{"cmd", "pref"}, {"key", "Bind_Throttle_Key1"}}), "T");
  // The brake's key 2 takes W from the throttle, which gets S in its place.
  click(*g, "/Canvas/ControlsPanel/ControlsGui/Bindings/Brake/SlotKey2");
  g->value({{"cmd", "key"}, {"key", "W"}, {"action", "tap"}});
  advance(*g, 0.1);
  EXPECT_EQ(g->value({{"cmd", "text"}, {"path", "/Canvas/ControlsPanel/ControlsGui/Bindings/Throttle/SlotKey2/Label"}}),
            "S");
  EXPECT_NE(g->value({{"cmd", "text"}, {"path", "/Canvas/ControlsPanel/ControlsGui/HintBar/Hint"}}).get<std::string>().find(
                "Throttle (key 2) now has S"),
            std::string::npos);
  // Escape with nothing waiting closes the page and gives the menu its shortcuts back.
  g->value({{"cmd", "key"}, {"key", "Escape"}, {"action", "tap"}});
  advance(*g, 0.1);
  EXPECT_FALSE(active(*g, "/Canvas/ControlsPanel"));
  EXPECT_TRUE(active(*g, "/KeyShortcuts"));
  click(*g, "/Canvas/SettingPanel/SettingGui/OkBtn");

  playFirstLevel(*g);
  // Up no longer drives ...
  g->value({{"cmd", "key"}, {"key", "Up"}, {"action", "press"}});
  advance(*g, 1.5);
  EXPECT_LT(speed(*g), 0.5f);
  g->value({{"cmd", "key"}, {"key", "Up"}, {"action", "release"}});
  // ... T does.
  g->value({{"cmd", "key"}, {"key", "T"}, {"action", "press"}});
  advance(*g, 1.5);
  EXPECT_GT(speed(*g), 5.f);
  g->value({{"cmd", "key"}, {"key", "T"}, {"action", "release"}});
}

TEST_F(Controls, ASlotClearedOnTheControlsPageStaysClearedAndTheLastControlStays) {
  const std::string page = "/Canvas/ControlsPanel/ControlsGui";
  auto openPage = [&](DriverProcess& g) {
    closeDailyReward(g);
    click(g, "/Canvas/TopBar/SettingBtn");
    click(g, "/Canvas/SettingPanel/SettingGui/KeysBtn");
    ASSERT_TRUE(active(g, "/Canvas/ControlsPanel"));
  };
  auto label = [&](DriverProcess& g, const std::string& slot) {
    return g.value({{"cmd", "text"}, {"path", page + "/Bindings/" + slot + "/Label"}}).get<std::string>();
  };
  auto hint = [&](DriverProcess& g) { return g.value({{"cmd", "text"}, {"path", page + "/HintBar/Hint"}}).get<std::string>(); };
  auto g = start();
  openPage(*g);
  // Pick a slot, then Delete, Backspace or the CLEAR SLOT button.
  struct Clear {
    const char* slot;
    const char* how;  // a key, or "" for the button
    const char* key;
  };
  for (const Clear& c : {Clear{"Throttle/SlotKey2", "Delete", "Bind_Throttle_Key2"},
                         Clear{"Handbrake/SlotKey1", "Backspace", "Bind_Handbrake_Key1"},
                         Clear{"Brake/SlotKey2", "", "Bind_Brake_Key2"}}) {
    SCOPED_TRACE(c.slot);
    click(*g, page + "/Bindings/" + c.slot);
    if (*c.how)
      g->value({{"cmd", "key"}, {"key", c.how}, {"action", "tap"}});
    else
      click(*g, page + "/ClearBtn");
    advance(*g, 0.1);
    EXPECT_EQ(g->value({{"cmd", "get"}, {"path", "ControlsPage.listening"}}), -1);
    EXPECT_EQ(label(*g, c.slot), "-");
    EXPECT_EQ(g->value({{"cmd", "pref"}, {"key", c.key}}), "");
  }
  // Pad A is all the handbrake has left: it stays, and the hint says why.
  click(*g, page + "/Bindings/Handbrake/SlotPad");
  g->value({{"cmd", "key"}, {"key", "Delete"}, {"action", "tap"}});
  advance(*g, 0.1);
  EXPECT_EQ(label(*g, "Handbrake/SlotPad"), "Pad A");
  EXPECT_NE(hint(*g).find("Handbrake needs a key or pad button"), std::string::npos) << hint(*g);
  EXPECT_FALSE(g->value({{"cmd", "haspref"}, {"key", "Bind_Handbrake_Pad"}}).get<bool>());

  // A new process on the same data folder: the cleared slots are still clear, the rest kept.
  g->value({{"cmd", "quit"}});
  g = start();
  openPage(*g);
  EXPECT_EQ(label(*g, "Throttle/SlotKey2"), "-");
  EXPECT_EQ(label(*g, "Handbrake/SlotKey1"), "-");
  EXPECT_EQ(label(*g, "Brake/SlotKey2"), "-");
  EXPECT_EQ(label(*g, "Throttle/SlotKey1"), "Up");
  EXPECT_EQ(label(*g, "Handbrake/SlotPad"), "Pad A");
}

TEST_F(Controls, AMovedOnScreenControlStaysMovedAfterARestart) {
  const std::string gas = "/HUD/MobileUI/ArrowButtons/Gas";
  json moved;
  {
    auto g = start();
    closeDailyReward(*g);
    playFirstLevel(*g);
    const json before = g->value({{"cmd", "rect"}, {"path", gas}});
    click(*g, "/HUD/SettingsButton");
    click(*g, "/HUD/SettingPanel/Window/TouchLayoutButton");
    advance(*g, 0.05);
    ASSERT_TRUE(active(*g, "/HUD/TouchLayout/EditorPanel"));
    EXPECT_EQ(g->value({{"cmd", "time"}})["timeScale"], 0.0);  // the level waits while editing
    // Drag the gas button 150 px left and 120 px up, then make it larger.
    const double x = before["x"].get<double>() + 30, y = before["y"].get<double>() + 30;
    g->value({{"cmd", "pointer"}, {"action", "press"}, {"x", x}, {"y", y}});
    advance(*g, 0.05);
    g->value({{"cmd", "pointer"}, {"action", "move"}, {"x", x - 150}, {"y", y - 120}});
    advance(*g, 0.05);
    g->value({{"cmd", "pointer"}, {"action", "release"}, {"x", x - 150}, {"y", y - 120}});
    advance(*g, 0.05);
    EXPECT_EQ(g->value({{"cmd", "text"}, {"path", "/HUD/TouchLayout/EditorPanel/Toolbar/Selected"}}), "GAS");
    g->value({{"cmd", "set"}, {"path", "/HUD/TouchLayout/EditorPanel/Toolbar/SizeSlider.Slider.value"}, {"value", 1.2}});
    advance(*g, 0.05);
    moved = g->value({{"cmd", "rect"}, {"path", gas}});
    EXPECT_NEAR(moved["w"].get<double>(), before["w"].get<double>() * 1.2, 0.5);
    // Grown about its bottom right corner, moved by the drag.
    EXPECT_NEAR(moved["x"].get<double>() + moved["w"].get<double>(), before["x"].get<double>() + before["w"].get<double>() - 150,
                0.5);
    EXPECT_NEAR(moved["y"].get<double>() + moved["h"].get<double>(), before["y"].get<double>() + before["h"].get<double>() - 120,
                0.5);
    click(*g, "/HUD/TouchLayout/EditorPanel/Toolbar/Done");
    EXPECT_FALSE(active(*g, "/HUD/TouchLayout/EditorPanel"));
    EXPECT_EQ(g->value({{"cmd", "time"}})["timeScale"], 1.0);
    // Escape leaves the editor as Done does; it does not pause the level on the way.
    g->value({{"cmd", "call"}, {"target", "TouchLayoutEditor.Open"}});
    g->value({{"cmd", "key"}, {"key", "Escape"}, {"action", "tap"}});
    advance(*g, 0.1);
    EXPECT_FALSE(active(*g, "/HUD/TouchLayout/EditorPanel"));
    EXPECT_FALSE(active(*g, "/HUD/PausePanel"));
    EXPECT_EQ(g->value({{"cmd", "time"}})["timeScale"], 1.0);
    g->value({{"cmd", "quit"}});
  }
  auto g = start();
  closeDailyReward(*g);
  playFirstLevel(*g);
  const json again = g->value({{"cmd", "rect"}, {"path", gas}});
  for (const char* k : {"x", "y", "w", "h"}) EXPECT_NEAR(again[k].get<double>(), moved[k].get<double>(), 0.5) << k;
  // A control nobody moved is where it always was.
  const json brake = g->value({{"cmd", "rect"}, {"path", "/HUD/MobileUI/ArrowButtons/Brake"}});
  EXPECT_FALSE(g->value({{"cmd", "haspref"}, {"key", "Touch_Brake"}}).get<bool>());
  EXPECT_GT(brake["w"].get<double>(), 0.0);
}

}  // namespace
}  // namespace cp::test
