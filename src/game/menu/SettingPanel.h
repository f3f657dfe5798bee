#pragma once
// A toggle-based settings panel: music and sound on or off, kept in memory (never saved). The
// music choice is shared with every other such panel and with SettingsHandler through
// isMusicStopped; the sound choice is the global listener volume.
#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace cp {

class SettingPanel : public Behaviour {
  CP_TYPE(SettingPanel, Behaviour)
 public:
  static void Reflect(TypeBuilder<SettingPanel>& t);

  // True while a panel of this kind has the music switched off (until the app closes).
  static bool isMusicStopped;
  static void resetStatics() { isMusicStopped = false; }

  Ref<Toggle> musicToggle;
  Ref<Toggle> soundToggle;
  Ref<GameObject> musicCross;
  Ref<GameObject> soundCross;
  Ref<AudioSource> MainMenuAudio;
  Ref<AudioSource> buttonSound;
  Ref<GameObject> settingPanelObj;

  void Start() override;

  void onMusicToggle();
  void onSoundToggle();
  void ShowSettings();
  void HideSettings();

 private:
  void click();
};

}  // namespace cp
