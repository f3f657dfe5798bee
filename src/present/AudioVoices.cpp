#include "present/AudioVoices.h"

#include <unordered_set>

#include "engine/Engine.h"

namespace cp {

void AudioVoices::stop(Voice& v, AudioChannels& channels) {
  if (v.channel < 0) return;
  // A channel another voice has taken since is that voice's.
  if (owner_[std::size_t(v.channel)] == v.source.rawPointer()) {
    channels.halt(v.channel);
    owner_[std::size_t(v.channel)] = nullptr;
  }
  v.channel = -1;
}

void AudioVoices::start(Voice& v, const AudioSource& s, AudioChannels::ClipHandle clip, AudioChannels& channels) {
  stop(v, channels);
  v.clip = clip;
  v.playCount = s.playCount();
  const int ch = channels.play(clip, s);
  if (ch < 0 || std::size_t(ch) >= owner_.size()) return;  // every channel busy: this one stays silent
  // Someone else's voice that used this channel has finished.
  for (auto& [key, other] : voices_)
    if (&other != &v && other.channel == ch) other.channel = -1;
  owner_[std::size_t(ch)] = &s;
  v.channel = ch;
}

void AudioVoices::sync(Engine& engine, bool paused, AudioChannels& channels) {
  std::unordered_set<const AudioSource*> seen;
  for (AudioSource* s : engine.FindObjectsOfType<AudioSource>()) {
    if (!s->isPlaying() || !s->clip) continue;
    const AudioChannels::ClipHandle clip = channels.clip(s->clip->source);
    if (!clip) continue;
    seen.insert(s);
    auto it = voices_.find(s);
    if (it == voices_.end()) it = voices_.emplace(s, Voice{Ref<AudioSource>(s)}).first;
    Voice& v = it->second;
    // A new Play, a new clip or another source at a recycled address: start over.
    if (v.source.get() != s || v.playCount != s->playCount() || v.clip != clip) {
      v.source.reset(s);
      start(v, *s, clip, channels);
    }
    if (v.channel < 0) continue;
    channels.level(v.channel, *s);
    channels.hold(v.channel, paused || s->isPaused());
  }
  // Stopped, hidden or destroyed sources fall silent.
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (seen.count(it->first)) {
      ++it;
      continue;
    }
    stop(it->second, channels);
    it = voices_.erase(it);
  }
}

int AudioVoices::active(const AudioChannels& channels) const {
  int n = 0;
  for (auto& [k, v] : voices_)
    if (v.channel >= 0 && channels.sounding(v.channel)) ++n;
  return n;
}

}  // namespace cp
