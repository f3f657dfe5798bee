// Audio sources as data (what headless runs see) and the mixer following them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "present/AudioPlayer.h"
#include "TestTypes.h"

namespace cp {
namespace {

// Drives audio sources through a real engine without a window. The source helper builds a speaker
// object with its own clip, the tests move time on with engine ticks, and the results are read
// back from the source itself. The last test opens a player and calls its sync to bring the voices
// in line with the sources. The listener volume is static, so it is shared between tests and put
// back to 1 before and after each one.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    presenttest::registerTypesOnce();
    AudioListener::volume = 1.f;
  }
  void TearDown() override {
    AudioListener::volume = 1.f;
    Log::setEcho(true);
  }
  AudioSource& source(const char* clipSource, float length, bool loop, bool playOnAwake = false) {
    GameObject& o = engine.CreateObject("Speaker");
    auto& s = o.AddComponent<AudioSource>();
    s.playOnAwake = playOnAwake;
    s.loop = loop;
    s.clip = std::make_shared<AudioClip>();
    s.clip->source = clipSource;
    s.clip->length = length;
    return s;
  }
  Engine engine;
};

TEST_F(AudioTest, PlaysForItsClipLengthUnlessLooping) {
  AudioSource& once = source("gen:click", 0.5f, false);
  AudioSource& loop = source("gen:music1", 0.5f, true);
  once.Play();
  loop.Play();
  EXPECT_TRUE(once.isPlaying());
  // 40 ticks of 1/60 s are about 0.67 s, past the 0.5 s clip: the one-shot has ended while the
  // loop goes on.
  for (int i = 0; i < 40; ++i) engine.tick(1.f / 60.f);
  EXPECT_FALSE(once.isPlaying());
  EXPECT_TRUE(loop.isPlaying());
  loop.Stop();
  EXPECT_FALSE(loop.isPlaying());
}

TEST_F(AudioTest, HiddenSourcesAreSilentAndShowingPlaysOnAwake) {
  AudioSource& s = source("gen:music1", 10.f, true, true);
  EXPECT_TRUE(s.isPlaying());  // shown at creation with playOnAwake
  s.gameObject().SetActive(false);
  EXPECT_FALSE(s.isPlaying());
  s.Play();  // a hidden source stays silent
  EXPECT_FALSE(s.isPlaying());
  // Read after the ignored Play, so the check below counts just the start caused by showing the
  // object.
  std::uint32_t plays = s.playCount();
  s.gameObject().SetActive(true);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.playCount(), plays + 1);
}

TEST_F(AudioTest, PauseHoldsThePlaybackTime) {
  AudioSource& s = source("gen:chime", 0.5f, false);
  s.Play();
  s.Pause();
  // One second passes, twice the clip's length, so a clock that kept running during the pause
  // would have ended the clip.
  for (int i = 0; i < 60; ++i) engine.tick(1.f / 60.f);
  EXPECT_TRUE(s.isPlaying());
  s.UnPause();
  // 0.2 s of the 0.5 s clip is still playing; the next 0.4 s makes 0.6 s and ends it.
  engine.tick(0.2f);
  EXPECT_TRUE(s.isPlaying());
  engine.tick(0.4f);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, EffectiveVolumeFollowsMuteAndTheListener) {
  struct Case {
    float volume, listener;
    bool mute, ignore;
    float expected;
  };
  AudioSource& s = source("gen:click", 1.f, false);
  // The result is volume times listener volume, capped at 1: 0.8 * 0.5 = 0.4, and 2 * 1 gives 1.
  // Ignoring the listener keeps 0.8 under a listener at 0, but mute still wins.
  for (Case c : {Case{0.8f, 1.f, false, false, 0.8f}, Case{0.8f, 0.f, false, false, 0.f}, Case{0.8f, 0.f, false, true, 0.8f},
                 Case{0.8f, 0.5f, false, false, 0.4f}, Case{0.8f, 1.f, true, true, 0.f}, Case{2.f, 1.f, false, false, 1.f}}) {
    s.volume = c.volume;
    s.mute = c.mute;
    s.ignoreListenerVolume = c.ignore;
    AudioListener::volume = c.listener;
    EXPECT_FLOAT_EQ(s.effectiveVolume(), c.expected);
  }
}

TEST_F(AudioTest, ReflectedNames) {
  const TypeInfo* t = Registry::get().find("AudioSource");
  ASSERT_NE(t, nullptr);
  for (const char* f : {"clip", "mute", "ignoreListenerVolume", "loop", "volume", "pitch", "enabled"}) EXPECT_NE(t->findField(f), nullptr) << f;
  for (const char* m : {"Play", "Stop", "Pause", "UnPause"}) EXPECT_NE(t->findMethod(m), nullptr) << m;
  const TypeInfo* l = Registry::get().find("AudioListener");
  ASSERT_NE(l, nullptr);
  const FieldInfo* v = l->findField("volume");
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->isStatic);
}

TEST_F(AudioTest, PlayerKeepsAVoicePerPlayingSource) {
  // The last argument 0 keeps a driver already chosen in the environment. This has to come before
  // the player opens its device.
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // no sound card needed
  std::string error;
  auto player = AudioPlayer::open("", error);
  ASSERT_NE(player, nullptr) << error;
  AudioSource& music = source("gen:music1", 16.f, true);
  AudioSource& click = source("gen:click", 0.05f, false);
  AudioSource& missing = source("gen:nope", 1.f, false);
  music.Play();
  click.Play();
  missing.Play();
  player->sync(engine, false);
  EXPECT_EQ(player->activeVoices(), 2);  // the unknown clip is reported, not played
  music.mute = true;  // muted keeps its place in the music
  player->sync(engine, false);
  // The 0.05 s click may run out between the two syncs, so only the muted music is certain to hold
  // a voice.
  EXPECT_GE(player->activeVoices(), 1);
  music.gameObject().SetActive(false);
  click.Stop();
  player->sync(engine, false);
  EXPECT_EQ(player->activeVoices(), 0);
  bool reported = false;
  for (const LogLine& l : Log::lines())
    reported = reported || (l.level == LogLine::Level::Error && l.text.find("gen:nope") != std::string::npos);
  EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace cp
