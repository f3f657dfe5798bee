// The voices every audio backend shares (AudioVoices), on a recording stand-in for the channels,
// and the clips the players synthesise against the ones the shipped scenes name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "present/AudioVoices.h"
#include "present/SoundGen.h"
#include "TestTypes.h"

namespace cp {
namespace {

// Channels that record what they are told: a clip per source name, `count` channels.
struct FakeChannels : AudioChannels {
  explicit FakeChannels(int count) : playing(std::size_t(count), false), held(std::size_t(count), false) {}
  std::set<std::string> known{"gen:a", "gen:b"};
  std::vector<bool> playing, held;
  std::vector<std::string> log;  // "play 0", "halt 0", "hold 0", "resume 0"
  std::map<std::string, int> clipIds;

  ClipHandle clip(const std::string& source) override {
    if (!known.count(source)) return nullptr;
    return &clipIds[source];
  }
  int play(ClipHandle, const AudioSource&) override {
    for (std::size_t i = 0; i < playing.size(); ++i)
      if (!playing[i]) {
        playing[i] = true;
        held[i] = false;
        log.push_back("play " + std::to_string(i));
        return int(i);
      }
    return -1;
  }
  void halt(int ch) override {
    playing[std::size_t(ch)] = false;
    log.push_back("halt " + std::to_string(ch));
  }
  void level(int, const AudioSource&) override {}
  void hold(int ch, bool h) override {
    if (held[std::size_t(ch)] != h) log.push_back((h ? "hold " : "resume ") + std::to_string(ch));
    held[std::size_t(ch)] = h;
  }
  bool sounding(int ch) const override { return playing[std::size_t(ch)] && !held[std::size_t(ch)]; }
  // The channel finished on its own (a one-shot clip ran out).
  void finish(int ch) { playing[std::size_t(ch)] = false; }
  std::string drain() {
    std::string out;
    for (const auto& l : log) out += (out.empty() ? "" : ", ") + l;
    log.clear();
    return out;
  }
};

class AudioVoicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    presenttest::registerTypesOnce();
  }
  void TearDown() override { Log::setEcho(true); }
  AudioSource& source(const char* clip, bool loop = true) {
    auto& s = engine.CreateObject("Speaker").AddComponent<AudioSource>();
    s.playOnAwake = false;
    s.loop = loop;
    s.clip = std::make_shared<AudioClip>();
    s.clip->source = clip;
    s.clip->length = 10.f;
    return s;
  }
  Engine engine;
};

TEST_F(AudioVoicesTest, StartsHoldsRestartsAndSilencesVoices) {
  FakeChannels ch(4);
  AudioVoices voices(4);
  AudioSource& a = source("gen:a");
  AudioSource& b = source("gen:b");
  AudioSource& unknown = source("gen:none");
  a.Play();
  b.Play();
  unknown.Play();
  voices.sync(engine, false, ch);
  EXPECT_EQ(ch.drain(), "play 0, play 1");  // the unknown clip gets no channel
  EXPECT_EQ(voices.active(ch), 2);
  voices.sync(engine, false, ch);
  EXPECT_EQ(ch.drain(), "");  // a continuing sound is left alone
  voices.sync(engine, true, ch);
  EXPECT_EQ(ch.drain(), "hold 0, hold 1");
  EXPECT_EQ(voices.active(ch), 0);
  voices.sync(engine, false, ch);
  EXPECT_EQ(ch.drain(), "resume 0, resume 1");
  a.Pause();  // the source's own pause holds only its voice
  voices.sync(engine, false, ch);
  EXPECT_EQ(ch.drain(), "hold 0");
  a.UnPause();
  a.Play();  // a new Play starts over on a fresh channel
  voices.sync(engine, false, ch);
  EXPECT_EQ(ch.drain(), "halt 0, play 0");
  a.clip = std::make_shared<AudioClip>(*b.clip);  // another clip starts over too
  voices.sync(engine, false, ch);
  EXPECT_EQ(ch.drain(), "halt 0, play 0");
  b.gameObject().SetActive(false);  // hidden: silent
  a.Stop();
  voices.sync(engine, false, ch);
  const std::string stopped = ch.drain();
  EXPECT_NE(stopped.find("halt 0"), std::string::npos) << stopped;
  EXPECT_NE(stopped.find("halt 1"), std::string::npos) << stopped;
  EXPECT_EQ(voices.active(ch), 0);
}

TEST_F(AudioVoicesTest, AFullMixerLeavesANewVoiceSilentAndAReusedChannelIsNotHaltedByItsOldVoice) {
  FakeChannels ch(1);
  AudioVoices voices(1);
  AudioSource& first = source("gen:a", false);
  AudioSource& second = source("gen:b", false);
  first.Play();
  second.Play();
  voices.sync(engine, false, ch);
  EXPECT_EQ(ch.drain(), "play 0");  // one channel: the second stays silent
  EXPECT_EQ(voices.active(ch), 1);
  ch.finish(0);           // the first clip runs out on the mixer ...
  second.Play();          // ... and the second one's new Play takes the channel
  voices.sync(engine, false, ch);
  EXPECT_EQ(ch.drain(), "play 0");
  first.Stop();  // the first voice no longer owns channel 0: stopping it leaves the second sounding
  voices.sync(engine, false, ch);
  EXPECT_EQ(ch.drain(), "");
  EXPECT_EQ(voices.active(ch), 1);
}

// Every "gen:" audio clip a shipped scene names is one the players synthesise (a missing name is
// a sound that never plays: the player only reports it).
TEST(GeneratedClips, EverySceneClipIsSynthesisedByThePlayers) {
  const std::set<std::string_view> names(generatedClipNames().begin(), generatedClipNames().end());
  std::set<std::string> named;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(CARPARK_SOURCE_DIR) / "assets" / "scenes")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const nlohmann::json scene = nlohmann::json::parse(in);
    for (const auto& clip : scene.value("assets", nlohmann::json::object()).value("clips", nlohmann::json::array())) {
      const std::string source = clip.value("source", "");
      if (source.rfind("gen:", 0) == 0) named.insert(source.substr(4));
    }
  }
  ASSERT_TRUE(named.count("click")) << "no scene's clips were read";
  for (const std::string& n : named) EXPECT_TRUE(names.count(n)) << "gen:" << n << " is named by a scene but not synthesised";
  std::vector<std::int16_t> samples;
  for (std::string_view n : names) EXPECT_TRUE(generateClip(n, kSoundRate, samples) && !samples.empty()) << n;
}

}  // namespace
}  // namespace cp
