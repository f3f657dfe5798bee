#pragma once
// Frame time. All game code reads time through this (never the wall clock).
#include <cstdint>

namespace cp {

struct Time {
  float deltaTime = 0.f;          // seconds of game time this frame (unscaled x timeScale)
  float unscaledDeltaTime = 0.f;  // seconds of real time this frame
  double time = 0.0;              // game seconds since start (held at time scale 0)
  double unscaledTime = 0.0;      // real seconds since start
  float timeScale = 1.f;
  float fixedDeltaTime = 0.02f;   // physics step: 50 Hz
  double fixedTime = 0.0;         // game time of the last physics step
  std::int64_t frameCount = 0;    // frames begun so far
  int maxFixedStepsPerFrame = 8;
  float fixedInterpolation = 0.f; // leftover of the accumulator over the step, 0..1 (for rendering)
};

}  // namespace cp
