#pragma once
// The player's control settings in the preference store: the driving bindings
// (platform/KeyBindings.h), the steering feel (VehicleInput::player().steering) and the places of
// the on-screen controls. Keys in PrefKeys.h. A missing key is the default; a bad saved value
// (an unknown key name, a name bound twice, a number out of range, a value of the wrong kind)
// is said in one log line per process and that one setting uses its default. Saved data is
// never rewritten by a load.
#include <string>
#include <string_view>

#include "platform/KeyBindings.h"

namespace cp::ControlPrefs {

// The action's name inside saved keys ("Throttle", "SteerLeft", ...).
std::string_view actionKeyName(DriveAction a);

// Reads every binding into KeyBindings::player(), starting from the defaults. Saved slots that
// would leave an action with no key and no pad button give the default table (one log line).
void loadBindings();
// Writes one slot of KeyBindings::player().
void saveBinding(DriveAction a, BindingSlot s);
// Every binding back to its default: the saved keys go.
void resetBindings();

// Steering feel in whole percent of the tuned rates.
inline constexpr int kSteerPercentMin = 50, kSteerPercentMax = 200;
void loadSteering();
void saveSteering(int sensitivityPercent, int returnPercent);  // clamped into the range, then applied

// An on-screen control's place: canvas units moved from its default place and its size as a
// share of the default size.
struct TouchPlace {
  static constexpr float kScaleMin = 0.6f, kScaleMax = 1.6f;
  float dx = 0.f, dy = 0.f, scale = 1.f;
};
// `name` is the control's object name. Missing or bad: the default place.
TouchPlace loadTouchPlace(std::string_view name);
void saveTouchPlace(std::string_view name, const TouchPlace& place);
void resetTouchPlace(std::string_view name);

}  // namespace cp::ControlPrefs
