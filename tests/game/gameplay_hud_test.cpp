// The gameplay HUD: the first-creation control rule, control type, pause, home, settings and
// the background track.
#include <string>
#include <vector>

#include "gameplay_scene.h"
#include "engine/Audio.h"
#include "platform/VehicleMobileControls.h"

namespace cp::test {
namespace {

class Hud : public Gameplay {
 protected:
  void SetUp() override {
    Gameplay::SetUp();
    // Wraps the usual gameplay scene and adds touch controls with two separate layouts, so the
    // tests can see which one the HUD shows.
    content[kGameplay] = [](Engine& e, Scene& s) {
      buildGameplayScene(e, s);
      GameObject& controls = addObject(e, s, "MobileControls");
      VehicleMobileControls& mc = controls.AddComponent<VehicleMobileControls>();
      mc.arrowButtonsLayout.reset(&addObject(e, s, "ArrowsLayout", &controls));
      mc.steeringWheelLayout.reset(&addObject(e, s, "WheelLayout", &controls));
    };
    // The listener volume is static and outlives a scene. It is reset before and after each test,
    // so a test that mutes the sound cannot affect the next.
    AudioListener::volume = 1.f;
  }
  void TearDown() override {
    AudioListener::volume = 1.f;
    Gameplay::TearDown();
  }
  // Both helpers demand one layout on and the other off, so with both shown or both hidden neither
  // returns true.
  bool arrows() { return object("ArrowsLayout").activeSelf() && !object("WheelLayout").activeSelf(); }
  bool wheel() { return !object("ArrowsLayout").activeSelf() && object("WheelLayout").activeSelf(); }
  AudioSource& music() { return *hud().gameplayMusic->GetComponent<AudioSource>(); }
};

// The first level ever replaces the stored 1 with 0 and records that it did so. The second start
// finds that record and leaves the player's 1 alone.
TEST_F(Hud, FirstLevelEverStartsWithArrowButtonsThenTheStoredChoiceStays) {
  Prefs::writeInt(PrefKeys::Control, 1);  // the menu's default: the steering wheel
  startLevel();
  EXPECT_EQ(pref(PrefKeys::Control), 0);
  EXPECT_EQ(pref(PrefKeys::FirstTimeSet), 1);
  EXPECT_TRUE(arrows());
  EXPECT_EQ(hud().vehicleMobileControls.get(), object("MobileControls").GetComponent<VehicleMobileControls>());

  Prefs::writeInt(PrefKeys::Control, 1);  // chosen in the menu afterwards
  startLevel();
  EXPECT_EQ(pref(PrefKeys::Control), 1);
  EXPECT_TRUE(wheel());
}

TEST_F(Hud, AStoredControlOutsideItsRangeLeavesTheLayout) {
  // Marking the first level as done keeps the first-level rule from replacing the stored 5 with 0.
  // The controller type is set to 1 beforehand so that any fallback to 0 would show.
  Prefs::writeInt(PrefKeys::FirstTimeSet, 1);
  VehicleController::SetMobileControllerType(1);
  Prefs::writeInt(PrefKeys::Control, 5);
  startLevel();
  EXPECT_EQ(VehicleController::MobileControllerType(), 1);
  EXPECT_EQ(pref(PrefKeys::Control), 5);
}

TEST_F(Hud, ControlChoiceInTheLevelAppliesAtOnce) {
  startLevel();
  hud().SettingBtnPress();
  EXPECT_TRUE(hud().settingPannel->activeSelf());
  EXPECT_TRUE(hud().arrowsHilighter->activeSelf());
  EXPECT_FALSE(hud().steerHilighter->activeSelf());
  hud().SteerPress();
  EXPECT_TRUE(wheel());
  EXPECT_EQ(pref(PrefKeys::Control), 1);
  EXPECT_TRUE(hud().steerHilighter->activeSelf());
  hud().SettingBack();
  EXPECT_FALSE(hud().settingPannel->activeSelf());
  EXPECT_TRUE(wheel());
  // Counted after opening, choosing and closing, so the whole visit to the settings costs one
  // advertisement.
  EXPECT_EQ(AdService::get().counters().ShowInterstitial, 1);
  EXPECT_EQ(engine->time().timeScale, 1.f);  // the settings panel does not pause
}

TEST_F(Hud, PauseResumeAndHome) {
  startLevel();
  hud().PauseBtnPress();
  EXPECT_TRUE(hud().pausePannel->activeSelf());
  EXPECT_EQ(engine->time().timeScale, 0.f);
  EXPECT_EQ(AdService::get().counters().ShowInterstitial, 1);
  hud().PauseBack();
  EXPECT_FALSE(hud().pausePannel->activeSelf());
  EXPECT_EQ(engine->time().timeScale, 1.f);
  EXPECT_EQ(AdService::get().counters().ShowInterstitial, 1);

  // The level is paused again so that going home starts from a time scale of 0. Home has to
  // restore 1, or the menu would load with time stopped.
  hud().PauseBtnPress();
  hud().HomeBtnPress();
  tick();
  EXPECT_EQ(sceneIndex(), kMenu);
  EXPECT_EQ(engine->time().timeScale, 1.f);
}

TEST_F(Hud, MusicTrackWrapsRound) {
  struct Row {
    int stored;
    int next;
  };
  // With three tracks, 2 wraps to 0. The out-of-range 7 must also give 0, not the 2 that (7 + 1) %
  // 3 would produce.
  for (const Row& r : std::vector<Row>{{0, 1}, {1, 2}, {2, 0}, {7, 0}}) {
    SCOPED_TRACE("stored " + std::to_string(r.stored));
    Prefs::writeInt(PrefKeys::Music, 1);
    Prefs::writeInt(PrefKeys::MusicClipIndex, r.stored);
    startLevel();
    EXPECT_EQ(music().clip->name, "GameplayMusicClip");  // the first frame keeps the scene's clip
    hud().MusicChange();
    EXPECT_EQ(hud().bgmMusicIndex, r.next);
    EXPECT_EQ(pref(PrefKeys::MusicClipIndex), r.next);
    EXPECT_EQ(music().clip->name, "Track" + std::to_string(r.next));
    EXPECT_TRUE(music().isPlaying());
  }
}

TEST_F(Hud, MusicOffHidesTheMusicButTheTrackStillAdvances) {
  Prefs::writeInt(PrefKeys::Music, 1);
  startLevel();
  EXPECT_TRUE(hud().gameplayMusic->activeSelf());
  hud().MusicBtnPress();
  EXPECT_EQ(pref(PrefKeys::Music), 0);
  EXPECT_FALSE(hud().gameplayMusic->activeSelf());
  EXPECT_TRUE(hud().musicOff->activeSelf());
  EXPECT_FALSE(hud().musicOn->activeSelf());
  // With the music hidden, the next track is still stored and its clip put in place, but it must
  // not start to play.
  hud().MusicChange();
  EXPECT_EQ(pref(PrefKeys::MusicClipIndex), 1);
  EXPECT_EQ(music().clip->name, "Track1");
  EXPECT_FALSE(music().isPlaying());
  hud().MusicBtnPress();
  EXPECT_TRUE(hud().gameplayMusic->activeSelf());
}

// Muting sets the global listener volume to 0. The music has to ignore that volume, since it has
// its own switch and would otherwise go silent with the effects.
TEST_F(Hud, SoundToggleSetsTheListenerAndLetsTheMusicIgnoreIt) {
  Prefs::writeInt(PrefKeys::Sound, 1);
  startLevel();
  EXPECT_FALSE(music().ignoreListenerVolume);
  hud().SoundBtnPress();
  EXPECT_EQ(pref(PrefKeys::Sound), 0);
  EXPECT_EQ(AudioListener::volume, 0.f);
  EXPECT_TRUE(music().ignoreListenerVolume);
  EXPECT_TRUE(hud().soundOff->activeSelf());
  hud().SoundBtnPress();
  EXPECT_EQ(AudioListener::volume, 1.f);
  EXPECT_TRUE(hud().soundOn->activeSelf());
}

TEST_F(Hud, QualityCyclesAndAnOddValueChangesNothing) {
  startLevel();
  struct Row {
    int before, after;
    const char* shown;  // nullptr: indicators unchanged
  };
  for (const Row& r : std::vector<Row>{{0, 1, "Medium"}, {1, 2, "Low"}, {2, 0, "High"}, {5, 5, nullptr}}) {
    SCOPED_TRACE("quality " + std::to_string(r.before));
    // All three indicators are switched on before each press, so a valid step has to hide two of
    // them. For the odd value 5, finding all three still on proves that nothing was touched.
    for (const char* n : {"High", "Medium", "Low"}) object(n).SetActive(true);
    Prefs::writeInt(PrefKeys::GameQuality, r.before);
    hud().GameQualityBtnPress();
    EXPECT_EQ(pref(PrefKeys::GameQuality), r.after);
    for (const char* n : {"High", "Medium", "Low"})
      EXPECT_EQ(object(n).activeSelf(), !r.shown || std::string(n) == r.shown) << n;
  }
}

TEST_F(Hud, ModeClearRendersShowsExactlyOne) {
  startLevel();
  hud().Mode_Clear_Renders(1);
  EXPECT_FALSE(hud().renders[0]->activeSelf());
  EXPECT_TRUE(hud().renders[1]->activeSelf());
  EXPECT_FALSE(hud().renders[2]->activeSelf());
  // The log is cleared so that the count covers just the index past the list, which must give a
  // single error line.
  Log::clear();
  hud().Mode_Clear_Renders(9);
  EXPECT_EQ(errors().size(), 1u);
}

}  // namespace
}  // namespace cp::test
