#pragma once
// What the player aids draw with: flat unlit strips lying on the ground, placed in the plane of a
// root object that follows the player's car where it is drawn (between its last two physics
// steps, as the renderer does), so the strips never trail or jitter behind the car.
//
// Plane points: .x = the car's right, .y = its nose (metres, from the car object's origin).
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "engine/Asset.h"

namespace cp {

class Collider;
class GameObject;
class VehicleController;

namespace AidMarks {

inline constexpr float kGroundLift = 0.03f;  // above the ground plane, clear of the bay's lines
inline constexpr float kThickness = 0.01f;

// An unlit colour for the strips (one per colour, shared by every strip of that colour).
std::shared_ptr<Material> makeMaterial(const char* name, const glm::vec4& colour);

// A hidden strip under `parent`: a flat box with `material`.
GameObject& makeStrip(GameObject& parent, const char* name, std::shared_ptr<Material> material);

// Lays `strip` from `a` to `b` (plane points, metres) `width` metres wide.
void lay(GameObject& strip, glm::vec2 a, glm::vec2 b, float width);

// Shows or hides an object only when that changes anything.
void show(GameObject& o, bool on);

// Puts `root` on the ground under the car as it is drawn this frame, turned with its yaw.
void followCar(GameObject& root, const VehicleController& car);

// The car's body outline in its plane: half its width, and its nose and tail along its axis,
// from its solid box collider (the vehicle's tuning when it has none).
struct Footprint {
  float halfWidth = 0.9f;
  float front = 2.2f;   // the nose's distance ahead of the origin
  float rear = -2.2f;   // the tail's position (negative: behind the origin)
  bool operator==(const Footprint&) const = default;
};
Footprint footprintOf(const VehicleController& car);

// footprintOf for an aid that asks every frame: the search for the car's solid box is kept
// while the car and the scene's structure (structureStamp) stay the same; the box's size and
// place are read each time, so the answer is always footprintOf's.
class FootprintCache {
 public:
  Footprint of(const VehicleController& car);

 private:
  const VehicleController* car_ = nullptr;
  const Collider* box_ = nullptr;
  std::uint64_t stamp_ = 0;
  bool searched_ = false;
};

}  // namespace AidMarks
}  // namespace cp
