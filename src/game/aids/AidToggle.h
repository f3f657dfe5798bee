#pragma once
// An on/off setting button for a player aid: flips its saved key (1 on, 0 off, absent reads as
// on) and shows the matching indicator. The settings panel's sensors row uses it.
#include <string>

#include "engine/Behaviour.h"

namespace cp {

class AidToggle : public Behaviour {
  CP_TYPE(AidToggle, Behaviour)
 public:
  static void Reflect(TypeBuilder<AidToggle>& t);

  std::string key;  // the saved key it switches
  Ref<GameObject> onIndicator, offIndicator;

  bool isOn() const;
  void Toggle();  // writes the key at once
  void Refresh();

  void OnEnable() override { Refresh(); }
};

}  // namespace cp
