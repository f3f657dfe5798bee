/*
 * Adds eight behaviour types to the one registry that Registry::get returns; a further behaviour
 * needs its header included here and its own add call in the function below.
 */
#include "platform/PlatformTypes.h"

#include "engine/Reflection.h"
#include "platform/AdService.h"
#include "platform/AutoRotator.h"
#include "platform/PanelAnimator.h"
#include "platform/PathFollower.h"
#include "platform/VehicleController.h"
#include "platform/VehicleDashboard.h"
#include "platform/VehicleMobileControls.h"

namespace cp {

void RegisterPlatformTypes() {
  auto& r = Registry::get();
  r.add<VehicleController>();
  r.add<VehicleMobileControls>();
  r.add<VehicleDashboard>();
  r.add<GearSlider>();
  r.add<PathFollower>();
  r.add<AutoRotator>();
  r.add<PanelAnimator>();
  r.add<AdCloseControl>();
}

}  // namespace cp
