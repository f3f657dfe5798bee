#pragma once
// Sounds synthesised in code, by the name after "gen:":
//   engine (a seamless hum loop; its pitch follows AudioSource::pitch), click, hit, coin,
//   chime (parking), tick (indicator), complete (level done), fail, music1 .. music3 (loops),
//   beep and sensortone (a seamless loop): the parking sensors
// Output is interleaved stereo, signed 16-bit, at `rate` samples per second.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace cp {

// False for an unknown name (`out` is then empty).
bool generateClip(std::string_view name, int rate, std::vector<std::int16_t>& out);

// Every clip above by its name (the players synthesise them all when they open, as "gen:NAME").
std::span<const std::string_view> generatedClipNames();

// The rate the players synthesise and play at.
constexpr int kSoundRate = 44100;

}  // namespace cp
