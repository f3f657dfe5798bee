#pragma once
// A trigger that sends an AI car along its path when the player drives through it, with its
// four wheels turning.
#include "engine/Behaviour.h"

namespace cp {

class AITrigger : public Behaviour {
  CP_TYPE(AITrigger, Behaviour)
 public:
  static void Reflect(TypeBuilder<AITrigger>& t);

  Ref<GameObject> aiCar;  // carries a PathFollower; its first four children (wheels) an AutoRotator

  void OnTriggerEnter(GameObject& other) override;
};

}  // namespace cp
