#pragma once
// Keyboard and gamepad shortcuts for a screen's main actions: Escape (or the pad's B) goes back
// or pauses, Enter (or the pad's A) confirms. While `openPanel` is shown, Escape runs
// `onEscapeWhileOpen` instead, so the key that opened a panel also closes it.
#include "engine/Behaviour.h"
#include "engine/Value.h"

namespace cp {

class KeyShortcuts final : public Behaviour {
  CP_TYPE(KeyShortcuts, Behaviour)
 public:
  static void Reflect(TypeBuilder<KeyShortcuts>& t);
  BindingList onEscape;
  BindingList onEscapeWhileOpen;
  BindingList onEnter;
  Ref<GameObject> openPanel;
  void Update() override;
};

}  // namespace cp
