#pragma once
// The player's driving bindings: for each driving action two keyboard keys and one gamepad
// button. The defaults are the keys the game has always had (arrows or WASD, Space for the
// handbrake, R for the reverse gear; pad A handbrake, Y reverse); the pad's triggers and left
// stick keep driving as they always did, a bound button only adds to them.
//
// Every name is unique among the key slots, and among the pad slots (pad "A" and the key "A"
// are different things): binding a name that another slot of its kind holds moves it here and
// gives that slot this slot's old name (a swap), so no two actions ever share a key or button.
// Escape and Return (pad B) stay the menus' back and confirm keys, F11 the window's fullscreen
// key, and Backspace and Delete the controls page's keys that clear a slot: they cannot be bound.
//
// An action always keeps at least one key or pad button: clearing its last one, or a swap that
// would hand it an empty slot as its last one, is refused.
//
// The table lives in memory; the game saves and loads it (game/state/ControlPrefs).
#include <array>
#include <string>
#include <string_view>

namespace cp {

class Input;

enum class DriveAction { Throttle, Brake, SteerLeft, SteerRight, Handbrake, ReverseGear, Count };
// The slots of an action: two keys and a pad button.
enum class BindingSlot { Key1, Key2, Pad, Count };

inline constexpr int kDriveActionCount = int(DriveAction::Count);
inline constexpr int kBindingSlotCount = int(BindingSlot::Count);

class KeyBindings {
 public:
  // The defaults.
  KeyBindings();

  // The bindings the player's car reads.
  static KeyBindings& player();

  // The default name of a slot ("" when the slot starts unbound).
  static std::string_view defaultName(DriveAction a, BindingSlot s);
  // Names a slot accepts: the key names the window reports for Key1 / Key2 (letters, digits,
  // arrows, Space, the modifiers, F1..F12, ...) and the pad's button names ("A", "Y",
  // "LeftShoulder", ...) for Pad; never a reserved one. "" (unbound) is accepted by every slot.
  static bool accepts(BindingSlot s, std::string_view name);
  // What an action is called on the controls page and in log lines ("Throttle", "Steer left").
  static std::string_view actionLabel(DriveAction a);
  // The short slot name used in saved keys and log lines ("Key1", "Key2", "Pad").
  static std::string_view slotName(BindingSlot s);

  const std::string& name(DriveAction a, BindingSlot s) const { return names_[int(a)][int(s)]; }

  // Outcome of a bind: what moved where to keep the names unique.
  struct BindResult {
    bool ok = false;           // false: the name is not accepted by the slot (nothing changed)
    bool swapped = false;      // the name was taken: that slot now holds this slot's old name
    DriveAction otherAction = DriveAction::Count;
    BindingSlot otherSlot = BindingSlot::Count;
    // Refused (ok false) because the swap would leave otherAction with no key or button at all.
    bool leavesUnbound = false;
  };
  BindResult bind(DriveAction a, BindingSlot s, std::string_view name);
  // Unbinds one slot.
  enum class ClearResult { Cleared, AlreadyClear, LastBinding };  // LastBinding: refused, nothing changed
  ClearResult clear(DriveAction a, BindingSlot s);
  // The action has at least one key or pad button.
  bool isBound(DriveAction a) const;
  // Sets a slot as read from saved data: an unaccepted or already used name leaves the slot at
  // its default (or unbound when that default is in use too) and returns false with `why`.
  bool restore(DriveAction a, BindingSlot s, std::string_view name, std::string& why);
  void resetToDefaults() { *this = KeyBindings(); }

  // Where a name is bound among the slots of `kind`'s kind (keys, or pad buttons); false when
  // it is free.
  bool find(BindingSlot kind, std::string_view name, DriveAction& a, BindingSlot& s) const;

  // Held: one of the action's two keys; its pad button while a pad is connected.
  bool keyHeld(const Input& in, DriveAction a) const;
  bool padHeld(const Input& in, DriveAction a) const;
  // Went down this frame: one of its keys or its pad button.
  bool pressed(const Input& in, DriveAction a) const;

 private:
  int boundSlots(DriveAction a) const;
  std::array<std::array<std::string, kBindingSlotCount>, kDriveActionCount> names_;
};

}  // namespace cp
