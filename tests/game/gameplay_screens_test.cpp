// The end panels' reveals and the double reward.
#include <algorithm>
#include <string>
#include <vector>

#include "GameTest.h"
#include "engine/Audio.h"
#include "game/gameplay/CompleteEndScreen.h"
#include "game/gameplay/FailedEndScreen.h"
#include "game/gameplay/PauseEndScreen.h"
#include "game/state/PrefKeys.h"

namespace cp::test {
namespace {

// Builds hidden complete, failed and pause panels plus an ad notice, then drives them by
// activating a panel and advancing the clock, or by calling double_reward directly. The panel
// components switch on their child objects over time, and the tests read each child's active flag
// at moments just before and after it is due. Objects are found by name, so the strings in
// buildPanels and in the tests must match. The reward tests also seed Prefs and AdService first,
// then read coins, label and notice a few frames later.
GameObject& hiddenChild(Engine& e, Scene& s, const std::string& name, GameObject& parent) {
  GameObject& o = addObject(e, s, name, &parent);
  o.SetActive(false);
  return o;
}

AudioSource& sound(Engine& e, Scene& s, const std::string& name) {
  AudioSource& a = addObject(e, s, name).AddComponent<AudioSource>();
  // Off, so that isPlaying in the tests can only mean the panel started the sound.
  a.playOnAwake = false;
  a.clip = std::make_shared<AudioClip>();
  // Thirty seconds outlasts the longest reveal checked, 6.05 s, so a sound started with the panel
  // is still playing when the test looks.
  a.clip->length = 30.f;
  return a;
}

void buildPanels(Engine& e, Scene& s) {
  GameObject& complete = addObject(e, s, "CompletePanel");
  // The panel is hidden before its component is added, so the reveal begins with a test's
  // SetActive(true) and time 0 is known.
  complete.SetActive(false);
  CompleteEndScreen& c = complete.AddComponent<CompleteEndScreen>();
  c.levelCompleteText.reset(&hiddenChild(e, s, "Title", complete));
  c.starsPannel.reset(&hiddenChild(e, s, "Stars", complete));
  GameObject& rewardLine = hiddenChild(e, s, "RewardLine", complete);
  Text& rewardText = rewardLine.AddComponent<Text>();
  rewardText.text = "Reward : 1000";
  c.reward_val.reset(&rewardText);
  c.reward_btn.reset(&hiddenChild(e, s, "DoubleReward", complete));
  c.completeBtnPannel.reset(&hiddenChild(e, s, "Buttons", complete));
  c.equipRewardPannel.reset(&hiddenChild(e, s, "Equip", complete));
  c.completeSound.reset(&sound(e, s, "CompleteSound"));
  c.Complete2Sound.reset(&sound(e, s, "StarsSound"));

  GameObject& failed = addObject(e, s, "FailedPanel");
  failed.SetActive(false);
  FailedEndScreen& f = failed.AddComponent<FailedEndScreen>();
  f.failedTitleText.reset(&hiddenChild(e, s, "FailedTitle", failed));
  f.starPannel.reset(&hiddenChild(e, s, "FailedStars", failed));
  f.failedBtnsPannel.reset(&hiddenChild(e, s, "FailedButtons", failed));
  // Listed among the parts of the failed panel's test but in none of its steps, so it has to stay
  // hidden.
  f.iconADs.reset(&hiddenChild(e, s, "FailedAdIcon", failed));
  f.failedSound.reset(&sound(e, s, "FailedSound"));

  GameObject& pause = addObject(e, s, "PausePanel");
  pause.SetActive(false);
  PauseEndScreen& p = pause.AddComponent<PauseEndScreen>();
  p.pauseTitleText.reset(&hiddenChild(e, s, "PauseTitle", pause));
  p.pauseBtnsPannel.reset(&hiddenChild(e, s, "PauseButtons", pause));
  p.iconAd.reset(&hiddenChild(e, s, "PauseAdIcon", pause));

  // Belongs to no panel; SetUp hands it to AdService, which shows it when no video is ready.
  GameObject& notice = addObject(e, s, "NoVideoNotice");
  notice.SetActive(false);
}

class Screens : public GameTest {
 protected:
  // The order matters: the builder is registered before loadNow runs it, and the notice can be
  // looked up only once the scene exists.
  void SetUp() override {
    GameTest::SetUp();
    content[kGameplay] = buildPanels;
    loadNow(kGameplay);
    tick();
    AdService::get().attach(*engine);
    AdService::get().videoNotAvailableNotice.reset(&object("NoVideoNotice"));
  }
  // Must find inactive objects too, since the panels start hidden. A misspelt name makes at(0)
  // throw instead of yielding a null object.
  GameObject& object(const std::string& name) { return *engine->FindAllByName(name).at(0); }
  // Reads the object's own flag, whatever its parent's state. The reward test needs this: it
  // checks Equip while CompletePanel itself is never activated.
  bool shown(const std::string& name) { return object(name).activeSelf(); }
  CompleteEndScreen& complete() { return *object("CompletePanel").GetComponent<CompleteEndScreen>(); }
  // Shows `panel` and checks which parts show at which time after it.
  struct Step {
    // Seconds since the panel was shown, not since the previous step, so steps must be in
    // ascending order.
    float at;
    std::vector<const char*> visible;  // the parts shown by then, in reveal order
  };
  // Every part is compared at every step, both ways: one that appears too early fails just like
  // one that is late.
  void checkReveal(const char* panel, const std::vector<const char*>& parts, const std::vector<Step>& steps) {
    object(panel).SetActive(true);
    float now = 0.f;
    for (const Step& s : steps) {
      SCOPED_TRACE(std::string(panel) + " at " + std::to_string(s.at) + " s");
      // At time scale 0 only real time moves; the engine's frame step is unscaled either way.
      advance(s.at - now);
      now = s.at;
      for (const char* part : parts) {
        // The string_view makes find compare text; two plain char pointers would be compared by
        // address.
        const bool want = std::find(s.visible.begin(), s.visible.end(), std::string_view(part)) != s.visible.end();
        EXPECT_EQ(shown(part), want) << part;
      }
    }
  }
};

// Each pair of steps brackets one reveal by 0.05 s on either side: 1 s for the stars, 1.5 s for
// the reward line, 2.5 s for the double button and 6 s for the buttons. The margin absorbs
// rounding to whole frames.
TEST_F(Screens, CompletePanelRevealsItsPartsOverSixSeconds) {
  const std::vector<const char*> parts = {"Title", "Stars", "RewardLine", "DoubleReward", "Buttons"};
  checkReveal("CompletePanel", parts,
              {{0.f, {"Title"}},
               {0.95f, {"Title"}},
               {1.05f, {"Title", "Stars"}},
               {1.45f, {"Title", "Stars"}},
               {1.55f, {"Title", "Stars", "RewardLine"}},
               {2.45f, {"Title", "Stars", "RewardLine"}},
               {2.55f, {"Title", "Stars", "RewardLine", "DoubleReward"}},
               {5.95f, {"Title", "Stars", "RewardLine", "DoubleReward"}},
               {6.05f, {"Title", "Stars", "RewardLine", "DoubleReward", "Buttons"}}});
  EXPECT_TRUE(object("CompleteSound").GetComponent<AudioSource>()->isPlaying());
  EXPECT_TRUE(object("StarsSound").GetComponent<AudioSource>()->isPlaying());
}

// The stars are due at 0.5 s and the buttons at 0.8 s; the last step, at 3 s, shows that nothing
// further appears, the ad icon included.
TEST_F(Screens, FailedPanelButtonsComeAfterPointEightSeconds) {
  checkReveal("FailedPanel", {"FailedTitle", "FailedStars", "FailedButtons", "FailedAdIcon"},
              {{0.f, {"FailedTitle"}},
               {0.45f, {"FailedTitle"}},
               {0.55f, {"FailedTitle", "FailedStars"}},
               {0.75f, {"FailedTitle", "FailedStars"}},
               {0.85f, {"FailedTitle", "FailedStars", "FailedButtons"}},
               {3.f, {"FailedTitle", "FailedStars", "FailedButtons"}}});
  EXPECT_TRUE(object("FailedSound").GetComponent<AudioSource>()->isPlaying());
}

TEST_F(Screens, GameTimeRevealsHoldAtTimeScaleZero) {
  engine->time().timeScale = 0.f;
  object("FailedPanel").SetActive(true);
  // Ten times the 0.5 s the stars normally need, so only a stopped game clock explains their
  // absence. The title needs no wait and still shows.
  advance(5.f);
  EXPECT_TRUE(shown("FailedTitle"));
  EXPECT_FALSE(shown("FailedStars"));
}

TEST_F(Screens, PauseRevealTakesPointTwoSecondsOfRealTimeAtTimeScaleZero) {
  engine->time().timeScale = 0.f;
  checkReveal("PausePanel", {"PauseTitle", "PauseButtons", "PauseAdIcon"},
              {{0.f, {"PauseTitle"}},
               {0.05f, {"PauseTitle"}},
               {0.13f, {"PauseTitle", "PauseButtons"}},
               {0.23f, {"PauseTitle", "PauseButtons", "PauseAdIcon"}}});
}

TEST_F(Screens, HidingThePausePanelStopsItsRevealAndShowingRestartsIt) {
  engine->time().timeScale = 0.f;
  object("PausePanel").SetActive(true);
  advance(0.05f);
  object("PausePanel").SetActive(false);
  // Long enough for the whole reveal, had it kept running while hidden.
  advance(1.f);
  EXPECT_FALSE(shown("PauseButtons"));
  object("PausePanel").SetActive(true);
  advance(0.13f);
  EXPECT_TRUE(shown("PauseButtons"));
  // The icon would be overdue if the hidden second counted; its absence shows that the reveal
  // started over.
  EXPECT_FALSE(shown("PauseAdIcon"));
}

// The outcome counts only when a video is ready: the first row says Earned, yet pays nothing and
// shows the notice. A video closed early pays nothing and shows no notice.
TEST_F(Screens, DoubleRewardWithAndWithoutAVideo) {
  struct Row {
    bool ready;
    RewardedOutcome outcome;
    int coins;
    const char* label;
    bool equip, notice;
  };
  const std::vector<Row> rows = {
      {false, RewardedOutcome::Earned, 5000, "Reward : 1000", false, true},
      {true, RewardedOutcome::Closed, 5000, "Reward : 1000", false, false},
      {true, RewardedOutcome::Earned, 6000, "Reward : 2000", true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string("ready ") + (r.ready ? "yes" : "no") + ", earned " +
                 (r.outcome == RewardedOutcome::Earned ? "yes" : "no"));
    // Reset for each row, because SetUp runs once for the whole table and the last row changes
    // coins, label and Equip.
    Prefs::writeInt(PrefKeys::Coins, 5000);
    // Seeded only to prove that the reward leaves diamonds alone.
    Prefs::writeInt(PrefKeys::Diamonds, 20);
    complete().reward_val->text = "Reward : 1000";
    object("Equip").SetActive(false);
    object("NoVideoNotice").SetActive(false);
    AdService::get().setRewardedReady(r.ready);
    AdService::get().setRewardedOutcome(r.outcome);
    complete().double_reward();
    tick(3);
    EXPECT_EQ(Prefs::readInt(PrefKeys::Coins), r.coins);
    EXPECT_EQ(Prefs::readInt(PrefKeys::Diamonds), 20);
    EXPECT_EQ(complete().reward_val->text, r.label);
    EXPECT_EQ(shown("Equip"), r.equip);
    EXPECT_EQ(shown("NoVideoNotice"), r.notice);
  }
}

// Sets neither readiness nor outcome, so it relies on AdService beginning with a ready, earned
// video and a zero counter. The label stays at 2000 after three payments because the reward is not
// compounded.
TEST_F(Screens, EachFurtherDoublingPaysAnotherThousand) {
  Prefs::writeInt(PrefKeys::Coins, 0);
  for (int i = 0; i < 3; ++i) {
    complete().double_reward();
    // Lets one video finish and pay before the next request.
    tick(2);
  }
  EXPECT_EQ(Prefs::readInt(PrefKeys::Coins), 3000);
  EXPECT_EQ(complete().reward_val->text, "Reward : 2000");
  EXPECT_EQ(AdService::get().counters().ShowRewarded, 3);
}

}  // namespace
}  // namespace cp::test
