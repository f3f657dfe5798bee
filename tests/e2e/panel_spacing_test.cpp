// Screens a player meets first, through the real binary headless at a desktop window and at two
// phone-landscape sizes: the daily reward panel stacks its rows without an empty band, and the
// first level's drive hint is not drawn across the swipe tutorial's arrows or the steering
// controls. Texts are measured as the renderer draws them (the driver's textW / textH). Also:
// the complete panel shows no empty grade card.
#include <gtest/gtest.h>

#include <string>

#include "DriverProcess.h"
#include "LevelStart.h"

namespace cp::test {
namespace {

using nlohmann::json;

struct WindowSize {
  int w, h;
};

std::string sizeName(const WindowSize& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

struct Box {
  double x, y, w, h;
  double bottom() const { return y + h; }
  bool crosses(const Box& o) const {
    const double ix = std::min(x + w, o.x + o.w) - std::max(x, o.x), iy = std::min(y + h, o.y + o.h) - std::max(y, o.y);
    return ix > 1.0 && iy > 1.0;  // a pixel of rounding at fractional canvas scales
  }
  bool holds(const Box& o) const { return o.x >= x - 1 && o.y >= y - 1 && o.x + o.w <= x + w + 1 && o.bottom() <= bottom() + 1; }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.x << ", " << b.y << " " << b.w << "x" << b.h << ")";
}

class PanelSpacing : public ::testing::TestWithParam<WindowSize> {
 protected:
  PanelSpacing()
      : game({"--data-dir", data.path().string(), "--seed", "11", "--clock", "2026-12-23T09:00:00+01:00", "--window",
              sizeName(GetParam())}) {
    game.value({{"cmd", "setpref"}, {"key", "GameQuality"}, {"value", 2}});  // nothing here looks at the picture
  }

  json rect(const std::string& path) { return game.value({{"cmd", "rect"}, {"path", path}}); }
  Box box(const std::string& path) {
    const json r = rect(path);
    return {r["x"], r["y"], r["w"], r["h"]};
  }
  // What a MiddleCenter text covers as drawn: its measured size about its rect's centre.
  Box drawn(const std::string& path) {
    const json r = rect(path);
    const double w = r.at("textW"), h = r.at("textH");
    return {double(r["x"]) + (double(r["w"]) - w) / 2, double(r["y"]) + (double(r["h"]) - h) / 2, w, h};
  }
  void call(const std::string& target) { game.value({{"cmd", "call"}, {"target", target}}); }

  TempDir data;
  DriverProcess game;
};

TEST_P(PanelSpacing, TheDailyRewardStacksTitleCellsAndClaimWithoutAnEmptyBand) {
  passSplash(game);  // a fresh install opens the daily reward by itself
  const std::string panel = "/Canvas/DailyRewardPanel/Box";
  ASSERT_TRUE(game.value({{"cmd", "active"}, {"path", panel}}));
  const Box whole = box(panel), title = drawn(panel + "/Title"), claim = box(panel + "/ClaimBtn");
  Box cells = box(panel + "/Cells/Day1");
  for (int d = 2; d <= 7; ++d) {
    const Box day = box(panel + "/Cells/Day" + std::to_string(d));
    EXPECT_NEAR(day.y, cells.y, 1.0) << "day " << d << " is off the row";
    cells.w = day.x + day.w - cells.x;
  }
  EXPECT_TRUE(whole.holds(cells)) << "cells " << cells << " outside the panel " << whole;
  EXPECT_TRUE(whole.holds(claim)) << "CLAIM " << claim << " outside the panel " << whole;
  // The gaps between the stacked rows (and under the last) stay a small part of a cell's height:
  // no band of empty panel a player would take for something missing.
  const double cell = cells.h;
  const struct {
    const char* what;
    double gap;
  } gaps[] = {{"title to cells", cells.y - title.bottom()},
              {"cells to CLAIM", claim.y - cells.bottom()},
              {"CLAIM to the panel's edge", whole.bottom() - claim.bottom()}};
  for (const auto& g : gaps) {
    EXPECT_GT(g.gap, 0.04 * cell) << g.what << ": the rows touch";
    EXPECT_LT(g.gap, 0.3 * cell) << g.what << ": an empty band of " << g.gap << " px under cells " << cell << " px tall";
  }

  // Claimed: the time to the next prize takes CLAIM's place, its short clock under it, both
  // inside the panel and clear of the cells.
  call("DailyRewardsInterface.OnClaimClick");
  call("DailyRewardsInterface.OnCloseRewardsClick");
  game.value({{"cmd", "advance"}, {"seconds", 0.5}});
  ASSERT_FALSE(game.value({{"cmd", "active"}, {"path", panel + "/ClaimBtn"}}));
  const Box due = drawn(panel + "/TimeDue"), clock = drawn(panel + "/PanelTime");
  EXPECT_TRUE(whole.holds(due)) << "the time due " << due << " outside the panel " << whole;
  EXPECT_TRUE(whole.holds(clock)) << "the clock " << clock << " outside the panel " << whole;
  EXPECT_FALSE(due.crosses(cells)) << "the time due " << due << " on the cells " << cells;
  EXPECT_FALSE(due.crosses(clock)) << "the time due " << due << " on the clock " << clock;
  EXPECT_LT(due.y - cells.bottom(), 0.3 * cell) << "an empty band over the time due";
}

TEST_P(PanelSpacing, TheFirstLevelsDriveHintStaysClearOfTheArrows) {
  passSplash(game);
  call("MainMenuHandler.BackMenuBtn");  // closes the daily reward
  ASSERT_TRUE(chooseLevel(game, 0, "ParkinglevelIndex", 0));
  game.value({{"cmd", "advance"}, {"seconds", 1}});
  // A first play shows the swipe tutorial over the level, the drive hint under it.
  ASSERT_TRUE(game.value({{"cmd", "active"}, {"path", "/HUD/SwipeTutorial"}}));
  ASSERT_TRUE(game.value({{"cmd", "active"}, {"path", "/HUD/DriveHint"}}));
  const Box hint = drawn("/HUD/DriveHint");
  for (const std::string path :
       {"/HUD/SwipeTutorial/ArrowLeft", "/HUD/SwipeTutorial/ArrowRight", "/HUD/MobileUI/ArrowButtons/Left",
        "/HUD/MobileUI/ArrowButtons/Right", "/HUD/MobileUI/SteeringWheelLayout/Wheel"}) {
    const Box arrow = box(path);
    EXPECT_FALSE(hint.crosses(arrow)) << "the drive hint " << hint << " is drawn across " << path << " " << arrow;
  }
  EXPECT_FALSE(hint.crosses(drawn("/HUD/SwipeTutorial/Hint"))) << "the two hints overlap";
}

// A level finished without a graded park (here the complete panel asked for at once) has no
// breakdown to show: its card stays away instead of standing empty beside the panel.
TEST(CompletePanel, ShowsNoEmptyGradeCardWithoutAGrade) {
  TempDir data;
  DriverProcess game({"--data-dir", data.path().string(), "--seed", "11"});
  game.value({{"cmd", "setpref"}, {"key", "GameQuality"}, {"value", 2}});
  passSplash(game);
  game.value({{"cmd", "call"}, {"target", "MainMenuHandler.BackMenuBtn"}});
  ASSERT_TRUE(chooseLevel(game, 0, "ParkinglevelIndex", 0));
  game.value({{"cmd", "advance"}, {"seconds", 1}});
  const std::string car = game.value({{"cmd", "get"}, {"path", "VehicleController.ActivePlayerVehicle"}})["object"];
  game.value({{"cmd", "call"}, {"target", car + ".LevelDecider.EnableCompletePanneInvoke"}});
  game.value({{"cmd", "advance"}, {"seconds", 7}});
  ASSERT_TRUE(game.value({{"cmd", "active"}, {"path", "CompleteEndScreen.starsPannel"}}));
  ASSERT_FALSE(game.value({{"cmd", "get"}, {"path", "RunRecorder.graded"}}));
  EXPECT_FALSE(game.value({{"cmd", "active"}, {"path", "GradeDisplay.card"}}));
}

INSTANTIATE_TEST_SUITE_P(Sizes, PanelSpacing,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{844, 390}, WindowSize{1600, 720}),
                         [](const ::testing::TestParamInfo<WindowSize>& p) { return sizeName(p.param); });

}  // namespace
}  // namespace cp::test
