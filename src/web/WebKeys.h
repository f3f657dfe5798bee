#pragma once
// Browser key codes (KeyboardEvent.code: "ArrowLeft", "KeyW", "Enter", ...) -> the input model's
// key names, which are the desktop's ("Left", "W", "Return", ...), so the game reads one set of
// names everywhere. Standard-mapping gamepad indices -> the model's buttons and axes.
// Plain C++ (no browser headers): the desktop tests check the tables.
#include <string>
#include <string_view>

#include "engine/Input.h"

namespace cp {

// Empty for a code the game has no name for.
std::string webKeyName(std::string_view code);

// The W3C "standard" gamepad layout; false for an index the model does not have (the analog
// triggers, buttons 6 and 7, are axes in the model).
bool webPadButton(int index, PadButton& out);
bool webPadAxis(int index, PadAxis& out);

}  // namespace cp
