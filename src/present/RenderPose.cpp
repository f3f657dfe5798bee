#include "present/RenderPose.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PhysicsData.h"

namespace cp {

// A moving body is drawn between its last two physics steps, so motion stays smooth when the
// frame rate and the 50 Hz physics step do not line up. Its children follow it.
glm::mat4 renderMatrix(const GameObject& object) {
  const Rigidbody* rb = object.GetComponent<Rigidbody>();
  if (rb && rb->backend && rb->body && rb->enabled() && !rb->isKinematic) {
    float alpha = object.engine().time().fixedInterpolation;
    glm::mat4 m = glm::translate(glm::mat4(1.f), rb->interpolatedPosition(alpha)) * glm::mat4_cast(rb->interpolatedRotation(alpha));
    return glm::scale(m, object.transform().lossyScale());
  }
  const Transform& t = object.transform();
  glm::mat4 local = glm::translate(glm::mat4(1.f), t.localPosition()) * glm::mat4_cast(t.localRotation());
  local = glm::scale(local, t.localScale());
  return object.parent() ? renderMatrix(*object.parent()) * local : local;
}

}  // namespace cp
