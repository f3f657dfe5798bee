#pragma once
// The gate of the cutscene family: unless the family mode is 6 (start the level at once), the
// intro cutscenes show and the level controller waits hidden until the intro hands over.
// It must act before CutSceneManager on the first frame (its execution order says so).
#include "engine/Behaviour.h"

namespace cp {

class ComponentEnablerDisabler : public Behaviour {
  CP_TYPE(ComponentEnablerDisabler, Behaviour)
 public:
  static void Reflect(TypeBuilder<ComponentEnablerDisabler>& t);
  static constexpr int kExecutionOrder = -50;

  Ref<GameObject> cutScene_Parent;
  Ref<GameObject> gameManager;

  void Start() override;
};

}  // namespace cp
