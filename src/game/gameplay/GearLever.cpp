/*
 * Maps a slider value to a position and applies it to the active player vehicle, and to the rear
 * view and drag when a GameManager exists.
 */
#include "game/gameplay/GearLever.h"

#include "engine/PhysicsData.h"
#include "game/gameplay/GameManager.h"
#include "platform/VehicleController.h"

namespace cp {

void GearLever::Reflect(TypeBuilder<GearLever>& t) {
  // Inherits the slider, the remembered position and OnValueChanged from GearSlider.
  (void)t;
}

void GearLever::OnGearSliderChanged(float value) {
  VehicleController* car = VehicleController::ActivePlayerVehicle();
  // Leaves before position is stored, so a value that arrives without a car is not remembered as
  // handled.
  if (!car) return;
  const int p = positionOf(value);
  if (p == position) return;
  position = p;
  car->SemiAutomaticGear = true;
  GameManager* gm = GameManager::instance.get();
  switch (p) {
    case 2:
      car->ShiftGear(-1);
      car->NeutralGear = false;
      if (gm) {
        gm->OnReverseViewCam();
        if (Rigidbody* rb = gm->playerCarBody("gear lever")) rb->drag = GameManager::kReverseDrag;
      }
      break;
    // Neutral sets only the flag: the last ShiftGear direction, the rear view and the drag stay as
    // they were.
    case 1: car->NeutralGear = true; break;
    default:
      car->ShiftGear(0);
      car->NeutralGear = false;
      if (gm) gm->OffReverseViewCam();
      break;
  }
}

}  // namespace cp
