/*
 * Keeps a playback clock and poses the object's KeyframeTrack components from it. Play, Pause,
 * Resume and Stop change the state, and Update moves the clock only while that state is Playing.
 * Update and Play both end in Evaluate, which hands the current time to the tracks. Awake fills in
 * a missing duration, the limit Update compares against.
 */
#include "engine/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace cp {

void PlayableDirector::Reflect(TypeBuilder<PlayableDirector>& t) {
  t.field("duration", &PlayableDirector::duration)
      .property<float>(
          "time", [](const PlayableDirector& d) { return float(d.time); },
          [](PlayableDirector& d, const float& v) {
            // Setting the time through reflection poses the tracks at once, since Update does
            // nothing while stopped or paused.
            d.time = v;
            d.Evaluate();
          })
      .field("playOnAwake", &PlayableDirector::playOnAwake)
      .field("wrapMode", &PlayableDirector::wrapMode)
      .property<PlayState>(
          "state", [](const PlayableDirector& d) { return d.state(); }, [](PlayableDirector&, const PlayState&) {})
      .method("Play", &PlayableDirector::Play)
      .method("Pause", &PlayableDirector::Pause)
      .method("Resume", &PlayableDirector::Resume)
      .method("Stop", &PlayableDirector::Stop);
}

float PlayableDirector::tracksEnd() const {
  float end = 0.f;
  for (KeyframeTrack* k : gameObject().GetComponents<KeyframeTrack>()) end = std::max(end, k->endTime());
  return end;
}

void PlayableDirector::Play() {
  if (state_ == PlayState::Stopped) time = 0.0;
  state_ = PlayState::Playing;
  Evaluate();
}

void PlayableDirector::Pause() {
  if (state_ == PlayState::Playing) state_ = PlayState::Paused;
}

void PlayableDirector::Resume() {
  if (state_ == PlayState::Paused) state_ = PlayState::Playing;
}

void PlayableDirector::Stop() {
  state_ = PlayState::Stopped;
  time = 0.0;
}

void PlayableDirector::Evaluate() {
  for (KeyframeTrack* k : gameObject().GetComponents<KeyframeTrack>()) k->apply(float(time));
}

void PlayableDirector::Awake() {
  if (duration <= 0.f) duration = tracksEnd();
}

void PlayableDirector::OnEnable() {
  if (playOnAwake) {
    // Forces the rewind in Play, which keeps the old time unless the state is Stopped.
    state_ = PlayState::Stopped;
    Play();
  }
}

void PlayableDirector::OnDisable() { Stop(); }

void PlayableDirector::Update() {
  if (state_ != PlayState::Playing) return;
  time += engine().time().deltaTime;
  if (time >= duration) {
    switch (wrapMode) {
      case DirectorWrapMode::Hold: time = duration; break;
      // Keeps the overshoot: at duration 2, a time of 2.05 becomes 0.05. A zero duration would
      // make fmod return NaN.
      case DirectorWrapMode::Loop: time = duration > 0.f ? std::fmod(time, double(duration)) : 0.0; break;
      case DirectorWrapMode::None:
        // Returns before Evaluate, so the tracks keep their last applied pose instead of jumping
        // to time 0.
        Stop();
        return;
    }
  }
  Evaluate();
}

}  // namespace cp
