/*
 * Moves the control settings between the preference store and the live input objects. Each load
 * begins with defaults and takes over only the values that pass its checks; a bad one goes through
 * sayOnce and stays in the store untouched. Bindings are saved as one string per action and slot,
 * steering as two whole percentages, and a touch place as one string of three numbers. saveBinding
 * reads the live table, so the table has to be changed before it is called.
 */
#include "game/state/ControlPrefs.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/Log.h"
#include "game/state/PrefKeys.h"
#include "game/state/Prefs.h"
#include "platform/VehicleInput.h"

namespace cp::ControlPrefs {

namespace {

// Indexed by the DriveAction value, so the order must follow that enum. The words are part of the
// saved keys: changing one makes its existing saved bindings unreachable.
constexpr std::array<std::string_view, kDriveActionCount> kActionKeys{
    "Throttle", "Brake", "SteerLeft", "SteerRight", "Handbrake", "ReverseGear"};

// A canvas is 1280x720 units or a little more: a move beyond this is damage, not a place.
constexpr float kMaxTouchMove = 2000.f;

// Each bad saved value is said once per process (the scenes load the settings on every start).
void sayOnce(const std::string& key, const std::string& value, const std::string& line) {
  // Key and value together form the entry, so the same key with a different bad value is reported
  // again.
  static std::set<std::string> said;
  if (said.insert(key + '\n' + value).second) Log::error(line);
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The saved value of a key as text (for log lines), whatever its kind.
std::string shown(const std::string& key) {
  PrefStore& store = Prefs::store();
  return store.kindOf(key) == PrefStore::Kind::Int ? std::to_string(store.ReadInt(key)) : inQuotes(store.ReadString(key));
}

// A value out of range is not clamped: a saved 250 is logged and gives 100, not 200. A missing key
// gives 100 without a log line.
int loadPercent(const char* key, const char* what) {
  PrefStore& store = Prefs::store();
  if (!store.Contains(key)) return 100;
  const int v = store.kindOf(key) == PrefStore::Kind::Int ? store.ReadInt(key) : -1;
  if (store.kindOf(key) == PrefStore::Kind::Int && v >= kSteerPercentMin && v <= kSteerPercentMax) return v;
  sayOnce(key, shown(key),
          std::string("saved ") + what + " \"" + key + "\" is " + shown(key) + ", not a whole percent from " +
              std::to_string(kSteerPercentMin) + " to " + std::to_string(kSteerPercentMax) + "; using 100");
  return 100;
}

// Takes one number off the front of text, so repeated calls read a list: "12.0 -8.5 1.000" gives
// 12 and leaves " -8.5 1.000". Spaces are skipped by hand because from_chars does not skip them,
// and isfinite is needed because from_chars accepts "inf" and "nan".
bool parseFloat(std::string_view& text, float& out) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (ec != std::errc() || !std::isfinite(out)) return false;
  text.remove_prefix(std::size_t(end - text.data()));
  return true;
}

}  // namespace

std::string_view actionKeyName(DriveAction a) { return kActionKeys[std::size_t(a)]; }

void loadBindings() {
  KeyBindings& b = KeyBindings::player();
  // Resetting first means that a slot skipped below, whether missing or bad, already holds its
  // default.
  b.resetToDefaults();
  PrefStore& store = Prefs::store();
  for (int a = 0; a < kDriveActionCount; ++a)
    for (int s = 0; s < kBindingSlotCount; ++s) {
      const auto action = DriveAction(a);
      const auto slot = BindingSlot(s);
      const std::string key = PrefKeys::binding(actionKeyName(action), KeyBindings::slotName(slot));
      if (!store.Contains(key)) continue;
      std::string why;
      if (store.kindOf(key) != PrefStore::Kind::String) {
        // A number where a name belongs: the default stays.
        sayOnce(key, shown(key), "saved binding \"" + key + "\" is " + shown(key) + ", not a key name; using the default");
        continue;
      }
      const std::string name = store.ReadString(key);
      if (!b.restore(action, slot, name, why))
        sayOnce(key, name, "saved binding \"" + key + "\" is " + inQuotes(name) + ": " + why);
    }  // Saved slots that each read fine may still leave an action with nothing to press (every one
  // cleared by hand in the store): the whole table is then the defaults, which always drive.
  for (int a = 0; a < kDriveActionCount; ++a)
    if (!b.isBound(DriveAction(a))) {
      // Checked only after every slot is read, since an action may be bound through any one of
      // them. The first unbound action ends the loop because the reset replaces the whole table;
      // the log line names just that action.
      const std::string what(KeyBindings::actionLabel(DriveAction(a)));
      sayOnce("Bind_", what,
              "saved bindings leave " + what + " with no key or pad button; using the default bindings");
      b.resetToDefaults();
      break;
    }
}

void saveBinding(DriveAction a, BindingSlot s) {
  Prefs::store().WriteString(PrefKeys::binding(actionKeyName(a), KeyBindings::slotName(s)),
                             KeyBindings::player().name(a, s));
}

// The keys are deleted, not overwritten with the default names, so later loads take whatever the
// defaults are then.
void resetBindings() {
  KeyBindings::player().resetToDefaults();
  for (int a = 0; a < kDriveActionCount; ++a)
    for (int s = 0; s < kBindingSlotCount; ++s) {
      const std::string key = PrefKeys::binding(actionKeyName(DriveAction(a)), KeyBindings::slotName(BindingSlot(s)));
      if (Prefs::store().Contains(key)) Prefs::store().Delete(key);
    }
}

void loadSteering() {
  SteeringFeel& feel = VehicleInput::player().steering;
  feel.sensitivity = float(loadPercent(PrefKeys::SteerSensitivity, "steering sensitivity")) / 100.f;
  feel.returnSpeed = float(loadPercent(PrefKeys::SteerReturn, "steering return speed")) / 100.f;
}

// The values are applied by loading them back, so the live rates come from what was stored. A
// sensitivity of 230 is saved as 200 and becomes a factor of 2.0.
void saveSteering(int sensitivityPercent, int returnPercent) {
  sensitivityPercent = std::clamp(sensitivityPercent, kSteerPercentMin, kSteerPercentMax);
  returnPercent = std::clamp(returnPercent, kSteerPercentMin, kSteerPercentMax);
  Prefs::writeInt(PrefKeys::SteerSensitivity, sensitivityPercent);
  Prefs::writeInt(PrefKeys::SteerReturn, returnPercent);
  loadSteering();
}

TouchPlace loadTouchPlace(std::string_view name) {
  const std::string key = PrefKeys::touchControl(name);
  PrefStore& store = Prefs::store();
  if (!store.Contains(key)) return {};
  TouchPlace p;
  const std::string value = store.ReadString(key);
  std::string_view text = value;
  // The order matters: the kind is tested first, then each call takes the next number from text.
  // The final empty() refuses anything left over, even a trailing space. A half-filled place is
  // never returned, because a failure falls through to the default.
  const bool read = store.kindOf(key) == PrefStore::Kind::String && parseFloat(text, p.dx) && parseFloat(text, p.dy) &&
                    parseFloat(text, p.scale) && text.empty();
  if (read && std::abs(p.dx) <= kMaxTouchMove && std::abs(p.dy) <= kMaxTouchMove && p.scale >= TouchPlace::kScaleMin &&
      p.scale <= TouchPlace::kScaleMax)
    return p;
  sayOnce(key, shown(key),
          "saved on-screen control place \"" + key + "\" is " + shown(key) +
              ", not \"dx dy scale\" (moves within 2000 units, scale 0.6 to 1.6); using its default place");
  return {};
}

// Moves are rounded to a tenth of a unit and the scale to a thousandth, after clamping: 12.34, 0
// and 1.7 are saved as "12.3 0.0 1.600". Three decimals are enough for a scale at either limit to
// read back as exactly that limit and pass the load's range check.
void saveTouchPlace(std::string_view name, const TouchPlace& place) {
  char text[96];
  std::snprintf(text, sizeof text, "%.1f %.1f %.3f", double(place.dx), double(place.dy),
                double(std::clamp(place.scale, TouchPlace::kScaleMin, TouchPlace::kScaleMax)));
  Prefs::store().WriteString(PrefKeys::touchControl(name), text);
}

void resetTouchPlace(std::string_view name) {
  const std::string key = PrefKeys::touchControl(name);
  if (Prefs::store().Contains(key)) Prefs::store().Delete(key);
}

}  // namespace cp::ControlPrefs
