/*
 * Keeps each toggle, its cross mark and the audio state in step. Music is silenced by the source's
 * own mute flag and sound by the global listener volume, so the two switches work independently.
 * Start brings the shared state back into a newly loaded panel, and the toggle handlers write it.
 */
#include "game/menu/SettingPanel.h"

#include "game/ui/UiHelpers.h"

namespace cp {

bool SettingPanel::isMusicStopped = false;

void SettingPanel::Reflect(TypeBuilder<SettingPanel>& t) {
  t.staticField("isMusicStopped", &SettingPanel::isMusicStopped)
      .field("musicToggle", &SettingPanel::musicToggle)
      .field("soundToggle", &SettingPanel::soundToggle)
      .field("musicCross", &SettingPanel::musicCross)
      .field("soundCross", &SettingPanel::soundCross)
      .field("MainMenuAudio", &SettingPanel::MainMenuAudio)
      .field("buttonSound", &SettingPanel::buttonSound)
      .field("settingPanelObj", &SettingPanel::settingPanelObj)
      .method("onMusicToggle", &SettingPanel::onMusicToggle)
      .method("onSoundToggle", &SettingPanel::onSoundToggle)
      .method("ShowSettings", &SettingPanel::ShowSettings)
      .method("HideSettings", &SettingPanel::HideSettings);
}

void SettingPanel::Start() {
  // Without this, switching the sound off would silence the menu music too, since that sets the
  // listener volume to 0.
  if (MainMenuAudio) MainMenuAudio->ignoreListenerVolume = true;
  if (isMusicStopped) {
    if (MainMenuAudio) MainMenuAudio->mute = true;
    if (musicToggle) musicToggle->setIsOn(false);
  }
  // The exact comparison works because onSoundToggle writes exactly 0 or 1.
  if (AudioListener::volume == 0.f && soundToggle) soundToggle->setIsOn(false);
}

void SettingPanel::click() {
  if (buttonSound) buttonSound->Play();
}

void SettingPanel::onMusicToggle() {
  // A missing toggle counts as off, so the music is then muted.
  const bool off = !(musicToggle && musicToggle->isOn());
  ui::show(musicCross, off);
  if (MainMenuAudio) MainMenuAudio->mute = off;
  isMusicStopped = off;
  click();
}

void SettingPanel::onSoundToggle() {
  if (soundToggle && soundToggle->isOn()) {
    ui::show(soundCross, false);
    AudioListener::volume = 1.f;
  } else {
    ui::show(soundCross, true);
    AudioListener::volume = 0.f;
  }
  // The click comes after the volume change, so switching the sound on is confirmed at full
  // listener volume.
  click();
}

void SettingPanel::ShowSettings() {
  ui::show(settingPanelObj, true);
  click();
}

void SettingPanel::HideSettings() {
  ui::show(settingPanelObj, false);
  click();
}

}  // namespace cp
