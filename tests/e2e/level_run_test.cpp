// A fresh install played through the real binary and the shipped scenes: splash, menu, a level
// started through the loading panel, three obstacle hits, the failed panel, retry, and the way
// back to the menu after the last level of a mode.
#include <gtest/gtest.h>

#include <cmath>

#include "DriverProcess.h"

namespace cp::test {
namespace {

using nlohmann::json;

class LevelRun : public ::testing::Test {
 protected:
  TempDir data;
  DriverProcess game{{"--data-dir", data.path().string(), "--seed", "11", "--clock", "2026-12-23T09:00:00+01:00"}};

  json get(const std::string& path) { return game.value({{"cmd", "get"}, {"path", path}}); }
  void advance(double s) { game.value({{"cmd", "advance"}, {"seconds", s}}); }

  // Through the splash to the menu, then into a Reverse Parking level via the loading panel.
  void startReverseParkingLevel(int index) {
    advance(5);
    EXPECT_EQ(game.value({{"cmd", "text"}, {"path", "SplashScreen.percentageText"}}), "50 %");
    advance(5.2);
    ASSERT_EQ(game.value({{"cmd", "scene"}})["name"], "MainMenu");
    game.value({{"cmd", "set"}, {"path", "MainMenuHandler.ModeSelected"}, {"value", 1}});
    game.value({{"cmd", "set"}, {"path", "MainMenuHandler.ReversParkinglevelIndex"}, {"value", index}});
    game.value({{"cmd", "call"}, {"target", "MainMenuHandler.OnlevelNext"}});
    EXPECT_EQ(game.value({{"cmd", "text"}, {"path", "LoadingBarScript.loadingText"}}), "Loading...");
    for (int i = 0; i < 240 && game.value({{"cmd", "scene"}})["index"] != 2; ++i) game.value({{"cmd", "frames"}, {"count", 1}});
    ASSERT_EQ(game.value({{"cmd", "scene"}})["index"], 2);
    advance(0.1);
  }

  // Drives the car into obstacles of the shown level until `lives` are gone.
  void hitObstacles(int hits) {
    json obstacles = game.value({{"cmd", "find"}, {"tag", "Obstacle"}});
    int done = 0;
    for (const json& o : obstacles) {
      if (done == hits) break;
      if (!o["active"].get<bool>()) continue;
      int before = get("GameManager.hitCounter");
      json p = game.value({{"cmd", "pose"}, {"path", o["object"]}});
      // Three metres south of it, facing north.
      game.value({{"cmd", "input"}, {"throttle", 0}, {"brake", 0}, {"steer", 0}});
      game.value({{"cmd", "teleport"}, {"x", p["x"]}, {"z", p["z"].get<double>() - 4.0}, {"yaw", 0}});
      game.value({{"cmd", "input"}, {"throttle", 1}});
      for (int t = 0; t < 30 && get("GameManager.hitCounter") == before; ++t) advance(0.1);
      game.value({{"cmd", "input"}, {"throttle", 0}});
      if (get("GameManager.hitCounter").get<int>() < before) ++done;
    }
    ASSERT_EQ(done, hits);
  }
};

TEST_F(LevelRun, ThreeHitsFailTheLevelAndRetryStartsItAgainWithThreeLives) {
  startReverseParkingLevel(4);
  EXPECT_EQ(game.value({{"cmd", "text"}, {"path", "GameManager.levelText"}}), "5");
  EXPECT_EQ(get("GameManager.hitCounter"), 3);
  EXPECT_EQ(get("GameManager.ReverseParkingLevels[4]")["active"], true);
  EXPECT_EQ(get("GameManager.ReverseParkingLevels[3]")["active"], false);

  // The car stands dressed at the level's start pose.
  json start = game.value({{"cmd", "pose"}, {"path", "GameManager.ReverseParkingLevels[4].LevelHandler.carStartPos"}});
  json car = game.value({{"cmd", "pose"}, {"path", "GameManager.player"}});
  EXPECT_NEAR(car["x"].get<double>(), start["x"].get<double>(), 0.05);
  EXPECT_NEAR(car["z"].get<double>(), start["z"].get<double>(), 0.05);

  hitObstacles(2);
  EXPECT_EQ(game.value({{"cmd", "text"}, {"path", "GameManager.gameplayNotifyText"}}), "Have Another Go !!!");
  EXPECT_EQ(get("GameManager.levelFailedPannel")["active"], false);
  hitObstacles(1);
  EXPECT_EQ(get("GameManager.hitCounter"), 0);
  EXPECT_EQ(get("GameManager.levelFailedPannel")["active"], true);
  EXPECT_EQ(get("GameManager.mobileUI")["active"], false);

  advance(1.5);  // the failed panel reveals its buttons
  json retry = game.value({{"cmd", "find"}, {"name", "RetryButton"}});
  ASSERT_FALSE(retry.empty());
  game.value({{"cmd", "click"}, {"path", retry[0]["object"]}});
  advance(0.2);
  EXPECT_EQ(game.value({{"cmd", "scene"}})["index"], 2);
  EXPECT_EQ(get("GameManager.hitCounter"), 3);
  EXPECT_EQ(get("MainMenuHandler.ReversParkinglevelIndex"), 4);
  EXPECT_EQ(get("GameManager.levelFailedPannel")["active"], false);
  EXPECT_EQ(get("GameManager.ReverseParkingLevels[4]")["active"], true);
}

TEST_F(LevelRun, NextAfterTheLastLevelOfAModeOpensTheMenuAtTheModePanel) {
  startReverseParkingLevel(9);
  EXPECT_EQ(game.value({{"cmd", "text"}, {"path", "GameManager.levelText"}}), "10");
  game.value({{"cmd", "call"}, {"target", "GameManager.NextLevelButton"}});
  advance(0.1);
  EXPECT_EQ(game.value({{"cmd", "scene"}}), (json{{"index", 1}, {"name", "MainMenu"}}));
}

}  // namespace
}  // namespace cp::test
