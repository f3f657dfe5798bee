#pragma once
// Where the car goes for a steering angle, free of the engine: the bicycle model the vehicle
// uses (the rear axle turns about a point level with it, wheelbase / tan(steer) to the side),
// followed backwards for the guide lines.
//
// Plane points: .x = the car's right, .y = its nose (metres, car space: the origin half a
// wheelbase ahead of the rear axle, as the vehicle model places its wheels).
#include <glm/glm.hpp>

namespace cp::GuidePath {

inline constexpr float kStraight = 0.05f;  // degrees: less steering than this drives straight

// Signed turning radius of the rear axle's centre (metres, + to the right); 0 when straight.
float turningRadius(float wheelbase, float steerDegrees);

// Where the car-space point `p` is after the car backs `distance` metres (measured along the rear
// axle's path) with `steerDegrees` of steering (+ right), in the car space of now.
glm::vec2 backedUp(glm::vec2 p, float distance, float wheelbase, float steerDegrees);

}  // namespace cp::GuidePath
