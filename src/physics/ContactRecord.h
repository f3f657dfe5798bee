#pragma once
// One delivered contact as the physics journal keeps it (the automation driver's feed): the
// frame, enter or exit, whether a trigger took part, and the two colliders' own objects (paths
// as they were when it was delivered).
#include <cstdint>
#include <string>

namespace cp {

struct ContactRecord {
  std::int64_t frame = 0;
  bool enter = true;
  bool trigger = false;
  std::string a, b;
};

}  // namespace cp
