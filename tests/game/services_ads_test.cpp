// The ad stand-in's own panels and the two rectangle-banner behaviours.
#include <string>
#include <vector>

#include "GameTest.h"
#include "engine/Input.h"
#include "game/services/BannerPanels.h"

namespace cp::test {
namespace {

// Drives the AdService singleton through its public calls and checks which panels end up on
// screen, where they sit, and what was counted or paid. The panels are found by name under a root
// object called AdService, which is looked up again at each query. The service outlives a single
// test, so tests with several independent rows reset it before each row, and the teardown switches
// interactive mode off again. Automatic mode closes full-screen ads on the next frame, while
// interactive mode keeps them up for a Close click or, for the rewarded video, until its time runs
// out.
class AdPanels : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // At this size the interface scale is 1, so the expected positions further down can be written
    // directly in window pixels.
    engine->input().screenSize = {1280.f, 720.f};
    AdService::get().attach(*engine);
  }
  void TearDown() override {
    AdService::get().setInteractive(false);
    GameTest::TearDown();
  }
  AdService& ads() { return AdService::get(); }
  GameObject* panel(const char* name) const {
    GameObject* root = nullptr;
    // Only root objects are searched. Without a root of that name the result is null, which
    // visible() reports as not shown.
    for (GameObject* o : engine->rootObjects())
      if (o->name == "AdService") root = o;
    return root ? root->child(name) : nullptr;
  }
  bool visible(const char* name) const {
    GameObject* p = panel(name);
    return p && p->activeInHierarchy();
  }
};

