// The measuring switches reach the window's frame: with CARPARK_FRAME_PROBE naming the shadow
// map, the edge smoothing and the UI, the menu's frame at medium draws none of them and still
// draws its 3D picture (quality_levels_test checks the same frame has all three without it); a
// wrong name stops the start.
// The real binary in a window; the driver's `stats` answers what the renderer did.
#include <gtest/gtest.h>

#include <cstdlib>

#include "DriverProcess.h"

namespace cp::test {
namespace {

using nlohmann::json;

class FrameProbeWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) {
      if (std::getenv("CI")) FAIL() << "CI promises a display";
      GTEST_SKIP() << "no display";
    }
  }

  // The menu's stats at medium, drawn with `probe`.
  json menuFrame(const std::string& probe) {
    DriverProcess game({"--data-dir", data.path().string(), "--seed", "3", "--window", "640x360"}, true,
                       {"CARPARK_FRAME_PROBE=" + probe});
    game.value({{"cmd", "setpref"}, {"key", "GameQuality"}, {"value", 2}});  // the cheap picture on the way
    game.value({{"cmd", "advance"}, {"seconds", 10.3}});
    EXPECT_EQ(game.value({{"cmd", "scene"}})["name"], "MainMenu");
    game.value({{"cmd", "setpref"}, {"key", "GameQuality"}, {"value", 1}});
    game.value({{"cmd", "frames"}, {"count", 2}});
    const json stats = game.value({{"cmd", "stats"}});
    game.value({{"cmd", "quit"}});
    return stats;
  }

  TempDir data;
};

TEST_F(FrameProbeWindow, SwitchedPassesAreLeftOutAndTheRestDrawn) {
  const json probed = menuFrame("shadow,smooth,ui");
  SCOPED_TRACE("probed frame " + probed.dump());
  EXPECT_GT(probed["triangles"].get<int>(), 0) << "the 3D picture is still drawn";
  EXPECT_EQ(probed["shadowMapSize"].get<int>(), 0);
  EXPECT_EQ(probed["shadowDrawCalls"].get<int>(), 0);
  EXPECT_EQ(probed["uiBatches"].get<int>(), 0);
  EXPECT_EQ(probed["msaaSamples"].get<int>(), 1);
  EXPECT_FALSE(probed["fxaa"].get<bool>());
}

TEST_F(FrameProbeWindow, AWrongSwitchNameStopsTheStart) {
  DriverProcess game({"--data-dir", data.path().string(), "--window", "640x360"}, true, {"CARPARK_FRAME_PROBE=shadows"});
  EXPECT_ANY_THROW(game.value({{"cmd", "scene"}})) << "a game started with a switch it does not know";
  EXPECT_NE(game.wait(), 0);
}

}  // namespace
}  // namespace cp::test
