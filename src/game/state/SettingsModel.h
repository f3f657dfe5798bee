#pragma once
// The settings model shared by the menu's settings panel and the in-level one.
//
// Four settings, each an integer under its key, each shown by indicator objects of which exactly
// one is visible after a refresh or a change:
//   "Music"       1 on, 0 off                   musicOn / musicOff
//   "Sound"       1 on, 0 off                   soundOn / soundOff (also the listener volume)
//   "GameQuality" 0 high, 1 medium, 2 low       highQuality / medQuality / lowQuality
//   "Control"     0 arrow buttons, 1 wheel      arrowsHilighter / steerHilighter
// The keys are read on every call, never cached. What a change does to the running scene
// (which music object plays, the vehicle's controls) is the panel owner's business.
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace cp {

// The indicator objects of one settings panel. Any of them may be empty (skipped).
struct SettingsIndicators {
  Ref<GameObject> musicOn, musicOff;
  Ref<GameObject> soundOn, soundOff;
  Ref<GameObject> highQuality, medQuality, lowQuality;
  Ref<GameObject> arrowsHilighter, steerHilighter;
};

namespace SettingsModel {

// Indicator refreshes: read the key and set its indicators.
void ControlsPress(const SettingsIndicators& ind);
void MusicPress(const SettingsIndicators& ind);
void SoundPress(const SettingsIndicators& ind);
void GameQualityPress(const SettingsIndicators& ind);  // a stored value outside 0..2 changes nothing
void RefreshAll(const SettingsIndicators& ind);        // the four above

// Changes. Each writes its key at once and returns the stored value after the change.
int MusicToggle(const SettingsIndicators& ind);    // flips "Music" and its indicators
int SoundToggle(const SettingsIndicators& ind);    // flips "Sound", its indicators, listener volume 1 / 0
int QualityStep(const SettingsIndicators& ind);    // 0 -> 1 -> 2 -> 0; other values: no change
void ArrowsPress(const SettingsIndicators& ind);   // "Control" <- 0
void SteerPress(const SettingsIndicators& ind);    // "Control" <- 1

}  // namespace SettingsModel
}  // namespace cp
