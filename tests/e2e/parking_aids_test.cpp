// The parking sensors and guide lines through the real binary, headless: in Parking 25 the
// plot's south wall stands 4 m behind the car's start; the rear sensors read the gap to it
// through the physics world, the bars and the beep follow it as the car backs up, the guide
// lines show in reverse and bend with the steering, and the setting (the menu's SENSORS row)
// switches the sensors off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DriverProcess.h"
#include "LevelStart.h"

namespace cp::test {
namespace {

using nlohmann::json;

class ParkingAidsRun : public ::testing::Test {
 protected:
  TempDir data;
  DriverProcess game{{"--data-dir", data.path().string(), "--seed", "7"}};

  json get(const std::string& path) { return game.value({{"cmd", "get"}, {"path", path}}); }
  double number(const std::string& path) { return get(path).get<double>(); }
  void advance(double s) { game.value({{"cmd", "advance"}, {"seconds", s}}); }
  void play(int level) {
    passSplash(game);
    game.value({{"cmd", "setpref"}, {"key", "GameQuality"}, {"value", 2}});
    ASSERT_TRUE(chooseLevel(game, 0, "ParkinglevelIndex", level));
    advance(2.5);  // past the fly-over
  }
  // The car's tail (world z, the car facing +z) from its body collider as the physics world holds it.
  double tailZ() {
    const json shape = game.value({{"cmd", "shape"}, {"path", "GameManager.player"}});
    double tail = 1e9;
    for (const json& c : shape["colliders"])
      if (!c["trigger"].get<bool>())
        for (const json& poly : c["polygons"])
          for (const json& p : poly) tail = std::min(tail, p[1].get<double>());
    return tail;
  }
  bool beeping() {
    for (const json& s : game.value({{"cmd", "audio"}}))
      if (s["object"].get<std::string>().find("SensorBeep") != std::string::npos ||
          s["object"].get<std::string>().find("SensorTone") != std::string::npos)
        return true;
    return false;
  }
};

TEST_F(ParkingAidsRun, RearSensorsReadTheWallBehindAndTheBeepQuickensAsTheCarBacksUp) {
  play(24);
  const json car = game.value({{"cmd", "pose"}, {"path", "GameManager.player"}});
  ASSERT_NEAR(car["yaw"].get<double>(), 0.0, 1.0) << "the level's car should face +z";
  const double wallFace = car["z"].get<double>() - 4.0 + 0.2;
  ASSERT_TRUE(get("ParkingSensors.active").get<bool>());
  const double gap = tailZ() - wallFace;
  ASSERT_GT(gap, 0.6);
  ASSERT_LT(gap, 2.0);
  EXPECT_NEAR(number("ParkingSensors.rearDistance"), gap, 0.05);
  EXPECT_EQ(get("ParkingSensors.rearBars").get<int>(), gap < 1.2 ? 2 : 1);
  EXPECT_EQ(get("ParkingSensors.rearRays").size(), 5u);

  // Back up slowly: the gap closes, the bars go up to three and the beep comes faster, then steady.
  game.value({{"cmd", "call"}, {"target", "GameManager.player.VehicleController.ShiftGear"}, {"arg", -1}});
  game.value({{"cmd", "frames"}, {"count", 1}});
  EXPECT_GT(number("ParkingSensors.beepInterval"), 0.0);  // in reverse the beep follows the tail
  double lastGap = number("ParkingSensors.rearDistance"), lastInterval = number("ParkingSensors.beepInterval");
  game.value({{"cmd", "input"}, {"throttle", 0.15}});
  bool sawBeep = false;
  for (int i = 0; i < 100 && number("ParkingSensors.rearDistance") > 0.25; ++i) {
    game.value({{"cmd", "frames"}, {"count", 3}});
    sawBeep = sawBeep || beeping();
    const double now = number("ParkingSensors.rearDistance"), interval = number("ParkingSensors.beepInterval");
    ASSERT_TRUE(get("ParkingSensors.active").get<bool>());
    EXPECT_LE(now, lastGap + 0.01);
    if (interval > 0.0) {
      EXPECT_LE(interval, lastInterval + 1e-4);
    }
    lastGap = now;
    lastInterval = interval;
  }
  game.value({{"cmd", "input"}, {"throttle", 0}, {"brake", 1}});
  advance(0.5);
  EXPECT_TRUE(sawBeep);
  const double closest = number("ParkingSensors.rearDistance");
  ASSERT_LT(closest, 0.35) << "the car never came close to the wall";
  EXPECT_EQ(get("ParkingSensors.rearBars").get<int>(), 3);
  if (closest < 0.3) {
    EXPECT_EQ(number("ParkingSensors.beepInterval"), 0.0);
    EXPECT_TRUE(beeping());
  }
  EXPECT_NEAR(number("ParkingSensors.frontDistance"), 2.5, 1e-6) << "nothing stands ahead in the plot";

  // The setting turns them off: clear readings, silence.
  game.value({{"cmd", "setpref"}, {"key", "AidSensors"}, {"value", 0}});
  game.value({{"cmd", "frames"}, {"count", 2}});
  EXPECT_FALSE(get("ParkingSensors.active").get<bool>());
  EXPECT_NEAR(number("ParkingSensors.rearDistance"), 2.5, 1e-6);
  EXPECT_FALSE(beeping());
}

TEST_F(ParkingAidsRun, GuideLinesShowInReverseAndBendWithTheSteering) {
  play(0);
  EXPECT_FALSE(get("GuideLines.shown").get<bool>());
  game.value({{"cmd", "key"}, {"key", "R"}, {"action", "tap"}});  // the gear lever to reverse
  game.value({{"cmd", "frames"}, {"count", 3}});
  ASSERT_TRUE(get("GuideLines.shown").get<bool>());
  const double straight = get("GuideLines.mark3")[0].get<double>();
  EXPECT_NEAR(straight, 0.0, 0.05);
  struct Row {
    double steer;
    double sign;
  };
  for (const Row& r : {Row{1.0, 1.0}, Row{-1.0, -1.0}}) {
    SCOPED_TRACE(r.steer);
    game.value({{"cmd", "input"}, {"steer", r.steer}});
    advance(1.0);
    EXPECT_GT(number("GuideLines.steerAngle") * r.sign, 5.0);
    EXPECT_GT(number("GuideLines.turnRadius") * r.sign, 0.0);
    // Backing up with the wheels turned right swings the tail right: the far mark moves that way,
    // the near one less.
    const double far = get("GuideLines.mark3")[0].get<double>(), near = get("GuideLines.mark1")[0].get<double>();
    EXPECT_GT(far * r.sign, 0.3);
    EXPECT_GT(far * r.sign, near * r.sign);
  }
}

TEST_F(ParkingAidsRun, TheMenusAidRowsSwitchTheirSettingsBothWays) {
  advance(10.5);
  game.value({{"cmd", "call"}, {"target", "MainMenuHandler.DailyRewardBack"}});
  game.value({{"cmd", "call"}, {"target", "MainMenuHandler.SettingBtnPress"}});
  advance(1.0);
  struct Row {
    const char* path;
    const char* key;
  };
  for (const Row& r : {Row{"/Canvas/SettingPanel/SettingGui/Sensors/SensorsBtn", "AidSensors"},
                       Row{"/Canvas/SettingPanel/SettingGui/Ghost/GhostBtn", "AidGhost"}}) {
    SCOPED_TRACE(r.key);
    const std::string button = r.path;
    EXPECT_FALSE(game.value({{"cmd", "haspref"}, {"key", r.key}}).get<bool>());
    EXPECT_TRUE(game.value({{"cmd", "active"}, {"path", button + "/On"}}).get<bool>());
    for (int expected : {0, 1}) {
      SCOPED_TRACE(expected);
      game.value({{"cmd", "click"}, {"path", button}});
      game.value({{"cmd", "frames"}, {"count", 1}});
      EXPECT_EQ(game.value({{"cmd", "pref"}, {"key", r.key}}).get<int>(), expected);
      EXPECT_EQ(game.value({{"cmd", "active"}, {"path", button + "/On"}}).get<bool>(), expected == 1);
      EXPECT_EQ(game.value({{"cmd", "active"}, {"path", button + "/Off"}}).get<bool>(), expected == 0);
    }
  }
  // Each row switches its own key only.
  game.value({{"cmd", "click"}, {"path", "/Canvas/SettingPanel/SettingGui/Ghost/GhostBtn"}});
  game.value({{"cmd", "frames"}, {"count", 1}});
  EXPECT_EQ(game.value({{"cmd", "pref"}, {"key", "AidGhost"}}).get<int>(), 0);
  EXPECT_EQ(game.value({{"cmd", "pref"}, {"key", "AidSensors"}}).get<int>(), 1);
}

}  // namespace
}  // namespace cp::test
