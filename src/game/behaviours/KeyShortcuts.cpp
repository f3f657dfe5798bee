/*
 * Polls keyboard and pad once per frame and runs the matching binding list, handing it this
 * object.
 */
#include "game/behaviours/KeyShortcuts.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/UI.h"

namespace cp {

void KeyShortcuts::Reflect(TypeBuilder<KeyShortcuts>& t) {
  t.field("onEscape", &KeyShortcuts::onEscape)
      .field("onEscapeWhileOpen", &KeyShortcuts::onEscapeWhileOpen)
      .field("onEnter", &KeyShortcuts::onEnter)
      .field("openPanel", &KeyShortcuts::openPanel);
}

void KeyShortcuts::Update() {
  const Input& input = engine().input();
  if (input.keyPressed("Escape") || input.buttonPressed(PadButton::B)) {
    // A shown panel with an empty onEscapeWhileOpen falls back to onEscape, as if no panel were
    // open.
    const bool open = openPanel && openPanel->activeInHierarchy() && !onEscapeWhileOpen.empty();
    runBindings(engine(), open ? onEscapeWhileOpen : onEscape, gameObject());
  }
  if (input.keyPressed("Return") || input.buttonPressed(PadButton::A)) runBindings(engine(), onEnter, gameObject());
}

}  // namespace cp
