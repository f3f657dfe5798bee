/*
 * Eases a turn rate toward a target each frame, then swings the object around a pivot by that
 * rate. The target is a slow idle turn unless exactly one finger is down outside the UI. A finger
 * that rests without moving leaves x alone, so the turn goes on at its last rate.
 */
#include "game/garage/SelectionCameraRotation.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/UI.h"

namespace cp {

namespace {
// The clamp stops a long frame from overshooting: with dt * 3, any frame over a third of a second
// lands on the target.
float interpolate(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }
}  // namespace

void SelectionCameraRotation::Reflect(TypeBuilder<SelectionCameraRotation>& t) {
  using S = SelectionCameraRotation;
  t.field("x", &S::x).field("GunRootPos", &S::GunRootPos).field("cameraRotateSpeed", &S::cameraRotateSpeed);
}

bool SelectionCameraRotation::IsPointerOverUIObject() const {
  Input& in = engine().input();
  const glm::vec2 p = in.touchCount() > 0 ? in.touches().front().position : in.pointerPosition();
  return isPointerOverUi(engine(), p, in.screenSize);
}

void SelectionCameraRotation::Update() {
  Input& in = engine().input();
  const float dt = engine().time().deltaTime;
  if (in.touchCount() != 1 || IsPointerOverUIObject()) {
    x = interpolate(x, cameraRotateSpeed * 0.02f, dt * 3.f);
  } else if (in.touches().front().phase == TouchPhase::Moved) {
    // Limits a fast swipe: at speed 5 the target stays within 10 degrees per frame either way,
    // against 0.1 for the idle turn.
    const float dx = std::clamp(in.touches().front().deltaPosition.x, -2.f, 2.f);
    x = interpolate(x, dx * cameraRotateSpeed, dt * 3.f);
  }
  // About the downward vertical through the pivot: seen from above, positive x turns anticlockwise.
  Transform& tr = transform();
  const glm::vec3 pivot = GunRootPos ? GunRootPos->transform().position() : tr.position();
  const glm::quat q = quatFromEuler({0.f, -x, 0.f});
  // Offset and orientation take the same turn, so the distance to the pivot holds. Without
  // GunRootPos the offset is zero and the object spins in place.
  tr.setPositionAndRotation(pivot + q * (tr.position() - pivot), q * tr.rotation());
}

}  // namespace cp
