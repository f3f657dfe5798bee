#include "game/gameplay/GameplayCamera.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/PhysicsData.h"
#include "platform/VehicleController.h"

namespace cp {

void GameplayCamera::Reflect(TypeBuilder<GameplayCamera>& t) {
  t.field("target", &GameplayCamera::target)
      .field("distance", &GameplayCamera::distance)
      .field("height", &GameplayCamera::height)
      .field("lookAhead", &GameplayCamera::lookAhead)
      .field("lookHeight", &GameplayCamera::lookHeight)
      .field("followSharpness", &GameplayCamera::followSharpness)
      .field("topViewHeight", &GameplayCamera::topViewHeight)
      .field("topView", &GameplayCamera::topView)
      .method("ToggleTopView", &GameplayCamera::ToggleTopView)
      .method("Snap", &GameplayCamera::Snap);
}

GameObject* GameplayCamera::followed() const {
  if (GameObject* t = target.get()) return t->activeInHierarchy() ? t : nullptr;
  VehicleController* v = VehicleController::ActivePlayerVehicle();
  return v ? &v->gameObject() : nullptr;
}

void GameplayCamera::wanted(const GameObject& car, glm::vec3& position, glm::vec3& lookAt, float& yaw) const {
  // Follow the pose the car is drawn at (between physics steps), so the view does not judder.
  glm::vec3 p = car.transform().position();
  glm::quat q = car.transform().rotation();
  if (const Rigidbody* rb = car.GetComponent<Rigidbody>(); rb && !rb->isKinematic && rb->isActiveAndEnabled()) {
    const float alpha = engine().time().fixedInterpolation;
    p = rb->interpolatedPosition(alpha);
    q = rb->interpolatedRotation(alpha);
  }
  yaw = yawOf(q);
  const float r = glm::radians(yaw);
  const glm::vec3 forward(std::sin(r), 0.f, std::cos(r));
  if (topView) {
    position = p + glm::vec3(0.f, topViewHeight, 0.f);
    lookAt = p;
  } else {
    position = p - forward * distance + glm::vec3(0.f, height, 0.f);
    lookAt = p + forward * lookAhead + glm::vec3(0.f, lookHeight, 0.f);
  }
}

void GameplayCamera::place(const glm::vec3& position, const glm::vec3& lookAt, float yaw) {
  Transform& t = transform();
  t.setPosition(position);
  if (topView) {
    // Straight down, the car's nose at the top of the picture.
    t.setEulerAngles(glm::vec3(90.f, yaw, 0.f));
    return;
  }
  const glm::vec3 d = lookAt - position;
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  const float pitch = glm::degrees(std::atan2(-d.y, flat));
  const float lookYaw = glm::degrees(std::atan2(d.x, d.z));
  t.setEulerAngles(glm::vec3(pitch, lookYaw, 0.f));
}

void GameplayCamera::ToggleTopView() {
  topView = !topView;
  Snap();
}

void GameplayCamera::Snap() { snapped_ = false; }

void GameplayCamera::Start() { snapped_ = false; }

void GameplayCamera::LateUpdate() {
  const GameObject* car = followed();
  if (!car) return;
  glm::vec3 position, lookAt;
  float yaw = 0.f;
  wanted(*car, position, lookAt, yaw);
  if (car != last_ || !snapped_) {
    last_ = car;
    snapped_ = true;
    place(position, lookAt, yaw);
    return;
  }
  // Ease towards the wanted position at a rate that does not depend on the frame rate (real
  // time, so the view settles while paused too), then look at the car.
  const float dt = engine().time().unscaledDeltaTime;
  const float k = 1.f - std::exp(-followSharpness * dt);
  const glm::vec3 from = transform().position();
  glm::vec3 eased = from + (position - from) * k;
  // A big jump (teleport, reappearing indoors) is taken at once.
  if (glm::length(position - from) > 40.f) eased = position;
  place(eased, lookAt, yaw);
}

}  // namespace cp
