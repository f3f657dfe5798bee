/*
 * Compares the active player car with this bay each frame and restyles the bay's parts to match.
 * Update reads the parking state and rule from the car's LevelDecider, derives brightness, colour
 * and hint, writes them to the materials and label that parts() keeps, and then places the arrow.
 * With no player car, or once the guide is disabled, label and arrow are hidden.
 */
#include "game/gameplay/BayGuide.h"

#include <algorithm>
#include <cmath>

#include "engine/Render.h"
#include "engine/UI.h"
#include "game/gameplay/LevelDecider.h"
#include "platform/VehicleController.h"

namespace cp {

namespace {
void show(const Ref<GameObject>& o, bool on) {
  if (o && o->activeSelf() != on) o->SetActive(on);
}

MeshRenderer* rendererOf(const GameObject* o) { return o ? o->GetComponentInChildren<MeshRenderer>(true) : nullptr; }

// The renderer's first material, read in place (no copy of the shared pointer).
Material* materialOf(const MeshRenderer* r) { return r && !r->materials.empty() ? r->materials.front().get() : nullptr; }
}  // namespace

void BayGuide::Reflect(TypeBuilder<BayGuide>& t) {
  t.field("outline", &BayGuide::outline)
      .field("fill", &BayGuide::fill)
      .field("label", &BayGuide::label)
      .field("pointer", &BayGuide::pointer)
      .field("brightness", &BayGuide::brightness)
      .field("hint", &BayGuide::hint);
}

const BayGuide::Parts& BayGuide::parts() {
  const GameObject* o = outline.get();
  const GameObject* f = fill.get();
  const GameObject* l = label.get();
  // The kept raw pointers are reused only for the same three targets and the same structure stamp.
  // A failed search is kept as null too, and found forces the first search even when no target is
  // set.
  if (!parts_.found || parts_.stamp != structureStamp() || parts_.outline != o || parts_.fill != f || parts_.label != l) {
    parts_.outline = o, parts_.fill = f, parts_.label = l;
    parts_.outlineRenderer = rendererOf(o);
    parts_.fillRenderer = rendererOf(f);
    parts_.labelText = l ? l->GetComponent<Text>() : nullptr;
    parts_.stamp = structureStamp();
    parts_.found = true;
  }
  return parts_;
}

void BayGuide::Update() {
  VehicleController* vehicle = VehicleController::ActivePlayerVehicle();
  if (!vehicle) {
    show(label, false);
    show(pointer, false);
    return;
  }
  GameObject& car = vehicle->gameObject();
  const LevelDecider* judge = judgeOf_.of(car);
  const bool parked = judge && judge->isCarHasParked;
  // A judge assigned to another bay reads as Outside here, so its unmet rule is not shown at this
  // one.
  const BayRule rule = judge && judge->bay.get() == &gameObject() ? judge->bayRule : BayRule::Outside;

  const glm::vec3 bay = transform().position(), at = car.transform().position();
  glm::vec2 toBay(bay.x - at.x, bay.z - at.z);
  const float distance = glm::length(toBay);
  // Falls in a line from 1 at 4 m to 0 at 34 m. At 19 m it is 1 - 15 / 30 = 0.5, which makes
  // brightness 0.3 + 0.35 = 0.65.
  const float nearness = std::clamp(1.f - (distance - kNear) / (kFar - kNear), 0.f, 1.f);
  brightness = parked ? 1.f : 0.3f + 0.7f * nearness;

  const bool unmet = !parked && rule != BayRule::Outside && rule != BayRule::Parked;
  const glm::vec4 colour = parked ? kParked : unmet ? kUnmet : kWaiting;
  const Parts& found = parts();
  if (Material* m = materialOf(found.outlineRenderer)) {
    m->color = glm::vec4(glm::vec3(colour) * brightness, 1.f);
    m->emissive = glm::vec4(glm::vec3(colour) * brightness, 1.f);
  }
  if (Material* m = materialOf(found.fillRenderer)) m->color = glm::vec4(glm::vec3(colour), 0.1f + 0.3f * brightness);

  const char* wantedHint = unmet ? bayHint(rule) : "";
  if (hint != wantedHint) hint = wantedHint;
  if (Text* text = found.labelText) {
    if (text->text != hint) text->text = hint;
    text->color = colour;
  }
  show(label, !hint.empty());

  // The arrow lies ahead of the car on the way to the bay, until the bay is close.
  const bool pointing = !parked && rule == BayRule::Outside && distance > kPointerHideWithin;
  show(pointer, pointing);
  if (pointing && pointer) {
    // pointing requires more than 10 m of distance, so this never divides by zero.
    const glm::vec2 dir = toBay / distance;
    Transform& t = pointer->transform();
    // dir.y holds the world z part, so atan2 gives 0 degrees along +z and 90 along +x. The arrow
    // keeps its own height.
    t.setPositionAndRotation(glm::vec3(at.x + dir.x * kPointerAhead, t.position().y, at.z + dir.y * kPointerAhead),
                             quatFromYaw(glm::degrees(std::atan2(dir.x, dir.y))));
  }
}

void BayGuide::OnDisable() {
  show(label, false);
  show(pointer, false);
}

}  // namespace cp
