/*
 * Builds short effects and looping tunes from sines, a saw and seeded noise. generateClip() has
 * synth() choose a recipe by name, which fills a float mono buffer with notes, drums or per-sample
 * formulas; the peak is then turned down if needed and the result written as 16-bit stereo. The
 * note and drum helpers add to the buffer, so voices may overlap and their sum may pass 1 until
 * that last step. Noise starts from fixed seeds, so the same name and rate give the same clip.
 */
#include "present/SoundGen.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace cp {
namespace {

constexpr float kTau = 2.f * std::numbers::pi_v<float>;

struct Mono {
  int rate;
  std::vector<float> s;
  // The sample count is truncated to a whole number: 0.05 s at 44100 gives 2205. The buffer starts
  // silent because the helpers add to it.
  Mono(int r, float seconds) : rate(r), s(std::size_t(float(r) * seconds), 0.f) {}
  float t(std::size_t i) const { return float(i) / float(rate); }
};

float noise(std::uint32_t& state) {
  // A linear congruential generator that relies on unsigned wrap-around. The upper 24 bits, better
  // mixed than the low ones, map to -1 up to just below 1. The caller's state moves on with each
  // call, so the order of calls shapes the sound.
  state = state * 1664525u + 1013904223u;
  return float(state >> 8) / float(1u << 23) - 1.f;
}

// Equal temperament around note 69 at 440 Hz: 12 semitones double the frequency, so 81 gives 880.
float midiHz(float note) { return 440.f * std::pow(2.f, (note - 69.f) / 12.f); }

// A plucked/bell-like note added at `start` seconds.
void note(Mono& m, float start, float dur, float hz, float amp, float decay, int shape) {
  std::size_t i0 = std::size_t(start * float(m.rate));
  std::size_t n = std::size_t(dur * float(m.rate));
  // A note running past the buffer's end is cut there; it does not lengthen the clip.
  for (std::size_t k = 0; k < n && i0 + k < m.s.size(); ++k) {
    float t = float(k) / float(m.rate);
    // The decay, times a rise over 1/400 s, times a fall to zero over the last 1/60 s: without the
    // two ramps a slowly decaying note would click at its ends.
    float env = std::exp(-t * decay) * std::min(1.f, t * 400.f) * std::min(1.f, (dur - t) * 60.f);
    float ph = kTau * hz * t;
    float v = 0.f;
    switch (shape) {
      case 0: v = std::sin(ph); break;                                                   // sine
      case 1: v = std::sin(ph) + 0.3f * std::sin(2 * ph) + 0.15f * std::sin(3 * ph); break;  // soft organ
      case 2: v = std::sin(ph + 1.5f * std::sin(ph * 3.5f) * std::exp(-t * 6.f)); break;    // bell (FM)
      default: v = 2.f * (hz * t - std::floor(hz * t + 0.5f)) * 0.5f; break;              // saw
    }
    m.s[i0 + k] += v * env * amp;
  }
}

void kick(Mono& m, float start, float amp) {
  std::size_t i0 = std::size_t(start * float(m.rate));
  float ph = 0.f;
  for (std::size_t k = 0; k < std::size_t(0.25f * float(m.rate)) && i0 + k < m.s.size(); ++k) {
    float t = float(k) / float(m.rate);
    // The phase is summed sample by sample because the pitch falls from 160 Hz towards 50;
    // multiplying a changing frequency by t would give a different sweep.
    ph += kTau * (50.f + 110.f * std::exp(-t * 30.f)) / float(m.rate);
    m.s[i0 + k] += std::sin(ph) * std::exp(-t * 14.f) * amp;
  }
}

void hat(Mono& m, float start, float amp, std::uint32_t& rng) {
  std::size_t i0 = std::size_t(start * float(m.rate));
  float prev = 0.f;
  for (std::size_t k = 0; k < std::size_t(0.06f * float(m.rate)) && i0 + k < m.s.size(); ++k) {
    float t = float(k) / float(m.rate);
    float n = noise(rng);
    m.s[i0 + k] += (n - prev) * 0.5f * std::exp(-t * 70.f) * amp;  // high-passed noise
    prev = n;
  }
}

// A looping tune: chords (MIDI roots of minor/major triads), tempo, lead pattern.
void music(Mono& m, const int* roots, const bool* minor, int bars, float bpm, int leadShape, std::uint32_t seed) {
  // `roots` and `minor` need at least `bars` entries, and the buffer should last bars * 4 beats.
  const float beat = 60.f / bpm;
  // Hats and lead draw from this one generator, so changing the hat's length or the sample rate
  // also changes which lead notes are picked.
  std::uint32_t rng = seed;
  for (int bar = 0; bar < bars; ++bar) {
    float t0 = float(bar) * 4.f * beat;
    float r = float(roots[bar]);
    // Semitones above the root: 60 gives 60, 64, 67 as a major triad and 60, 63, 67 as a minor
    // one.
    float third = minor[bar] ? 3.f : 4.f;
    float chord[3] = {r, r + third, r + 7.f};
    for (float c : chord) note(m, t0, 4.f * beat, midiHz(c), 0.07f, 0.4f, 1);            // pad
    for (int b = 0; b < 4; ++b) {
      note(m, t0 + float(b) * beat, beat * 0.9f, midiHz(r - 12.f), 0.18f, 3.f, 0);          // bass
      kick(m, t0 + float(b) * beat, b % 2 ? 0.25f : 0.4f);
      hat(m, t0 + (float(b) + 0.5f) * beat, 0.25f, rng);
    }
    for (int e = 0; e < 8; ++e) {  // arpeggiated lead, a little varied by the seed
      // Steps through the triad an octave up, one tone further on when the noise exceeds 0.3
      // (about 35 % of the time); the last eighth rises another octave. For 60, 64, 67 and e = 7
      // without the extra step, 7 % 3 = 1 picks 64, and 24 more gives 88.
      float pick = chord[(e + (noise(rng) > 0.3f ? 1 : 0)) % 3] + 12.f + (e == 7 ? 12.f : 0.f);
      note(m, t0 + float(e) * beat * 0.5f, beat * 0.5f, midiHz(pick), 0.09f, 5.f, leadShape);
    }
  }
}

// Null means the name is unknown, which generateClip() turns into false.
std::unique_ptr<Mono> synth(std::string_view name, int rate) {
  std::uint32_t rng = 12345;
  if (name == "engine") {
    // Whole periods of every partial in 1 s, so the loop has no seam.
    auto out = std::make_unique<Mono>(rate, 1.f);
    for (std::size_t i = 0; i < out->s.size(); ++i) {
      float t = out->t(i);
      // The product of the 27 and 220 Hz sines equals partials at 193 and 247 Hz, whole numbers
      // too; a frequency such as 55.5 would break the loop's seam.
      float v = 0.5f * std::sin(kTau * 55.f * t) + 0.3f * std::sin(kTau * 110.f * t + 0.5f) + 0.15f * std::sin(kTau * 165.f * t) +
                0.12f * std::sin(kTau * 27.f * t) * std::sin(kTau * 220.f * t);
      out->s[i] = 0.5f * v;
    }
    return out;
  }
  if (name == "click") {
    auto out = std::make_unique<Mono>(rate, 0.05f);
    for (std::size_t i = 0; i < out->s.size(); ++i) {
      float t = out->t(i);
      out->s[i] = (0.6f * std::sin(kTau * 1800.f * t) + 0.3f * noise(rng)) * std::exp(-t * 120.f);
    }
    return out;
  }
  if (name == "hit") {
    auto out = std::make_unique<Mono>(rate, 0.45f);
    float lp = 0.f;
    for (std::size_t i = 0; i < out->s.size(); ++i) {
      float t = out->t(i);
      // A one-pole low-pass: each sample moves 15 % of the way towards the noise, which dulls it.
      lp += (noise(rng) - lp) * 0.15f;
      // The phase (90 - 40t) * t has the slope 90 - 80t, so the thump falls from 90 Hz to 54 at
      // 0.45 s.
      out->s[i] = (1.6f * lp + 0.6f * std::sin(kTau * (90.f - 40.f * t) * t)) * std::exp(-t * 9.f);
    }
    return out;
  }
  if (name == "coin") {
    auto out = std::make_unique<Mono>(rate, 0.4f);
    note(*out, 0.f, 0.08f, midiHz(83), 0.4f, 10.f, 0);
    // Starts 0.01 s before the first note ends, so there is no gap between them.
    note(*out, 0.07f, 0.33f, midiHz(88), 0.4f, 8.f, 0);
    return out;
  }
  if (name == "chime") {
    auto out = std::make_unique<Mono>(rate, 1.4f);
    const float notes[3] = {72, 76, 79};
    // Each note starts 0.12 s after the one before and lasts to the clip's end, so the chord
    // builds up and fades out as one.
    for (int k = 0; k < 3; ++k) note(*out, 0.12f * float(k), 1.4f - 0.12f * float(k), midiHz(notes[k]), 0.3f, 3.f, 2);
    return out;
  }
  if (name == "tick") {
    auto out = std::make_unique<Mono>(rate, 0.04f);
    for (std::size_t i = 0; i < out->s.size(); ++i) {
      float t = out->t(i);
      out->s[i] = 0.7f * std::sin(kTau * 2600.f * t) * std::exp(-t * 200.f) + 0.3f * noise(rng) * std::exp(-t * 300.f);
    }
    return out;
  }
  if (name == "beep") {
    // A parking sensor's beep: short and bright, soft at both ends so a quick run of them does
    // not click.
    auto out = std::make_unique<Mono>(rate, 0.07f);
    for (std::size_t i = 0; i < out->s.size(); ++i) {
      float t = out->t(i);
      // The 0.07 is the clip's length given above; the two must change together, or the closing
      // ramp misses the end.
      float env = std::min(1.f, t * 300.f) * std::min(1.f, (0.07f - t) * 120.f);
      out->s[i] = 0.45f * (std::sin(kTau * 2000.f * t) + 0.2f * std::sin(kTau * 4000.f * t)) * env;
    }
    return out;
  }
  if (name == "sensortone") {
    // The sensors' steady tone: whole periods of both partials in 0.25 s, so the loop has no seam.
    auto out = std::make_unique<Mono>(rate, 0.25f);
    for (std::size_t i = 0; i < out->s.size(); ++i) {
      float t = out->t(i);
      // No envelope here, as a fade would be heard at each repeat; 500 and 1000 periods fit the
      // clip.
      out->s[i] = 0.4f * (std::sin(kTau * 2000.f * t) + 0.2f * std::sin(kTau * 4000.f * t));
    }
    return out;
  }
  if (name == "complete") {
    auto out = std::make_unique<Mono>(rate, 1.6f);
    const float notes[5] = {67, 72, 76, 79, 84};
    for (int k = 0; k < 5; ++k) note(*out, 0.11f * float(k), 1.6f - 0.11f * float(k), midiHz(notes[k]), 0.22f, 2.5f, 1);
    return out;
  }
  if (name == "fail") {
    auto out = std::make_unique<Mono>(rate, 1.2f);
    const float notes[3] = {67, 63, 58};
    for (int k = 0; k < 3; ++k) note(*out, 0.25f * float(k), 1.2f - 0.25f * float(k), midiHz(notes[k]), 0.25f, 2.5f, 3);
    return out;
  }
  if (name == "music1" || name == "music") {
    static const int roots[8] = {60, 57, 65, 67, 60, 57, 65, 67};
    static const bool minor[8] = {false, true, false, false, false, true, false, false};
    // 8 bars of 4 beats at 120 bpm make 16 s. Bars and tempo are given again to music() and must
    // agree, or the loop ends in silence or is cut short.
    auto out = std::make_unique<Mono>(rate, 8 * 4 * 60.f / 120.f);
    music(*out, roots, minor, 8, 120.f, 0, 7);
    return out;
  }
  if (name == "music2") {
    static const int roots[8] = {57, 53, 60, 55, 57, 53, 60, 64};
    static const bool minor[8] = {true, false, false, false, true, false, false, false};
    auto out = std::make_unique<Mono>(rate, 8 * 4 * 60.f / 100.f);
    music(*out, roots, minor, 8, 100.f, 1, 99);
    return out;
  }
  if (name == "music3") {
    static const int roots[8] = {62, 62, 67, 67, 69, 69, 67, 66};
    static const bool minor[8] = {false, false, false, false, true, true, false, true};
    auto out = std::make_unique<Mono>(rate, 8 * 4 * 60.f / 132.f);
    music(*out, roots, minor, 8, 132.f, 2, 1234);
    return out;
  }
  return nullptr;
}

}  // namespace

