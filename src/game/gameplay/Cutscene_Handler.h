#pragma once
// Puts a copy of the player's chosen car into a cutscene, at `CarPosition`, the first time the
// cutscene is shown. The copy lives as long as the scene. It is only for show: a copy of a live
// player car keeps its paint, rims and sticker, but its driving, judging, sound and physics
// are switched off, so it never becomes the car the player drives nor touches a trigger.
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

 private:
  static void forShowOnly(GameObject& copy);
};

}  // namespace cp
