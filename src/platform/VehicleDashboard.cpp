#include "platform/VehicleDashboard.h"

#include <algorithm>
#include <cmath>

#include "platform/VehicleController.h"

namespace cp {

void VehicleDashboard::Reflect(TypeBuilder<VehicleDashboard>& t) {
  t.field("speedText", &VehicleDashboard::speedText)
      .field("gearText", &VehicleDashboard::gearText)
      .field("speedKmh", &VehicleDashboard::speedKmh)
      .field("gear", &VehicleDashboard::gear);
}

void VehicleDashboard::Update() {
  VehicleController* car = VehicleController::ActivePlayerVehicle();
  speedKmh = car ? car->speedKmh() : 0.f;
  gear = car ? car->gearLabel() : "";
  if (Text* t = speedText.get()) t->text = std::to_string(int(std::lround(speedKmh)));
  if (Text* t = gearText.get()) t->text = gear;
}

void GearSlider::Reflect(TypeBuilder<GearSlider>& t) {
  t.field("slider", &GearSlider::slider).field("position", &GearSlider::position).method("OnValueChanged", &GearSlider::OnValueChanged);
}

int GearSlider::positionOf(float value) { return std::clamp(int(std::ceil(value * 2.f)), 0, 2); }

float GearSlider::value() const {
  const Slider* s = slider ? slider.get() : GetComponent<Slider>();
  return s ? s->normalizedValue() : 0.f;
}

void GearSlider::OnValueChanged() { OnGearSliderChanged(value()); }

void GearSlider::OnGearSliderChanged(float v) {
  VehicleController* car = VehicleController::ActivePlayerVehicle();
  if (!car) return;
  const int p = positionOf(v);
  if (p == position) return;
  position = p;
  car->SemiAutomaticGear = true;
  switch (p) {
    case 2:
      car->ShiftGear(-1);
      car->NeutralGear = false;
      break;
    case 1: car->NeutralGear = true; break;
    default:
      car->ShiftGear(0);
      car->NeutralGear = false;
      break;
  }
}

}  // namespace cp
