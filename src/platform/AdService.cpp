#include "platform/AdService.h"

#include <utility>

#include "engine/Log.h"
#include "engine/Settings.h"

namespace cp {

AdService& AdService::get() {
  static AdService service;
  return service;
}

void AdService::ShowInterstitial() {
  ++counters_.ShowInterstitial;
  // The stand-in's interstitial closes by itself: it never holds the game or its time.
  if (interstitialReady_) ++interstitialsShown_;
}

bool AdService::IsRewardedAvailable() {
  ++counters_.IsRewardedAvailable;
  return rewardedReady_;
}

void AdService::ShowRewarded(std::function<void()> onEarned) {
  ++counters_.ShowRewarded;
  if (!rewardedReady_ || pending_) return;  // nothing to show, or one is playing: it fails
  pending_ = onEarned ? std::move(onEarned) : [] {};
  const Engine* e = Engine::currentOrNull();
  pendingFrame_ = e ? e->time().frameCount : 0;
}

void AdService::frameStart(Engine& engine) {
  if (!pending_ || engine.time().frameCount <= pendingFrame_) return;
  std::function<void()> action = std::move(pending_);
  pending_ = nullptr;
  if (outcome_ != RewardedOutcome::Earned) return;
  ++counters_.rewardEarned;
  action();
}

void AdService::RequestBanner() {
  ++counters_.RequestBanner;
  bannerShown_ = true;
}

void AdService::ShowBanner() {
  ++counters_.ShowBanner;
  bannerShown_ = true;
}

void AdService::ShowRectBanner(AdCorner corner) {
  ++counters_.ShowRectBanner;
  rectBannerShown_ = true;
  rectCorner_ = corner;
}

void AdService::HideRectBanner() {
  ++counters_.HideRectBanner;
  rectBannerShown_ = false;
}

void AdService::ShowVideoNotAvailableNotice() {
  ++counters_.noticeShown;
  if (videoNotAvailableNotice) videoNotAvailableNotice->SetActive(true);
}

void AdService::configureFromSettings() {
  Settings& s = Settings::get();
  if (s.has("adsInterstitialReady")) interstitialReady_ = s.getBool("adsInterstitialReady");
  if (s.has("adsRewardedReady")) rewardedReady_ = s.getBool("adsRewardedReady");
  if (s.has("adsRewardedOutcome")) {
    const std::string outcome = s.getString("adsRewardedOutcome");
    if (outcome == "earned")
      outcome_ = RewardedOutcome::Earned;
    else if (outcome == "closed")
      outcome_ = RewardedOutcome::Closed;
    else
      Log::error("settings: \"adsRewardedOutcome\" is \"" + outcome + "\", expected \"earned\" or \"closed\"; kept " +
                 (outcome_ == RewardedOutcome::Earned ? "\"earned\"" : "\"closed\""));
  }
}

nlohmann::json AdService::driverCommand(const nlohmann::json& cmd, std::string& error) {
  // Checked in full first, so a wrong field changes nothing.
  for (const char* key : {"interstitialReady", "rewardedReady"})
    if (cmd.contains(key) && !cmd[key].is_boolean()) {
      error = std::string("ads: \"") + key + "\" must be true or false";
      return nullptr;
    }
  if (cmd.contains("rewardedOutcome")) {
    const auto& o = cmd["rewardedOutcome"];
    if (!o.is_string() || (o != "earned" && o != "closed")) {
      error = "ads: \"rewardedOutcome\" must be \"earned\" or \"closed\"";
      return nullptr;
    }
  }
  if (cmd.contains("interstitialReady")) interstitialReady_ = cmd["interstitialReady"].get<bool>();
  if (cmd.contains("rewardedReady")) rewardedReady_ = cmd["rewardedReady"].get<bool>();
  if (cmd.contains("rewardedOutcome"))
    outcome_ = cmd["rewardedOutcome"] == "earned" ? RewardedOutcome::Earned : RewardedOutcome::Closed;
  return countersJson();
}

nlohmann::json AdService::countersJson() const {
  const AdCounters& c = counters_;
  return {{"ShowInterstitial", c.ShowInterstitial}, {"IsRewardedAvailable", c.IsRewardedAvailable},
          {"ShowRewarded", c.ShowRewarded},         {"RequestBanner", c.RequestBanner},
          {"ShowBanner", c.ShowBanner},             {"ShowRectBanner", c.ShowRectBanner},
          {"HideRectBanner", c.HideRectBanner},     {"noticeShown", c.noticeShown},
          {"rewardEarned", c.rewardEarned}};
}

void AdService::reset() {
  interstitialReady_ = true;
  rewardedReady_ = true;
  outcome_ = RewardedOutcome::Earned;
  bannerShown_ = false;
  rectBannerShown_ = false;
  rectCorner_ = AdCorner::BottomLeft;
  interstitialsShown_ = 0;
  counters_ = {};
  pending_ = nullptr;
  pendingFrame_ = 0;
  rectBannerActive = false;
  videoNotAvailableNotice.reset();
}

}  // namespace cp
