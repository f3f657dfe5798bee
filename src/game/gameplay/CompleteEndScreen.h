#pragma once
// The level-complete panel: reveals its parts one after another each time it is shown (game
// time: title at once, stars at 1 s, reward line at 1.5 s, double-reward button at 2.5 s,
// navigation buttons at 6.0 s), and doubles the coin reward through a rewarded video.
#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace cp {

class CompleteEndScreen : public Behaviour {
  CP_TYPE(CompleteEndScreen, Behaviour)
 public:
  static void Reflect(TypeBuilder<CompleteEndScreen>& t);

  static constexpr int kDoubledCoins = 1000;

  Ref<GameObject> reward_btn;
  Ref<Text> reward_val;
  Ref<GameObject> levelCompleteText;
  Ref<GameObject> starsPannel;
  Ref<GameObject> completeBtnPannel;
  Ref<AudioSource> completeSound;
  Ref<AudioSource> Complete2Sound;
  Ref<GameObject> equipRewardPannel;

  void OnEnable() override;
  Routine ShowPannelLevel();
  void double_reward();
  void double1();
};

}  // namespace cp
