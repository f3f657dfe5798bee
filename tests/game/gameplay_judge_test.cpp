// The parking judge: the completion timeline, the rate panel, hits, failures and the
// level-design triggers.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gameplay_scene.h"

namespace cp::test {
namespace {

// Follows one completion through its delays. The reward, the unlock and the stopped engine are
// checked in every row because they must come at once and not repeat, while the particles appear
// at 2 s and the panel, with its advertisement, at 3 s.
TEST_F(Gameplay, CompletionTimelineShowsEachPartAtItsTime) {
  MainMenuHandler::ModeSelected = GameMode::Parking;
  // Level 3 is played with a stored progress of 3, the case in which finishing raises it to 4. The
  // balances start above zero, so 500 must become 1500 and 7 must become 27, which tells adding
  // apart from overwriting.
  MainMenuHandler::ParkinglevelIndex = 3;
  Prefs::writeInt(PrefKeys::ParkingLevelsCompleted, 3);
  Prefs::writeInt(PrefKeys::Coins, 500);
  Prefs::writeInt(PrefKeys::Diamonds, 7);
  startLevel();
  // The rear view is opened first so that parking has something to close.
  gm().OnReverseViewCam();
  ASSERT_TRUE(rearCamera().activeSelf());
  // The sound is compared with its count before parking, so plays during start-up do not matter.
  const std::uint32_t chimes = hud().parkingCircleSound->playCount();

  park();
  struct Row {
    float at;  // seconds after parking
    bool particles, panel;
    int interstitials;
  };
  const std::vector<Row> rows = {{0.f, false, false, 0}, {1.95f, false, false, 0}, {2.05f, true, false, 0},
                                 {2.95f, true, false, 0}, {3.05f, true, true, 1}};
  float now = 0.f;
  for (const Row& r : rows) {
    SCOPED_TRACE("at " + std::to_string(r.at) + " s");
    // The times in the rows count from parking, so the clock moves by the difference from the row
    // before: from 1.95 to 2.05 it advances 0.1 s.
    advance(r.at - now);
    now = r.at;
    // Paid, raised and stopped at once, whatever the time.
    EXPECT_EQ(pref(PrefKeys::Coins), 1500);
    EXPECT_EQ(pref(PrefKeys::Diamonds), 27);
    EXPECT_EQ(pref(PrefKeys::ParkingLevelsCompleted), 4);
    EXPECT_FALSE(vehicle().engineRunning());
    EXPECT_FALSE(rearCamera().activeSelf());
    EXPECT_FALSE(gm().ReverseViewImage->activeSelf());
    EXPECT_TRUE(gm().parkingCircle->activeSelf());
    EXPECT_EQ(hud().parkingCircleSound->playCount(), chimes + 1);
    EXPECT_EQ(celebration(gm().ParkingLevels, 3).activeSelf(), r.particles);
    EXPECT_EQ(gm().levelCompletePannel->activeSelf(), r.panel);
    EXPECT_FALSE(gm().RateUsPanel->activeSelf());
    EXPECT_EQ(AdService::get().counters().ShowInterstitial, r.interstitials);
  }
  const auto lines = infos();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Car0Sound Disable"), 1);
}

// Where and how the car stands in its bay decides; the trigger alone does not.
TEST_F(Gameplay, OnlyACarStandingInsideTheLinesStraightAndStillParks) {
  const float tail = kBayLength / 2 - kCarLength / 2;  // along the axis with the rear on the open end's line
  struct Row {
    const char* what;
    int mode;
    float across, along, yaw, speed;
    BayRule rule;
  };
  // Several rows sit on either side of a limit: 14 and 30 degrees, 0.4 and 0.6 in speed, 0.24 m
  // and 1 m over the open end. Yaw is relative to the bay, so 180 means backed in, which Parking
  // and Vertical Parking accept and Reverse Parking requires.
  const std::vector<Row> rows = {
      {"centred, nose first", GameMode::Parking, 0.f, 0.f, 0.f, 0.f, BayRule::Parked},
      {"centred, rear first", GameMode::Parking, 0.f, 0.f, 180.f, 0.f, BayRule::Parked},
      {"rear first indoors", GameMode::VerticalParking, 0.f, 0.f, 180.f, 0.f, BayRule::Parked},
      {"askew by 14 degrees", GameMode::Parking, 0.f, 0.f, 14.f, 0.f, BayRule::Parked},
      {"rear over the line by the tolerance", GameMode::Parking, 0.f, -tail - 0.24f, 0.f, 0.f, BayRule::Parked},
      {"backed in", GameMode::ReverseParking, 0.f, 0.f, 180.f, 0.f, BayRule::Parked},
      {"nose first in Reverse Parking", GameMode::ReverseParking, 0.f, 0.f, 0.f, 0.f, BayRule::WrongWay},
      {"askew by 30 degrees", GameMode::Parking, 0.f, 0.f, 30.f, 0.f, BayRule::Askew},
      {"backed in askew", GameMode::ReverseParking, 0.f, 0.f, 160.f, 0.f, BayRule::Askew},
      {"crossing sideways", GameMode::Parking, 0.f, 0.f, 90.f, 0.f, BayRule::Askew},
      {"nose only", GameMode::Parking, 0.f, -kBayLength / 2 - 1.f, 0.f, 0.f, BayRule::NotAllIn},
      {"tail out by 1 m", GameMode::Parking, 0.f, -tail - 1.f, 0.f, 0.f, BayRule::NotAllIn},
      {"tail out by 1 m, backed in", GameMode::ReverseParking, 0.f, -tail - 1.f, 180.f, 0.f, BayRule::NotAllIn},
      {"over the closed end", GameMode::Parking, 0.f, tail + 0.6f, 0.f, 0.f, BayRule::TooFar},
      {"over a side line", GameMode::Parking, 0.9f, 0.f, 0.f, 0.f, BayRule::OffCentre},
      {"rolling through", GameMode::Parking, 0.f, 0.f, 0.f, 0.6f, BayRule::TooFast},
      {"creeping", GameMode::Parking, 0.f, 0.f, 0.f, 0.4f, BayRule::Parked},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    MainMenuHandler::ModeSelected = r.mode;
    startLevel();
    // Coins carry over from one row to the next, so the reward is measured against the balance
    // before this attempt.
    const int coins = pref(PrefKeys::Coins);
    const float yaw = glm::radians(kBayYaw + r.yaw);
    // The velocity points along the car's own heading, where yaw 0 is +z. It has to be set before
    // the car enters, because the rule is read straight after standInBay(), with no time passed.
    body().setVelocity(glm::vec3(std::sin(yaw), 0.f, std::cos(yaw)) * r.speed);
    standInBay(r.across, r.along, r.yaw);
    EXPECT_EQ(player().GetComponent<LevelDecider>()->bayRule, r.rule);
    // A moment passes so that a refused car would show a late completion and an accepted one a
    // second payment.
    advance(0.1f);
    const bool parked = r.rule == BayRule::Parked;
    EXPECT_EQ(player().GetComponent<LevelDecider>()->isCarHasParked, parked);
    EXPECT_EQ(pref(PrefKeys::Coins), coins + (parked ? 1000 : 0));
    EXPECT_EQ(gm().parkingCircle->activeSelf(), parked);
  }
}

// A car that enters askew stays under judgement while it is in the bay. It can complete later
// without touching the trigger again, unless it leaves the bay first.
TEST_F(Gameplay, StraighteningUpInsideTheBayCompletesAndLeavingItForgetsIt) {
  MainMenuHandler::ModeSelected = GameMode::Parking;
  startLevel();
  LevelDecider& judge = *player().GetComponent<LevelDecider>();
  standInBay(0.f, 0.f, 30.f);
  advance(0.5f);
  EXPECT_EQ(judge.bayRule, BayRule::Askew);
  EXPECT_FALSE(judge.isCarHasParked);
  // Out of the bay altogether: it is forgotten until the trigger is touched again.
  player().transform().setPosition(kBayCentre + glm::vec3(0.f, 0.f, 12.f));
  advance(0.1f);
  EXPECT_EQ(judge.bayRule, BayRule::Outside);
  EXPECT_FALSE(judge.bay);
  standInBay(0.f, 0.f, 30.f);
  ASSERT_EQ(judge.bayRule, BayRule::Askew);
  // Turning straight in place, a step at a time: the judge sees it without a new contact.
  player().transform().setRotation(quatFromYaw(kBayYaw + 8.f));
  // Turning the transform does not complete anything by itself. The judge has to run a step, which
  // the short advance below provides.
  EXPECT_FALSE(judge.isCarHasParked);
  advance(0.05f);
  EXPECT_TRUE(judge.isCarHasParked);
  EXPECT_EQ(judge.bayRule, BayRule::Parked);
  EXPECT_EQ(pref(PrefKeys::Coins), 1000);
}

TEST_F(Gameplay, TheLevelDataSetsTheBaysSizeAndTolerance) {
  const float tail = kBayLength / 2 - kCarLength / 2;
  struct Row {
    float width, length, tolerance, across, along;
    BayRule rule;
  };
  // The second and third rows differ only in length: 0.2 m over the open end exceeds a tolerance
  // of 0.1 m, but fits once the length is set to 6. The first row accepts the same place because
  // its tolerance is 0.25 m.
  const std::vector<Row> rows = {
      {0.f, 0.f, 0.25f, 0.f, -tail - 0.2f, BayRule::Parked},       // measured from the lines
      {0.f, 0.f, 0.1f, 0.f, -tail - 0.2f, BayRule::NotAllIn},      // a narrower tolerance
      {0.f, 6.f, 0.1f, 0.f, -tail - 0.2f, BayRule::Parked},        // a longer bay
      {1.7f, 0.f, 0.1f, 0.f, 0.f, BayRule::OffCentre},             // narrower than the car
      {0.f, 0.f, 0.f, 0.f, 0.f, BayRule::Parked},                  // no tolerance, well inside
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("width " + std::to_string(r.width) + " length " + std::to_string(r.length) + " tolerance " +
                 std::to_string(r.tolerance));
    MainMenuHandler::ModeSelected = GameMode::Parking;
    startLevel();
    // The sizes are added after the level has started but before the car enters, so the judge must
    // take them up when it judges the bay and not at start-up.
    ParkingBay& sizes = object("ParkingTriggerVolume").AddComponent<ParkingBay>();
    sizes.width = r.width;
    sizes.length = r.length;
    sizes.tolerance = r.tolerance;
    standInBay(r.across, r.along, 0.f);
    EXPECT_EQ(player().GetComponent<LevelDecider>()->bayRule, r.rule);
  }
}

TEST_F(Gameplay, ABayWithoutItsLinesIsReportedOnceAndNeverCompletes) {
  startLevel();
  // The lines are detached from the trigger volume, not destroyed, so they still exist in the
  // scene but can no longer be found as its children.
  for (const char* line : {"LeftLine", "RightLine", "EndLine"})
    object("ParkingTriggerVolume").child(line)->SetParent(nullptr);
  Log::clear();
  park();
  advance(0.5f);
  // Parking a second time must not repeat the report, which is why one matching line is expected
  // below.
  park();
  EXPECT_FALSE(player().GetComponent<LevelDecider>()->isCarHasParked);
  EXPECT_EQ(pref(PrefKeys::Coins), 0);
  const auto lines = errors();
  ASSERT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("LeftLine, RightLine and EndLine") != std::string::npos; }),
            1);
}

