#pragma once
// The turn indicator buttons: an indicator blinks only while its button is held; releasing
// either button turns both sides off. The tick sound object shows while one is on.
#include "engine/Behaviour.h"

namespace cp {

class LightIndicator : public Behaviour {
  CP_TYPE(LightIndicator, Behaviour)
 public:
  static void Reflect(TypeBuilder<LightIndicator>& t);

  Ref<GameObject> indicatorSound;  // optional

  void LeftIndicatorBtnDown();
  void LeftIndicatorBtnUp();
  void RightIndicatorBtnDown();
  void RightIndicatorBtnUp();

 private:
  void set(int side, bool sound);  // side: cp::Indicator as int
};

}  // namespace cp
