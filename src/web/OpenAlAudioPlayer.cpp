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

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "present/AudioPlayer.h"
#include "present/SoundGen.h"

namespace cp {
namespace {

constexpr int kRate = 44100;
constexpr int kVoices = 32;
const char* const kGenerated[] = {"engine", "click", "hit", "coin", "chime", "tick", "complete", "fail", "music1", "music2", "music3"};

struct Voice {
  Ref<AudioSource> source;
  int slot = -1;  // index into the source pool
  std::uint32_t playCount = 0;
  ALuint buffer = 0;
};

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

struct AudioPlayer::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  using DeviceSwitch = void (*)(ALCdevice*);
  DeviceSwitch pauseDevice = nullptr, resumeDevice = nullptr;  // ALC_SOFT_pause_device
  bool devicePaused = false;
  std::unordered_map<std::string, ALuint> clips;
  std::unordered_set<std::string> reported;
  std::unordered_map<const AudioSource*, Voice> voices;
  ALuint pool[kVoices] = {};
  const AudioSource* owner[kVoices] = {};

  ~Impl() {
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
    if (!generateClip(name, kRate, samples)) return;
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, AL_FORMAT_STEREO16, samples.data(), ALsizei(samples.size() * sizeof(std::int16_t)), kRate);
    clips.emplace("gen:" + name, b);
  }

  ALuint clipFor(const std::string& source) {
    if (auto it = clips.find(source); it != clips.end()) return it->second;
    // Sound files are not part of the browser build; the synthesised clips are the game's.
    if (reported.insert(source).second) Log::error("unknown sound \"" + source + "\"");
    return 0;
  }

  void stop(Voice& v) {
    if (v.slot < 0) return;
    if (owner[v.slot] == v.source.rawPointer()) {
      alSourceStop(pool[v.slot]);
      owner[v.slot] = nullptr;
    }
    v.slot = -1;
  }

  void start(Voice& v, const AudioSource& s, ALuint buffer) {
    stop(v);
    v.buffer = buffer;
    v.playCount = s.playCount();
    int slot = -1;
    for (int i = 0; i < kVoices && slot < 0; ++i) {
      ALint state = 0;
      alGetSourcei(pool[i], AL_SOURCE_STATE, &state);
      if (!owner[i] || state == AL_STOPPED || state == AL_INITIAL) slot = i;
    }
    if (slot < 0) return;  // every source busy: this one stays silent
    for (auto& [key, other] : voices)
      if (&other != &v && other.slot == slot) other.slot = -1;
    owner[slot] = &s;
    v.slot = slot;
    const ALuint src = pool[slot];
    alSourceStop(src);
    alSourcei(src, AL_BUFFER, ALint(buffer));
    alSourcei(src, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    alSourcef(src, AL_PITCH, s.loop ? std::clamp(s.pitch, 0.1f, 4.f) : 1.f);
    alSourcePlay(src);
  }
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
  for (const char* name : kGenerated) impl->addGenerated(name);
  impl->pauseDevice = reinterpret_cast<Impl::DeviceSwitch>(alcGetProcAddress(impl->device, "alcDevicePauseSOFT"));
  impl->resumeDevice = reinterpret_cast<Impl::DeviceSwitch>(alcGetProcAddress(impl->device, "alcDeviceResumeSOFT"));
  resume_audio_on_gestures();
  return std::unique_ptr<AudioPlayer>(new AudioPlayer(std::move(impl)));
}

void AudioPlayer::sync(Engine& engine, bool paused) {
  Impl& p = *impl_;
  if (paused != p.devicePaused) {
    // The voices pause below as well, so they read as paused and pick up where they were.
    if (auto change = paused ? p.pauseDevice : p.resumeDevice) change(p.device);
    p.devicePaused = paused;
  }
  std::unordered_set<const AudioSource*> seen;
  for (AudioSource* s : engine.FindObjectsOfType<AudioSource>()) {
    if (!s->isPlaying() || !s->clip) continue;
    const ALuint clip = p.clipFor(s->clip->source);
    if (!clip) continue;
    seen.insert(s);
    auto it = p.voices.find(s);
    if (it == p.voices.end()) it = p.voices.emplace(s, Voice{Ref<AudioSource>(s)}).first;
    Voice& v = it->second;
    if (v.source.get() != s || v.playCount != s->playCount() || v.buffer != clip) {
      v.source.reset(s);
      p.start(v, *s, clip);
    }
    if (v.slot < 0) continue;
    const ALuint src = p.pool[v.slot];
    alSourcef(src, AL_GAIN, std::clamp(s->effectiveVolume(), 0.f, 1.f));
    if (s->loop) alSourcef(src, AL_PITCH, std::clamp(s->pitch, 0.1f, 4.f));
    ALint state = 0;
    alGetSourcei(src, AL_SOURCE_STATE, &state);
    const bool hold = paused || s->isPaused();
    if (hold && state == AL_PLAYING) alSourcePause(src);
    if (!hold && state == AL_PAUSED) alSourcePlay(src);
  }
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
  for (auto& [k, v] : impl_->voices) {
    if (v.slot < 0) continue;
    ALint state = 0;
    alGetSourcei(impl_->pool[v.slot], AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) ++n;
  }
  return n;
}

}  // namespace cp
