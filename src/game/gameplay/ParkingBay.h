#pragma once
// A parking bay and the rule that says whether a car stands parked in it.
//
// The bay is the object tagged "ParkingTrigger": its children LeftLine and RightLine are the
// painted side lines, EndLine the line across the closed end. The bay's axis runs from its
// centre toward EndLine. A car is parked when its whole footprint stands inside the lines (up
// to the bay's tolerance over them), its heading is within kMaxAngleDeg of the axis and it is
// slower than kMaxSpeed. Either heading along the axis counts, unless the level asks for the
// rear toward EndLine (Reverse Parking).
//
// All of it works in the ground plane: vectors are (world x, world z), metres.
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "engine/Behaviour.h"

namespace cp {

class Collider;

// The level data's sizes of one bay, on the bay's object. A size of 0 is measured from the
// painted lines: the width between the side lines' centres, the length twice the distance from
// the bay's centre to EndLine's. A bay without this component is measured and keeps the
// default tolerance.
class ParkingBay : public Behaviour {
  CP_TYPE(ParkingBay, Behaviour)
 public:
  static void Reflect(TypeBuilder<ParkingBay>& t);

  static constexpr float kDefaultTolerance = 0.25f;

  float width = 0.f;                    // between the side lines (m)
  float length = 0.f;                   // from the open end to EndLine (m)
  float tolerance = kDefaultTolerance;  // how far the car may stand over a line (m)
};

// Which rule a car in a bay does not meet yet, the first in this order; Parked when it meets
// them all. Outside: no part of the car is over the bay.
enum class BayRule { Outside, WrongWay, Askew, NotAllIn, TooFar, OffCentre, TooFast, Parked };

inline constexpr float kMaxParkingAngleDeg = 15.f;
inline constexpr float kMaxParkingSpeed = 0.5f;  // m/s

// A bay in the ground plane.
struct BayFrame {
  glm::vec2 centre{0.f};
  glm::vec2 axis{0.f, 1.f};   // unit, from the open end toward EndLine
  glm::vec2 right{1.f, 0.f};  // unit, toward RightLine
  float halfWidth = 0.f;
  float halfLength = 0.f;
  float tolerance = ParkingBay::kDefaultTolerance;

  // Bay coordinates of a world point: x across (toward RightLine), y along the axis.
  glm::vec2 local(glm::vec2 world) const;
};

// A car's footprint: a rectangle at a pose.
struct CarFootprint {
  glm::vec2 centre{0.f};
  glm::vec2 forward{0.f, 1.f};  // unit, toward the nose
  float halfWidth = 0.f;
  float halfLength = 0.f;

  std::array<glm::vec2, 4> corners() const;
};

// Reads a bay from its object (its lines and its ParkingBay, if any). False, with `why` naming
// the object and what is missing, when a line is missing or the sizes are not positive.
bool readBay(const GameObject& spot, BayFrame& bay, std::string& why);

// The car's footprint from its body collider: the box collider of its child "PlayerCollider",
// else the first solid box collider on the car. False when it has none.
bool readFootprint(const GameObject& car, CarFootprint& out);
// That body collider (null when there is none), and its footprint's half length alone.
const Collider* footprintBody(const GameObject& car);
float footprintHalfLength(const Collider& body);
// footprintBody for a caller that asks every frame: the walk over the car's parts (when it has
// no "PlayerCollider" box) is kept while the car and the scene's structure (structureStamp,
// which also grows with collider settings) stay the same; the named child is looked up each
// time. The answer is always footprintBody's.
class FootprintBodyCache {
 public:
  const Collider* of(const GameObject& car);

 private:
  const GameObject* car_ = nullptr;
  const Collider* found_ = nullptr;
  std::uint64_t stamp_ = 0;
  bool searched_ = false;
};

// The first rule not met by a car with this footprint moving at `speed` (m/s).
BayRule judgeBay(const BayFrame& bay, const CarFootprint& car, float speed, bool rearTowardEnd);

// Whether any part of the footprint is over the bay's rectangle (the tolerance not counted).
bool overlapsBay(const BayFrame& bay, const CarFootprint& car);

// The short label the bay shows for a rule: empty for Outside and Parked.
const char* bayHint(BayRule rule);

}  // namespace cp

CP_ENUM_NAMES(cp::BayRule, "Outside", "WrongWay", "Askew", "NotAllIn", "TooFar", "OffCentre", "TooFast", "Parked")
