/*
 * Holds the names bound to each drive action, two key slots and one pad slot per action, and
 * answers whether an action is held or pressed. The methods here keep one rule: a name sits in at
 * most one slot of its kind. bind() keeps it by swapping, restore() by refusing the name and
 * falling back to the default or to nothing. Both ask accepts() first and then find(). An empty
 * string means an unbound slot.
 */
#include "platform/KeyBindings.h"

#include <algorithm>

#include "engine/Input.h"

namespace cp {

namespace {

// Rows are indexed by DriveAction and columns by BindingSlot, as are the label tables below, so a
// change to either enum must be matched here.
constexpr std::array<std::array<std::string_view, kBindingSlotCount>, kDriveActionCount> kDefaults{{
    {"Up", "W", ""},
    {"Down", "S", ""},
    {"Left", "A", ""},
    {"Right", "D", ""},
    {"Space", "", "A"},
    {"R", "", "Y"},
}};

constexpr std::array<std::string_view, kDriveActionCount> kLabels{
    "Throttle", "Brake", "Steer left", "Steer right", "Handbrake", "Reverse gear"};

constexpr std::array<std::string_view, kBindingSlotCount> kSlotNames{"Key1", "Key2", "Pad"};

// The pad's buttons by name, in PadButton order.
constexpr std::array<std::string_view, int(PadButton::Count)> kPadNames{
    "A", "B", "X", "Y", "Back", "Start", "LeftShoulder", "RightShoulder", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};

// Named keys the desktop window and the browser both report (besides letters, digits, F-keys).
constexpr std::array<std::string_view, 18> kNamedKeys{
    "Left", "Right", "Up", "Down", "Space", "Tab", "Left Shift", "Right Shift", "Left Ctrl",
    "Right Ctrl", "Left Alt", "Right Alt", "-", "=", ",", ".", "/", ";"};

// The menus' back and confirm keys, the window's fullscreen key and the controls page's clear
// keys; the pad's back button.
constexpr std::array<std::string_view, 5> kReservedKeys{"Escape", "Return", "F11", "Backspace", "Delete"};
constexpr std::string_view kReservedPad = "B";

// Names are case-sensitive: "W" is accepted and "w" is not. The reserved names are tested first
// because "F11" would otherwise pass as a function key.
bool isKeyName(std::string_view n) {
  if (std::find(kReservedKeys.begin(), kReservedKeys.end(), n) != kReservedKeys.end()) return false;
  if (n.size() == 1 && ((n[0] >= 'A' && n[0] <= 'Z') || (n[0] >= '0' && n[0] <= '9'))) return true;
  if (std::find(kNamedKeys.begin(), kNamedKeys.end(), n) != kNamedKeys.end()) return true;
  if (n == "Home") return true;
  if (n.size() >= 2 && n.size() <= 3 && n[0] == 'F') {
    int f = 0;
    for (char c : n.substr(1)) {
      if (c < '0' || c > '9') return false;
      f = f * 10 + (c - '0');
    }
    // "F10" adds up to 10 and passes, "F13" is out of range, and "F01" is refused for its leading
    // zero so that a key has one spelling.
    return f >= 1 && f <= 12 && n[1] != '0';
  }
  return false;
}

// The index is also the PadButton value that padHeld() and pressed() cast it to, so they must rule
// out -1 first.
int padIndex(std::string_view n) {
  for (int i = 0; i < int(kPadNames.size()); ++i)
    if (kPadNames[std::size_t(i)] == n) return i;
  return -1;
}

}  // namespace

KeyBindings::KeyBindings() {
  for (int a = 0; a < kDriveActionCount; ++a)
    for (int s = 0; s < kBindingSlotCount; ++s) names_[a][s] = std::string(kDefaults[a][s]);
}

KeyBindings& KeyBindings::player() {
  static KeyBindings instance;
  return instance;
}

std::string_view KeyBindings::defaultName(DriveAction a, BindingSlot s) { return kDefaults[int(a)][int(s)]; }
std::string_view KeyBindings::actionLabel(DriveAction a) { return kLabels[int(a)]; }
std::string_view KeyBindings::slotName(BindingSlot s) { return kSlotNames[int(s)]; }

bool KeyBindings::accepts(BindingSlot s, std::string_view name) {
  if (name.empty()) return true;
  if (s == BindingSlot::Pad) return name != kReservedPad && padIndex(name) >= 0;
  return isKeyName(name);
}

// Keys and pad buttons are searched apart because they share names: by default "A" is both the
// second key of Steer left and the pad button of Handbrake, without a clash.
bool KeyBindings::find(BindingSlot kind, std::string_view name, DriveAction& a, BindingSlot& s) const {
  if (name.empty()) return false;
  const bool pad = kind == BindingSlot::Pad;
  for (int i = 0; i < kDriveActionCount; ++i)
    for (int j = 0; j < kBindingSlotCount; ++j)
      if ((BindingSlot(j) == BindingSlot::Pad) == pad && names_[i][j] == name) {
        a = DriveAction(i);
        s = BindingSlot(j);
        return true;
      }
  return false;
}

// A name in use elsewhere trades places with the slot's old one. From the defaults, binding "S" to
// Throttle's Key1 gives Throttle "S" and moves "Up" to Brake's Key2.
KeyBindings::BindResult KeyBindings::bind(DriveAction a, BindingSlot s, std::string_view name) {
  BindResult r;
  if (!accepts(s, name)) return r;
  r.ok = true;
  std::string& slot = names_[int(a)][int(s)];
  DriveAction otherA;
  BindingSlot otherS;
  if (find(s, name, otherA, otherS) && !(otherA == a && otherS == s)) {
    r.otherAction = otherA;
    r.otherSlot = otherS;
    // If Reverse gear has only "R" left, binding "R" to Handbrake's empty Key2 is refused and
    // nothing changes. Within one action the move is allowed, since its number of bindings stays
    // the same.
    if (slot.empty() && otherA != a && boundSlots(otherA) == 1) {
      // The other action would get this empty slot in place of its only binding.
      r.ok = false;
      r.leavesUnbound = true;
      return r;
    }
    // The pad slots hold pad names and the key slots key names, so the swap always fits.
    names_[int(otherA)][int(otherS)] = slot;
    r.swapped = true;
  }
  // Must come after the swap, which still needs the old name in `slot`.
  slot = std::string(name);
  return r;
}

int KeyBindings::boundSlots(DriveAction a) const {
  int n = 0;
  for (const std::string& name : names_[int(a)]) n += name.empty() ? 0 : 1;
  return n;
}

bool KeyBindings::isBound(DriveAction a) const { return boundSlots(a) > 0; }

KeyBindings::ClearResult KeyBindings::clear(DriveAction a, BindingSlot s) {
  std::string& slot = names_[int(a)][int(s)];
  if (slot.empty()) return ClearResult::AlreadyClear;
  // Key and pad slots count together, so the last key can be cleared while a pad button is still
  // bound.
  if (boundSlots(a) == 1) return ClearResult::LastBinding;
  slot.clear();
  return ClearResult::Cleared;
}

// Compares with what the other slots hold at this moment, so the order of calls matters. While
// Brake still has "S", restoring "S" to Throttle's Key2 returns false and sets the default "W"
// instead. An empty name is accepted and leaves the slot unbound, even if it was the action's last
// binding.
bool KeyBindings::restore(DriveAction a, BindingSlot s, std::string_view name, std::string& why) {
  std::string& slot = names_[int(a)][int(s)];
  DriveAction otherA;
  BindingSlot otherS;
  if (!accepts(s, name))
    why = s == BindingSlot::Pad ? "not a pad button that can be bound" : "not a key that can be bound";
  else if (find(s, name, otherA, otherS) && !(otherA == a && otherS == s))
    why = "already bound to " + std::string(actionLabel(otherA)) + " " + std::string(slotName(otherS));
  else {
    slot = std::string(name);
    return true;
  }
  const std::string_view fallback = defaultName(a, s);
  // The default may have been given to another action, and taking it back would put one name in
  // two slots.
  if (find(s, fallback, otherA, otherS) && !(otherA == a && otherS == s)) {
    slot.clear();
    why += "; its default is in use, so it is left unbound";
  } else {
    slot = std::string(fallback);
    why += "; using the default";
  }
  return false;
}

bool KeyBindings::keyHeld(const Input& in, DriveAction a) const {
  const auto& n = names_[int(a)];
  for (int s : {int(BindingSlot::Key1), int(BindingSlot::Key2)})
    if (!n[s].empty() && in.key(n[s])) return true;
  return false;
}

bool KeyBindings::padHeld(const Input& in, DriveAction a) const {
  // An unbound pad slot holds "", which matches no button and gives -1.
  const int pad = padIndex(names_[int(a)][int(BindingSlot::Pad)]);
  return pad >= 0 && in.gamepadConnected && in.button(PadButton(pad));
}

bool KeyBindings::pressed(const Input& in, DriveAction a) const {
  const auto& n = names_[int(a)];
  for (int s : {int(BindingSlot::Key1), int(BindingSlot::Key2)})
    if (!n[s].empty() && in.keyPressed(n[s])) return true;
  const int pad = padIndex(n[int(BindingSlot::Pad)]);
  return pad >= 0 && in.buttonPressed(PadButton(pad));
}

}  // namespace cp
