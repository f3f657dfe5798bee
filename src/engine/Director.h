#pragma once
// The timeline director: plays the KeyframeTrack components on its object (every track,
// whatever its clip) over `duration` seconds of game time. Showing its object plays it from the
// start (with playOnAwake); hiding it stops it.
#include "engine/Animator.h"
#include "engine/Behaviour.h"

namespace cp {

enum class DirectorWrapMode { Hold, Loop, None };
enum class PlayState { Stopped, Playing, Paused };

class PlayableDirector final : public Behaviour {
  CP_TYPE(PlayableDirector, Behaviour)
 public:
  static void Reflect(TypeBuilder<PlayableDirector>& t);

  // Seconds; 0 in the scene means "until the last key" (filled in when the object wakes).
  float duration = 0.f;
  // Playback time in seconds.
  double time = 0.0;
  bool playOnAwake = true;
  // At the end: Hold keeps the last pose (time stays at duration), Loop starts over,
  // None stops and goes back to 0.
  DirectorWrapMode wrapMode = DirectorWrapMode::Hold;

  void Play();    // from the start when stopped, from where it was when paused
  void Pause();
  void Resume();
  void Stop();    // back to 0
  // Applies every track at the current time.
  void Evaluate();
  PlayState state() const { return state_; }
  // The end of the last key of its tracks.
  float tracksEnd() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  PlayState state_ = PlayState::Stopped;
};

}  // namespace cp

CP_ENUM_NAMES(cp::DirectorWrapMode, "Hold", "Loop", "None")
CP_ENUM_NAMES(cp::PlayState, "Stopped", "Playing", "Paused")
