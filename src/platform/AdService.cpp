/*
 * Plays pretend ads on a canvas of its own and counts what the game asks for. The Show calls set
 * flags and activate panels that ui() built earlier; frameStart later closes them by frame number
 * or by real time. A rewarded video is in play exactly while pending_ holds its action, and
 * endRewarded is where that action is run. The service can outlast an engine, so panels are
 * checked against the current engine before a Show call turns them on. Without a matching canvas
 * the calls still count and keep their state, but show no panel.
 */
#include "platform/AdService.h"

#include <utility>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/UI.h"

namespace cp {

AdService& AdService::get() {
  static AdService service;
  return service;
}

namespace {

// Passing the same point as both anchors gives a box of the given size at that point; anchors
// (0,0) and (1,1) with zero size cover the parent.
GameObject& uiObject(Engine& engine, const char* name, GameObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                     glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
  GameObject& o = engine.CreateObject(name, parent);
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchorMin = anchorMin;
  rt.anchorMax = anchorMax;
  rt.pivot = pivot;
  rt.anchoredPosition = pos;
  rt.sizeDelta = size;
  return o;
}

Image& addImage(GameObject& o, glm::vec4 color) {
  auto& img = o.AddComponent<Image>();
  img.color = color;
  // Clicks pass through by default. Only setClickable turns this on, and only for the full-screen
  // panels and their Close controls.
  img.raycastTarget = false;
  return img;
}

GameObject& label(Engine& engine, GameObject& parent, const char* name, const std::string& s, int size,
                  glm::vec2 pos = {0.f, 0.f}, glm::vec2 box = {0.f, 0.f}) {
  // A zero box means fill the parent, as the button and banner captions do; any other size is
  // centred on the parent and moved by pos.
  const bool fill = box == glm::vec2(0.f);
  GameObject& o = uiObject(engine, name, &parent, fill ? glm::vec2(0.f) : glm::vec2(0.5f),
                           fill ? glm::vec2(1.f) : glm::vec2(0.5f), glm::vec2(0.5f), pos, box);
  auto& t = o.AddComponent<Text>();
  t.text = s;
  t.fontSize = size;
  t.color = glm::vec4(1.f);
  t.alignment = TextAlignment::MiddleCenter;
  t.bold = true;
  return o;
}

// A full-screen panel with a heading and a Close control at the top right.
GameObject& fullPanel(Engine& engine, GameObject& root, const char* name, const std::string& heading) {
  GameObject& p = uiObject(engine, name, &root, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
  addImage(p, {0.04f, 0.05f, 0.09f, 0.97f});
  label(engine, p, "Heading", heading, 56, {0.f, 60.f}, {1000.f, 90.f});
  GameObject& close = uiObject(engine, "Close", &p, {1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}, {-24.f, -24.f}, {150.f, 64.f});
  addImage(close, {0.85f, 0.87f, 0.92f, 1.f});
  auto& b = close.AddComponent<Button>();
  Binding bind;
  // This string has to match the type and the method name registered in AdCloseControl::Reflect,
  // and the component itself is added to the same object below.
  bind.method = "AdCloseControl.Close";
  b.onClick.push_back(std::move(bind));
  close.AddComponent<AdCloseControl>();
  GameObject& caption = label(engine, close, "Label", "CLOSE", 28);
  caption.GetComponent<Text>()->color = {0.1f, 0.1f, 0.14f, 1.f};
  p.SetActive(false);
  return p;
}

}  // namespace

void AdCloseControl::Reflect(TypeBuilder<AdCloseControl>& t) { t.method("Close", &AdCloseControl::Close); }

AdService::Ui& AdService::ui(Engine& engine) {
  // Cheap when nothing changed, so frameStart can call it each frame. A missing root or one from
  // another engine falls through to a full rebuild.
  if (ui_.root && &ui_.root->engine() == &engine) return ui_;
  // Drops every reference to the old engine's panels before new ones are made, so the set never
  // mixes two engines.
  ui_ = {};
  GameObject& root = engine.CreateObject("AdService");
  auto& canvas = root.AddComponent<Canvas>();
  canvas.sortingOrder = 1000;  // over every scene's own canvases
  canvas.keepClearOfReserved = false;  // it holds the banner the others keep clear of
  engine.DontDestroyOnLoad(root);
  ui_.root.reset(&root);

  GameObject& banner = uiObject(engine, "Banner", &root, {0.5f, 0.f}, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 0.f}, {468.f, 60.f});
  addImage(banner, {0.93f, 0.93f, 0.95f, 1.f});
  banner.AddComponent<ReservedArea>();  // the scenes' canvases lay out above the shown banner
  label(engine, banner, "Label", "Advertisement", 26).GetComponent<Text>()->color = {0.2f, 0.2f, 0.25f, 1.f};
  banner.SetActive(false);
  ui_.banner.reset(&banner);

