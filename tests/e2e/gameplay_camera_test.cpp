// The gameplay camera through the real binary: the fly-over at a level's start and its end on
// input, the camera kept in front of the wall behind the car's start in Parking 25 (also after
// backing into it) and inside the indoor walls and roof, the top view over car and bay, the
// cycle of the three views, and what would hide the car faded: nothing opaque between camera and
// car at the start of Parking 25 and indoors, also after a hit, a pillar in the high view's way,
// and the roof over the indoor top view.
#include <gtest/gtest.h>

#include <cmath>

#include "DriverProcess.h"
#include "LevelStart.h"

namespace cp::test {
namespace {

using nlohmann::json;

class GameplayCameraRun : public ::testing::Test {
 protected:
  TempDir data;
  DriverProcess game{{"--data-dir", data.path().string(), "--seed", "7"}};

  json get(const std::string& path) { return game.value({{"cmd", "get"}, {"path", path}}); }
  void advance(double s) { game.value({{"cmd", "advance"}, {"seconds", s}}); }
  json pose(const std::string& path) { return game.value({{"cmd", "pose"}, {"path", path}}); }
  void play(int level) {
    passSplash(game);
    ASSERT_TRUE(chooseLevel(game, 0, "ParkinglevelIndex", level));
  }
  // The first indoor level, straight to its indoor part as the end of the building cutscene
  // leaves it.
  void playIndoors() {
    passSplash(game);
    ASSERT_TRUE(chooseLevel(game, 3, "VerticalParkinglevelIndex", 0));
    game.value({{"cmd", "call"}, {"target", "GameManager.CutSceneDelay"}, {"arg", 0.0}});
  }
  double flatDistance(const json& a, const json& b) {
    return std::hypot(a["x"].get<double>() - b["x"].get<double>(), a["z"].get<double>() - b["z"].get<double>());
  }
};

TEST_F(GameplayCameraRun, FlyOverRunsFromTheBayToTheCarAndAnyInputEndsIt) {
  ASSERT_NO_FATAL_FAILURE(play(0));
  advance(0.1);
  ASSERT_TRUE(get("GameplayCamera.flyingOver").get<bool>());
  const json bay = pose("GameManager.ParkingLevels[0].LevelHandler.ParkingPoint");
  const json car = pose("GameManager.player");
  // Near the bay first, at the car's shoulder when it ends 2 s later.
  EXPECT_LT(flatDistance(pose("/GameplayCamera"), bay), flatDistance(pose("/GameplayCamera"), car));
  advance(2.0);
  EXPECT_FALSE(get("GameplayCamera.flyingOver").get<bool>());
  EXPECT_NEAR(flatDistance(pose("/GameplayCamera"), car), 8.0, 0.5);

  game.value({{"cmd", "call"}, {"target", "GameplayCamera.StartFlyOver"}});
  advance(0.1);
  ASSERT_TRUE(get("GameplayCamera.flyingOver").get<bool>());
  game.value({{"cmd", "input"}, {"steer", 0.2}});
  game.value({{"cmd", "frames"}, {"count", 1}});
  EXPECT_FALSE(get("GameplayCamera.flyingOver").get<bool>());
}

TEST_F(GameplayCameraRun, InReverseTheChaseViewShowsTheGuideLinesMarksAndLooksAheadAgainInDrive) {
  play(0);
  game.value({{"cmd", "input"}, {"brake", 0.1}});  // ends the fly-over
  advance(1.0);
  const double ahead = get("GameplayCamera.viewPitch").get<double>();
  game.value({{"cmd", "input"}, {"brake", 0}, {"steer", 0.5}});
  game.value({{"cmd", "call"}, {"target", "GameManager.player.VehicleController.ShiftGear"}, {"arg", -1}});
  advance(1.5);
  ASSERT_TRUE(get("GuideLines.shown").get<bool>());
  EXPECT_EQ(get("GameplayCamera.reverseTilt").get<double>(), 1.0);
  // Each mark (car space: x right, y nose; on the ground) inside the 60 degree picture, with a
  // margin, as seen from the camera's place and look.
  const json car = pose("GameManager.player"), cam = pose("/GameplayCamera");
  const double pitch = get("GameplayCamera.viewPitch").get<double>();
  const double yaw = car["yaw"].get<double>() * M_PI / 180, camYaw = cam["yaw"].get<double>() * M_PI / 180;
  for (const char* mark : {"GuideLines.mark1", "GuideLines.mark2", "GuideLines.mark3"}) {
    SCOPED_TRACE(mark);
    const json m = get(mark);
    const double right = m[0].get<double>(), nose = m[1].get<double>();
    const double x = car["x"].get<double>() + right * std::cos(yaw) + nose * std::sin(yaw);
    const double z = car["z"].get<double>() - right * std::sin(yaw) + nose * std::cos(yaw);
    const double dx = x - cam["x"].get<double>(), dz = z - cam["z"].get<double>();
    const double down = std::atan2(cam["y"].get<double>(), std::hypot(dx, dz)) * 180 / M_PI;
    EXPECT_LT(std::abs(down - pitch), 26.0) << "below the middle of the view by " << down - pitch;
    const double side = std::remainder(std::atan2(dx, dz) - camYaw, 2 * M_PI) * 180 / M_PI;
    EXPECT_LT(std::abs(side), 40.0);
  }
  // The camera keeps its place behind the car; back in drive it looks ahead as before.
  EXPECT_NEAR(flatDistance(cam, car), 8.0, 0.8);
  EXPECT_GT(pitch, ahead + 10.0);
  game.value({{"cmd", "call"}, {"target", "GameManager.player.VehicleController.ShiftGear"}, {"arg", 1}});
  advance(1.5);
  EXPECT_EQ(get("GameplayCamera.reverseTilt").get<double>(), 0.0);
  EXPECT_NEAR(get("GameplayCamera.viewPitch").get<double>(), ahead, 1.0);
}

TEST_F(GameplayCameraRun, TheCameraStaysInFrontOfTheWallBehindTheCarAlsoAfterAHit) {
  ASSERT_NO_FATAL_FAILURE(play(24));  // Parking 25: the plot's south wall stands 4 m behind the car's start
  advance(2.5);
  const json car = pose("GameManager.player");
  const double wallFace = car["z"].get<double>() - 4.0 + 0.2;
  EXPECT_GT(pose("/GameplayCamera")["z"].get<double>(), wallFace);
  EXPECT_LT(pose("/GameplayCamera")["z"].get<double>(), car["z"].get<double>());

  // Back into the wall.
  const int lives = get("GameManager.hitCounter");
  game.value({{"cmd", "call"}, {"target", "GameManager.player.VehicleController.ShiftGear"}, {"arg", -1}});
  game.value({{"cmd", "input"}, {"throttle", 0.5}});
  for (int i = 0; i < 40 && get("GameManager.hitCounter").get<int>() == lives; ++i) advance(0.1);
  ASSERT_LT(get("GameManager.hitCounter").get<int>(), lives) << "the car never reached the wall";
  game.value({{"cmd", "input"}, {"throttle", 0}, {"brake", 1}});
  for (double t : {0.1, 0.5, 1.0}) {
    SCOPED_TRACE(t);
    advance(t);
    const json cam = pose("/GameplayCamera"), now = pose("GameManager.player");
    EXPECT_GT(cam["z"].get<double>(), wallFace);
    EXPECT_LT(cam["z"].get<double>(), now["z"].get<double>());  // still behind the car, looking at it
  }
}

TEST_F(GameplayCameraRun, TheButtonCyclesChaseTopAndHighViewsAndTheTopViewFramesCarAndBay) {
  ASSERT_NO_FATAL_FAILURE(play(24));
  game.value({{"cmd", "input"}, {"brake", 0.1}});  // ends the fly-over
  advance(0.5);
  const json car = pose("GameManager.player");
  const json bay = pose("GameManager.ParkingLevels[24].LevelHandler.ParkingPoint");
  struct Row {
    bool top, high;
  };
  for (const Row& r : {Row{true, false}, Row{false, true}, Row{false, false}}) {
    game.value({{"cmd", "call"}, {"target", "GameplayCamera.ToggleTopView"}});
    advance(0.5);
    EXPECT_EQ(get("GameplayCamera.topView").get<bool>(), r.top);
    EXPECT_EQ(get("GameplayCamera.highView").get<bool>(), r.high);
    const json cam = pose("/GameplayCamera");
    if (r.top) {
      // Over the middle of car and bay, high enough for a 60 degree view to hold both.
      EXPECT_NEAR(cam["x"].get<double>(), (car["x"].get<double>() + bay["x"].get<double>()) / 2, 0.3);
      EXPECT_NEAR(cam["z"].get<double>(), (car["z"].get<double>() + bay["z"].get<double>()) / 2, 0.3);
      EXPECT_GT(cam["y"].get<double>() * std::tan(M_PI / 6), flatDistance(car, bay) / 2 + 2.0);
    } else if (r.high) {
      EXPECT_GT(cam["y"].get<double>(), 6.0);
    } else {
      EXPECT_LT(cam["y"].get<double>(), 6.0);
    }
  }
}

TEST_F(GameplayCameraRun, NothingOpaqueHidesTheCarAtTheStartOfParking25OrAfterBackingIntoItsWall) {
  ASSERT_NO_FATAL_FAILURE(play(24));
  advance(2.5);
  EXPECT_EQ(get("GameplayCamera.sightBlocked"), 0) << "at the start";
  game.value({{"cmd", "call"}, {"target", "GameManager.player.VehicleController.ShiftGear"}, {"arg", -1}});
  game.value({{"cmd", "input"}, {"throttle", 0.5}});
  const int lives = get("GameManager.hitCounter");
  for (int i = 0; i < 40 && get("GameManager.hitCounter").get<int>() == lives; ++i) advance(0.1);
  ASSERT_LT(get("GameManager.hitCounter").get<int>(), lives) << "the car never reached the wall";
  game.value({{"cmd", "input"}, {"throttle", 0}, {"brake", 1}});
  for (double t : {0.1, 1.0}) {
    advance(t);
    EXPECT_EQ(get("GameplayCamera.sightBlocked"), 0) << t << " s after the hit";
  }
}

TEST_F(GameplayCameraRun, APillarBetweenTheHighViewAndTheCarIsFadedWhileItIsInTheWay) {
  ASSERT_NO_FATAL_FAILURE(play(24));
  game.value({{"cmd", "input"}, {"brake", 0.1}});  // ends the fly-over
  advance(0.5);
  game.value({{"cmd", "call"}, {"target", "GameplayCamera.ToggleTopView"}});
  game.value({{"cmd", "call"}, {"target", "GameplayCamera.ToggleTopView"}});
  ASSERT_TRUE(get("GameplayCamera.highView").get<bool>());
  // The high view looks from behind and to the left: a pillar just left of the car stands in
  // the way to its front half.
  const std::string pillar = "GameManager.ParkingLevels[24]/Obstacles/Pillar1";
  const json at = pose(pillar);
  game.value({{"cmd", "teleport"}, {"x", at["x"].get<double>() + 1.4}, {"z", at["z"]}, {"yaw", 0}});
  advance(0.5);
  const double faded = get("GameplayCamera.fadeOpacity").get<double>();
  EXPECT_NEAR(get(pillar + "/Pillar.MeshRenderer.fade").get<double>(), faded, 1e-4);
  ASSERT_EQ(get("GameplayCamera.faded").size(), 1u);
  EXPECT_NE(get("GameplayCamera.faded")[0]["object"].get<std::string>().find("/Pillar1"), std::string::npos);
  EXPECT_EQ(get("GameplayCamera.sightBlocked"), 0);
  // Out of the way: drawn solid again once the fade has run back.
  game.value({{"cmd", "teleport"}, {"x", at["x"].get<double>() + 9.0}, {"z", at["z"]}, {"yaw", 0}});
  advance(get("GameplayCamera.fadeSeconds").get<double>() + 0.2);
  EXPECT_EQ(get(pillar + "/Pillar.MeshRenderer.fade"), 1.0);
  EXPECT_TRUE(get("GameplayCamera.faded").empty());
}

TEST_F(GameplayCameraRun, IndoorsTheCameraStaysInsideTheWallsAndUnderTheRoofAlsoAfterAHit) {
  ASSERT_NO_FATAL_FAILURE(playIndoors());
  advance(0.5);
  ASSERT_TRUE(game.value({{"cmd", "active"}, {"path", "GameManager.VerticalParkingInteriorLevels[0]"}}).get<bool>());
  const json area = pose("GameManager.VerticalParkingInteriorLevels[0]");
  const double southWall = area["z"].get<double>() - 15.0 + 0.2;  // the indoor area is 30 m deep
  const double roof = get("GameplayCamera.roofHeight").get<double>();
  auto inside = [&](const char* when) {
    const json cam = pose("/GameplayCamera"), car = pose("GameManager.player");
    EXPECT_GT(cam["z"].get<double>(), southWall) << when;
    EXPECT_LT(cam["y"].get<double>(), roof) << when;
    EXPECT_LT(cam["z"].get<double>(), car["z"].get<double>()) << when;  // behind the car, looking at it
  };
  game.value({{"cmd", "input"}, {"brake", 0.1}});
  advance(1.0);
  inside("at the pose indoors");
  // Back into the wall behind the car.
  const int lives = get("GameManager.hitCounter");
  game.value({{"cmd", "input"}, {"brake", 0}, {"throttle", 0.5}});
  game.value({{"cmd", "call"}, {"target", "GameManager.player.VehicleController.ShiftGear"}, {"arg", -1}});
  for (int i = 0; i < 60 && get("GameManager.hitCounter").get<int>() == lives; ++i) advance(0.1);
  ASSERT_LT(get("GameManager.hitCounter").get<int>(), lives) << "the car never reached the wall";
  game.value({{"cmd", "input"}, {"throttle", 0}, {"brake", 1}});
  advance(0.5);
  inside("after the hit");
  EXPECT_EQ(get("GameplayCamera.sightBlocked"), 0) << "after the hit";
}

TEST_F(GameplayCameraRun, TheIndoorTopViewLooksDownThroughTheFadedRoofAndTheRoofComesBackAfter) {
  ASSERT_NO_FATAL_FAILURE(playIndoors());
  game.value({{"cmd", "input"}, {"brake", 0.1}});
  advance(1.0);
  const std::string ceiling = "GameManager.VerticalParkingInteriorLevels[0]/Shell/Ceiling/Ceiling1.MeshRenderer.fade";
  ASSERT_EQ(get(ceiling), 1.0) << "the chase view stays under the roof, which is drawn solid";
  game.value({{"cmd", "call"}, {"target", "GameplayCamera.ToggleTopView"}});
  advance(0.5);
  ASSERT_TRUE(get("GameplayCamera.topView").get<bool>());
  const double roof = get("GameplayCamera.roofHeight").get<double>();
  const json cam = pose("/GameplayCamera"), car = pose("GameManager.player");
  const json bay = pose("GameManager.VerticalParkingLevels[0].LevelHandler.ParkingPoint");
  // Over car and bay, high enough for both: far above the roof, not capped under it.
  EXPECT_NEAR(cam["x"].get<double>(), (car["x"].get<double>() + bay["x"].get<double>()) / 2, 0.3);
  EXPECT_NEAR(cam["z"].get<double>(), (car["z"].get<double>() + bay["z"].get<double>()) / 2, 0.3);
  EXPECT_GT(cam["y"].get<double>() * std::tan(M_PI / 6), flatDistance(car, bay) / 2 + 2.0);
  EXPECT_GT(cam["y"].get<double>(), roof + 5.0);
  EXPECT_NEAR(get(ceiling).get<double>(), get("GameplayCamera.roofOpacity").get<double>(), 1e-4);
  bool listed = false;
  for (const json& f : get("GameplayCamera.faded")) listed = listed || f["object"].get<std::string>().find("/Shell/Ceiling") != std::string::npos;
  EXPECT_TRUE(listed) << get("GameplayCamera.faded").dump();
  EXPECT_EQ(get("GameplayCamera.sightBlocked"), 0);
  // The high view is under the roof again, and the roof solid once its fade has run back.
  game.value({{"cmd", "call"}, {"target", "GameplayCamera.ToggleTopView"}});
  advance(get("GameplayCamera.fadeSeconds").get<double>() + 0.2);
  EXPECT_LT(pose("/GameplayCamera")["y"].get<double>(), roof);
  EXPECT_EQ(get(ceiling), 1.0);
  EXPECT_TRUE(get("GameplayCamera.faded").empty());
}

}  // namespace
}  // namespace cp::test
