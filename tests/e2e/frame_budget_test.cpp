// The triangle budget of a whole level frame, measured where it is spent: the real binary in a
// window draws a Parking level of the shipped scene with its models, and the driver's `stats`
// answers what the renderer submitted for that frame (every pass and camera included).
#include <gtest/gtest.h>

#include <cstdlib>

#include "DriverProcess.h"

namespace cp::test {
namespace {

using nlohmann::json;

constexpr int kFrameTriangleBudget = 150000;

class FrameBudget : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) {
      if (std::getenv("CI")) FAIL() << "CI promises a display";
      GTEST_SKIP() << "no display";
    }
  }
  TempDir data;
};

TEST_F(FrameBudget, AParkingLevelFrameStaysWithinItsTriangles) {
  DriverProcess game({"--data-dir", data.path().string(), "--seed", "3"}, true);
  EXPECT_EQ(game.send({{"cmd", "stats"}, {"frames", 1}})["ok"], false) << "the command takes no fields";

  // The way there draws the cheap picture (the sanitizer build's software rasteriser runs on one
  // thread); the measured frame is drawn at high quality, with the sun's shadow map.
  const auto quality = [&](int value) { game.value({{"cmd", "setpref"}, {"key", "GameQuality"}, {"value", value}}); };
  quality(2);
  // Into the Parking level with the most parked cars (the heaviest frame of the mode), with the
  // heaviest player car selected.
  game.value({{"cmd", "advance"}, {"seconds", 10.5}});
  ASSERT_EQ(game.value({{"cmd", "scene"}})["name"], "MainMenu");
  quality(2);  // the first-run defaults have just been written
  game.value({{"cmd", "setpref"}, {"key", "SelectedCar"}, {"value", 4}});
  game.value({{"cmd", "set"}, {"path", "MainMenuHandler.ModeSelected"}, {"value", 0}});
  game.value({{"cmd", "set"}, {"path", "MainMenuHandler.ParkinglevelIndex"}, {"value", 0}});
  game.value({{"cmd", "call"}, {"target", "MainMenuHandler.OnlevelNext"}});
  for (int i = 0; i < 400 && game.value({{"cmd", "scene"}})["name"] != "Gameplay"; ++i) game.value({{"cmd", "frames"}, {"count", 1}});
  ASSERT_EQ(game.value({{"cmd", "scene"}})["name"], "Gameplay");
  int heaviest = 0, most = -1;
  const int levels = int(game.value({{"cmd", "get"}, {"path", "GameManager.ParkingLevels"}}).size());
  ASSERT_GT(levels, 0);
  for (int i = 0; i < levels; ++i) {
    json names = game.value({{"cmd", "children"}, {"path", "GameManager.ParkingLevels[" + std::to_string(i) + "]/Obstacles"}});
    int cars = 0;
    for (const json& n : names) cars += n.get<std::string>().rfind("Car", 0) == 0;
    if (cars > most) most = cars, heaviest = i;
  }
  ASSERT_GT(most, 0) << "parked cars are named Car1, Car2, ...";

  game.value({{"cmd", "call"}, {"target", "GameManager.MainMenuBtn"}});
  for (int i = 0; i < 400 && game.value({{"cmd", "scene"}})["name"] != "MainMenu"; ++i) game.value({{"cmd", "frames"}, {"count", 1}});
  game.value({{"cmd", "set"}, {"path", "MainMenuHandler.ModeSelected"}, {"value", 0}});
  game.value({{"cmd", "set"}, {"path", "MainMenuHandler.ParkinglevelIndex"}, {"value", heaviest}});
  game.value({{"cmd", "call"}, {"target", "MainMenuHandler.OnlevelNext"}});
  for (int i = 0; i < 400 && game.value({{"cmd", "scene"}})["name"] != "Gameplay"; ++i) game.value({{"cmd", "frames"}, {"count", 1}});
  ASSERT_EQ(game.value({{"cmd", "scene"}})["name"], "Gameplay");
  game.value({{"cmd", "advance"}, {"seconds", 0.5}});
  ASSERT_EQ(game.value({{"cmd", "get"}, {"path", "GameManager.ParkingLevels[" + std::to_string(heaviest) + "]"}})["active"], true);

  quality(0);
  game.value({{"cmd", "frames"}, {"count", 2}});
  json stats = game.value({{"cmd", "stats"}});
  SCOPED_TRACE(stats.dump());
  EXPECT_GT(stats["shadowTriangles"].get<int>(), 0) << "the frame is measured with the shadow pass";
  // The player's car alone is a model of thousands of triangles: a frame without it drew nothing real.
  EXPECT_GT(stats["triangles"].get<int>(), 10000);
  EXPECT_LE(stats["triangles"].get<int>() + stats["shadowTriangles"].get<int>(), kFrameTriangleBudget);
  EXPECT_GE(stats["cameras"].get<int>(), 1);
  std::printf("frame of Parking level %d: %s\n", heaviest + 1, stats.dump().c_str());
  // No model is missing or damaged: none drew as the placeholder.
  for (const json& line : game.value({{"cmd", "log"}}))
    EXPECT_EQ(line["text"].get<std::string>().find("cannot load model"), std::string::npos) << line;
  game.value({{"cmd", "quit"}});
  EXPECT_EQ(game.wait(), 0);
}

}  // namespace
}  // namespace cp::test
