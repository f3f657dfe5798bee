#pragma once
// The facts of each parking mode, by its mode value (MainMenuHandler::ModeSelected).
// Written by tools/content/modes.py from tools/content/modes.json, which the scene generators read
// too: change the JSON and run the script, never this file.
#include "game/menu/MainMenuHandler.h"
#include "game/state/GameMode.h"
#include "game/state/PrefKeys.h"

namespace cp {

struct ModeFacts {
  int mode;
  const char* name;
  int levelCount;
  int progressLimit;           // a level's first clear raises the progress while it is at most this
  const char* progressKey;     // the saved progress
  int* levelIndex;             // the MainMenuHandler static holding the mode's current level
  const char* levelIndexName;  // its name, for error lines
  const char* world;           // GameManager's field of the mode's world
  bool worldShown;             // false: the mode has no world to show
  const char* levelList;       // GameManager's field of the mode's level objects
};

inline constexpr ModeFacts kModeTable[] = {
    {0, "Parking", 25, 23, PrefKeys::ParkingLevelsCompleted, &MainMenuHandler::ParkinglevelIndex,
     "MainMenuHandler.ParkinglevelIndex", "ParkingWorld", true, "ParkingLevels"},
    {1, "ReverseParking", 10, 8, PrefKeys::ReverseParkingLevelsCompleted, &MainMenuHandler::ReversParkinglevelIndex,
     "MainMenuHandler.ReversParkinglevelIndex", "ReverseParkingWorld", true, "ReverseParkingLevels"},
    {2, "SpiralParking", 10, 8, PrefKeys::SpiralParkingLevelsCompleted, &MainMenuHandler::SpiralParkinglevelIndex,
     "MainMenuHandler.SpiralParkinglevelIndex", "SpiralParkingWorld", false, "SpiralParkingLevels"},
    {3, "VerticalParking", 10, 8, PrefKeys::VerticalParkingLevelsCompleted, &MainMenuHandler::VerticalParkinglevelIndex,
     "MainMenuHandler.VerticalParkinglevelIndex", "VerticalParkingWorld", true, "VerticalParkingLevels"},
};
inline constexpr int kModeCount = int(sizeof(kModeTable) / sizeof(kModeTable[0]));
static_assert(kModeCount == GameMode::Count, "one row per mode value");

// Null for a mode value outside the table.
constexpr const ModeFacts* modeFacts(int mode) { return mode >= 0 && mode < kModeCount ? &kModeTable[mode] : nullptr; }

}  // namespace cp
