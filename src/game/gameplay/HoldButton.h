#pragma once
// Press-and-hold for a HUD control: runs `onDown` when the control becomes held and `onUp`
// when it is let go (the brake pedal, the indicator buttons). Checked once a frame.
#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace cp {

class HoldButton : public Behaviour {
  CP_TYPE(HoldButton, Behaviour)
 public:
  static void Reflect(TypeBuilder<HoldButton>& t);

  Ref<Selectable> control;  // none: the control on the same object
  BindingList onDown;
  BindingList onUp;

  bool held() const { return held_; }
  void Update() override;
  void OnDisable() override;

 private:
  bool held_ = false;
  Ref<Selectable> own_;  // the control on the same object, when `control` is none
};

}  // namespace cp