std::span<const std::string_view> generatedClipNames() {
  // Each name here needs its branch in synth(). That also takes "music" for music1, which is left
  // out so the tune is not listed twice. The array is static, so the returned span stays valid.
  static constexpr std::string_view kNames[] = {"engine", "click",    "hit",   "coin",     "chime",  "tick",  "beep",
                                                "sensortone", "complete", "fail", "music1", "music2", "music3"};
  return kNames;
}

bool generateClip(std::string_view name, int rate, std::vector<std::int16_t>& out) {
  out.clear();
  std::unique_ptr<Mono> m = synth(name, rate);
  if (!m) return false;
  // The gain only turns down: a peak of 1.8 gives 0.5, while a clip peaking at 0.9 or less keeps
  // its level.
  float peak = 0.f;
  for (float v : m->s) peak = std::max(peak, std::abs(v));
  float gain = peak > 0.9f ? 0.9f / peak : 1.f;  // no clipping
  out.resize(m->s.size() * 2);
  for (std::size_t i = 0; i < m->s.size(); ++i) {
    auto v = std::int16_t(std::lround(std::clamp(m->s[i] * gain, -1.f, 1.f) * 32767.f));
    out[2 * i] = out[2 * i + 1] = v;
  }
  return true;
}

}  // namespace cp
