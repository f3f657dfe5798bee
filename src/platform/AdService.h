#pragma once
// The ad service: interstitials, a standard banner, a medium-rectangle banner and rewarded
// videos, one instance for the whole app (AdService::get()).
//
// This build ships a local stand-in: no network, availability and outcome come from the
// settings ("adsInterstitialReady", "adsRewardedReady", "adsRewardedOutcome") and can be changed
// by the automation driver; every call is counted. Attach the service to the engine (attach) so
// it sees frames.
//
// What it shows lives on its own canvas ("AdService", kept across scene loads, drawn over
// everything), made the first time something is shown:
//   /AdService/Banner            the standard banner, at the bottom centre of the screen
//   /AdService/RectBanner        the medium rectangle, in the corner it was asked for
//   /AdService/Interstitial      the full-screen interstitial, with a Close control
//   /AdService/RewardedVideo     the full-screen rewarded video, with a countdown and Close
//   /AdService/VideoNotAvailable the notice; hidden again by the service after 2 s of real time
//
// Two ways of playing. Automatic (the default; headless, tests and the driver): an interstitial
// closes itself on the next frame and a rewarded video ends on the next frame with the set
// outcome; neither panel takes clicks. Interactive (a windowed game): the interstitial waits for
// its Close control; the rewarded video plays kRewardedSeconds of real time and then ends with
// the set outcome, and Close before that ends it unpaid. Success actions run inside a frame, on
// the main thread; the time scale is never touched.
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace cp {

enum class AdCorner { TopLeft, TopRight, BottomLeft, BottomRight };
enum class RewardedOutcome { Earned, Closed };

// Calls so far, by operation, plus the notices shown and the rewards paid out.
struct AdCounters {
  int ShowInterstitial = 0;
  int IsRewardedAvailable = 0;
  int ShowRewarded = 0;
  int RequestBanner = 0;
  int ShowBanner = 0;
  int ShowRectBanner = 0;
  int HideRectBanner = 0;
  int noticeShown = 0;
  int rewardEarned = 0;
};

class AdService final : public System {
 public:
  static AdService& get();

  // Shows an interstitial if one is ready; returns at once either way.
  void ShowInterstitial();
  // Whether a rewarded video can be shown now.
  bool IsRewardedAvailable();
  // Plays a rewarded video. `onEarned` runs once, on the main thread, when the reward is
  // earned; never when the video is closed early or none is ready. It runs a frame later, so
  // capture Refs, not raw pointers, to anything a scene load may destroy.
  void ShowRewarded(std::function<void()> onEarned);
  void RequestBanner();
  void ShowBanner();
  void ShowRectBanner(AdCorner corner);
  void HideRectBanner();

  // Set by the game right after showing / hiding the rectangle banner; the game never reads it.
  bool rectBannerActive = false;
  // Shown when a rewarded video was asked for and none is ready; the service hides it again.
  Ref<GameObject> videoNotAvailableNotice;
  // Shows videoNotAvailableNotice (when set) and counts it.
  void ShowVideoNotAvailableNotice();

  // Stand-in controls.
  static constexpr float kRewardedSeconds = 5.f;  // interactive video length, real time
  static constexpr float kNoticeSeconds = 2.f;    // the notice hides itself after this, real time
  void setInteractive(bool on) { interactive_ = on; }
  bool interactive() const { return interactive_; }
  bool interstitialVisible() const;
  bool rewardedVisible() const;
  // The Close control of the interstitial or the rewarded video (whichever is open).
  void closeByPlayer();
  void configureFromSettings();  // reads the three "ads..." settings that exist
  void setInterstitialReady(bool ready) { interstitialReady_ = ready; }
  void setRewardedReady(bool ready) { rewardedReady_ = ready; }
  void setRewardedOutcome(RewardedOutcome outcome) { outcome_ = outcome; }
  bool interstitialReady() const { return interstitialReady_; }
  bool rewardedReady() const { return rewardedReady_; }
  RewardedOutcome rewardedOutcome() const { return outcome_; }
  bool bannerShown() const { return bannerShown_; }
  bool rectBannerShown() const { return rectBannerShown_; }
  AdCorner rectBannerCorner() const { return rectCorner_; }
  int interstitialsShown() const { return interstitialsShown_; }
  const AdCounters& counters() const { return counters_; }

  // Sees the frames of `engine` from now on (until that engine goes), and puts its canvas there.
  void attach(Engine& engine);
  // Back to start-up state: settings defaults (true, true, earned), counters zero, no video.
  void reset();

  void frameStart(Engine& engine) override;

 private:
  struct Ui {
    Ref<GameObject> root, banner, rectBanner, interstitial, rewarded, rewardedLabel, notice;
  };
  // The canvas and its panels in `engine` (made when missing or gone with an old engine).
  // Made only by attach and at the start of a frame, never while a scene is being torn down.
  Ui& ui(Engine& engine);
  // The panels when they live in the current engine, else none.
  Ui* liveUi();
  static void show(const Ref<GameObject>& o, bool on);
  void placeRectBanner();
  void setClickable(GameObject* panel);
  void endRewarded(bool earned);
  Ui ui_;
  bool interactive_ = false;
  std::int64_t interstitialFrame_ = -1;  // frame the interstitial opened in; -1 when closed
  double rewardedStart_ = 0.0;           // real time the video started
  double noticeShownAt_ = -1.0;          // real time the notice was shown; < 0 when not pending

  bool interstitialReady_ = true;
  bool rewardedReady_ = true;
  RewardedOutcome outcome_ = RewardedOutcome::Earned;
  bool bannerShown_ = false;
  bool rectBannerShown_ = false;
  AdCorner rectCorner_ = AdCorner::BottomLeft;
  int interstitialsShown_ = 0;
  AdCounters counters_;
  // The video being played: its action and the frame it started in.
  std::function<void()> pending_;
  std::int64_t pendingFrame_ = 0;
};

}  // namespace cp

namespace cp {

// The Close control on the stand-in's full-screen panels.
class AdCloseControl final : public Behaviour {
  CP_TYPE(AdCloseControl, Behaviour)
 public:
  static void Reflect(TypeBuilder<AdCloseControl>& t);
  void Close() { AdService::get().closeByPlayer(); }
};

}  // namespace cp
