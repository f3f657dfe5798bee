/*
 * Ties the rectangle banner to the panels' enable and disable callbacks. The service's
 * rectBannerActive flag is set by hand beside each show or hide, so the two must change together.
 */
#include "game/services/BannerPanels.h"

#include "platform/AdService.h"

namespace cp {

void NativeBannerAdSCript::OnEnable() {
  AdService& ads = AdService::get();
  ads.ShowRectBanner(AdCorner::BottomLeft);
  ads.rectBannerActive = true;
}

void NativeBannerAdSCript::OnDisable() {
  AdService& ads = AdService::get();
  ads.HideRectBanner();
  ads.rectBannerActive = false;
  ads.ShowBanner();
}

void RateUSPanelAd::OnEnable() {
  AdService& ads = AdService::get();
  ads.ShowRectBanner(AdCorner::BottomLeft);
  ads.rectBannerActive = true;
}

}  // namespace cp
