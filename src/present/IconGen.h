#pragma once
// The UI's drawn icons: flat white shapes on transparent (the image colour tints them), built
// from signed distances at 256 pixels so they stay sharp from the smallest button to a large
// screen. Names after "gen:":
//   icon-settings (gear), icon-pause, icon-play, icon-home, icon-back (arrow left),
//   icon-exit (door with an arrow out), icon-camera (the view button), icon-topview (looking
//   straight down), icon-rearview, icon-reset (turning arrow), icon-sound, icon-sound-off,
//   icon-music, icon-music-next, icon-lock, icon-video, icon-power (engine torque),
//   icon-roll (free-rolling wheel), icon-steer (steering wheel), icon-arrows, icon-open (open lock),
//   icon-mode-parking, icon-mode-reverse, icon-mode-vertical (the parking modes' pictures)
// and level-locked (300x140: a locked level's button with its padlock, to tint).
#include <string_view>
#include <vector>

#include "present/TextureGen.h"

namespace cp {

// False (and `out` untouched) for a name that is no icon.
bool makeIcon(std::string_view name, Pixels& out);
// Every icon name above, for tests and the style page.
const std::vector<std::string_view>& iconNames();

}  // namespace cp
