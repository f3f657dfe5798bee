/*
 * Moves props frame by frame: three behaviours scroll a texture offset and one turns its object
 * about y. The scrollers get a private material from ownMaterial and write it through setOffset,
 * which raises the version just for a real change. Arrow adds to the offset it finds, while
 * OffsetMove and OffsetMover compute theirs from the clock.
 */
#include "game/behaviours/PropMotion.h"

#include "engine/Engine.h"

namespace cp {

std::shared_ptr<Material> ownMaterial(MeshRenderer* renderer, int index) {
  if (!renderer || index < 0 || std::size_t(index) >= renderer->materials.size()) return nullptr;
  auto& slot = renderer->materials[std::size_t(index)];
  if (!slot) return nullptr;
  const std::string suffix = " (own)";
  // The name's suffix marks a slot that was already copied, so later frames get the same copy
  // back. Without this test each call would make another material.
  if (slot->name.size() < suffix.size() || slot->name.compare(slot->name.size() - suffix.size(), suffix.size(), suffix) != 0) {
    auto copy = std::make_shared<Material>(*slot);
    copy->name += suffix;
    slot = copy;
  }
  return slot;
}

namespace {
void setOffset(const std::shared_ptr<Material>& m, glm::vec2 offset) {
  if (!m || m->mainTextureOffset == offset) return;
  m->mainTextureOffset = offset;
  ++m->version;
}
}  // namespace

void Arrow::Reflect(TypeBuilder<Arrow>& t) {
  t.field("arrowRenderer", &Arrow::arrowRenderer).field("arrowSpeed", &Arrow::arrowSpeed);
}

void Arrow::Start() { arrowRenderer.reset(GetComponent<MeshRenderer>()); }

void Arrow::Update() {
  auto m = ownMaterial(arrowRenderer.get(), 0);
  if (m) setOffset(m, {m->mainTextureOffset.x + arrowSpeed, 0.f});
}

void Rotate::Reflect(TypeBuilder<Rotate>& t) { t.field("angle", &Rotate::angle); }

// Overwrites any earlier value of the field with the object's placed angles, which is how x and z
// keep them.
void Rotate::Start() { angle = transform().eulerAngles(); }

void Rotate::Update() {
  angle.y += kDegreesPerSecond * engine().time().deltaTime;
  transform().setEulerAngles(angle);
}

void OffsetMove::Reflect(TypeBuilder<OffsetMove>& t) {
  t.field("scrollSpeed", &OffsetMove::scrollSpeed)
      .field("OffsetX", &OffsetMove::OffsetX)
      .field("OffsetY", &OffsetMove::OffsetY)
      .field("materialno", &OffsetMove::materialno)
      .field("rend", &OffsetMove::rend);
}

void OffsetMove::Start() { rend.reset(GetComponent<MeshRenderer>()); }

void OffsetMove::Update() {
  if (!OffsetX && !OffsetY) return;
  // Computed afresh, not accumulated: at 4 s with speed 0.5 the offset is 2, whatever the frame
  // rate.
  const float t = float(engine().time().time) * scrollSpeed;
  setOffset(ownMaterial(rend.get(), materialno), OffsetX ? glm::vec2(t, 0.f) : glm::vec2(0.f, t));
}

void OffsetMover::Reflect(TypeBuilder<OffsetMover>& t) {
  t.field("scrollSpeed", &OffsetMover::scrollSpeed).field("rend", &OffsetMover::rend);
}

void OffsetMover::Start() { rend.reset(GetComponent<MeshRenderer>()); }

void OffsetMover::Update() {
  setOffset(ownMaterial(rend.get(), 0), {float(engine().time().time) * scrollSpeed, 0.f});
}

}  // namespace cp
