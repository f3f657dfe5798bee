#include "game/gameplay/HoldButton.h"

namespace cp {

void HoldButton::Reflect(TypeBuilder<HoldButton>& t) {
  t.field("control", &HoldButton::control).field("onDown", &HoldButton::onDown).field("onUp", &HoldButton::onUp);
}

void HoldButton::Update() {
  // The object's own control is looked up once (again only if it goes away).
  if (!control && !own_) own_.reset(GetComponent<Selectable>());
  const Selectable* s = control ? control.get() : own_.get();
  const bool now = s && s->pressed();
  if (now == held_) return;
  held_ = now;
  runBindings(engine(), held_ ? onDown : onUp, gameObject());
}

// A control hidden while held counts as let go the next time it shows; nothing runs now (the
// scene may be unloading).
void HoldButton::OnDisable() { held_ = false; }

}  // namespace cp
