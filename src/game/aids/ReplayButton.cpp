/*
 * On enable, asks the viewer to load the chosen run, and lets the answer set both the caption and
 * whether the button takes clicks; with no viewer assigned, the run counts as unavailable.
 */
#include "game/aids/ReplayButton.h"

#include "game/aids/ReplayViewer.h"

namespace cp {

void ReplayButton::Reflect(TypeBuilder<ReplayButton>& t) {
  t.field("viewer", &ReplayButton::viewer)
      .field("bestRun", &ReplayButton::bestRun)
      .field("caption", &ReplayButton::caption)
      .field("available", &ReplayButton::available);
}

void ReplayButton::OnEnable() {
  ReplayViewer* v = viewer.get();
  available = v && v->loadKept(bestRun ? ReplayViewer::BestRun : ReplayViewer::LastAttempt);
  if (Text* c = caption.get()) c->text = available ? readyCaption() : noneCaption();
  if (auto* button = gameObject().GetComponent<Button>()) button->interactable = available;
}

}  // namespace cp
