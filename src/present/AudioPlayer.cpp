#include "present/AudioPlayer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "present/SoundGen.h"

namespace cp {
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 32;
const char* const kGenerated[] = {"engine", "click", "hit", "coin", "chime", "tick", "complete", "fail", "music1", "music2", "music3"};

// Resamples a looping clip at a pitch the game sets from the main thread (the engine hum).
struct PitchState {
  const std::int16_t* data = nullptr;  // stereo frames
  std::size_t frames = 0;
  double pos = 0.0;
  std::atomic<float> pitch{1.f};
};

void pitchEffect(int, void* stream, int len, void* udata) {
  auto* st = static_cast<PitchState*>(udata);
  if (!st->data || st->frames < 2) return;
  auto* out = static_cast<std::int16_t*>(stream);
  const int frames = len / int(2 * sizeof(std::int16_t));
  const double step = std::clamp(double(st->pitch.load(std::memory_order_relaxed)), 0.1, 4.0);
  for (int i = 0; i < frames; ++i) {
    auto i0 = std::size_t(st->pos);
    std::size_t i1 = (i0 + 1) % st->frames;
    double f = st->pos - double(i0);
    for (int c = 0; c < 2; ++c)
      out[2 * i + c] = std::int16_t(double(st->data[2 * i0 + std::size_t(c)]) * (1.0 - f) + double(st->data[2 * i1 + std::size_t(c)]) * f);
    st->pos += step;
    if (st->pos >= double(st->frames)) st->pos -= double(st->frames);
  }
}

struct Clip {
  std::vector<std::int16_t> samples;  // generated clips own their data
  Mix_Chunk* chunk = nullptr;
};

struct Voice {
  Ref<AudioSource> source;
  int channel = -1;
  std::uint32_t playCount = 0;
  const Clip* clip = nullptr;
  bool pitched = false;
};

}  // namespace

struct AudioPlayer::Impl {
  std::string assetsDir;
  std::unordered_map<std::string, Clip> clips;
  std::unordered_set<std::string> reported;
  std::unordered_map<const AudioSource*, Voice> voices;
  const AudioSource* channelOwner[kChannels] = {};
  PitchState pitch[kChannels];

  ~Impl() {
    Mix_HaltChannel(-1);
    for (auto& [name, c] : clips) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void addGenerated(const std::string& name) {
    Clip c;
    if (!generateClip(name, kRate, c.samples)) return;
    c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.samples.data()), Uint32(c.samples.size() * sizeof(std::int16_t)));
    if (c.chunk) clips.emplace("gen:" + name, std::move(c));
  }

  const Clip* clipFor(const std::string& source) {
    if (auto it = clips.find(source); it != clips.end()) return &it->second;
    if (source.rfind("file:", 0) == 0) {
      std::string path = assetsDir + "/" + source.substr(5);
      if (Mix_Chunk* ch = Mix_LoadWAV(path.c_str())) {
        Clip c;
        c.chunk = ch;
        return &clips.emplace(source, std::move(c)).first->second;
      }
      if (reported.insert(source).second) Log::error("cannot load sound " + path + ": " + Mix_GetError());
      return nullptr;
    }
    if (reported.insert(source).second) Log::error("unknown sound \"" + source + "\"");
    return nullptr;
  }

  void stop(Voice& v) {
    if (v.channel < 0) return;
    if (channelOwner[v.channel] == v.source.rawPointer()) {
      Mix_HaltChannel(v.channel);
      channelOwner[v.channel] = nullptr;
    }
    v.channel = -1;
  }

  void start(Voice& v, const AudioSource& s, const Clip& clip) {
    stop(v);
    v.clip = &clip;
    v.playCount = s.playCount();
    int ch = Mix_PlayChannel(-1, clip.chunk, s.loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return;  // every channel busy: this one stays silent
    // Someone else's voice that used this channel has finished.
    for (auto& [key, other] : voices)
      if (&other != &v && other.channel == ch) other.channel = -1;
    channelOwner[ch] = &s;
    v.channel = ch;
    v.pitched = s.loop && !clip.samples.empty();
    if (v.pitched) {
      Mix_UnregisterAllEffects(ch);
      PitchState& p = pitch[ch];
      p.data = clip.samples.data();
      p.frames = clip.samples.size() / 2;
      p.pos = 0.0;
      p.pitch.store(s.pitch);
      Mix_RegisterEffect(ch, pitchEffect, nullptr, &p);
    }
  }
};

AudioPlayer::AudioPlayer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AudioPlayer::~AudioPlayer() = default;

std::unique_ptr<AudioPlayer> AudioPlayer::open(const std::string& assetsDir, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio: ") + SDL_GetError();
    return nullptr;
  }
  // No format changes allowed: SDL converts for the device, so clips and effects see exactly this.
  if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
    error = std::string("no audio: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  auto impl = std::make_unique<Impl>();
  impl->assetsDir = assetsDir;
  for (const char* name : kGenerated) impl->addGenerated(name);
  return std::unique_ptr<AudioPlayer>(new AudioPlayer(std::move(impl)));
}

void AudioPlayer::sync(Engine& engine, bool paused) {
  Impl& p = *impl_;
  std::unordered_set<const AudioSource*> seen;
  for (AudioSource* s : engine.FindObjectsOfType<AudioSource>()) {
    if (!s->isPlaying() || !s->clip) continue;
    const Clip* clip = p.clipFor(s->clip->source);
    if (!clip) continue;
    seen.insert(s);
    auto it = p.voices.find(s);
    if (it == p.voices.end()) it = p.voices.emplace(s, Voice{Ref<AudioSource>(s)}).first;
    Voice& v = it->second;
    // A new Play, a new clip or another source at a recycled address: start over.
    if (v.source.get() != s || v.playCount != s->playCount() || v.clip != clip) {
      v.source.reset(s);
      p.start(v, *s, *clip);
    }
    if (v.channel < 0) continue;
    Mix_Volume(v.channel, int(std::lround(s->effectiveVolume() * MIX_MAX_VOLUME)));
    if (v.pitched) p.pitch[v.channel].pitch.store(s->pitch, std::memory_order_relaxed);
    bool hold = paused || s->isPaused();
    if (hold && !Mix_Paused(v.channel)) Mix_Pause(v.channel);
    if (!hold && Mix_Paused(v.channel)) Mix_Resume(v.channel);
  }
  // Stopped, hidden or destroyed sources fall silent.
  for (auto it = p.voices.begin(); it != p.voices.end();) {
    if (seen.count(it->first)) {
      ++it;
      continue;
    }
    p.stop(it->second);
    it = p.voices.erase(it);
  }
}

int AudioPlayer::activeVoices() const {
  int n = 0;
  for (auto& [k, v] : impl_->voices)
    if (v.channel >= 0 && Mix_Playing(v.channel)) ++n;
  return n;
}

}  // namespace cp
