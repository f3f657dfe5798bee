/*
 * Turns HUD button presses into changes of stored settings, the engine's time scale and the
 * level's music. The settings buttons hand a bundle of indicator objects to SettingsModel; music
 * and control type are then applied to the running level, from the stored values or from the
 * button's own type number. Awake settles the stored control type and track index before Start
 * applies them to the level's controls and music object. The panels and sound objects are tested
 * before use, so a press still does its other steps when one is absent.
 */
#include "game/gameplay/MyUIManager.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/state/PrefKeys.h"
#include "game/state/Prefs.h"
#include "platform/AdService.h"
#include "platform/VehicleController.h"
#include "platform/VehicleDashboard.h"
#include "platform/VehicleMobileControls.h"

namespace cp {

Ref<MyUIManager> MyUIManager::instance;

void MyUIManager::Reflect(TypeBuilder<MyUIManager>& t) {
  t.staticField("instance", &MyUIManager::instance)
      .field("settingPannel", &MyUIManager::settingPannel)
      .field("musicOn", &MyUIManager::musicOn)
      .field("musicOff", &MyUIManager::musicOff)
      .field("soundOn", &MyUIManager::soundOn)
      .field("soundOff", &MyUIManager::soundOff)
      .field("highQuality", &MyUIManager::highQuality)
      .field("medQuality", &MyUIManager::medQuality)
      .field("lowQuality", &MyUIManager::lowQuality)
      .field("steerHilighter", &MyUIManager::steerHilighter)
      .field("arrowsHilighter", &MyUIManager::arrowsHilighter)
      .field("vehicleMobileControls", &MyUIManager::vehicleMobileControls)
      .field("vehicleDashboard", &MyUIManager::vehicleDashboard)
      .field("pausePannel", &MyUIManager::pausePannel)
      .field("gameplayMusic", &MyUIManager::gameplayMusic)
      .field("parkingCircleSound", &MyUIManager::parkingCircleSound)
      .field("renders", &MyUIManager::renders)
      .field("bgmMusic", &MyUIManager::bgmMusic)
      .field("bgmMusicIndex", &MyUIManager::bgmMusicIndex)
      .method("HomeBtnPress", &MyUIManager::HomeBtnPress)
      .method("PauseBtnPress", &MyUIManager::PauseBtnPress)
      .method("PauseBack", &MyUIManager::PauseBack)
      .method("SettingBtnPress", &MyUIManager::SettingBtnPress)
      .method("SettingBack", &MyUIManager::SettingBack)
      .method("SaveSettingBtn", &MyUIManager::SaveSettingBtn)
      .method("MusicBtnPress", &MyUIManager::MusicBtnPress)
      .method("SoundBtnPress", &MyUIManager::SoundBtnPress)
      .method("GameQualityBtnPress", &MyUIManager::GameQualityBtnPress)
      .method("ArrowsPress", &MyUIManager::ArrowsPress)
      .method("SteerPress", &MyUIManager::SteerPress)
      .method("MusicChange", &MyUIManager::MusicChange)
      .method("Mode_Clear_Renders", &MyUIManager::Mode_Clear_Renders)
      .method("ParkingCircleSound", &MyUIManager::ParkingCircleSound)
      .method("ControlsPress", &MyUIManager::ControlsPress)
      .method("MusicPress", &MyUIManager::MusicPress)
      .method("SoundPress", &MyUIManager::SoundPress)
      .method("GameQualityPress", &MyUIManager::GameQualityPress);
}

void MyUIManager::Awake() {
  if (!instance) instance.reset(this);
  // The first level ever played starts with the arrow buttons, whatever the menu stored.
  if (Prefs::readInt(PrefKeys::FirstTimeSet) != 1) {
    // The flag is written along with the reset, so later levels find FirstTimeSet at 1 and keep
    // the control type the player chose since.
    Prefs::writeInt(PrefKeys::Control, 0);
    Prefs::writeInt(PrefKeys::FirstTimeSet, 1);
  }
  bgmMusicIndex = Prefs::readInt(PrefKeys::MusicClipIndex);
}

void MyUIManager::Start() {
  vehicleMobileControls.reset(engine().FindObjectOfType<VehicleMobileControls>(true));
  vehicleDashboard.reset(engine().FindObjectOfType<VehicleDashboard>(true));
  applyControlType();
  applyMusic();
}

// The bundle is filled by position and its members are all object references, so a swapped pair
// would compile and light the wrong icon. The arrows highlighter goes before the steering one
// here, the reverse of their order in the class.
SettingsIndicators MyUIManager::indicators() const {
  return {musicOn, musicOff, soundOn, soundOff, highQuality, medQuality, lowQuality, arrowsHilighter, steerHilighter};
}

// 0 is the arrow buttons and 1 the steering wheel, as in ArrowsPress and SteerPress. Another
// stored number leaves the controller type as it was.
void MyUIManager::applyControlType() {
  const int control = Prefs::readInt(PrefKeys::Control);
  if (control == 0 || control == 1) VehicleController::SetMobileControllerType(control);
}

// Music plays for a stored value of exactly 1; 0 or another number hides the whole object that
// carries the source.
void MyUIManager::applyMusic() {
  if (gameplayMusic) gameplayMusic->SetActive(Prefs::readInt(PrefKeys::Music) == 1);
}

AudioSource* MyUIManager::musicSource() const {
  return gameplayMusic ? gameplayMusic->GetComponent<AudioSource>() : nullptr;
}

void MyUIManager::HomeBtnPress() {
  // PauseBtnPress leaves the time scale at 0, and that scale belongs to the engine, so it goes
  // back to 1 before the scene changes.
  engine().time().timeScale = 1.f;
  engine().scenes().LoadScene(1);
}

void MyUIManager::PauseBtnPress() {
  if (pausePannel) pausePannel->SetActive(true);
  engine().time().timeScale = 0.f;
  AdService::get().ShowInterstitial();
}

void MyUIManager::PauseBack() {
  engine().time().timeScale = 1.f;
  if (pausePannel) pausePannel->SetActive(false);
}

void MyUIManager::SettingBtnPress() {
  if (settingPannel) settingPannel->SetActive(true);
  // The four refreshes bring the icons in line with the stored settings whenever the panel opens.
  ControlsPress();
  MusicPress();
  SoundPress();
  GameQualityPress();
}

void MyUIManager::SettingBack() {
  AdService::get().ShowInterstitial();
  if (settingPannel) settingPannel->SetActive(false);
}

void MyUIManager::SaveSettingBtn() {
  if (settingPannel) settingPannel->SetActive(false);
  applyControlType();
}

void MyUIManager::MusicBtnPress() {
  // The toggle must come first: applyMusic reads the stored setting back.
  SettingsModel::MusicToggle(indicators());
  applyMusic();
}

void MyUIManager::SoundBtnPress() {
  SettingsModel::SoundToggle(indicators());
  // Takes the music source out of the listener's volume, so the sound switch and the music switch
  // stay separate.
  if (AudioSource* music = musicSource()) music->ignoreListenerVolume = true;
}

void MyUIManager::GameQualityBtnPress() { SettingsModel::QualityStep(indicators()); }

void MyUIManager::ArrowsPress() {
  SettingsModel::ArrowsPress(indicators());
  VehicleController::SetMobileControllerType(0);
}

void MyUIManager::SteerPress() {
  SettingsModel::SteerPress(indicators());
  VehicleController::SetMobileControllerType(1);
}

// Steps to the next track and stores its index, which Awake reads in the next level. With three
// tracks the index goes 0, 1, 2, 0; a stored 7 or -1 gives 0. The empty list is refused first
// because index 0 would already lie past its end.
void MyUIManager::MusicChange() {
  if (bgmMusic.empty()) {
    Log::error("MyUIManager.MusicChange: bgmMusic holds no track; the music stays as it is");
    return;
  }
  // The list wraps round (an index past its end from the store goes back to the first track too).
  if (bgmMusicIndex >= 0 && bgmMusicIndex < int(bgmMusic.size()) - 1)
    ++bgmMusicIndex;
  else
    bgmMusicIndex = 0;
  if (AudioSource* music = musicSource()) {
    music->clip = bgmMusic[std::size_t(bgmMusicIndex)];
    music->Play();  // a hidden music object stays silent
  }
  // Stored even when there is no music source, so the choice still counts later.
  Prefs::writeInt(PrefKeys::MusicClipIndex, bgmMusicIndex);
}

// Shows one render and hides the rest. Hiding comes before the range check, so with three renders
// id 1 leaves the second visible, while id 3 logs an error and leaves none.
void MyUIManager::Mode_Clear_Renders(int id) {
  for (auto& r : renders)
    if (r) r->SetActive(false);
  if (id < 0 || id >= int(renders.size())) {
    Log::error("MyUIManager.Mode_Clear_Renders: no render " + std::to_string(id) + " among " +
               std::to_string(int(renders.size())));
    return;
  }
  if (renders[std::size_t(id)]) renders[std::size_t(id)]->SetActive(true);
}

void MyUIManager::ParkingCircleSound() {
  if (parkingCircleSound) parkingCircleSound->Play();
}

void MyUIManager::ControlsPress() { SettingsModel::ControlsPress(indicators()); }
void MyUIManager::MusicPress() { SettingsModel::MusicPress(indicators()); }
void MyUIManager::SoundPress() { SettingsModel::SoundPress(indicators()); }
void MyUIManager::GameQualityPress() { SettingsModel::GameQualityPress(indicators()); }

}  // namespace cp