TEST_F(Gameplay, EnteringTheSpotTwicePaysOnce) {
  MainMenuHandler::ModeSelected = GameMode::ReverseParking;
  MainMenuHandler::ReversParkinglevelIndex = 2;
  Prefs::writeInt(PrefKeys::ReverseParkingLevelsCompleted, 2);
  startLevel();
  park();
  advance(1.f);
  // The second entry comes 1 s into the first completion, before its particles and panel. The 4 s
  // that follow are enough for the 3 s timeline of either entry, so a duplicate payment or
  // advertisement would show.
  park();
  advance(4.f);
  EXPECT_EQ(pref(PrefKeys::Coins), 1000);
  EXPECT_EQ(pref(PrefKeys::Diamonds), 20);
  EXPECT_EQ(pref(PrefKeys::ReverseParkingLevelsCompleted), 3);
  EXPECT_EQ(AdService::get().counters().ShowInterstitial, 1);
  int unlockLines = 0;
  for (auto& line : errors()) unlockLines += line == "Unlocked Level....3";
  EXPECT_EQ(unlockLines, 1);
}

// The panel comes at levels 4, 8, 12 and 16 unless the rated key is set, and 20 is past the last
// of these. The level indices of all three modes count, whichever mode is played, so Parking level
// 3 still asks when the Reverse Parking index stands at 4.
TEST_F(Gameplay, RatePanelFollowsTheThreeLevelStaticsAndTheRatedKey) {
  struct Row {
    int mode, parking, reverse, vertical, rated;
    bool ratePanel;
  };
  const std::vector<Row> rows = {
      {0, 8, 0, 0, 0, true},   {0, 8, 0, 0, 1, false},  {0, 4, 0, 0, 0, true},  {0, 12, 0, 0, 0, true},
      {0, 16, 0, 0, 0, true},  {0, 5, 0, 0, 0, false},  {0, 20, 0, 0, 0, false},
      {0, 3, 4, 0, 0, true},   // a Reverse Parking level chosen earlier in this run of the app
      {1, 0, 8, 0, 0, true},   {1, 0, 5, 0, 0, false},  {3, 0, 0, 4, 0, true},  {3, 0, 0, 8, 1, false},
      {3, 0, 0, 9, 0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("mode " + std::to_string(r.mode) + " P" + std::to_string(r.parking) + " R" + std::to_string(r.reverse) +
                 " V" + std::to_string(r.vertical) + " Rated " + std::to_string(r.rated));
    MainMenuHandler::ModeSelected = r.mode;
    MainMenuHandler::ParkinglevelIndex = r.parking;
    MainMenuHandler::ReversParkinglevelIndex = r.reverse;
    MainMenuHandler::VerticalParkinglevelIndex = r.vertical;
    Prefs::writeInt(PrefKeys::Rated, r.rated);
    startLevel();
    park();
    advance(3.1f);
    EXPECT_EQ(gm().RateUsPanel->activeSelf(), r.ratePanel);
    EXPECT_TRUE(gm().levelCompletePannel->activeSelf());
  }
}

TEST_F(Gameplay, RatingHidesTheRatePanelFromTheNextCompletion) {
  MainMenuHandler::ModeSelected = GameMode::Parking;
  MainMenuHandler::ParkinglevelIndex = 8;
  startLevel();
  park();
  advance(3.1f);
  ASSERT_TRUE(gm().RateUsPanel->activeSelf());
  gm().Rated();
  gm().RetryLevelBtn();
  // Two frames let the retry reload the level. The level index is still 8, which would bring the
  // panel up again, so its absence comes from the rating.
  tick(2);
  park();
  advance(3.1f);
  EXPECT_FALSE(gm().RateUsPanel->activeSelf());
  EXPECT_TRUE(gm().levelCompletePannel->activeSelf());
}

// The first hit takes a life and removes the obstacle's tag, so the second and third hits on it no
// longer count: three lives become two. Two fresh obstacles then bring the counter to 0 and fail
// the level.
TEST_F(Gameplay, TheSameObstacleHitThreeTimesCostsOneLife) {
  startLevel();
  for (int i = 0; i < 3; ++i) hit("Obstacle0");
  EXPECT_EQ(gm().hitCounter, 2);
  EXPECT_EQ(gm().hitCounterText->text, "2");
  EXPECT_EQ(object("Obstacle0").tag, "Untagged");
  EXPECT_EQ(object("Gate").GetComponent<Animator>()->currentState(), "reverse_Gate");
  EXPECT_EQ(Device::get().vibrationCount(), 1);
  hit("Obstacle1");
  hit("Obstacle2");
  EXPECT_EQ(gm().hitCounter, 0);
  EXPECT_TRUE(gm().levelFailedPannel->activeSelf());
}

TEST_F(Gameplay, FailedAfterParkingStillGetsTheCompletePanel) {
  MainMenuHandler::ModeSelected = GameMode::Parking;
  MainMenuHandler::ParkinglevelIndex = 1;
  startLevel();
  park();
  advance(1.f);
  hit("FailedWall");
  EXPECT_TRUE(gm().levelFailedPannel->activeSelf());
  EXPECT_FALSE(gm().mobileUI->activeSelf());
  // 1 s and 2.1 s add up to 3.1 s after parking, just past the panel's delay. Failing in between
  // neither cancels the completion nor hides the failure panel, and the reward stays paid.
  advance(2.1f);
  EXPECT_TRUE(gm().levelCompletePannel->activeSelf());
  EXPECT_TRUE(gm().levelFailedPannel->activeSelf());
  EXPECT_EQ(pref(PrefKeys::Coins), 1000);
}

TEST_F(Gameplay, FailedVolumeFailsAndLogs) {
  startLevel();
  enter("FailedVolume");
  EXPECT_TRUE(gm().levelFailedPannel->activeSelf());
  EXPECT_EQ(errors().back(), "Triggered with failed....");
}

TEST_F(Gameplay, TorqueDropsSevenSecondsAfterTheFirstSpeedZoneIsLeft) {
  startLevel();
  enter("SpeedUpVolume");  // entering does nothing
  leave("SpeedUpVolume");
  advance(3.f);
  leave("SpeedUpVolume");  // a second zone left within the 7 s
  advance(3.9f);
  EXPECT_EQ(vehicle().MaxEngineTorque, 1700.f);
  advance(0.2f);
  EXPECT_EQ(vehicle().MaxEngineTorque, 350.f);
  // The reset restores the torque but leaves the second exit's timer running. That timer is due at
  // 10 s, and the 3 s step below ends at 10.1 s, so the torque drops again.
  gm().OnResetEngineTorque();
  EXPECT_EQ(vehicle().MaxEngineTorque, 1700.f);
  advance(3.f);  // the second exit's 7 s are up now
  EXPECT_EQ(vehicle().MaxEngineTorque, 350.f);
}

// The two volumes log the same text at different levels, one as information and the other as an
// error, so each check has to read the matching list.
TEST_F(Gameplay, KinematicAndCrashVolumes) {
  startLevel();
  enter("isKinematicVolume");
  EXPECT_TRUE(body().isKinematic);
  EXPECT_EQ(infos().back(), "Triggered....");
  EXPECT_FALSE(gm().SpiralCrashCollider->activeSelf());
  enter("CrashActivatorVolume");
  EXPECT_TRUE(gm().SpiralCrashCollider->activeSelf());
  EXPECT_EQ(errors().back(), "Triggered....");
}

TEST_F(Gameplay, ParticlesOfAStaleLevelIndexAreSkippedWithOneLine) {
  MainMenuHandler::ModeSelected = GameMode::SpiralParking;
  MainMenuHandler::SpiralParkinglevelIndex = 6;
  startLevel();
  player().SetActive(true);  // Spiral Parking places no car; show it to let the judge act
  park();
  advance(2.1f);
  EXPECT_TRUE(celebration(gm().SpiralParkingLevels, 6).activeSelf());
  // The index goes stale after the level was started and completed. The particles are then asked
  // for directly, so the one error line comes from the bad index and not from another parking.
  MainMenuHandler::SpiralParkinglevelIndex = 40;
  Log::clear();
  gm().player->GetComponent<LevelDecider>()->playParticles();
  ASSERT_EQ(errors().size(), 1u);
}

}  // namespace
}  // namespace cp::test
