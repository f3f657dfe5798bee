#pragma once
// The parking sensors' rules, free of the engine: where each end's rays start and point, how a
// gap reads (bars and colour), and how often the beep sounds.
//
// Plane points and directions: .x = the car's right, .y = its nose (metres, car space).
#include <array>
#include <glm/glm.hpp>

namespace cp::SensorFan {

inline constexpr int kRays = 5;              // per end
inline constexpr float kRange = 2.5f;        // metres beyond the bumper; a gap that far reads clear
inline constexpr float kFanHalfAngle = 40.f; // degrees: the outer rays turn this far off the axis
inline constexpr float kInset = 0.1f;        // rays start this far inside the bumper (a touching
                                             // obstacle is still in front of them)

// Gaps that set the bars: red (3 bars) under kRed, yellow (2) under kYellow, green (1) up to
// kGreen, nothing beyond.
inline constexpr float kRed = 0.6f, kYellow = 1.2f, kGreen = 2.f;
// The beep: silent beyond kGreen, one beep every kSlowest s at kGreen rising to one every
// kFastest s just above kContinuous, and a steady tone under kContinuous.
inline constexpr float kContinuous = 0.3f;
inline constexpr float kSlowest = 0.9f, kFastest = 0.12f;
inline constexpr float kSilent = -1.f;   // beepInterval: no beep
inline constexpr float kSteady = 0.f;    // beepInterval: one continuous tone

struct Ray {
  glm::vec2 origin{0.f};
  glm::vec2 direction{0.f, 1.f};  // unit
  float inset = kInset;           // length of the ray inside the bumper (subtracted from a hit)
};

// The fan of one end: `front` true for the nose (rays along +y), false for the tail. Rays run
// from the left corner to the right one, spread across the bumper and turned outward.
std::array<Ray, kRays> fan(bool front, float halfWidth, float bumper);

// 0 (clear), 1 green, 2 yellow, 3 red.
int barsFor(float gap);
// Seconds from one beep to the next for a gap (kSilent, kSteady or a period).
float beepInterval(float gap);

}  // namespace cp::SensorFan
