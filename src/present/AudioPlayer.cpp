/*
 * Opens the audio device and its mixer channels, then serves as the backend that AudioVoices
 * drives. sync() passes Impl along, and AudioVoices calls it back to find clips, start them and
 * set volume, pitch and pause. Generated clips are made in open(), file clips on first use, and
 * both stay in one map until the player goes. A looping generated clip is resampled in the mixer's
 * callback, which gets its pitch from the main thread through an atomic.
 */
#include "present/AudioPlayer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Log.h"
#include "present/AudioVoices.h"
#include "present/SoundGen.h"

namespace cp {
namespace {

constexpr int kChannels = 32;

// Resamples a looping clip at a pitch the game sets from the main thread (the engine hum).
struct PitchState {
  const std::int16_t* data = nullptr;  // stereo frames
  std::size_t frames = 0;
  // Read position in frames, with a fraction. It lives on between callbacks so the loop runs on
  // without a jump.
  double pos = 0.0;
  std::atomic<float> pitch{1.f};
};

// Overwrites the mixer's own samples with ones read from `data`. `len` is in bytes: at 4 bytes a
// stereo frame, 4096 bytes are 1024 frames.
void pitchEffect(int, void* stream, int len, void* udata) {
  auto* st = static_cast<PitchState*>(udata);
  if (!st->data || st->frames < 2) return;
  auto* out = static_cast<std::int16_t*>(stream);
  const int frames = len / int(2 * sizeof(std::int16_t));
  // A step of zero would stall on one frame and a negative one would index before the clip.
  const double step = std::clamp(double(st->pitch.load(std::memory_order_relaxed)), 0.1, 4.0);
  for (int i = 0; i < frames; ++i) {
    auto i0 = std::size_t(st->pos);
    // The last frame blends into the first, which closes the loop. At position 2.25 the output is
    // 0.75 of frame 2 plus 0.25 of frame 3.
    std::size_t i1 = (i0 + 1) % st->frames;
    double f = st->pos - double(i0);
    for (int c = 0; c < 2; ++c)
      out[2 * i + c] = std::int16_t(double(st->data[2 * i0 + std::size_t(c)]) * (1.0 - f) + double(st->data[2 * i1 + std::size_t(c)]) * f);
    st->pos += step;
    if (st->pos >= double(st->frames)) st->pos -= double(st->frames);
  }
}

// A generated chunk points into `samples` without copying, so the vector must not change while the
// chunk lives. File clips leave `samples` empty, which is how play() tells them apart.
struct Clip {
  std::vector<std::int16_t> samples;  // generated clips own their data
  Mix_Chunk* chunk = nullptr;
};

}  // namespace

// The mixer's channels for the shared voices (AudioVoices).
struct AudioPlayer::Impl final : AudioChannels {
  std::string assetsDir;
  // Keyed by the full source string. Handles are addresses of these values, which stay put when
  // the map grows, and nothing is erased.
  std::unordered_map<std::string, Clip> clips;
  std::unordered_set<std::string> reported;
  AudioVoices voices{kChannels};
  // The mixer holds the address of a channel's entry while its effect is registered.
  PitchState pitch[kChannels];
  bool pitched[kChannels] = {};  // the channel's clip is resampled by pitchEffect

  // Channels stop first, so no callback reads samples that are about to go. The sample vectors
  // outlive this body and are freed with the map.
  ~Impl() override {
    Mix_HaltChannel(-1);
    for (auto& [name, c] : clips) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void addGenerated(const std::string& name) {
    Clip c;
    if (!generateClip(name, kSoundRate, c.samples)) return;
    c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.samples.data()), Uint32(c.samples.size() * sizeof(std::int16_t)));
    // Moving the vector keeps its buffer, so the pointer inside the chunk stays good.
    if (c.chunk) clips.emplace("gen:" + name, std::move(c));
  }

  ClipHandle clip(const std::string& source) override {
    if (auto it = clips.find(source); it != clips.end()) return &it->second;
    if (source.rfind("file:", 0) == 0) {
      std::string path = assetsDir + "/" + source.substr(5);
      if (Mix_Chunk* ch = Mix_LoadWAV(path.c_str())) {
        Clip c;
        c.chunk = ch;
        return &clips.emplace(source, std::move(c)).first->second;
      }
      // A failed file is not stored, so a later call tries it again, but the log gets one line per
      // source.
      if (reported.insert(source).second) Log::error("cannot load sound " + path + ": " + Mix_GetError());
      return nullptr;
    }
    if (reported.insert(source).second) Log::error("unknown sound \"" + source + "\"");
    return nullptr;
  }

  int play(ClipHandle handle, const AudioSource& s) override {
    const Clip& clip = *static_cast<const Clip*>(handle);
    const int ch = Mix_PlayChannel(-1, clip.chunk, s.loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return -1;
    // One-shots and file clips play at their own pitch.
    pitched[ch] = s.loop && !clip.samples.empty();
    if (pitched[ch]) {
      // A second effect on this channel would advance the same position twice per buffer.
      Mix_UnregisterAllEffects(ch);
      PitchState& p = pitch[ch];
      p.data = clip.samples.data();
      p.frames = clip.samples.size() / 2;
      p.pos = 0.0;
      p.pitch.store(s.pitch);
      Mix_RegisterEffect(ch, pitchEffect, nullptr, &p);
    }
    return ch;
  }

  void halt(int ch) override { Mix_HaltChannel(ch); }

  void level(int ch, const AudioSource& s) override {
    // Half volume gives 64 of the mixer's 128.
    Mix_Volume(ch, int(std::lround(s.effectiveVolume() * MIX_MAX_VOLUME)));
    if (pitched[ch]) pitch[ch].pitch.store(s.pitch, std::memory_order_relaxed);
  }

  void hold(int ch, bool held) override {
    if (held && !Mix_Paused(ch)) Mix_Pause(ch);
    if (!held && Mix_Paused(ch)) Mix_Resume(ch);
  }

  // The mixer counts a paused channel as playing, so held voices are included.
  bool sounding(int ch) const override { return Mix_Playing(ch) != 0; }
};

AudioPlayer::AudioPlayer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AudioPlayer::~AudioPlayer() = default;

std::unique_ptr<AudioPlayer> AudioPlayer::open(const std::string& assetsDir, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio: ") + SDL_GetError();
    return nullptr;
  }
  // No format changes allowed: SDL converts for the device, so clips and effects see exactly this.
  if (Mix_OpenAudioDevice(kSoundRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
    error = std::string("no audio: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  auto impl = std::make_unique<Impl>();
  impl->assetsDir = assetsDir;
  // After the device is open, as the mixer refuses to wrap raw samples before that.
  for (std::string_view name : generatedClipNames()) impl->addGenerated(std::string(name));
  return std::unique_ptr<AudioPlayer>(new AudioPlayer(std::move(impl)));
}

void AudioPlayer::sync(Engine& engine, bool paused) { impl_->voices.sync(engine, paused, *impl_); }

int AudioPlayer::activeVoices() const { return impl_->voices.active(*impl_); }

}  // namespace cp
