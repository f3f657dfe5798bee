/*
 * Measures a parking bay and a car as rectangles in the ground plane and decides which parking
 * rule the car still breaks. readBay builds the bay's frame from its painted lines, readFootprint
 * builds the car's rectangle from its body collider, and judgeBay compares the two, starting with
 * overlapsBay. bayHint turns the result into a label. The axes must be unit vectors, since
 * distances are taken from them by plain dot products; both readers normalise them.
 */
#include "game/gameplay/ParkingBay.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/PhysicsData.h"

namespace cp {

namespace {
glm::vec2 plane(const glm::vec3& v) { return {v.x, v.z}; }

glm::vec2 perpendicular(glm::vec2 v) { return {v.y, -v.x}; }  // a quarter turn clockwise from above

// Half the extent of a rectangle (centre, unit axes u and v, half sizes) along a unit direction.
float halfExtent(glm::vec2 u, glm::vec2 v, float hu, float hv, glm::vec2 dir) {
  // A rectangle of half sizes 1 and 2 seen along its diagonal direction (0.707, 0.707) reaches
  // 0.707 + 1.414, about 2.12.
  return std::abs(glm::dot(u, dir)) * hu + std::abs(glm::dot(v, dir)) * hv;
}
}  // namespace

void ParkingBay::Reflect(TypeBuilder<ParkingBay>& t) {
  t.field("width", &ParkingBay::width).field("length", &ParkingBay::length).field("tolerance", &ParkingBay::tolerance);
}

glm::vec2 BayFrame::local(glm::vec2 world) const {
  const glm::vec2 d = world - centre;
  return {glm::dot(d, right), glm::dot(d, axis)};
}

std::array<glm::vec2, 4> CarFootprint::corners() const {
  const glm::vec2 side = perpendicular(forward) * halfWidth;
  const glm::vec2 along = forward * halfLength;
  return {centre + along + side, centre + along - side, centre - along - side, centre - along + side};
}

// Fills the frame step by step, so after a false return the bay may be partly written and must not
// be used. For a centre at (0, 0), EndLine at (0, 3) and side lines at x -1.25 and 1.25, the axis
// is (0, 1), the width 2.5 and the length 6.
bool readBay(const GameObject& spot, BayFrame& bay, std::string& why) {
  const GameObject* left = spot.child("LeftLine");
  const GameObject* right = spot.child("RightLine");
  const GameObject* end = spot.child("EndLine");
  if (!left || !right || !end) {
    why = spot.path() + " needs the children LeftLine, RightLine and EndLine to be a parking bay";
    return false;
  }
  bay.centre = plane(spot.transform().position());
  const glm::vec2 l = plane(left->transform().position()), r = plane(right->transform().position());
  const glm::vec2 e = plane(end->transform().position());
  const glm::vec2 toEnd = e - bay.centre;
  // A near-zero vector has no direction, and normalising it would put NaN into the later tests.
  if (glm::length(toEnd) < 0.01f || glm::length(r - l) < 0.01f) {
    why = spot.path() + ": EndLine or the side lines stand on the bay's centre; no bay can be measured";
    return false;
  }
  bay.axis = glm::normalize(toEnd);
  bay.right = perpendicular(bay.axis);
  // The quarter turn may point at either side line; the sign is chosen so that positive x in
  // local() is toward RightLine.
  if (glm::dot(bay.right, r - l) < 0.f) bay.right = -bay.right;
  // Projected on the across axis, so side lines shifted along the bay relative to each other do
  // not widen it.
  float width = std::abs(glm::dot(r - l, bay.right));
  float length = 2.f * glm::length(toEnd);
  bay.tolerance = ParkingBay::kDefaultTolerance;
  if (const auto* sizes = spot.GetComponent<ParkingBay>()) {
    // A size of 0 keeps the measured value, whereas a tolerance of 0 is taken as it is and allows
    // no overhang.
    if (sizes->width > 0.f) width = sizes->width;
    if (sizes->length > 0.f) length = sizes->length;
    bay.tolerance = sizes->tolerance;
    if (sizes->width < 0.f || sizes->length < 0.f || sizes->tolerance < 0.f) {
      why = spot.path() + ": ParkingBay width, length and tolerance must not be negative";
      return false;
    }
  }
  bay.halfWidth = width / 2.f;
  bay.halfLength = length / 2.f;
  return true;
}

namespace {
// The named child's box counts even if it is a trigger, unlike in firstSolidBox.
const Collider* namedBody(const GameObject& car) {
  if (const GameObject* own = car.child("PlayerCollider"))
    if (const auto* c = own->GetComponent<Collider>(); c && c->shape() == ColliderShape::Box) return c;
  return nullptr;
}

// The first solid box of the car's parts, in the order GetComponentsInChildren gives them
// (hidden parts included), read in place.
const Collider* firstSolidBox(const GameObject& o) {
  for (const auto& component : o.components())
    if (const auto* c = detail::componentAs<Collider>(component.get()); c && c->shape() == ColliderShape::Box && !c->isTrigger())
      return c;
  for (const GameObject* child : o.children())
    if (const Collider* c = firstSolidBox(*child)) return c;
  return nullptr;
}
}  // namespace

const Collider* footprintBody(const GameObject& car) {
  if (const Collider* c = namedBody(car)) return c;
  return firstSolidBox(car);
}

const Collider* FootprintBodyCache::of(const GameObject& car) {
  if (const Collider* c = namedBody(car)) return c;
  // The found pointer may be reused only while the stamp is unchanged, since a structural change
  // can remove the collider. searched_ lets a null result be kept too, so a car without a box is
  // not walked again on each call.
  if (!searched_ || &car != car_ || structureStamp() != stamp_) {
    car_ = &car;
    found_ = firstSolidBox(car);
    stamp_ = structureStamp();
    searched_ = true;
  }
  return found_;
}

float footprintHalfLength(const Collider& body) {
  return std::abs(body.size().z) * std::abs(body.gameObject().transform().lossyScale().z) / 2.f;
}

// Position and size come from the collider, the heading from the car itself, so the box is taken
// to be aligned with the car. Absolute scale keeps the half sizes positive on a mirrored object.
bool readFootprint(const GameObject& car, CarFootprint& out) {
  const Collider* body = footprintBody(car);
  if (!body) return false;
  const Transform& t = body->gameObject().transform();
  const glm::vec3 scale = glm::abs(t.lossyScale());
  out.centre = plane(t.transformPoint(body->center()));
  const glm::vec2 f = plane(car.transform().rotation() * glm::vec3(0.f, 0.f, 1.f));
  // A car standing on its nose or tail has almost no heading in the plane; world z stands in for
  // it.
  out.forward = glm::length(f) > 1e-4f ? glm::normalize(f) : glm::vec2(0.f, 1.f);
  out.halfWidth = std::abs(body->size().x) * scale.x / 2.f;
  out.halfLength = footprintHalfLength(*body);
  return true;
}

bool overlapsBay(const BayFrame& bay, const CarFootprint& car) {
  // Separating axes of two rectangles: the two axes of each.
  const glm::vec2 side = perpendicular(car.forward);
  const glm::vec2 d = car.centre - bay.centre;
  for (glm::vec2 dir : {bay.axis, bay.right, car.forward, side}) {
    const float reach = halfExtent(bay.right, bay.axis, bay.halfWidth, bay.halfLength, dir) +
                        halfExtent(side, car.forward, car.halfWidth, car.halfLength, dir);
    // One axis with a gap is enough to part the rectangles. For an aligned car of half width 0.9
    // and a bay of 1.25 the reach is 2.15; an offset of exactly 2.15 is mere contact and counts as
    // outside.
    if (std::abs(glm::dot(d, dir)) >= reach) return false;
  }
  return true;
}

// Tests run in the order of BayRule, so the first failure hides later ones: a car that overhangs
// both ends is told NotAllIn, not TooFar.
BayRule judgeBay(const BayFrame& bay, const CarFootprint& car, float speed, bool rearTowardEnd) {
  if (!overlapsBay(bay, car)) return BayRule::Outside;
  // Angle between the nose and the bay's axis, 0 (nose toward EndLine) to 180 (rear toward it).
  const float angle = glm::degrees(std::acos(std::clamp(glm::dot(car.forward, bay.axis), -1.f, 1.f)));
  // With the rear asked for, 10 degrees is WrongWay, 90 is Askew and 170 goes on. Otherwise 10 and
  // 170 both go on and 90 is Askew.
  if (rearTowardEnd) {
    if (angle <= kMaxParkingAngleDeg) return BayRule::WrongWay;
    if (angle < 180.f - kMaxParkingAngleDeg) return BayRule::Askew;
  } else if (angle > kMaxParkingAngleDeg && angle < 180.f - kMaxParkingAngleDeg) {
    return BayRule::Askew;
  }
  float nearest = bay.halfLength, farthest = -bay.halfLength, across = 0.f;
  for (glm::vec2 corner : car.corners()) {
    const glm::vec2 p = bay.local(corner);
    nearest = std::min(nearest, p.y);
    farthest = std::max(farthest, p.y);
    across = std::max(across, std::abs(p.x));
  }
  // With a half length of 3 and a tolerance of 0.25, a corner at -3.2 passes and one at -3.4 does
  // not.
  if (nearest < -bay.halfLength - bay.tolerance) return BayRule::NotAllIn;
  if (farthest > bay.halfLength + bay.tolerance) return BayRule::TooFar;
  if (across > bay.halfWidth + bay.tolerance) return BayRule::OffCentre;
  if (speed >= kMaxParkingSpeed) return BayRule::TooFast;
  return BayRule::Parked;
}

// The labels are string literals, so callers may keep the pointer and must not free it.
const char* bayHint(BayRule rule) {
  switch (rule) {
    case BayRule::WrongWay: return "back it in";
    case BayRule::Askew: return "straighten up";
    case BayRule::NotAllIn: return "all the way in";
    case BayRule::TooFar: return "too far in";
    case BayRule::OffCentre: return "between the lines";
    case BayRule::TooFast: return "stop";
    case BayRule::Outside:
    case BayRule::Parked: break;
  }
  return "";
}

}  // namespace cp
