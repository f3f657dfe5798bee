#pragma once
// An on/off setting button for a player aid: flips its saved key (1 on, 0 off, absent reads as
// on) and shows the matching indicator. The settings panel's SENSORS and GHOST rows use it.
#include <string>
#include <string_view>

#include "engine/Behaviour.h"

namespace cp {

class AidToggle : public Behaviour {
  CP_TYPE(AidToggle, Behaviour)
 public:
  static void Reflect(TypeBuilder<AidToggle>& t);

  // Whether the aid saved under `key` is on: absent, or the whole number 1. Anything but 0 or 1
  // (a text, another number) is damage: one log line per process naming the key, and on.
  static bool settingOn(std::string_view key);

  std::string key;  // the saved key it switches
  Ref<GameObject> onIndicator, offIndicator;

  bool isOn() const;
  void Toggle();  // writes the key at once
  void Refresh();

  void OnEnable() override { Refresh(); }
};

}  // namespace cp
