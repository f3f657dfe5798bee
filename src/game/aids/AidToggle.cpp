#include "game/aids/AidToggle.h"

#include "engine/Log.h"
#include "game/state/Prefs.h"

namespace cp {

void AidToggle::Reflect(TypeBuilder<AidToggle>& t) {
  t.field("key", &AidToggle::key)
      .field("onIndicator", &AidToggle::onIndicator)
      .field("offIndicator", &AidToggle::offIndicator)
      .method("Toggle", &AidToggle::Toggle)
      .method("Refresh", &AidToggle::Refresh);
}

bool AidToggle::isOn() const { return key.empty() || !Prefs::contains(key) || Prefs::readInt(key) != 0; }

void AidToggle::Toggle() {
  if (key.empty()) {
    Log::error("aid toggle " + gameObject().path() + ": no key to switch");
    return;
  }
  Prefs::writeInt(key, isOn() ? 0 : 1);
  Refresh();
}

void AidToggle::Refresh() {
  const bool on = isOn();
  if (GameObject* o = onIndicator.get(); o && o->activeSelf() != on) o->SetActive(on);
  if (GameObject* o = offIndicator.get(); o && o->activeSelf() == on) o->SetActive(!on);
}

}  // namespace cp
