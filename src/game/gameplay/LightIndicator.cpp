/*
 * Drives the active vehicle's turn signals from the press and release of two buttons. The four
 * handlers go through set(), which looks the vehicle up anew on each call, so a change of car
 * between press and release sends the release to the new car.
 */
#include "game/gameplay/LightIndicator.h"

#include "platform/VehicleController.h"

namespace cp {

void LightIndicator::Reflect(TypeBuilder<LightIndicator>& t) {
  t.field("indicatorSound", &LightIndicator::indicatorSound)
      .method("LeftIndicatorBtnDown", &LightIndicator::LeftIndicatorBtnDown)
      .method("LeftIndicatorBtnUp", &LightIndicator::LeftIndicatorBtnUp)
      .method("RightIndicatorBtnDown", &LightIndicator::RightIndicatorBtnDown)
      .method("RightIndicatorBtnUp", &LightIndicator::RightIndicatorBtnUp);
}

// The missing sound object is tolerated, but a missing car ends the call before either change.
void LightIndicator::set(int side, bool sound) {
  VehicleController* car = VehicleController::ActivePlayerVehicle();
  if (!car) return;  // no car to signal with: the sound stays as it is too
  car->Indicators = Indicator(side);
  if (indicatorSound) indicatorSound->SetActive(sound);
}

void LightIndicator::LeftIndicatorBtnDown() { set(int(Indicator::Left), true); }
void LightIndicator::LeftIndicatorBtnUp() { set(int(Indicator::Off), false); }
void LightIndicator::RightIndicatorBtnDown() { set(int(Indicator::Right), true); }
void LightIndicator::RightIndicatorBtnUp() { set(int(Indicator::Off), false); }

}  // namespace cp
