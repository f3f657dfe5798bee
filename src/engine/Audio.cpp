/*
 * Models playback as flags and timestamps on the unscaled clock, with no sound output here. Play
 * stamps a start time, and isPlaying compares the time since then with the clip's length when
 * asked, so nothing has to tick. Enabling and disabling the component drive the same Play and Stop
 * that game code calls.
 */
#include "engine/Audio.h"

#include <algorithm>

#include "engine/Engine.h"

namespace cp {

float AudioListener::volume = 1.f;

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("loop", &AudioSource::loop)
      .field("volume", &AudioSource::volume)
      .field("mute", &AudioSource::mute)
      .field("ignoreListenerVolume", &AudioSource::ignoreListenerVolume)
      .field("pitch", &AudioSource::pitch)
      .property<bool>(
          "isPlaying", [](const AudioSource& s) { return s.isPlaying(); },
          [](AudioSource& s, const bool& on) { on ? s.Play() : s.Stop(); })
      .readOnlyProperty<int>("playCount", [](const AudioSource& s) { return int(s.playCount()); })
      .readOnlyProperty<float>("effectiveVolume", [](const AudioSource& s) { return s.effectiveVolume(); })
      .method("Play", &AudioSource::Play)
      .method("Stop", &AudioSource::Stop)
      .method("Pause", &AudioSource::Pause)
      .method("UnPause", &AudioSource::UnPause);
}

double AudioSource::now() const { return engine().time().unscaledTime; }

void AudioSource::Play() {
  if (!isActiveAndEnabled()) return;
  playing_ = true;
  paused_ = false;
  startTime_ = now();
  ++playCount_;
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
}

void AudioSource::Pause() {
  // playing_ stays true after a clip runs out, so this asks isPlaying instead; pausing a finished
  // clip would otherwise make it count as playing again.
  if (!isPlaying()) return;
  paused_ = true;
  pausedAt_ = now();
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  // Shifts the start by the length of the pause: started at 10, paused at 12 and resumed at 15
  // gives 13, so 2 seconds still count as played.
  startTime_ += now() - pausedAt_;
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip || !isActiveAndEnabled()) return false;
  if (paused_ || loop) return true;
  return now() - startTime_ < double(clip->length);
}

float AudioSource::effectiveVolume() const {
  if (mute) return 0.f;
  float v = std::clamp(volume, 0.f, 1.f);
  // Each factor is clamped before multiplying: a volume of 2 with the listener at 0.5 gives 0.5,
  // not 1.
  if (!ignoreListenerVolume) v *= std::clamp(AudioListener::volume, 0.f, 1.f);
  return v;
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioListener::Reflect(TypeBuilder<AudioListener>& t) { t.staticField("volume", &AudioListener::volume); }

void registerAudioTypes() {
  Registry::get().add<AudioListener>();
  Registry::get().add<AudioSource>();
}

}  // namespace cp
