/*
 * Enabling the object starts a routine that switches on its three parts in turn. A part that is
 * not set is skipped, but the waits still pass; nothing here hides the parts again.
 */
#include "game/gameplay/PauseEndScreen.h"

namespace cp {

void PauseEndScreen::Reflect(TypeBuilder<PauseEndScreen>& t) {
  t.field("pauseTitleText", &PauseEndScreen::pauseTitleText)
      .field("pauseBtnsPannel", &PauseEndScreen::pauseBtnsPannel)
      .field("iconAd", &PauseEndScreen::iconAd);
}

void PauseEndScreen::OnEnable() { StartRoutine(PauseLevelScreen()); }

Routine PauseEndScreen::PauseLevelScreen() {
  if (pauseTitleText) pauseTitleText->SetActive(true);
  co_await WaitRealtime(0.1f);
  if (pauseBtnsPannel) pauseBtnsPannel->SetActive(true);
  co_await WaitRealtime(0.1f);
  if (iconAd) iconAd->SetActive(true);
}

}  // namespace cp
