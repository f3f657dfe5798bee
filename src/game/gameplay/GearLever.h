#pragma once
// The dashboard's gear lever (0 Drive, 1 Neutral, 2 Reverse) with the rear view: putting it to
// Reverse also turns on the rear view and raises the drag to 1; back to Drive turns the rear
// view off (the drag stays). A value inside the last third acted on does nothing.
#include "platform/VehicleDashboard.h"

namespace cp {

class GearLever : public GearSlider {
  CP_TYPE(GearLever, GearSlider)
 public:
  static void Reflect(TypeBuilder<GearLever>& t);
  void OnGearSliderChanged(float value) override;
};

}  // namespace cp