TEST_F(AdPanels, EachOperationShowsItsPanelAndTheFullScreenOnesCloseOnTheNextFrame) {
  struct Row {
    const char* what;
    std::function<void(AdService&)> call;
    const char* panel;
    bool shownNow, shownAfterAFrame;
  };
  const std::vector<Row> rows = {
      {"interstitial ready", [](AdService& a) { a.ShowInterstitial(); }, "Interstitial", true, false},
      {"interstitial not ready", [](AdService& a) { a.setInterstitialReady(false); a.ShowInterstitial(); }, "Interstitial", false, false},
      {"rewarded ready", [](AdService& a) { a.ShowRewarded([] {}); }, "RewardedVideo", true, false},
      {"rewarded not ready", [](AdService& a) { a.setRewardedReady(false); a.ShowRewarded([] {}); }, "RewardedVideo", false, false},
      {"banner requested", [](AdService& a) { a.RequestBanner(); }, "Banner", true, true},
      {"banner shown again", [](AdService& a) { a.ShowBanner(); }, "Banner", true, true},
      {"rectangle", [](AdService& a) { a.ShowRectBanner(AdCorner::BottomLeft); }, "RectBanner", true, true},
      {"rectangle hidden", [](AdService& a) { a.ShowRectBanner(AdCorner::BottomLeft); a.HideRectBanner(); }, "RectBanner", false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // Some rows clear a ready flag or leave a banner up on the shared service, so a row must not
    // inherit the state of the one before.
    ads().reset();
    tick();
    r.call(ads());
    EXPECT_EQ(visible(r.panel), r.shownNow);
    tick();
    EXPECT_EQ(visible(r.panel), r.shownAfterAFrame);
  }
}

TEST_F(AdPanels, BannersSitAtTheBottomOfTheScreen) {
  struct Row {
    AdCorner corner;
    float x, y;  // window pixels, top left of the rectangle (1280x720, scale 1)
  };
  // The rectangle is 300 wide and 250 high: at the bottom right it starts at 1280 - 300 = 980 and
  // 720 - 250 = 470.
  const std::vector<Row> rows = {{AdCorner::BottomLeft, 0.f, 470.f}, {AdCorner::BottomRight, 980.f, 470.f}, {AdCorner::TopLeft, 0.f, 0.f}};
  ads().RequestBanner();
  const UiRect banner = rectInWindow(*panel("Banner")->GetComponent<RectTransform>(), {1280.f, 720.f});
  EXPECT_FLOAT_EQ(banner.y + banner.h, 720.f);
  EXPECT_FLOAT_EQ(banner.x + banner.w * 0.5f, 640.f);
  for (const auto& r : rows) {
    SCOPED_TRACE(int(r.corner));
    // The corner changes without a hide in between, so a panel that is already visible has to
    // move.
    ads().ShowRectBanner(r.corner);
    const UiRect rect = rectInWindow(*panel("RectBanner")->GetComponent<RectTransform>(), {1280.f, 720.f});
    EXPECT_FLOAT_EQ(rect.x, r.x);
    EXPECT_FLOAT_EQ(rect.y, r.y);
    EXPECT_FLOAT_EQ(rect.w, 300.f);
  }
}

TEST_F(AdPanels, AutomaticPanelsNeitherTakeClicksNorTouchTheTimeScale) {
  GameObject& canvas = engine->CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& button = engine->CreateObject("Play", &canvas);
  button.AddComponent<RectTransform>().sizeDelta = {200.f, 100.f};
  button.AddComponent<Image>();
  button.AddComponent<Button>();
  tick();
  engine->time().timeScale = 0.f;
  ads().ShowInterstitial();
  ads().ShowRewarded([] {});
  ASSERT_TRUE(visible("Interstitial"));
  std::string error;
  // The click is sent while both full-screen panels are up, so it reaches the button only if they
  // let it through.
  EXPECT_TRUE(clickControl(*engine, button, error)) << error;
  EXPECT_EQ(engine->time().timeScale, 0.f);
  tick();
  EXPECT_EQ(engine->time().timeScale, 0.f);
  // The reward arrives after one frame even though the time scale is 0.
  EXPECT_EQ(ads().counters().rewardEarned, 1);
}

TEST_F(AdPanels, RewardedVideoClosedEarlyPaysNothingAndShowsNoNotice) {
  struct Row {
    bool interactive;
    RewardedOutcome outcome;
    float watchSeconds;  // real time before the player presses Close (< 0: never)
    int paid;
  };
  const std::vector<Row> rows = {
      {true, RewardedOutcome::Earned, 1.f, 0},         // closed early
      {true, RewardedOutcome::Earned, -1.f, 1},        // watched to the end
      {true, RewardedOutcome::Closed, -1.f, 0},        // ends without the reward
      {false, RewardedOutcome::Closed, -1.f, 0},       // automatic, set to close
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.interactive ? "interactive" : "automatic") + ", watched " + std::to_string(r.watchSeconds));
    ads().reset();
    ads().setInteractive(r.interactive);
    ads().setRewardedOutcome(r.outcome);
    engine->time().timeScale = 0.f;  // a paused game: the video runs on real time
    int paid = 0;
    // The action captures a local of this loop pass by reference, so the video has to end before
    // the pass does. The long advance below sees to that.
    ads().ShowRewarded([&] { ++paid; });
    if (r.watchSeconds >= 0.f) {
      advance(r.watchSeconds);
      EXPECT_TRUE(visible("RewardedVideo"));
      std::string error;
      EXPECT_TRUE(clickControl(*engine, *panel("RewardedVideo")->child("Close"), error)) << error;
      EXPECT_FALSE(visible("RewardedVideo"));
    }
    // Runs past the full length of the video even after an early close, so a payment that came
    // late would still be caught.
    advance(AdService::kRewardedSeconds + 1.f);
    EXPECT_EQ(paid, r.paid);
    EXPECT_EQ(ads().counters().rewardEarned, r.paid);
    EXPECT_EQ(ads().counters().noticeShown, 0);
    EXPECT_FALSE(visible("VideoNotAvailable"));
    EXPECT_FALSE(visible("RewardedVideo"));
  }
}

TEST_F(AdPanels, InteractiveInterstitialWaitsForItsCloseControl) {
  ads().setInteractive(true);
  ads().ShowInterstitial();
  // In automatic mode the panel would be gone after one frame; here thirty seconds must not close
  // it.
  advance(30.f);
  EXPECT_TRUE(visible("Interstitial"));
  std::string error;
  EXPECT_TRUE(clickControl(*engine, *panel("Interstitial")->child("Close"), error)) << error;
  EXPECT_FALSE(visible("Interstitial"));
}

