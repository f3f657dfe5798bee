/*
 * Reads and flips the saved on/off setting of an aid. Both the button and the aids go through
 * settingOn, so they agree on what an absent or damaged value means.
 */
#include "game/aids/AidToggle.h"

#include <set>

#include "engine/Log.h"
#include "game/state/Prefs.h"

namespace cp {

bool AidToggle::settingOn(std::string_view key) {
  PrefStore& store = Prefs::store();
  if (!store.Contains(key)) return true;
  // The kind is checked before ReadInt, so a saved text is never read as a number.
  const bool whole = store.kindOf(key) == PrefStore::Kind::Int;
  const int value = whole ? store.ReadInt(key) : -1;
  if (whole && (value == 0 || value == 1)) return value == 1;
  // Aids read their setting every frame: each damaged value is said once a process.
  static std::set<std::string> said;
  const std::string shown = whole ? std::to_string(value) : "\"" + store.ReadString(key) + "\"";
  // Key and value together form the entry: a saved 7 is logged once, and a later 8 once more.
  if (said.insert(std::string(key) + '\n' + shown).second)
    Log::error("saved aid setting \"" + std::string(key) + "\" is " + shown + ", not 0 or 1; using on");
  return true;
}

void AidToggle::Reflect(TypeBuilder<AidToggle>& t) {
  t.field("key", &AidToggle::key)
      .field("onIndicator", &AidToggle::onIndicator)
      .field("offIndicator", &AidToggle::offIndicator)
      .method("Toggle", &AidToggle::Toggle)
      .method("Refresh", &AidToggle::Refresh);
}

bool AidToggle::isOn() const { return key.empty() || settingOn(key); }

void AidToggle::Toggle() {
  if (key.empty()) {
    Log::error("aid toggle " + gameObject().path() + ": no key to switch");
    return;
  }
  // A damaged value counts as on, so the first press writes 0.
  Prefs::writeInt(key, isOn() ? 0 : 1);
  Refresh();
}

void AidToggle::Refresh() {
  const bool on = isOn();
  if (GameObject* o = onIndicator.get(); o && o->activeSelf() != on) o->SetActive(on);
  // The off indicator must be the opposite of `on`, so being equal to it is the case to correct.
  if (GameObject* o = offIndicator.get(); o && o->activeSelf() == on) o->SetActive(!on);
}

}  // namespace cp
