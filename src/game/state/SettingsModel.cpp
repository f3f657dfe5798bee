/*
 * Keeps a settings panel's indicator objects in step with four integer preferences. ControlsPress,
 * MusicPress, SoundPress and GameQualityPress read a key and only show it, whereas the toggles,
 * QualityStep, ArrowsPress and SteerPress store a new value. Nothing is remembered here between
 * calls, so a second panel catches up with a change once RefreshAll runs on its indicators.
 */
#include "game/state/SettingsModel.h"

#include "engine/Audio.h"
#include "game/state/PrefKeys.h"
#include "game/state/Prefs.h"

namespace cp::SettingsModel {
namespace {

void show(const Ref<GameObject>& o, bool on) {
  if (auto* g = o.get()) g->SetActive(on);
}

void showQuality(const SettingsIndicators& ind, int level) {
  show(ind.highQuality, level == 0);
  show(ind.medQuality, level == 1);
  show(ind.lowQuality, level == 2);
}

}  // namespace

void ControlsPress(const SettingsIndicators& ind) {
  // Any non-zero value counts as the wheel, so a stored 5 still lights exactly one of the two.
  const bool wheel = Prefs::readInt(PrefKeys::Control) != 0;
  show(ind.arrowsHilighter, !wheel);
  show(ind.steerHilighter, wheel);
}

void MusicPress(const SettingsIndicators& ind) {
  const bool on = Prefs::readInt(PrefKeys::Music) != 0;
  show(ind.musicOff, !on);
  show(ind.musicOn, on);
}

void SoundPress(const SettingsIndicators& ind) {
  const bool on = Prefs::readInt(PrefKeys::Sound) != 0;
  show(ind.soundOff, !on);
  show(ind.soundOn, on);
}

void GameQualityPress(const SettingsIndicators& ind) {
  const int q = Prefs::readInt(PrefKeys::GameQuality);
  if (q >= 0 && q <= 2) showQuality(ind, q);
}

void RefreshAll(const SettingsIndicators& ind) {
  ControlsPress(ind);
  MusicPress(ind);
  SoundPress(ind);
  GameQualityPress(ind);
}

int MusicToggle(const SettingsIndicators& ind) {
  // A non-zero value flips to 0, so a stored 5 becomes 0 and the next call gives 1.
  const int next = Prefs::readInt(PrefKeys::Music) != 0 ? 0 : 1;
  show(ind.musicOff, next == 0);
  show(ind.musicOn, next == 1);
  Prefs::writeInt(PrefKeys::Music, next);
  return next;
}

int SoundToggle(const SettingsIndicators& ind) {
  const int next = Prefs::readInt(PrefKeys::Sound) != 0 ? 0 : 1;
  show(ind.soundOff, next == 0);
  show(ind.soundOn, next == 1);
  Prefs::writeInt(PrefKeys::Sound, next);
  AudioListener::volume = next == 1 ? 1.f : 0.f;
  return next;
}

int QualityStep(const SettingsIndicators& ind) {
  const int q = Prefs::readInt(PrefKeys::GameQuality);
  // The odd value goes back to the caller unchanged and unwritten, so a result outside 0..2 is
  // possible.
  if (q < 0 || q > 2) return q;
  // Wraps from low to high: (2 + 1) % 3 = 0.
  const int next = (q + 1) % 3;
  showQuality(ind, next);
  Prefs::writeInt(PrefKeys::GameQuality, next);
  return next;
}

void ArrowsPress(const SettingsIndicators& ind) {
  show(ind.arrowsHilighter, true);
  show(ind.steerHilighter, false);
  Prefs::writeInt(PrefKeys::Control, 0);
}

void SteerPress(const SettingsIndicators& ind) {
  show(ind.arrowsHilighter, false);
  show(ind.steerHilighter, true);
  Prefs::writeInt(PrefKeys::Control, 1);
}

}  // namespace cp::SettingsModel
