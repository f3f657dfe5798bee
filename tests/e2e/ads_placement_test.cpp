// Every interstitial placement, through the real binary and the driver: each row's action, then
// the ad counters and what is on screen. Rows run in one session, in an order that walks the menu
// and then a level, so every row starts where the previous one left the game.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BayDrive.h"
#include "DriverProcess.h"

namespace cp::test {
namespace {

using nlohmann::json;

json click(const std::string& path) { return {{"cmd", "click"}, {"path", path}}; }
json call(const std::string& target) { return {{"cmd", "call"}, {"target", target}}; }
json advance(double s) { return {{"cmd", "advance"}, {"seconds", s}}; }

struct Row {
  const char* placement;  // the row of the placement table ("-" for a control that must show none)
  std::vector<json> before;  // brings the game to the row's starting point
  json action;
  int interstitials;  // ShowInterstitial calls the action makes
  std::vector<std::pair<std::string, bool>> shown;  // right after the action, before another frame
  bool panelStaysOneFrame = true;  // the stand-in's interstitial is on screen until the next frame
};

TEST(AdsPlacement, EveryInterstitialPlacementFiresAtItsStep) {
  TempDir data;
  DriverProcess game({"--assets", std::string(CARPARK_SOURCE_DIR) + "/assets", "--data-dir", data.path().string(), "--seed",
                      "5"});
  game.value(advance(11));
  ASSERT_EQ(game.value({{"cmd", "scene"}})["index"], 1);

  const std::string C = "/Canvas", popNo = "/Canvas/PopUp/Panel/Box/No", popYes = "/Canvas/PopUp/Panel/Box/Yes";
  const std::string start = "/Canvas/StartScreen", top = "/Canvas/TopBar", popup = "/Canvas/PopUp/Panel";
  const std::vector<Row> rows = {
      // A fresh install opens the daily reward by itself; the top bar's back button is under it.
      {"8", {}, call("MainMenuHandler.BackMenuBtn"), 1, {{C + "/DailyRewardPanel", false}, {popup, false}}},
      {"10", {call("MainMenuHandler.DailyRewardBtnPress")}, click(C + "/DailyRewardPanel/Box/CloseBtn"), 1,
       {{C + "/DailyRewardPanel", false}, {top + "/SettingBtn", true}}},
      {"9", {}, click(top + "/ExitBtn"), 1, {{popup, true}}},
      {"- ExitNo", {}, click(popNo), 0, {{popup, false}, {top, true}}},
      {"11 close", {click(top + "/SettingBtn")}, click(C + "/SettingPanel/SettingGui/CloseBtn"), 1,
       {{C + "/SettingPanel", false}, {top, true}}},
      {"11 ok", {click(top + "/SettingBtn")}, click(C + "/SettingPanel/SettingGui/OkBtn"), 1,
       {{C + "/SettingPanel", false}, {top, true}}},
      {"12 RateNo", {click(start + "/RateBtn"), click(C + "/RateUsPanel/Box/Yes")}, click(popNo), 1,
       {{popup, false}, {top, true}}},
      {"- RateYes", {click(start + "/RateBtn"), click(C + "/RateUsPanel/Box/Yes")}, click(popYes), 0, {{popup, false}}},
      {"12 PrivacyNo", {click(start + "/PrivacyBtn")}, click(popNo), 1, {{popup, false}, {top, true}}},
      {"- PrivacyYes", {click(start + "/PrivacyBtn")}, click(popYes), 0, {{popup, false}}},
      {"13 MoreNo", {click(start + "/MoreGamesBtn")}, click(popNo), 1, {{popup, false}, {top, true}}},
      {"- MoreYes", {click(start + "/MoreGamesBtn")}, click(popYes), 0, {{popup, false}}},
      {"5", {click(start + "/PlayButton")}, click(C + "/CarSelection/NextButton"), 1,
       {{C + "/ModePanel", true}, {C + "/CarSelection", false}}},
      {"7", {click(C + "/ModePanel/Parking"), click(C + "/ModePanel/NextButton")}, click(top + "/ExitBtn"), 1,
       {{C + "/ModePanel", true}, {C + "/ParkingLevelSelection", false}}},
      {"6", {click(C + "/ModePanel/Parking"), click(C + "/ModePanel/NextButton")}, call("MainMenuHandler.NextMenuBtn"), 1,
       {{C + "/ParkingLoadingPanel", true}, {C + "/LevelSelection", false}, {top, false}}},
      // Into the first Parking level through the loading panel; a tap puts its swipe help away.
      {"2", {advance(8), click("/HUD/SwipeTutorial"), advance(1)}, click("/HUD/PauseButton"), 1, {{"/HUD/PausePanel", true}}},
      {"- paused after the ad", {}, {{"cmd", "frames"}, {"count", 30}}, 0, {{"/HUD/PausePanel", true}}, false},
      {"- resume", {advance(3)}, click("/HUD/PausePanel/Window/ButtonsPanel/ResumeButton"), 0, {{"/HUD/PausePanel", false}}},
      {"3", {click("/HUD/SettingsButton")}, click("/HUD/SettingPanel/Window/BackButton"), 1, {{"/HUD/SettingPanel", false}}},
      {"4", {call("GameManager.LevelFailed"), advance(4)}, click("/HUD/LevelFailedPanel/Window/ButtonsPanel/RetryButton"), 1,
       {}},
  };

  for (const auto& r : rows) {
    SCOPED_TRACE(std::string("placement ") + r.placement);
    for (const auto& step : r.before) ASSERT_TRUE(game.send(step).value("ok", false)) << step.dump();
    const int before = game.value({{"cmd", "ads"}})["ShowInterstitial"];
    const json answer = game.send(r.action);
    ASSERT_TRUE(answer.value("ok", false)) << r.action.dump() << " " << answer.dump();
    EXPECT_EQ(game.value({{"cmd", "ads"}})["ShowInterstitial"].get<int>() - before, r.interstitials);
    for (const auto& [path, on] : r.shown)
      EXPECT_EQ(game.value({{"cmd", "active"}, {"path", path}}).get<bool>(), on) << path;
    if (r.panelStaysOneFrame) {
      EXPECT_EQ(game.value({{"cmd", "active"}, {"path", "/AdService/Interstitial"}}).get<bool>(), r.interstitials > 0);
      game.value({{"cmd", "frames"}, {"count", 1}});
      EXPECT_FALSE(game.value({{"cmd", "active"}, {"path", "/AdService/Interstitial"}}).get<bool>()) << "closes itself";
    }
  }
  // Closing the pause row's interstitial left the game paused until RESUME; the retry reloads the level.
  game.value(advance(1));
  EXPECT_EQ(game.value({{"cmd", "scene"}})["index"], 2);

  // Row 1: parked, then 3 s of game time later the interstitial and the level-complete panel.
  BayDrive bay(game, "GameManager.ParkingLevels[0].LevelHandler.ParkingPoint");
  bay.drive({});
  ASSERT_TRUE(bay.parked()) << "the car never parked in its bay";
  const int parked = game.value({{"cmd", "ads"}})["ShowInterstitial"];
  game.value(advance(2.9));
  EXPECT_EQ(game.value({{"cmd", "ads"}})["ShowInterstitial"].get<int>(), parked);
  EXPECT_FALSE(game.value({{"cmd", "active"}, {"path", "GameManager.levelCompletePannel"}}).get<bool>());
  game.value(advance(0.2));
  EXPECT_EQ(game.value({{"cmd", "ads"}})["ShowInterstitial"].get<int>(), parked + 1);
  EXPECT_TRUE(game.value({{"cmd", "active"}, {"path", "GameManager.levelCompletePannel"}}).get<bool>());

  const json ads = game.value({{"cmd", "ads"}});
  EXPECT_EQ(ads["RequestBanner"], 1) << "the menu loads its banner once";
  EXPECT_GE(ads["ShowRectBanner"].get<int>(), 2) << "the settings panel and the rate-us panel";
  EXPECT_EQ(ads["noticeShown"], 0);
}

}  // namespace
}  // namespace cp::test

