#pragma once
// Audio data: sources with a clip and the global listener volume. The window's audio player
// follows these each frame; headless runs keep them as data, with playback state following the
// engine's unscaled time so game code sees the same isPlaying either way.
#include <cstdint>
#include <memory>

#include "engine/Asset.h"
#include "engine/Behaviour.h"

namespace cp {

// The ear of the scene (usually on the main camera). Its static volume is global.
class AudioListener final : public Behaviour {
  CP_TYPE(AudioListener, Behaviour)
 public:
  static void Reflect(TypeBuilder<AudioListener>& t);
  // 0..1, multiplies every source that does not ignore it. Lasts until the app closes.
  static float volume;
};

class AudioSource final : public Behaviour {
  CP_TYPE(AudioSource, Behaviour)
 public:
  static void Reflect(TypeBuilder<AudioSource>& t);
  std::shared_ptr<AudioClip> clip;
  bool playOnAwake = true;  // plays each time its object is shown
  bool loop = false;
  float volume = 1.f;
  bool mute = false;
  bool ignoreListenerVolume = false;
  // Playback rate of a looping clip (the engine hum follows the engine speed through this).
  float pitch = 1.f;

  // Play restarts from the beginning; it does nothing while the source is hidden or disabled.
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // The loudness the player should use now: volume, mute and the listener volume.
  float effectiveVolume() const;
  // Bumped by every Play, so the player can tell a restart from a continuing sound.
  std::uint32_t playCount() const { return playCount_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  double now() const;
  bool playing_ = false;
  bool paused_ = false;
  double startTime_ = 0.0;   // unscaled time Play was called, moved on by pauses
  double pausedAt_ = 0.0;
  std::uint32_t playCount_ = 0;
};

void registerAudioTypes();

}  // namespace cp
