#pragma once
// One attempt at a level as the replay and the ghost need it: the player car's pose at every
// physics step (50 Hz) and the steps at which it hit something, with the run's grade.
//
// The file form is compact binary, little endian, about 3 bytes a step:
//   "CPRP", version 1, mode, level, car, flags (1 = parked), stars, points, 0,
//   step rate (u16), pose count (u32), hit count (u32), hit step indices (u32 each, rising),
//   payload length (u32), payload, CRC-32 of everything before it (u32).
// The payload holds each pose in centimetres and twentieths of a degree: a step as three signed
// bytes (the change in x, z and yaw from the step before) or, when a change does not fit (the
// first step, a teleport), the byte -128 followed by the absolute x, z and yaw (i32 each).
// Positions are kept to 5 mm and headings to 0.025 degrees of what was recorded.
#include <cstdint>
#include <string>
#include <vector>

namespace cp {

struct RunPose {
  float x = 0.f, z = 0.f;  // world metres
  float yaw = 0.f;         // degrees, (-180, 180]
};

struct RunRecord {
  static constexpr int kStepRate = 50;
  static constexpr int kMaxPoses = 30000;  // ten minutes; a longer attempt keeps its first ten
  static constexpr int kMaxHits = 1000;
  static constexpr std::size_t kMaxFileBytes = 64 + 4 * kMaxHits + 16 * std::size_t(kMaxPoses);

  int mode = -1, level = -1, car = 0;  // 0..255 each in the file
  bool parked = false;
  int stars = 0, points = 0;           // the grade of a parked run
  std::vector<RunPose> poses;          // one per physics step from the first step with the car
  std::vector<int> hitSteps;           // indices into poses, rising

  float seconds() const { return float(poses.size()) / float(kStepRate); }
};

std::vector<std::uint8_t> encodeRun(const RunRecord& run);
// False with `why` (what is wrong and at which byte) for anything that is not a whole, intact
// file of this version; `out` is then left as it was.
bool decodeRun(const std::vector<std::uint8_t>& bytes, RunRecord& out, std::string& why);

}  // namespace cp
