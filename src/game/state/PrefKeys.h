#pragma once
// Names of the saved keys, and the builders of item keys ("Rim" + 3 -> "Rim3").
#include <string>
#include <string_view>

namespace cp::PrefKeys {

// Balances.
inline constexpr const char* Coins = "Coins";
inline constexpr const char* Diamonds = "Diamonds";

// Progress: the 0-based index of the highest open level of each mode.
inline constexpr const char* ParkingLevelsCompleted = "ParkingLevelsCompleted";
inline constexpr const char* ReverseParkingLevelsCompleted = "ReverseParkingLevelsCompleted";
inline constexpr const char* SpiralParkingLevelsCompleted = "SpiralParkingLevelsCompleted";
inline constexpr const char* VerticalParkingLevelsCompleted = "VerticalParkingLevelsCompleted";

// Garage.
inline constexpr const char* SelectedRim = "SelectedRim";
inline constexpr const char* SelectedColor = "SelectedColor";
inline constexpr const char* SelectedStickers = "SelectedStickers";
inline constexpr const char* SelectedShirt = "SelectedShirt";
inline constexpr const char* SelectedHair = "SelectedHair";
inline constexpr const char* SelectedCap = "SelectedCap";
inline constexpr const char* SelectedGlasses = "SelectedGlasses";

// Settings.
inline constexpr const char* Music = "Music";
inline constexpr const char* Sound = "Sound";
inline constexpr const char* GameQuality = "GameQuality";
inline constexpr const char* Control = "Control";
inline constexpr const char* MusicClipIndex = "MusicClipIndex";
inline constexpr const char* FirstTimeSet = "1stTimeSet";
// Player aids: 1 on, 0 off; absent reads as on.
inline constexpr const char* AidSensors = "AidSensors";
inline constexpr const char* AidGhost = "AidGhost";  // the best run's ghost on a retry

// Player controls (game/state/ControlPrefs.h): a binding per action and slot, e.g.
// "Bind_Throttle_Key1" = "Up" (a string; "" unbound); the steering feel as whole percent of the
// tuned rates (ints, 50..200); each on-screen control's place "Touch_<name>" = "dx dy scale"
// (canvas units from its default place, and its size as a share of the default).
inline constexpr const char* SteerSensitivity = "SteerSensitivity";
inline constexpr const char* SteerReturn = "SteerReturn";
inline std::string binding(std::string_view action, std::string_view slot) {
  return "Bind_" + std::string(action) + "_" + std::string(slot);
}
inline std::string touchControl(std::string_view name) { return "Touch_" + std::string(name); }

// Prompts and markers.
inline constexpr const char* Rated = "Rated";
inline constexpr const char* Swipe = "swipe";
inline constexpr const char* IsGameStartedFirstTime = "IsGameStartedFirstTime";

// Cutscene family and the old level counter.
inline constexpr const char* TrainingLevel = "TrainingLevel";
inline constexpr const char* Level = "Level";

// Daily reward.
inline constexpr const char* LastRewardTime = "LastRewardTime";
inline constexpr const char* LastReward = "LastReward";
inline constexpr const char* Day = "Day";

// Item ranges.
inline constexpr int RimCount = 8;       // rim ids 0..7
inline constexpr int ColorCount = 6;     // paint ids 0..5
inline constexpr int StickerCount = 16;  // sticker ids 0..15, 0 = none
inline constexpr int MaxCars = 10;       // car indices 0..9

// A kind word followed by the id in decimal, no padding: item("Sticker", 12) == "Sticker12".
inline std::string item(std::string_view kind, int id) { return std::string(kind) + std::to_string(id); }
inline std::string rim(int id) { return item("Rim", id); }
inline std::string color(int id) { return item("Color", id); }
inline std::string sticker(int id) { return item("Sticker", id); }
// Keys count cars from 1: car index 0 is "Car1Sticker", car index 9 "Car10Sticker".
inline std::string carSticker(int carIndex) { return "Car" + std::to_string(carIndex + 1) + "Sticker"; }

// Player aids: the best star grade (1..3) earned on a level, "BestGrade0_4" for Parking level 5;
// absent until the level is first parked.
inline std::string bestGrade(int mode, int level) {
  return "BestGrade" + std::to_string(mode) + "_" + std::to_string(level);
}

}  // namespace cp::PrefKeys
