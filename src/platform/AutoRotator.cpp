#include "platform/AutoRotator.h"

#include "engine/Engine.h"

namespace cp {

void AutoRotator::Reflect(TypeBuilder<AutoRotator>& t) { t.field("angularSpeed", &AutoRotator::angularSpeed); }

void AutoRotator::Update() {
  const float dt = engine().time().deltaTime;
  if (dt == 0.f || angularSpeed == glm::vec3(0.f)) return;
  // About the local axes; one quaternion per frame keeps a spin about one axis exact.
  transform().setLocalRotation(transform().localRotation() * quatFromEuler(angularSpeed * dt));
}

}  // namespace cp
