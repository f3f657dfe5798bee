/*
 * Shows the active player car's speed and gear, and turns a three-position slider into gear
 * changes. Slider moves and select both end in OnGearSliderChanged, which acts only when the
 * position differs from the stored one, so repeated notices are harmless. Both classes look the
 * car up on each use and cope with there being none.
 */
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
  // Without an active car the display falls back to 0 and an empty gear. Speed is rounded, so 35.6
  // shows as 36.
  VehicleController* car = VehicleController::ActivePlayerVehicle();
  speedKmh = car ? car->speedKmh() : 0.f;
  gear = car ? car->gearLabel() : "";
  if (Text* t = speedText.get()) t->text = std::to_string(int(std::lround(speedKmh)));
  if (Text* t = gearText.get()) t->text = gear;
}

void GearSlider::Reflect(TypeBuilder<GearSlider>& t) {
  t.field("slider", &GearSlider::slider).field("position", &GearSlider::position).method("OnValueChanged", &GearSlider::OnValueChanged);
}

Ref<GearSlider> GearSlider::shown_;

// Rounds up: 0 gives position 0, 0.3 and 0.5 give 1, 0.6 gives 2. The clamp covers values outside
// 0 to 1.
int GearSlider::positionOf(float value) { return std::clamp(int(std::ceil(value * 2.f)), 0, 2); }

Slider* GearSlider::sliderOrOwn() const { return slider ? slider.get() : GetComponent<Slider>(); }

float GearSlider::value() const {
  const Slider* s = sliderOrOwn();
  return s ? s->normalizedValue() : 0.f;
}

void GearSlider::select(int p) {
  const float notch = notchOf(std::clamp(p, 0, 2));
  // Scales the notch to the slider's own range: a notch of 0.5 on a slider from 0 to 10 sets 5.
  if (Slider* s = sliderOrOwn()) s->setValue(s->minValue + notch * (s->maxValue - s->minValue));
  // A slider whose value was already there (or one not bound to this lever) notified nothing.
  OnGearSliderChanged(notch);
}

void GearSlider::OnEnable() { shown_.reset(this); }

void GearSlider::OnDisable() {
  if (shown_ == this) shown_.reset();
}

void GearSlider::Update() {
  Slider* s = sliderOrOwn();
  // A held slider is left alone, so it does not jump away while being dragged.
  if (!s || s->pressed()) return;
  const float notch = notchOf(positionOf(s->normalizedValue()));
  // Snapping stays inside the position, so it acts on nothing.
  if (s->normalizedValue() != notch) s->setValue(s->minValue + notch * (s->maxValue - s->minValue));
}

void GearSlider::OnValueChanged() { OnGearSliderChanged(value()); }

void GearSlider::OnGearSliderChanged(float v) {
  VehicleController* car = VehicleController::ActivePlayerVehicle();
  // Returns before position is stored, so a move made without a car is not counted as done.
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
    // The model's gear is left alone; the other two positions set a gear and clear neutral.
    case 1: car->NeutralGear = true; break;
    default:
      car->ShiftGear(0);
      car->NeutralGear = false;
      break;
  }
}

}  // namespace cp
