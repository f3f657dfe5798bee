#pragma once
// The anchors of one level object: where the car starts, where it stands after the building
// cutscene, and the parking spot (its fourth child is the effect shown after parking).
// No operations; the cutscene family enables it as a mark of the active level.
#include "engine/Behaviour.h"

namespace cp {

class LevelHandler : public Behaviour {
  CP_TYPE(LevelHandler, Behaviour)
 public:
  static void Reflect(TypeBuilder<LevelHandler>& t);

  Ref<GameObject> carStartPos;   // the car's start pose
  Ref<GameObject> CarSecondPos;  // the car's pose inside the building
  Ref<GameObject> ParkingPoint;  // the parking spot
  Ref<GameObject> playerCar;     // kept for the scene; nothing reads it
};

}  // namespace cp
