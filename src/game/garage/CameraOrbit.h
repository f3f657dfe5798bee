#pragma once
// A touch-driven orbit camera around a target: yaw and pitch speeds from the first finger's
// swipe, a pitch window, a distance window it settles into, and per-frame damping.
#include <glm/glm.hpp>

#include "engine/Behaviour.h"

namespace cp {

class CameraOrbit : public Behaviour {
  CP_TYPE(CameraOrbit, Behaviour)
 public:
  static void Reflect(TypeBuilder<CameraOrbit>& t);
  static constexpr float xSpeedTouch = 0.05f;
  static constexpr float ySpeedTouch = 0.05f;

  Ref<GameObject> target;
  float distance = 10.f;
  float targetDistance = 10.f;
  float minDistance = 5.f, maxDistance = 15.f;
  float smoothingZoom = 0.5f;
  float zoomVelocity = 2.f;
  float yMinLimit = -60.f, yMaxLimit = 60.f;
  float yLimitOffset = 0.f;
  float y = 0.f;
  float xVelocity = 0.f, yVelocity = 0.f;
  float dampeningX = 0.9f, dampeningY = 0.9f;
  glm::vec3 position{0.f};

  void OnEnable() override { Init(); }
  void Update() override;
  void Init();
  void HandleInput();
  void UpdateCamera();
};

}  // namespace cp
