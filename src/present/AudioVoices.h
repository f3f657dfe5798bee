#pragma once
// The voices AudioPlayer keeps for the engine's audio sources, the same on every platform: which
// source sounds on which channel, when a voice starts over (a new Play, another clip, another
// source at a recycled address), when it is held or let go, and when it falls silent (stopped,
// hidden or destroyed). The sound itself is the backend's (AudioChannels): SDL2_mixer on the
// desktop (AudioPlayer.cpp), OpenAL in the browser (src/web/OpenAlAudioPlayer.cpp).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Audio.h"

namespace cp {

class Engine;

// A backend's channels: a fixed number of voices that play one clip each.
class AudioChannels {
 public:
  // A backend's clip, ready to play; the pointer stays valid while the backend lives.
  using ClipHandle = const void*;

  virtual ~AudioChannels() = default;
  // The clip a source names ("gen:NAME", "file:PATH"); null when it cannot be played (said once).
  virtual ClipHandle clip(const std::string& source) = 0;
  // Starts `clip` for `source` (looping as it says) on a free channel: the channel (0 up to the
  // count the voices were made with), or -1 when every channel is busy.
  virtual int play(ClipHandle clip, const AudioSource& source) = 0;
  virtual void halt(int channel) = 0;
  // The source's volume and, for a looping clip, its pitch.
  virtual void level(int channel, const AudioSource& source) = 0;
  // Pauses (`held`) or resumes a channel; nothing when it already is so.
  virtual void hold(int channel, bool held) = 0;
  virtual bool sounding(int channel) const = 0;
};

class AudioVoices {
 public:
  explicit AudioVoices(int channels) : owner_(std::size_t(channels), nullptr) {}

  // Follows every playing source of `engine` on `channels`; `paused` holds every voice.
  void sync(Engine& engine, bool paused, AudioChannels& channels);
  // Voices sounding now.
  int active(const AudioChannels& channels) const;

 private:
  struct Voice {
    Ref<AudioSource> source;
    int channel = -1;
    std::uint32_t playCount = 0;
    AudioChannels::ClipHandle clip = nullptr;
  };
  void start(Voice& v, const AudioSource& s, AudioChannels::ClipHandle clip, AudioChannels& channels);
  void stop(Voice& v, AudioChannels& channels);

  std::unordered_map<const AudioSource*, Voice> voices_;
  std::vector<const AudioSource*> owner_;  // per channel: the source that last started on it
};

}  // namespace cp
