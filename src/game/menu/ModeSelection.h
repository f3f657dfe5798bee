#pragma once
// The mode panel: one entry per offered mode, each with its selected mark as first child. Each
// time the panel is shown it selects Parking.
#include "engine/Behaviour.h"

namespace cp {

class ModeSelection : public Behaviour {
  CP_TYPE(ModeSelection, Behaviour)
 public:
  static void Reflect(TypeBuilder<ModeSelection>& t);

  Ref<GameObject> ParkingMode;
  Ref<GameObject> ReverseParkingMode;
  Ref<GameObject> VerticalParkingMode;

  void OnEnable() override;
  // A mode entry was pressed: stores the mode and moves the selected mark.
  void selectMode(int val);
};

}  // namespace cp
