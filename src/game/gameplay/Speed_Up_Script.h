#pragma once
// Marks a speed zone in a level. It does nothing itself: leaving a volume tagged "SpeedUp" is
// handled by the parking judge (LevelDecider).
#include "engine/Behaviour.h"

namespace cp {

class Speed_Up_Script : public Behaviour {
  CP_TYPE(Speed_Up_Script, Behaviour)
 public:
  static void Reflect(TypeBuilder<Speed_Up_Script>& t) { (void)t; }
};

}  // namespace cp
