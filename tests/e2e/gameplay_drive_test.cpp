// A Parking level end to end through the real binary: drive the car into its spot and watch the
// reward, the progress and the panels arrive at their times; next opens the next level. And a
// Vertical Parking level's building cutscene sets the car down indoors.
#include <gtest/gtest.h>

#include <cmath>

#include "BayDrive.h"
#include "DriverProcess.h"

namespace cp::test {
namespace {

using nlohmann::json;

class GameplayDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    car = std::make_unique<DriverProcess>(std::vector<std::string>{
        "--assets", std::string(CARPARK_SOURCE_DIR) + "/assets", "--data-dir", data.path().string(), "--seed", "3"});
    car->value({{"cmd", "advance"}, {"seconds", 11}});
    ASSERT_EQ(car->value({{"cmd", "scene"}})["index"], 1);
  }
  void set(const std::string& path, json v) { car->value({{"cmd", "set"}, {"path", path}, {"value", v}}); }
  json get(const std::string& path) { return car->value({{"cmd", "get"}, {"path", path}}); }
  bool active(const std::string& path) { return car->value({{"cmd", "active"}, {"path", path}}).get<bool>(); }
  int pref(const char* key) { return car->value({{"cmd", "pref"}, {"key", key}}).get<int>(); }
  void advance(double s) { car->value({{"cmd", "advance"}, {"seconds", s}}); }
  // From the menu into a level of `mode` through the loading panel.
  void play(int mode, const char* indexStatic, int level) {
    set("MainMenuHandler.ModeSelected", mode);
    set(std::string("MainMenuHandler.") + indexStatic, level);
    car->value({{"cmd", "call"}, {"target", "MainMenuHandler.OnlevelNext"}});
    for (int i = 0; i < 10 && car->value({{"cmd", "scene"}})["index"] != 2; ++i) advance(1.0);
    ASSERT_EQ(car->value({{"cmd", "scene"}})["index"], 2);
    advance(0.5);
  }
  // Puts the car `back` metres in front of a pose, facing along it.
  void teleportBehind(const json& pose, double back) {
    const double r = pose["yaw"].get<double>() * M_PI / 180.0;
    car->value({{"cmd", "teleport"},
                {"x", pose["x"].get<double>() - std::sin(r) * back},
                {"z", pose["z"].get<double>() - std::cos(r) * back},
                {"yaw", pose["yaw"]}});
  }
  TempDir data;
  std::unique_ptr<DriverProcess> car;
};

TEST_F(GameplayDrive, ParkingTheCarPaysShowsThePanelsAndNextOpensTheNextLevel) {
  play(0, "ParkinglevelIndex", 0);
  const int coins = pref("Coins"), diamonds = pref("Diamonds");
  ASSERT_EQ(pref("ParkingLevelsCompleted"), 0);
  // Drive in and stop; the car counts as parked once it stands still in the bay.
  BayDrive(*car, "GameManager.ParkingLevels[0].LevelHandler.ParkingPoint").drive({});
  ASSERT_TRUE(get("GameManager.player.LevelDecider.isCarHasParked").get<bool>()) << "the car never parked in its bay";

  EXPECT_EQ(pref("Coins"), coins + 1000);
  EXPECT_EQ(pref("Diamonds"), diamonds + 20);
  EXPECT_EQ(pref("ParkingLevelsCompleted"), 1);
  EXPECT_TRUE(active("GameManager.parkingCircle"));
  EXPECT_FALSE(active("GameManager.ParkingLevels[0].LevelHandler.ParkingPoint/Celebration"));
  EXPECT_FALSE(active("GameManager.levelCompletePannel"));
  advance(2.1);
  EXPECT_TRUE(active("GameManager.ParkingLevels[0].LevelHandler.ParkingPoint/Celebration"));
  EXPECT_FALSE(active("GameManager.levelCompletePannel"));
  advance(1.0);
  EXPECT_TRUE(active("GameManager.levelCompletePannel"));
  EXPECT_EQ(car->value({{"cmd", "ads"}})["ShowInterstitial"], 1);
  const std::string next = "/HUD/LevelCompletePanel/Window/ButtonsPanel/NextButton";
  EXPECT_FALSE(active(next));
  advance(6.1);
  ASSERT_TRUE(active(next));
  car->value({{"cmd", "click"}, {"path", next}});
  advance(0.5);
  EXPECT_EQ(car->value({{"cmd", "scene"}})["index"], 2);
  EXPECT_EQ(get("MainMenuHandler.ParkinglevelIndex"), 1);
  EXPECT_EQ(car->value({{"cmd", "text"}, {"path", "GameManager.levelText"}}), "2");
  EXPECT_EQ(get("GameManager.hitCounter"), 3);
}