namespace cp::test {
namespace {

TEST(ServicesDrive, MenuMilestonesCloudCheckAndInbox) {
  TempDir data;
  const std::string token = "device-token-7f3a";
  std::filesystem::create_directories(data.path() / "inbox");
  { std::ofstream(data.path() / "inbox" / "token") << token; }
  { std::ofstream(data.path() / "inbox" / "m1.json") << R"({"from":"carpark-news","body":"hello"})"; }
  DriverProcess game({"--assets", std::string(CARPARK_SOURCE_DIR) + "/assets", "--data-dir", data.path().string()});
  auto get = [&](const char* path) { return game.value({{"cmd", "get"}, {"path", path}}); };

  // The check starts 5 s into the splash and ends 1 s of unscaled time later; the handlers come at 7 s.
  struct CloudRow {
    double at;
    const char* cloudApp;
    bool listening;
  };
  const std::vector<CloudRow> cloud = {{4.9, "", false}, {5.9, "", false}, {6.1, "default", false}, {7.1, "default", true}};
  double at = 0;
  for (const auto& r : cloud) {
    SCOPED_TRACE(r.at);
    game.value({{"cmd", "advance"}, {"seconds", r.at - at}});
    at = r.at;
    EXPECT_EQ(get("CloudServicesManager.cloudApp"), r.cloudApp);
    EXPECT_EQ(get("CloudServicesManager.listening"), r.listening);
  }
  game.value({{"cmd", "advance"}, {"seconds", 11 - at}});
  ASSERT_EQ(game.value({{"cmd", "scene"}})["index"], 1);
  int tokenLines = 0, messageLines = 0;
  for (const auto& l : game.value({{"cmd", "log"}})) {
    const std::string text = l["text"];
    EXPECT_EQ(text.find(token), std::string::npos) << "the token is never logged";
    tokenLines += text == "Received a push registration token";
    messageLines += text == "Received a new message from: carpark-news";
  }
  EXPECT_EQ(tokenLines, 1);
  EXPECT_EQ(messageLines, 1);

  // The menu's milestones: each load of the menu, and the garage steps forward only.
  struct Row {
    std::vector<json> actions;
    std::vector<std::string> added;  // "service:name" of the new events, in order
  };
  const std::vector<Row> rows = {
      {{}, {"analytics:Main Menu", "cloud:Main_Menu"}},
      {{call("MainMenuHandler.BackMenuBtn"), call("MainMenuHandler.NextMenuBtn")},
       {"analytics:Car Customization", "cloud:Car_Customization"}},
      {{call("MainMenuHandler.NextMenuBtn")}, {"analytics:Driver Customization", "cloud:Driver_Customization"}},
      {{call("MainMenuHandler.BackMenuBtn")}, {}},
      {{call("MainMenuHandler.NextMenuBtn"), call("MainMenuHandler.BackMenuBtn"), call("MainMenuHandler.BackMenuBtn")},
       {"analytics:Driver Customization", "cloud:Driver_Customization"}},
      {{{{"cmd", "set"}, {"path", "MainMenuHandler.ModeSelected"}, {"value", 0}}, call("MainMenuHandler.OnlevelNext"),
        advance(8), call("MyUIManager.HomeBtnPress"), advance(1)},
       {"analytics:Main Menu", "cloud:Main_Menu"}},
  };
  std::size_t seen = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    for (const auto& a : rows[i].actions) ASSERT_TRUE(game.send(a).value("ok", false)) << a.dump();
    const json events = game.value({{"cmd", "events"}});
    std::vector<std::string> added;
    for (std::size_t k = seen; k < events.size(); ++k)
      added.push_back(events[k]["service"].get<std::string>() + ":" + events[k]["name"].get<std::string>());
    seen = events.size();
    EXPECT_EQ(added, rows[i].added);
  }
  // Rewarded videos in the menu: the notice when none is ready (it goes by itself after 2 s),
  // nothing paid and no notice for a video closed early.
  struct Video {
    bool ready;
    const char* outcome;
    int diamonds;  // paid by the video
    bool notice;
  };
  const std::vector<Video> videos = {{true, "earned", 10, false}, {true, "closed", 0, false}, {false, "earned", 0, true}};
  for (const auto& v : videos) {
    SCOPED_TRACE(std::string(v.ready ? "ready, " : "none ready, ") + v.outcome);
    game.value({{"cmd", "ads"}, {"rewardedReady", v.ready}, {"rewardedOutcome", v.outcome}});
    const int diamonds = game.value({{"cmd", "pref"}, {"key", "Diamonds"}});
    const int notices = game.value({{"cmd", "ads"}})["noticeShown"];
    game.value(call("MainMenuHandler.ShowRewardedAd_diamond"));
    game.value({{"cmd", "frames"}, {"count", 2}});
    EXPECT_EQ(game.value({{"cmd", "pref"}, {"key", "Diamonds"}}).get<int>() - diamonds, v.diamonds);
    EXPECT_EQ(game.value({{"cmd", "ads"}})["noticeShown"].get<int>() - notices, v.notice ? 1 : 0);
    EXPECT_EQ(game.value({{"cmd", "active"}, {"path", "/AdService/VideoNotAvailable"}}).get<bool>(), v.notice);
    game.value(advance(2.0));
    EXPECT_FALSE(game.value({{"cmd", "active"}, {"path", "/AdService/VideoNotAvailable"}}).get<bool>());
  }

  std::ifstream lines(data.path() / "events.jsonl");
  std::size_t n = 0;
  for (std::string line; std::getline(lines, line);) ++n;
  EXPECT_EQ(n, seen) << "every event is appended to the data folder";
}

}  // namespace
}  // namespace cp::test
