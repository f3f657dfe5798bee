#pragma once
// The behaviours whose only job is the medium-rectangle banner, placed on panels.
#include "engine/Behaviour.h"

namespace cp {

// While its panel is shown, the rectangle banner is up at the bottom left; when the panel is
// hidden (also when its scene unloads) the rectangle goes and the standard banner comes back.
class NativeBannerAdSCript final : public Behaviour {
  CP_TYPE(NativeBannerAdSCript, Behaviour)
 public:
  static void Reflect(TypeBuilder<NativeBannerAdSCript>&) {}
  void OnEnable() override;
  void OnDisable() override;
};

// Shows the rectangle banner when its rate-us panel opens; closing the panel leaves it up.
class RateUSPanelAd final : public Behaviour {
  CP_TYPE(RateUSPanelAd, Behaviour)
 public:
  static void Reflect(TypeBuilder<RateUSPanelAd>&) {}
  void OnEnable() override;
};

}  // namespace cp
