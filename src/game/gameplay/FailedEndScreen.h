#pragma once
// The level-failed panel: title at once, stars at 0.5 s, buttons at 0.8 s (game time), each
// time it is shown.
#include "engine/Audio.h"
#include "engine/Behaviour.h"

namespace cp {

class FailedEndScreen : public Behaviour {
  CP_TYPE(FailedEndScreen, Behaviour)
 public:
  static void Reflect(TypeBuilder<FailedEndScreen>& t);

  Ref<GameObject> failedTitleText;
  Ref<GameObject> starPannel;
  Ref<GameObject> failedBtnsPannel;
  Ref<GameObject> iconADs;  // the reveal never shows it
  Ref<AudioSource> failedSound;

  void OnEnable() override;
  Routine FailedLevelPannel();
};

}  // namespace cp
