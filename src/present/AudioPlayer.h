#pragma once
// Plays the engine's audio sources on SDL2_mixer. Call sync() once a frame: it starts, stops,
// pauses and re-levels a voice for every source that is playing, from the sources' own data
// (clip, loop, volume, mute, ignoreListenerVolume, pitch) and the listener volume. The clips
// ("gen:NAME") are synthesised when the player opens; "file:PATH" clips load from assets.
// No SDL types here; a headless run never makes one.
#include <memory>
#include <string>

namespace cp {

class Engine;

class AudioPlayer {
 public:
  // nullptr with `error` when there is no audio device (the game then runs silent).
  static std::unique_ptr<AudioPlayer> open(const std::string& assetsDir, std::string& error);
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  // `paused`: hold every voice (the window is minimised).
  void sync(Engine& engine, bool paused);
  // Voices sounding now (tests, the debug overlay).
  int activeVoices() const;

 private:
  struct Impl;
  explicit AudioPlayer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace cp