  GameObject& rect = uiObject(engine, "RectBanner", &root, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {300.f, 250.f});
  addImage(rect, {0.93f, 0.93f, 0.95f, 1.f});
  rect.AddComponent<ReservedArea>();  // and beside the medium rectangle, on the side it costs least
  label(engine, rect, "Label", "Advertisement", 28).GetComponent<Text>()->color = {0.2f, 0.2f, 0.25f, 1.f};
  rect.SetActive(false);
  ui_.rectBanner.reset(&rect);

  ui_.interstitial.reset(&fullPanel(engine, root, "Interstitial", "Advertisement"));
  GameObject& rewarded = fullPanel(engine, root, "RewardedVideo", "Rewarded video");
  ui_.rewarded.reset(&rewarded);
  // Starts blank; ShowRewarded and the interactive countdown in frameStart write its text.
  ui_.rewardedLabel.reset(&label(engine, rewarded, "Countdown", "", 34, {0.f, -40.f}, {1000.f, 60.f}));

  GameObject& notice = uiObject(engine, "VideoNotAvailable", &root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, -100.f},
                                {620.f, 90.f});
  addImage(notice, {0.08f, 0.08f, 0.1f, 0.92f});
  label(engine, notice, "Label", "No video available right now", 30);
  notice.SetActive(false);
  ui_.notice.reset(&notice);
  return ui_;
}

void AdService::attach(Engine& engine) {
  engine.addSystem(this);
  // Builds the panels now rather than at the first frame, so a Show call made before that frame
  // already finds them.
  ui(engine);
}

// Never builds anything, unlike ui(), so the Show calls can use it at any time. Callers must
// handle null, which means no current engine or panels that belong to another one.
AdService::Ui* AdService::liveUi() {
  const Engine* e = Engine::currentOrNull();
  return (e && ui_.root && &ui_.root->engine() == e) ? &ui_ : nullptr;
}

void AdService::show(const Ref<GameObject>& o, bool on) {
  // An empty reference is ignored, and SetActive is called only on a real change, so repeated
  // calls cost nothing more.
  if (o && o->activeSelf() != on) o->SetActive(on);
}

bool AdService::interstitialVisible() const { return ui_.interstitial && ui_.interstitial->activeSelf(); }
bool AdService::rewardedVisible() const { return ui_.rewarded && ui_.rewarded->activeSelf(); }

// Automatic panels let every click through; interactive ones hold the screen until closed.
void AdService::setClickable(GameObject* panel) {
  if (!panel) return;
  if (auto* img = panel->GetComponent<Image>()) img->raycastTarget = interactive_;
  // Looks the control up by the name fullPanel gave it, so the two names must stay the same.
  if (GameObject* close = panel->child("Close"))
    if (auto* img = close->GetComponent<Image>()) img->raycastTarget = interactive_;
}

void AdService::ShowInterstitial() {
  ++counters_.ShowInterstitial;
  if (!interstitialReady_) return;  // nothing loaded: nothing visible
  // Counts interstitials that were ready, even with no canvas to draw them on; the counter above
  // also includes refused calls.
  ++interstitialsShown_;
  Ui* u = liveUi();
  if (!u) return;
  setClickable(u->interstitial.get());
  show(u->interstitial, true);
  // Remembered so frameStart can tell a later frame from this one. Opened in frame 120, an
  // automatic interstitial stays up until a frame start numbered above 120.
  interstitialFrame_ = Engine::current().time().frameCount;
}

bool AdService::IsRewardedAvailable() {
  ++counters_.IsRewardedAvailable;
  return rewardedReady_;
}

void AdService::ShowRewarded(std::function<void()> onEarned) {
  ++counters_.ShowRewarded;
  if (!rewardedReady_ || pending_) return;  // nothing to show, or one is playing: it fails
  // pending_ doubles as the playing flag, so an empty callback is replaced by one that does
  // nothing; otherwise the video would count as not playing and never end.
  pending_ = onEarned ? std::move(onEarned) : [] {};
  Engine* e = Engine::currentOrNull();
  pendingFrame_ = e ? e->time().frameCount : 0;
  if (e) rewardedStart_ = e->time().unscaledTime;
  Ui* u = liveUi();
  if (!u) return;
  setClickable(u->rewarded.get());
  show(u->rewarded, true);
  if (u->rewardedLabel)
    if (auto* t = u->rewardedLabel->GetComponent<Text>())
      t->text = interactive_ ? "Reward in " + std::to_string(int(kRewardedSeconds)) + " s" : "";
}

void AdService::endRewarded(bool earned) {
  if (!pending_) return;
  // The action is moved out and pending_ cleared before it runs, so the action may itself call
  // ShowRewarded. The explicit null is needed because a moved-from std::function has an
  // unspecified state.
  std::function<void()> action = std::move(pending_);
  pending_ = nullptr;
  show(ui_.rewarded, false);
  if (!earned) return;
  ++counters_.rewardEarned;
  action();
}

void AdService::closeByPlayer() {
  // The video goes first: while one is pending, Close ends it and leaves any interstitial for the
  // next press.
  if (pending_) {
    endRewarded(false);  // closed before its end: nothing is paid
    return;
  }
  show(ui_.interstitial, false);
  interstitialFrame_ = -1;
}

