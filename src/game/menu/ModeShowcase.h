#pragma once
// The loading panel's picture of the chosen parking mode and a tip for it: each time the panel
// is shown, exactly the picture of MainMenuHandler::ModeSelected shows and the tip label gets that
// mode's tip. A mode without a picture (or tip) shows none.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace cp {

class ModeShowcase final : public Behaviour {
  CP_TYPE(ModeShowcase, Behaviour)
 public:
  static void Reflect(TypeBuilder<ModeShowcase>& t);
  std::vector<Ref<GameObject>> pictures;  // by mode number (0 Parking .. 3 Vertical Parking)
  std::vector<std::string> tips;          // by mode number
  Ref<Text> tipText;

  void OnEnable() override;
};

}  // namespace cp
