#pragma once
// Into a level through the driver the way a player gets there: past the splash to the menu, then
// the level chosen as the menu's buttons choose it (the mode, that mode's level index, NEXT).
#include <string>

#include "DriverProcess.h"

namespace cp::test {

// The splash's time, after which the menu takes input.
inline void passSplash(DriverProcess& game) { game.value({{"cmd", "advance"}, {"seconds", 10.5}}); }

// From the start screen (the daily reward closed) through the garage and the mode panel to the
// Parking level grid, at a player's pace.
inline void openParkingGrid(DriverProcess& game) {
  const auto call = [&](const char* target) { game.value({{"cmd", "call"}, {"target", target}}); };
  const auto advance = [&](double seconds) { game.value({{"cmd", "advance"}, {"seconds", seconds}}); };
  call("MainMenuHandler.NextMenuBtn");
  advance(1.5);
  call("MainMenuHandler.NextMenuBtn");
  advance(1.0);
  game.value({{"cmd", "call"}, {"target", "ModeSelection.selectMode"}, {"arg", 0}});
  call("MainMenuHandler.OnModeSelectionNext");
  advance(0.8);
}

// Chooses level `index` of `mode` in the menu (`indexStatic`: that mode's index on
// MainMenuHandler, e.g. "ParkinglevelIndex") and steps frame by frame until the gameplay scene is
// up; false if it never came.
inline bool chooseLevel(DriverProcess& game, int mode, const std::string& indexStatic, int index) {
  game.value({{"cmd", "set"}, {"path", "MainMenuHandler.ModeSelected"}, {"value", mode}});
  game.value({{"cmd", "set"}, {"path", "MainMenuHandler." + indexStatic}, {"value", index}});
  game.value({{"cmd", "call"}, {"target", "MainMenuHandler.OnlevelNext"}});
  for (int i = 0; i < 900 && game.value({{"cmd", "scene"}})["index"] != 2; ++i) game.value({{"cmd", "frames"}, {"count", 1}});
  return game.value({{"cmd", "scene"}})["index"] == 2;
}

}  // namespace cp::test