void AdService::frameStart(Engine& engine) {
  // Comes first so that the code below works on this engine's panels.
  ui(engine);
  const std::int64_t frame = engine.time().frameCount;
  const double now = engine.time().unscaledTime;
  if (interstitialFrame_ >= 0 && !interactive_ && frame > interstitialFrame_) {
    show(ui_.interstitial, false);
    interstitialFrame_ = -1;
  }
  if (pending_) {
    if (!interactive_) {
      // Waiting for a later frame keeps the reward action from running inside the ShowRewarded
      // call that supplied it.
      if (frame > pendingFrame_) endRewarded(outcome_ == RewardedOutcome::Earned);
    } else {
      // Rounded up for display: 1.3 s into a 5 s video leaves 3.7, shown as 4, and the last 0.2 s
      // shows 1 rather than 0.
      const double left = double(kRewardedSeconds) - (now - rewardedStart_);
      if (left <= 0.0) {
        endRewarded(outcome_ == RewardedOutcome::Earned);
      } else if (ui_.rewardedLabel) {
        if (auto* t = ui_.rewardedLabel->GetComponent<Text>())
          t->text = "Reward in " + std::to_string(int(left) + 1) + " s";
      }
    }
  }
  if (noticeShownAt_ >= 0.0) {
    // The notice object may be destroyed while it is up, for instance with its scene; then only
    // the timer is cleared.
    if (!videoNotAvailableNotice) {
      noticeShownAt_ = -1.0;
    } else if (now - noticeShownAt_ >= double(kNoticeSeconds)) {
      videoNotAvailableNotice->SetActive(false);
      noticeShownAt_ = -1.0;
    }
  }
}

void AdService::RequestBanner() {
  ++counters_.RequestBanner;
  bannerShown_ = true;
  if (Ui* u = liveUi()) show(u->banner, true);
}

void AdService::ShowBanner() {
  ++counters_.ShowBanner;
  bannerShown_ = true;
  if (Ui* u = liveUi()) show(u->banner, true);
}

void AdService::placeRectBanner() {
  if (!ui_.rectBanner) return;
  auto* rt = ui_.rectBanner->GetComponent<RectTransform>();
  if (!rt) return;
  const bool right = rectCorner_ == AdCorner::TopRight || rectCorner_ == AdCorner::BottomRight;
  const bool top = rectCorner_ == AdCorner::TopLeft || rectCorner_ == AdCorner::TopRight;
  const glm::vec2 corner(right ? 1.f : 0.f, top ? 1.f : 0.f);
  // One point serves as both anchors and pivot, so the rectangle sits flush inside its corner:
  // TopRight gives (1,1), BottomLeft (0,0).
  rt->anchorMin = rt->anchorMax = rt->pivot = corner;
  rt->anchoredPosition = glm::vec2(0.f);
}

void AdService::ShowRectBanner(AdCorner corner) {
  ++counters_.ShowRectBanner;
  rectBannerShown_ = true;
  rectCorner_ = corner;
  if (liveUi()) {
    placeRectBanner();
    show(ui_.rectBanner, true);
  }
}

void AdService::HideRectBanner() {
  ++counters_.HideRectBanner;
  rectBannerShown_ = false;
  show(ui_.rectBanner, false);
}

void AdService::ShowVideoNotAvailableNotice() {
  ++counters_.noticeShown;
  // A notice object set by the game wins; the service's own is the fallback and stays assigned for
  // later calls.
  if (!videoNotAvailableNotice)
    if (Ui* u = liveUi()) videoNotAvailableNotice = u->notice;
  if (!videoNotAvailableNotice) return;
  videoNotAvailableNotice->SetActive(true);
  const Engine* e = Engine::currentOrNull();
  // Showing the notice again while it is up restarts its time.
  noticeShownAt_ = e ? e->time().unscaledTime : 0.0;
}

void AdService::configureFromSettings() {
  Settings& s = Settings::get();
  // Each setting that is absent leaves the current value alone, so values set earlier through the
  // setters survive.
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

void AdService::reset() {
  interstitialReady_ = true;
  rewardedReady_ = true;
  outcome_ = RewardedOutcome::Earned;
  bannerShown_ = false;
  rectBannerShown_ = false;
  rectCorner_ = AdCorner::BottomLeft;
  interstitialsShown_ = 0;
  counters_ = {};
  // Drops a playing video's action without running it, so no reward is paid. The interactive mode
  // and the built panels are kept.
  pending_ = nullptr;
  pendingFrame_ = 0;
  rectBannerActive = false;
  show(ui_.banner, false);
  show(ui_.rectBanner, false);
  show(ui_.interstitial, false);
  show(ui_.rewarded, false);
  show(ui_.notice, false);
  interstitialFrame_ = -1;
  rewardedStart_ = 0.0;
  noticeShownAt_ = -1.0;
  videoNotAvailableNotice.reset();
}

}  // namespace cp
