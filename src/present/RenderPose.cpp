#include "present/RenderPose.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PhysicsData.h"

namespace cp {

// A moving body is drawn between its last two physics steps, so motion stays smooth when the
// frame rate and the 50 Hz physics step do not line up. Its children follow it.
namespace {

// By cast, not by type info: a run without the physics types registered has no Rigidbody type.
const Rigidbody* bodyOf(const GameObject& object) { return object.GetComponent<Rigidbody>(); }

bool interpolated(const GameObject& object) {
  const Rigidbody* rb = bodyOf(object);
  return rb && rb->backend && rb->body && rb->enabled() && !rb->isKinematic;
}

}  // namespace

glm::mat4 renderMatrix(const GameObject& object) {
  if (interpolated(object)) {
    const Rigidbody* rb = bodyOf(object);
    float alpha = object.engine().time().fixedInterpolation;
    glm::mat4 m = glm::translate(glm::mat4(1.f), rb->interpolatedPosition(alpha)) * glm::mat4_cast(rb->interpolatedRotation(alpha));
    return glm::scale(m, object.transform().lossyScale());
  }
  const Transform& t = object.transform();
  glm::mat4 local = glm::translate(glm::mat4(1.f), t.localPosition()) * glm::mat4_cast(t.localRotation());
  local = glm::scale(local, t.localScale());
  return object.parent() ? renderMatrix(*object.parent()) * local : local;
}

glm::mat4 RenderPoseCache::matrix(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (interpolated(*o)) return renderMatrix(object);
  const std::uint64_t version = object.transform().version();
  auto [it, added] = entries_.try_emplace(&object);
  Entry& e = it->second;
  e.lastFrame = frame_;
  if (added || e.object.get() != &object || e.version != version) {
    if (e.object.get() != &object) e.object.reset(&object);
    e.version = version;
    e.matrix = renderMatrix(object);
  }
  return e.matrix;
}

void RenderPoseCache::endFrame() {
  constexpr std::uint64_t kForgetAfter = 300;  // frames
  ++frame_;
  if (frame_ % 64 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();)
    if (frame_ - it->second.lastFrame > kForgetAfter || !it->second.object) it = entries_.erase(it);
    else ++it;
}

}  // namespace cp
