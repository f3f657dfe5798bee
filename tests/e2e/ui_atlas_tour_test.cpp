// The UI's atlas pages across a menu tour at 1280x720: the menu's screens fill the page with their
// texts and pictures; when the level's warming begins and at the switch, those the level does not
// use give their places back, so the level's HUD (its large icons included) shares one page and
// goes out in one draw.
// The real binary in a window; the driver's `stats` answers what the renderer did.
#include <gtest/gtest.h>

#include <cstdlib>

#include "DriverProcess.h"
#include "LevelStart.h"

namespace cp::test {
namespace {

using nlohmann::json;

TEST(UiAtlasTour, TheLevelsHudAfterTheMenuTourIsOnePageAndOneDraw) {
  if (!std::getenv("DISPLAY")) {
    if (std::getenv("CI")) FAIL() << "CI promises a display";
    GTEST_SKIP() << "no display";
  }
  TempDir data;
  DriverProcess game({"--data-dir", data.path().string(), "--seed", "11", "--clock", "2026-12-23T09:00:00+01:00", "--window",
                      "1280x720"},
                     true);
  game.value({{"cmd", "setpref"}, {"key", "GameQuality"}, {"value", 2}});  // nothing here looks at the 3D picture
  const auto call = [&](const std::string& target) { game.value({{"cmd", "call"}, {"target", target}}); };
  const auto advance = [&](double seconds) { game.value({{"cmd", "advance"}, {"seconds", seconds}}); };
  passSplash(game);
  game.value({{"cmd", "setpref"}, {"key", "GameQuality"}, {"value", 2}});  // again, after the first run's defaults
  call("MainMenuHandler.BackMenuBtn");  // the daily reward a fresh install opens
  advance(0.5);
  openParkingGrid(game);
  const json grid = game.value({{"cmd", "stats"}});
  ASSERT_TRUE(chooseLevel(game, 0, "ParkinglevelIndex", 0));
  game.value({{"cmd", "frames"}, {"count", 3}});
  const json hud = game.value({{"cmd", "stats"}});
  SCOPED_TRACE("level grid " + grid.dump() + "\nlevel " + hud.dump());
  EXPECT_GT(grid["uiBatches"].get<int>(), 0) << "the grid was drawn";
  // Everything the HUD draws shares a page (the level's hidden panels, warmed ahead, may sit on
  // another one until they show).
  EXPECT_EQ(hud["uiBatches"].get<int>(), 1);
  game.value({{"cmd", "quit"}});
}

}  // namespace
}  // namespace cp::test
