/*
 * Advances or closes a tip panel; its place in the tips is the curphrase of the TypingScript
 * beside it.
 */
#include "game/behaviours/TutorialTips.h"

#include <cmath>

#include "game/behaviours/TypingScript.h"
#include "platform/VehicleInput.h"

namespace cp {

void TutorialTips::Reflect(TypeBuilder<TutorialTips>& t) {
  t.field("coveringPanels", &TutorialTips::coveringPanels).method("Next", &TutorialTips::Next);
}

void TutorialTips::Next() {
  TypingScript* typing = GetComponent<TypingScript>();
  // curphrase is the index of the phrase to type next. With 3 phrases it is 3 once the last has
  // started, so the following press closes the panel.
  if (!typing || typing->curphrase >= int(typing->Description_Phrases.size())) {
    gameObject().SetActive(false);
    return;
  }
  typing->NextPrahse_Description();
}

void TutorialTips::Update() {
  const DriveCommand drive = VehicleInput::player().combined();
  const bool driving = drive.throttle > 0.f || drive.brake > 0.f || std::abs(drive.steer) > 0.f;
  bool covered = false;
  for (const Ref<GameObject>& p : coveringPanels)
    if (p && p->activeInHierarchy()) covered = true;
  if (driving || covered) gameObject().SetActive(false);
}

}  // namespace cp
