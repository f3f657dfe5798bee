// AudioPlayer in the browser: OpenAL on Web Audio. One buffer per synthesised clip, a fixed pool
// of sources; a looping clip's pitch follows AudioSource::pitch through AL_PITCH. A paused sync
// (a hidden tab) also suspends the whole audio device, so nothing of it runs in the background.
#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Log.h"
#include "present/AudioPlayer.h"
#include "present/AudioVoices.h"
#include "present/SoundGen.h"

namespace cp {
namespace {

constexpr int kVoices = 32;

}  // namespace

// A browser starts a page's audio suspended until the player's first gesture, and only some
// events count as one (a touch counts when it ends, not when it starts). Every such event tries
// again until the audio runs; a device paused by a hidden tab stays paused.
EM_JS(void, resume_audio_on_gestures, (), {
  var events = ["pointerup", "touchend", "mousedown", "keydown", "click"];
  var wake = function() {
    if (AL.paused) return;
    var waiting = false;
    for (var id in AL.contexts) {
      var audio = AL.contexts[id].audioCtx;
      if (audio.state === "suspended") {
        waiting = true;
        audio.resume();
      }
    }
    if (!waiting) events.forEach(function(e) { document.removeEventListener(e, wake, true); });
  };
  events.forEach(function(e) { document.addEventListener(e, wake, true); });
});

// The pool of OpenAL sources for the shared voices (AudioVoices).
struct AudioPlayer::Impl final : AudioChannels {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  using DeviceSwitch = void (*)(ALCdevice*);
  DeviceSwitch pauseDevice = nullptr, resumeDevice = nullptr;  // ALC_SOFT_pause_device
  bool devicePaused = false;
  std::unordered_map<std::string, ALuint> clips;  // a buffer per clip
  std::unordered_set<std::string> reported;
  ALuint pool[kVoices] = {};
  AudioVoices voices{kVoices};

  ~Impl() override {
    if (context) {
      alSourceStopv(kVoices, pool);
      alDeleteSources(kVoices, pool);
      for (auto& [name, b] : clips) alDeleteBuffers(1, &b);
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }

  void addGenerated(const std::string& name) {
    std::vector<std::int16_t> samples;
    if (!generateClip(name, kSoundRate, samples)) return;
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, AL_FORMAT_STEREO16, samples.data(), ALsizei(samples.size() * sizeof(std::int16_t)), kSoundRate);
    clips.emplace("gen:" + name, b);
  }

  ALint state(int slot) const {
    ALint st = 0;
    alGetSourcei(pool[slot], AL_SOURCE_STATE, &st);
    return st;
  }

  ClipHandle clip(const std::string& source) override {
    if (auto it = clips.find(source); it != clips.end()) return &it->second;
    // Sound files are not part of the browser build; the synthesised clips are the game's.
    if (reported.insert(source).second) Log::error("unknown sound \"" + source + "\"");
    return nullptr;
  }

  // A source that is not playing or paused is free (a stopped voice's, or never used).
  int play(ClipHandle clip, const AudioSource& s) override {
    int slot = -1;
    for (int i = 0; i < kVoices && slot < 0; ++i)
      if (const ALint st = state(i); st == AL_STOPPED || st == AL_INITIAL) slot = i;
    if (slot < 0) return -1;
    const ALuint src = pool[slot];
    alSourceStop(src);
    alSourcei(src, AL_BUFFER, ALint(*static_cast<const ALuint*>(clip)));
    alSourcei(src, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    alSourcef(src, AL_PITCH, s.loop ? std::clamp(s.pitch, 0.1f, 4.f) : 1.f);
    alSourcePlay(src);
    return slot;
  }

  void halt(int slot) override { alSourceStop(pool[slot]); }

  void level(int slot, const AudioSource& s) override {
    alSourcef(pool[slot], AL_GAIN, std::clamp(s.effectiveVolume(), 0.f, 1.f));
    if (s.loop) alSourcef(pool[slot], AL_PITCH, std::clamp(s.pitch, 0.1f, 4.f));
  }

  void hold(int slot, bool held) override {
    const ALint st = state(slot);
    if (held && st == AL_PLAYING) alSourcePause(pool[slot]);
    if (!held && st == AL_PAUSED) alSourcePlay(pool[slot]);
  }

  bool sounding(int slot) const override { return state(slot) == AL_PLAYING; }
};

AudioPlayer::AudioPlayer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AudioPlayer::~AudioPlayer() = default;

std::unique_ptr<AudioPlayer> AudioPlayer::open(const std::string&, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->device = alcOpenDevice(nullptr);
  if (!impl->device) {
    error = "no audio: the browser offers no audio output";
    return nullptr;
  }
  impl->context = alcCreateContext(impl->device, nullptr);
  if (!impl->context || !alcMakeContextCurrent(impl->context)) {
    error = "no audio: cannot start the browser's audio";
    return nullptr;
  }
  alGenSources(kVoices, impl->pool);
  for (std::string_view name : generatedClipNames()) impl->addGenerated(std::string(name));
  impl->pauseDevice = reinterpret_cast<Impl::DeviceSwitch>(alcGetProcAddress(impl->device, "alcDevicePauseSOFT"));
  impl->resumeDevice = reinterpret_cast<Impl::DeviceSwitch>(alcGetProcAddress(impl->device, "alcDeviceResumeSOFT"));
  resume_audio_on_gestures();
  return std::unique_ptr<AudioPlayer>(new AudioPlayer(std::move(impl)));
}

void AudioPlayer::sync(Engine& engine, bool paused) {
  Impl& p = *impl_;
  if (paused != p.devicePaused) {
    // The voices pause as well, so they read as paused and pick up where they were.
    if (auto change = paused ? p.pauseDevice : p.resumeDevice) change(p.device);
    p.devicePaused = paused;
  }
  p.voices.sync(engine, paused, p);
}

int AudioPlayer::activeVoices() const { return impl_->voices.active(*impl_); }

}  // namespace cp
