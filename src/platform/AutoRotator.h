#pragma once
// Turns its object at a constant angular speed while enabled, in game time (a paused game
// holds it). Degrees per second about the object's own x, y and z axes.
#include "engine/Behaviour.h"

namespace cp {

class AutoRotator final : public Behaviour {
  CP_TYPE(AutoRotator, Behaviour)
 public:
  static void Reflect(TypeBuilder<AutoRotator>& t);
  glm::vec3 angularSpeed{0.f, 30.f, 0.f};
  void Update() override;
};

}  // namespace cp
