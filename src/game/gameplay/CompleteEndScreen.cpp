/*
 * OnEnable starts a coroutine in which each step shows one part and then waits. The reward button
 * takes a separate path: double_reward asks the ad service for a rewarded video, and double1 pays
 * out when the service calls back. Parts that are not set are skipped, so an incomplete panel
 * still runs through to its buttons.
 */
#include "game/gameplay/CompleteEndScreen.h"

#include "game/state/PrefKeys.h"
#include "game/state/Prefs.h"
#include "platform/AdService.h"

namespace cp {

namespace {
void show(const Ref<GameObject>& o) {
  if (o) o->SetActive(true);
}
}  // namespace

void CompleteEndScreen::Reflect(TypeBuilder<CompleteEndScreen>& t) {
  t.field("reward_btn", &CompleteEndScreen::reward_btn)
      .field("reward_val", &CompleteEndScreen::reward_val)
      .field("levelCompleteText", &CompleteEndScreen::levelCompleteText)
      .field("starsPannel", &CompleteEndScreen::starsPannel)
      .field("completeBtnPannel", &CompleteEndScreen::completeBtnPannel)
      .field("completeSound", &CompleteEndScreen::completeSound)
      .field("Complete2Sound", &CompleteEndScreen::Complete2Sound)
      .field("equipRewardPannel", &CompleteEndScreen::equipRewardPannel)
      .method("double_reward", &CompleteEndScreen::double_reward)
      .method("double1", &CompleteEndScreen::double1);
}

void CompleteEndScreen::OnEnable() {
  if (completeSound) completeSound->Play();
  StartRoutine(ShowPannelLevel());
}

Routine CompleteEndScreen::ShowPannelLevel() {
  show(levelCompleteText);
  co_await Wait(1.f);
  show(starsPannel);
  if (Complete2Sound) Complete2Sound->Play();
  co_await Wait(0.5f);
  if (reward_val) reward_val->gameObject().SetActive(true);
  co_await Wait(1.f);
  show(reward_btn);
  // The waits add up: 1 + 0.5 + 1 + 3.5 = 6 s after the title.
  co_await Wait(3.5f);
  show(completeBtnPannel);
  co_await Wait(0.5f);
}

void CompleteEndScreen::double_reward() {
  AdService& ads = AdService::get();
  if (!ads.IsRewardedAvailable()) {
    ads.ShowVideoNotAvailableNotice();
    return;
  }
  // The reward arrives a frame later: reach this panel through a weak reference.
  Ref<CompleteEndScreen> self(this);
  ads.ShowRewarded([self] {
    if (CompleteEndScreen* screen = self.get()) screen->double1();
  });
}

// Adds 1000 coins to the saved total on each call and keeps no record of having paid, so it must
// run once per watched video.
void CompleteEndScreen::double1() {
  if (reward_val) reward_val->text = "Reward : 2000";
  Prefs::addInt(PrefKeys::Coins, kDoubledCoins);
  show(equipRewardPannel);
}

}  // namespace cp