TEST_F(GameplayDrive, VerticalParkingCutsceneSetsTheCarDownIndoors) {
  play(3, "VerticalParkinglevelIndex", 0);
  // Drive at the building's door, where the cutscene trigger stands.
  teleportBehind(car->value({{"cmd", "pose"}, {"path", "/VerticalParkingWorld/Levels/VerticalParkingLevel1/Outdoor/CutsceneTrigger"}}),
                 6.0);
  car->value({{"cmd", "input"}, {"throttle", 0.35}});
  double t = 0;
  for (; t < 10 && active("GameManager.player"); t += 0.1) advance(0.1);
  ASSERT_LT(t, 10) << "the cutscene never started";
  car->value({{"cmd", "input"}, {"throttle", 0}});
  EXPECT_TRUE(active("GameManager.Cutscenes[0]"));
  const double duration = get("GameManager.Cutscenes[0].PlayableDirector.duration").get<double>();
  advance(duration - 0.2);
  EXPECT_FALSE(active("GameManager.player"));
  advance(0.4);
  ASSERT_TRUE(active("GameManager.player"));
  const json pose = car->value({{"cmd", "pose"}, {"path", "GameManager.player"}});
  const json second = car->value({{"cmd", "pose"}, {"path", "GameManager.VerticalParkingLevels[0].LevelHandler.CarSecondPos"}});
  EXPECT_NEAR(pose["x"].get<double>(), second["x"].get<double>(), 0.5);
  EXPECT_NEAR(pose["z"].get<double>(), second["z"].get<double>(), 0.5);
  EXPECT_TRUE(active("GameManager.VerticalParkingInteriorLevels[0]"));
  EXPECT_FALSE(active("GameManager.PlaneEnv"));
}

// What scripts read on the shipped scenes: the first-run defaults in one frame, in order; the
// garage camera's Animator flags; the judge of the one active car among six; Escape pausing.
TEST_F(GameplayDrive, ShippedScenesAnswerDefaultsFlagsTheJudgeAndThePause) {
  const json writes = car->value({{"cmd", "prefwrites"}});
  ASSERT_GE(writes.size(), 3u);
  EXPECT_EQ(writes[0]["key"], "Coins");
  EXPECT_EQ(writes[0]["value"], 500);
  EXPECT_EQ(writes[1]["key"], "Diamonds");
  std::size_t marker = 0;
  while (marker < writes.size() && writes[marker]["key"] != "IsGameStartedFirstTime") ++marker;
  ASSERT_LT(marker, writes.size()) << "the first-run marker was never written";
  for (std::size_t i = 0; i <= marker; ++i) EXPECT_EQ(writes[i]["frame"], writes[0]["frame"]) << writes[i];

  EXPECT_EQ(get("/CameraRig.Animator.FirstState"), false);

  play(0, "ParkinglevelIndex", 0);
  ASSERT_EQ(car->value({{"cmd", "find"}, {"type", "LevelDecider"}}).size(), 6u);
  EXPECT_EQ(get("LevelDecider.isCarHasParked"), false);

  auto timeScale = [&] { return car->value({{"cmd", "time"}})["timeScale"].get<double>(); };
  ASSERT_EQ(timeScale(), 1.0);
  car->value({{"cmd", "key"}, {"key", "Escape"}, {"action", "tap"}});
  car->value({{"cmd", "frames"}, {"count", 2}});
  EXPECT_EQ(timeScale(), 0.0);
  car->value({{"cmd", "key"}, {"key", "Escape"}, {"action", "tap"}});
  car->value({{"cmd", "frames"}, {"count", 2}});
  EXPECT_EQ(timeScale(), 1.0);
}

}  // namespace
}  // namespace cp::test
