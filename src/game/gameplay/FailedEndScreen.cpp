/*
 * OnEnable plays the sound and starts a coroutine that shows a part and then waits, so the delays
 * add up: 0.5 + 0.3 = 0.8 s for the buttons. A part that is not set is skipped without shifting
 * the later ones.
 */
#include "game/gameplay/FailedEndScreen.h"

namespace cp {

void FailedEndScreen::Reflect(TypeBuilder<FailedEndScreen>& t) {
  t.field("failedTitleText", &FailedEndScreen::failedTitleText)
      .field("starPannel", &FailedEndScreen::starPannel)
      .field("failedBtnsPannel", &FailedEndScreen::failedBtnsPannel)
      .field("iconADs", &FailedEndScreen::iconADs)
      .field("failedSound", &FailedEndScreen::failedSound);
}

void FailedEndScreen::OnEnable() {
  if (failedSound) failedSound->Play();
  StartRoutine(FailedLevelPannel());
}

Routine FailedEndScreen::FailedLevelPannel() {
  if (failedTitleText) failedTitleText->SetActive(true);
  co_await Wait(0.5f);
  if (starPannel) starPannel->SetActive(true);
  co_await Wait(0.3f);
  if (failedBtnsPannel) failedBtnsPannel->SetActive(true);
  co_await Wait(0.4f);
}

}  // namespace cp
