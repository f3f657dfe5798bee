#pragma once
// The gameplay HUD's actions that are not driving: pause and resume, home, the in-level
// settings panel (the shared settings model), the background music track, the parking-circle
// sound, and the control type applied to the vehicle's on-screen controls.
#include <memory>
#include <vector>

#include "engine/Asset.h"
#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "game/state/SettingsModel.h"

namespace cp {

class VehicleMobileControls;
class VehicleDashboard;

class MyUIManager : public Behaviour {
  CP_TYPE(MyUIManager, Behaviour)
 public:
  static void Reflect(TypeBuilder<MyUIManager>& t);

  // The first live HUD created is kept.
  static Ref<MyUIManager> instance;

  Ref<GameObject> settingPannel;
  Ref<GameObject> musicOn, musicOff, soundOn, soundOff, highQuality, medQuality, lowQuality, steerHilighter,
      arrowsHilighter;
  Ref<VehicleMobileControls> vehicleMobileControls;  // found on the first frame
  Ref<VehicleDashboard> vehicleDashboard;            // found on the first frame
  Ref<GameObject> pausePannel;
  Ref<GameObject> gameplayMusic;  // carries the music AudioSource
  Ref<AudioSource> parkingCircleSound;
  std::vector<Ref<GameObject>> renders;
  std::vector<std::shared_ptr<AudioClip>> bgmMusic;
  int bgmMusicIndex = 0;

  void Awake() override;
  void Start() override;

  void HomeBtnPress();
  void PauseBtnPress();
  void PauseBack();
  void SettingBtnPress();
  void SettingBack();
  void SaveSettingBtn();
  void MusicBtnPress();
  void SoundBtnPress();
  void GameQualityBtnPress();
  void ArrowsPress();
  void SteerPress();
  void MusicChange();
  void Mode_Clear_Renders(int id);
  void ParkingCircleSound();
  // The indicator refreshes of the settings model.
  void ControlsPress();
  void MusicPress();
  void SoundPress();
  void GameQualityPress();

 private:
  SettingsIndicators indicators() const;
  void applyControlType();
  void applyMusic();
  AudioSource* musicSource() const;
};

}  // namespace cp
