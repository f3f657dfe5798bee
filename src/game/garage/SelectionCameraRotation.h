#pragma once
// Spins a garage car about its pivot: a one-finger horizontal swipe turns it, otherwise it
// drifts back to a slow idle turn. The turn is per frame.
#include "engine/Behaviour.h"

namespace cp {

class SelectionCameraRotation : public Behaviour {
  CP_TYPE(SelectionCameraRotation, Behaviour)
 public:
  static void Reflect(TypeBuilder<SelectionCameraRotation>& t);

  float x = 0.f;  // current turn, degrees per frame
  Ref<GameObject> GunRootPos;
  float cameraRotateSpeed = 5.f;

  void Update() override;
  bool IsPointerOverUIObject() const;
};

}  // namespace cp
