#pragma once
// Drives the garage camera rig between the paint, rim and sticker views through the rig's
// animator flags, and turns the selected car to yaw 90 (rims) or 180 (stickers); the customise
// buttons stay locked until the car's yaw lies within a degree of the target.
#include <vector>

#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace cp {

class CameraBlending : public Behaviour {
  CP_TYPE(CameraBlending, Behaviour)
 public:
  static void Reflect(TypeBuilder<CameraBlending>& t);
  static Ref<CameraBlending> instance;

  std::vector<Ref<GameObject>> playerCars;  // in the order of Customization.playerCars
  std::vector<Ref<Button>> carCustomizeBtns;
  int selectedCarIndex = 0;
  Ref<GameObject> currentCarMovement;
  float lerpSpeed = 0.1f;
  bool canLerpRims = false;
  bool canLerpSticker = false;
  Ref<Animator> anim;

  void Awake() override;
  void Start() override;
  void Update() override;

  void RimsBtnPress();
  void PaintBtnPress();
  void StickerBtnPress();
  void ApplyInteractableBtns();
  void FinishInteractableBtns();

 private:
  GameObject* selectedCarObject() const;
  void setSpin(bool on);
  // One frame of the turn towards `yaw`; true once the car is inside the window.
  bool turn(float yaw);
  void flag(const char* name, bool v);
  bool flag(const char* name) const;
};

}  // namespace cp
