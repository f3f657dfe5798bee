#pragma once
// Puts a copy of the player's chosen car into a cutscene, at `CarPosition`, the first time the
// cutscene is shown. The copy lives as long as the scene.
#include <vector>

#include "engine/Behaviour.h"

namespace cp {

class Cutscene_Handler : public Behaviour {
  CP_TYPE(Cutscene_Handler, Behaviour)
 public:
  static void Reflect(TypeBuilder<Cutscene_Handler>& t);

  Ref<GameObject> CarPosition;
  Ref<GameObject> CurrentPlayer;  // the copy it made
  std::vector<Ref<GameObject>> PlayerCars;  // car templates, indexed like Customization.selectedCar

  void Start() override;
};

}  // namespace cp
