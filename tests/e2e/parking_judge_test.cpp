// The parking judge through the real binary and the shipped levels: a car driven into its bay
// and stopped completes the level; nose only, tail out, askew, crossing sideways and nose first
// in Reverse Parking do not.
#include <gtest/gtest.h>

#include <cmath>

#include "BayDrive.h"
#include "DriverProcess.h"

namespace cp::test {
namespace {

using nlohmann::json;

class ParkingJudge : public ::testing::Test {
 protected:
  TempDir data;
  DriverProcess game{{"--data-dir", data.path().string(), "--seed", "5"}};

  json get(const std::string& path) { return game.value({{"cmd", "get"}, {"path", path}}); }
  void advance(double s) { game.value({{"cmd", "advance"}, {"seconds", s}}); }
  int pref(const char* key) { return game.value({{"cmd", "pref"}, {"key", key}}).get<int>(); }

  int scene() { return game.value({{"cmd", "scene"}})["index"].get<int>(); }
  // Into level `index` of `mode` (0 Parking, 1 Reverse Parking) from the menu: through the
  // splash first, or back from a level.
  void play(int mode, int index) {
    if (scene() == 2) game.value({{"cmd", "call"}, {"target", "GameManager.MainMenuBtn"}});
    for (int i = 0; i < 15 && scene() != 1; ++i) advance(1.0);
    ASSERT_EQ(scene(), 1);
    game.value({{"cmd", "set"}, {"path", "MainMenuHandler.ModeSelected"}, {"value", mode}});
    game.value({{"cmd", "set"},
                {"path", mode == 0 ? "MainMenuHandler.ParkinglevelIndex" : "MainMenuHandler.ReversParkinglevelIndex"},
                {"value", index}});
    game.value({{"cmd", "call"}, {"target", "MainMenuHandler.OnlevelNext"}});
    for (int i = 0; i < 10 && game.value({{"cmd", "scene"}})["index"] != 2; ++i) advance(1.0);
    ASSERT_EQ(game.value({{"cmd", "scene"}})["index"], 2);
    advance(0.5);
  }
  std::string bayOf(int mode, int index) {
    return std::string(mode == 0 ? "GameManager.ParkingLevels[" : "GameManager.ReverseParkingLevels[") +
           std::to_string(index) + "].LevelHandler.ParkingPoint";
  }
  // The car's half length, from its body collider.
  double carHalfLength() {
    return get("GameManager.player/PlayerCollider.Collider.size")[2].get<double>() / 2.0;
  }
};

TEST_F(ParkingJudge, DrivenInAndStoppedCompletesNoseOrRearFirst) {
  struct Row {
    int mode, level;
    bool rearFirst;
  };
  for (const Row& r : {Row{0, 0, false}, Row{0, 0, true}, Row{1, 0, true}}) {
    SCOPED_TRACE("mode " + std::to_string(r.mode) + (r.rearFirst ? " rear first" : " nose first"));
    play(r.mode, r.level);
    const int coins = pref("Coins");
    BayDrive bay(game, bayOf(r.mode, r.level));
    const double at = bay.drive({.rearFirst = r.rearFirst});
    EXPECT_NEAR(at, 0.0, 0.6);
    EXPECT_TRUE(bay.parked()) << bay.rule();
    EXPECT_EQ(bay.rule(), "Parked");
    EXPECT_EQ(pref("Coins"), coins + 1000);
  }
}

TEST_F(ParkingJudge, ACarThatIsNotProperlyInItsBayDoesNotComplete) {
  play(0, 0);
  const int coins = pref("Coins");
  const double half = carHalfLength(), bayHalf = 2.7;
  BayDrive bay(game, bayOf(0, 0));
  struct Row {
    const char* what;
    BayDrive::Plan plan;
    const char* rule;
  };
  const Row rows[] = {
      // The nose 0.3 m past the bay's centre, the rest outside.
      {"nose only", {.short_ = half - 0.3}, "NotAllIn"},
      {"tail out by 1 m", {.short_ = bayHalf - half + 1.0}, "NotAllIn"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    bay.drive(r.plan);
    advance(1.0);
    EXPECT_FALSE(bay.parked());
    EXPECT_EQ(bay.rule(), r.rule);
  }
  // Standing askew by 30 degrees in the middle of the bay, and standing across it.
  const json spot = game.value({{"cmd", "pose"}, {"path", bayOf(0, 0)}});
  for (double turn : {30.0, 90.0}) {
    SCOPED_TRACE("turned by " + std::to_string(turn));
    game.value({{"cmd", "input"}, {"throttle", 0}, {"brake", 1}});
    game.value({{"cmd", "teleport"}, {"x", spot["x"]}, {"z", spot["z"]}, {"yaw", spot["yaw"].get<double>() + turn}});
    advance(1.0);
    EXPECT_FALSE(bay.parked());
    EXPECT_EQ(bay.rule(), "Askew");
  }
  // Crossing the bay sideways: driven across its middle from beside it.
  const double r = (spot["yaw"].get<double>() + 90.0) * M_PI / 180.0;
  game.value({{"cmd", "teleport"},
              {"x", spot["x"].get<double>() - std::sin(r) * 7.0},
              {"z", spot["z"].get<double>() - std::cos(r) * 7.0},
              {"yaw", spot["yaw"].get<double>() + 90.0}});
  game.value({{"cmd", "input"}, {"throttle", 0.3}, {"brake", 0}});
  advance(2.5);
  game.value({{"cmd", "input"}, {"throttle", 0}, {"brake", 1}});
  advance(1.5);
  EXPECT_FALSE(bay.parked());
  EXPECT_EQ(pref("Coins"), coins);
}

TEST_F(ParkingJudge, NoseFirstInAReverseParkingLevelDoesNotComplete) {
  play(1, 0);
  const int coins = pref("Coins");
  BayDrive bay(game, bayOf(1, 0));
  const double at = bay.drive({});
  EXPECT_NEAR(at, 0.0, 0.6);
  advance(1.0);
  EXPECT_FALSE(bay.parked());
  EXPECT_EQ(bay.rule(), "WrongWay");
  EXPECT_EQ(pref("Coins"), coins);
}

}  // namespace
}  // namespace cp::test
