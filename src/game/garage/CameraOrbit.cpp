#include "game/garage/CameraOrbit.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/UI.h"

namespace cp {

void CameraOrbit::Reflect(TypeBuilder<CameraOrbit>& t) {
  using O = CameraOrbit;
  t.field("target", &O::target)
      .field("distance", &O::distance)
      .field("targetDistance", &O::targetDistance)
      .field("minDistance", &O::minDistance)
      .field("maxDistance", &O::maxDistance)
      .field("smoothingZoom", &O::smoothingZoom)
      .field("zoomVelocity", &O::zoomVelocity)
      .field("yMinLimit", &O::yMinLimit)
      .field("yMaxLimit", &O::yMaxLimit)
      .field("yLimitOffset", &O::yLimitOffset)
      .field("y", &O::y)
      .field("xVelocity", &O::xVelocity)
      .field("yVelocity", &O::yVelocity)
      .field("dampeningX", &O::dampeningX)
      .field("dampeningY", &O::dampeningY)
      .field("position", &O::position)
      .method("Init", &O::Init);
}

void CameraOrbit::Init() {
  y = 0.f;
  xVelocity = 0.f;
  yVelocity = 0.f;
  zoomVelocity = 0.f;
  targetDistance = distance;
}

void CameraOrbit::Update() {
  HandleInput();
  UpdateCamera();
}

void CameraOrbit::HandleInput() {
  if (isPointerOverUi(engine())) return;
  const auto& touches = engine().input().touches();
  for (const Touch& t : touches) {
    if (t.phase != TouchPhase::Moved) continue;
    // Always the first finger's movement, once per moving finger.
    xVelocity += touches.front().deltaPosition.x * xSpeedTouch;
    yVelocity += touches.front().deltaPosition.y * -ySpeedTouch;
  }
}

void CameraOrbit::UpdateCamera() {
  Transform& tr = transform();
  tr.setRotation(quatFromEuler({0.f, xVelocity, 0.f}) * tr.rotation());
  const float n = y + yVelocity;
  if (n < yMinLimit + yLimitOffset)
    yVelocity = (yMinLimit + yLimitOffset) - y;
  else if (n > yMaxLimit + yLimitOffset)
    yVelocity = (yMaxLimit + yLimitOffset) - y;
  y += yVelocity;
  tr.setRotation(tr.rotation() * quatFromEuler({yVelocity, 0.f, 0.f}));
  const float d = targetDistance + zoomVelocity;
  if (d < minDistance)
    zoomVelocity = minDistance - targetDistance;
  else if (d > maxDistance)
    zoomVelocity = maxDistance - targetDistance;
  targetDistance += zoomVelocity;
  distance += (targetDistance - distance) * std::clamp(smoothingZoom, 0.f, 1.f);
  const glm::vec3 centre = target ? target->transform().position() : glm::vec3(0.f);
  position = tr.rotation() * glm::vec3(0.f, 0.f, -distance) + centre;
  tr.setPosition(position);
  zoomVelocity = 0.f;
  xVelocity *= dampeningX;
  yVelocity *= dampeningY;
}

}  // namespace cp
