// The parking judge: the completion timeline, the rate panel, hits, failures and the
// level-design triggers.
#include <algorithm>
#include <string>
#include <vector>

#include "gameplay_scene.h"

namespace cp::test {
namespace {

TEST_F(Gameplay, CompletionTimelineShowsEachPartAtItsTime) {
  MainMenuHandler::ModeSelected = GameMode::Parking;
  MainMenuHandler::ParkinglevelIndex = 3;
  Prefs::writeInt(PrefKeys::ParkingLevelsCompleted, 3);
  Prefs::writeInt(PrefKeys::Coins, 500);
  Prefs::writeInt(PrefKeys::Diamonds, 7);
  startLevel();
  gm().OnReverseViewCam();
  ASSERT_TRUE(rearCamera().activeSelf());
  const std::uint32_t chimes = hud().parkingCircleSound->playCount();

  enter("ParkingTriggerVolume");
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

TEST_F(Gameplay, EnteringTheSpotTwicePaysOnce) {
  MainMenuHandler::ModeSelected = GameMode::ReverseParking;
  MainMenuHandler::ReversParkinglevelIndex = 2;
  Prefs::writeInt(PrefKeys::ReverseParkingLevelsCompleted, 2);
  startLevel();
  enter("ParkingTriggerVolume");
  advance(1.f);
  enter("ParkingTriggerVolume");
  advance(4.f);
  EXPECT_EQ(pref(PrefKeys::Coins), 1000);
  EXPECT_EQ(pref(PrefKeys::Diamonds), 20);
  EXPECT_EQ(pref(PrefKeys::ReverseParkingLevelsCompleted), 3);
  EXPECT_EQ(AdService::get().counters().ShowInterstitial, 1);
  int unlockLines = 0;
  for (auto& line : errors()) unlockLines += line == "Unlocked Level....3";
  EXPECT_EQ(unlockLines, 1);
}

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
    enter("ParkingTriggerVolume");
    advance(3.1f);
    EXPECT_EQ(gm().RateUsPanel->activeSelf(), r.ratePanel);
    EXPECT_TRUE(gm().levelCompletePannel->activeSelf());
  }
}

TEST_F(Gameplay, RatingHidesTheRatePanelFromTheNextCompletion) {
  MainMenuHandler::ModeSelected = GameMode::Parking;
  MainMenuHandler::ParkinglevelIndex = 8;
  startLevel();
  enter("ParkingTriggerVolume");
  advance(3.1f);
  ASSERT_TRUE(gm().RateUsPanel->activeSelf());
  gm().Rated();
  gm().RetryLevelBtn();
  tick(2);
  enter("ParkingTriggerVolume");
  advance(3.1f);
  EXPECT_FALSE(gm().RateUsPanel->activeSelf());
  EXPECT_TRUE(gm().levelCompletePannel->activeSelf());
}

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
  enter("ParkingTriggerVolume");
  advance(1.f);
  hit("FailedWall");
  EXPECT_TRUE(gm().levelFailedPannel->activeSelf());
  EXPECT_FALSE(gm().mobileUI->activeSelf());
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
  gm().OnResetEngineTorque();
  EXPECT_EQ(vehicle().MaxEngineTorque, 1700.f);
  advance(3.f);  // the second exit's 7 s are up now
  EXPECT_EQ(vehicle().MaxEngineTorque, 350.f);
}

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
  enter("ParkingTriggerVolume");
  advance(2.1f);
  EXPECT_TRUE(celebration(gm().SpiralParkingLevels, 6).activeSelf());
  MainMenuHandler::SpiralParkinglevelIndex = 40;
  Log::clear();
  gm().player->GetComponent<LevelDecider>()->playParticles();
  ASSERT_EQ(errors().size(), 1u);
}

}  // namespace
}  // namespace cp::test
