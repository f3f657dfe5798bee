#pragma once
// The parking mode held in MainMenuHandler::ModeSelected, and the cutscene-family mode held in
// MainMenuHandler::currentMode. Plain ints: both travel through bindable int fields.
namespace cp {

namespace GameMode {
inline constexpr int Parking = 0;
inline constexpr int ReverseParking = 1;
inline constexpr int SpiralParking = 2;  // in the data, never offered by the menu
inline constexpr int VerticalParking = 3;
inline constexpr int Count = 4;
}  // namespace GameMode

namespace CutsceneMode {
inline constexpr int Arena = 0;
inline constexpr int Mall = 1;
inline constexpr int Wedding = 2;
inline constexpr int Gym = 3;
inline constexpr int Training = 4;
inline constexpr int License = 5;
inline constexpr int StartAtOnce = 6;
}  // namespace CutsceneMode

}  // namespace cp