TEST_F(AdPanels, TheNoticeHidesItselfAfterTwoSecondsOfRealTime) {
  struct Row {
    int frames;  // at 60 per second, after the notice was shown
    bool shown;
  };
  // Two seconds are 120 frames: at frame 119, or 1.98 s, the notice is still up, and at 120 it is
  // gone.
  const std::vector<Row> rows = {{0, true}, {60, true}, {119, true}, {120, false}, {200, false}};
  engine->time().timeScale = 0.f;  // the game is paused: the notice still goes
  tick();
  ads().ShowVideoNotAvailableNotice();
  int done = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.frames);
    tick(r.frames - done);
    done = r.frames;
    EXPECT_EQ(visible("VideoNotAvailable"), r.shown);
  }
  EXPECT_EQ(ads().counters().noticeShown, 1);
}

TEST_F(AdPanels, RectangleBannerBehavioursFollowTheirPanels) {
  struct Row {
    const char* behaviour;
    std::vector<bool> shows;  // the panel shown (true) or hidden (false), in order
    int showRect, hideRect, showBanner;
    bool rectOnScreen, rectBannerActive;
  };
  // Hiding the first behaviour's panel hides the rectangle and brings the plain banner back;
  // hiding the second's leaves the rectangle up. Shown, hidden and shown again therefore gives 2
  // shows for both, but 1 hide for the first and 0 for the second.
  const std::vector<Row> rows = {
      {"NativeBannerAdSCript", {true}, 1, 0, 0, true, true},
      {"NativeBannerAdSCript", {true, false}, 1, 1, 1, false, false},
      {"NativeBannerAdSCript", {true, false, true}, 2, 1, 1, true, true},
      {"RateUSPanelAd", {true}, 1, 0, 0, true, true},
      {"RateUSPanelAd", {true, false}, 1, 0, 0, true, true},
      {"RateUSPanelAd", {true, false, true}, 2, 0, 0, true, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.behaviour) + " x" + std::to_string(r.shows.size()));
    ads().reset();
    GameObject& p = engine->CreateObject(r.behaviour);
    // The object is inactive before the behaviour is added, so the first show comes from the loop
    // below and the counts start at zero.
    p.SetActive(false);
    if (std::string(r.behaviour) == "NativeBannerAdSCript")
      p.AddComponent<NativeBannerAdSCript>();
    else
      p.AddComponent<RateUSPanelAd>();
    for (bool on : r.shows) p.SetActive(on);
    const AdCounters& c = ads().counters();
    EXPECT_EQ(c.ShowRectBanner, r.showRect);
    EXPECT_EQ(c.HideRectBanner, r.hideRect);
    EXPECT_EQ(c.ShowBanner, r.showBanner);
    EXPECT_EQ(ads().rectBannerShown(), r.rectOnScreen);
    EXPECT_EQ(visible("RectBanner"), r.rectOnScreen);
    EXPECT_EQ(ads().rectBannerActive, r.rectBannerActive);
    EXPECT_EQ(ads().rectBannerCorner(), AdCorner::BottomLeft);
    // The counters have been checked by now, so the calls this last hide causes do not matter. The
    // empty test must come first, because back() on an empty vector is undefined.
    if (!r.shows.empty() && r.shows.back()) p.SetActive(false);
    engine->Destroy(p);
    tick();
  }
}

TEST_F(AdPanels, AScenesUnloadHidesTheRectangleOfItsBannerPanel) {
  content[kMenu] = [](Engine& e, Scene& s) { addObject(e, s, "SettingPanel").AddComponent<NativeBannerAdSCript>(); };
  loadNow(kMenu);
  EXPECT_TRUE(ads().rectBannerShown());
  loadNow(kGameplay);
  EXPECT_FALSE(ads().rectBannerShown());
  EXPECT_FALSE(visible("RectBanner"));
  // The test itself never asks for the banner: it comes back because the behaviour shows it when
  // its panel goes away.
  EXPECT_TRUE(visible("Banner"));
  EXPECT_EQ(ads().counters().HideRectBanner, 1);
}

}  // namespace
}  // namespace cp::test
