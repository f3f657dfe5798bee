#pragma once
// The garage's poses: the cars the item views move, the anchors of the rim, sticker and paint
// views, the turntable and the floor effect under each car.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Render.h"

namespace cp {

class Car_Selection : public Behaviour {
  CP_TYPE(Car_Selection, Behaviour)
 public:
  static void Reflect(TypeBuilder<Car_Selection>& t);
  static Ref<Car_Selection> instance;

  std::vector<Ref<GameObject>> PlayerCars;  // the garage cars, in catalogue order
  Ref<GameObject> RimsChangeCarPos, RimsChangeCameraPos;
  Ref<GameObject> StickerChangeCarPos, StickerChangeCameraPos;
  Ref<GameObject> PaintChangeCameraPos;
  Ref<GameObject> Rotator;  // the turntable, with an AutoRotator
  std::vector<Ref<ParticleSystem>> FloorParticle;  // index = car number

  void Awake() override;

  // Stops or starts the turntable's spin.
  void spin(bool on);
  // Garage camera to `cameraAnchor`'s position; car `car` to `carAnchor`'s pose (either may be null).
  void pose(GameObject* camera, int car, GameObject* cameraAnchor, GameObject* carAnchor);
};

}  // namespace cp
