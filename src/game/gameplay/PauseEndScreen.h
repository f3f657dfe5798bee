#pragma once
// The pause panel: title, buttons and ad icon 0.1 s apart in real time, since the game is held
// at time scale 0 while it shows.
#include "engine/Behaviour.h"

namespace cp {

class PauseEndScreen : public Behaviour {
  CP_TYPE(PauseEndScreen, Behaviour)
 public:
  static void Reflect(TypeBuilder<PauseEndScreen>& t);

  Ref<GameObject> pauseTitleText;
  Ref<GameObject> pauseBtnsPannel;
  Ref<GameObject> iconAd;

  void OnEnable() override;
  Routine PauseLevelScreen();
};

}  // namespace cp
