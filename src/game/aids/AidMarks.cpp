/*
 * Builds and places the flat strips of the player aids and measures the car they are drawn around.
 * An aid makes its strips once under a root object, then moves that root with followCar and sets
 * the strips with lay and show. Strip positions are local to the root, so a strip whose shape does
 * not change needs no new lay when the car moves.
 */
#include "game/aids/AidMarks.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PhysicsData.h"
#include "engine/Render.h"
#include "platform/VehicleController.h"
#include "platform/VehicleTuning.h"

namespace cp::AidMarks {

// Each call makes a new material, so the caller has to keep the pointer and pass it to every strip
// of that colour for them to share it.
std::shared_ptr<Material> makeMaterial(const char* name, const glm::vec4& colour) {
  auto m = std::make_shared<Material>();
  m->name = name;
  m->shader = "unlit";
  m->color = colour;
  return m;
}

GameObject& makeStrip(GameObject& parent, const char* name, std::shared_ptr<Material> material) {
  GameObject& strip = parent.engine().CreateObject(name, &parent);
  auto& renderer = strip.AddComponent<MeshRenderer>();
  // Built on the first call and then shared by every strip; only the scale set in lay tells their
  // sizes apart.
  static const std::shared_ptr<Mesh> box = [] {
    auto m = std::make_shared<Mesh>();
    m->name = "AidStrip";
    m->primitive = "Box";
    return m;
  }();
  renderer.mesh = box;
  renderer.materials = {std::move(material)};
  strip.SetActive(false);
  return strip;
}

// The plane's y becomes local z. From (0, 0) to (3, 0) the middle is (1.5, 0), the length 3 and
// the yaw atan2(3, 0) = 90 degrees, which turns the box's long z axis to the car's right.
void lay(GameObject& strip, glm::vec2 a, glm::vec2 b, float width) {
  const glm::vec2 d = b - a;
  const glm::vec2 mid = (a + b) * 0.5f;
  Transform& t = strip.transform();
  t.setLocalPosition(glm::vec3(mid.x, 0.f, mid.y));
  t.setLocalRotation(quatFromYaw(glm::degrees(std::atan2(d.x, d.y))));
  t.setLocalScale(glm::vec3(width, kThickness, glm::length(d)));
}

void show(GameObject& o, bool on) {
  if (o.activeSelf() != on) o.SetActive(on);
}

void followCar(GameObject& root, const VehicleController& car) {
  const GameObject& body = car.gameObject();
  glm::vec3 at;
  float yaw;
  // Interpolation needs a live, simulated body. A disabled or kinematic one, or none at all, is
  // read from its transform instead.
  if (const Rigidbody* rb = car.rigidbody(); rb && rb->backend && rb->body && rb->enabled() && !rb->isKinematic) {
    const float alpha = body.engine().time().fixedInterpolation;
    at = rb->interpolatedPosition(alpha);
    yaw = rb->interpolatedYaw(alpha);
  } else {
    at = body.transform().position();
    yaw = yawOf(body.transform().rotation());
  }
  // Height, pitch and roll are dropped, so the strips stay level when the car tilts.
  root.transform().setPositionAndRotation(glm::vec3(at.x, kGroundLift, at.z), quatFromYaw(yaw));
}

namespace {
// The first solid box collider of `o`'s subtree, hidden parts included, in the order
// GetComponentsInChildren gives them, read in place (listing each part's components allocated).
const Collider* firstSolidBox(const GameObject& o) {
  for (const auto& component : o.components())
    if (const auto* col = detail::componentAs<Collider>(component.get());
        col && !col->isTrigger() && col->shape() == ColliderShape::Box)
      return col;
  for (const GameObject* child : o.children())
    if (const Collider* col = firstSolidBox(*child)) return col;
  return nullptr;
}

// The footprint from the car's box (none: the vehicle's tuning).
Footprint footprintFrom(const VehicleController& car, const Collider* c) {
  Footprint f;
  f.halfWidth = VehicleTuning::kTrackWidth * 0.5f + 0.12f;
  f.front = VehicleTuning::kWheelbase * 0.5f + 0.8f;
  f.rear = -f.front;
  if (c) {
    const GameObject& o = c->gameObject();
    const glm::vec3 offset = &o == &car.gameObject() ? glm::vec3(0.f) : o.transform().localPosition();
    const glm::vec3 scale = o.transform().lossyScale() / car.gameObject().transform().lossyScale();
    const glm::vec3 half = c->size() * scale * 0.5f;
    // With scale 1, a box 4 long centred at z 0.1 gives a front of 2.1 and a rear of -1.9.
    const glm::vec3 centre = offset + c->center() * scale;
    f.halfWidth = half.x;
    f.front = centre.z + half.z;
    f.rear = centre.z - half.z;
  }
  return f;
}
}  // namespace

Footprint footprintOf(const VehicleController& car) { return footprintFrom(car, firstSolidBox(car.gameObject())); }

Footprint FootprintCache::of(const VehicleController& car) {
  // box_ is a bare pointer, so it must not be used once the stamp has moved on. searched_ lets a
  // car without a box be remembered too, instead of searched again at each call.
  if (!searched_ || &car != car_ || structureStamp() != stamp_) {
    car_ = &car;
    box_ = firstSolidBox(car.gameObject());
    stamp_ = structureStamp();
    searched_ = true;
  }
  return footprintFrom(car, box_);
}

}  // namespace cp::AidMarks
