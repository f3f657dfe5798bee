#include "game/garage/CameraBlending.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/Engine.h"
#include "game/garage/SelectionCameraRotation.h"
#include "game/garage/Customization.h"

namespace cp {

Ref<CameraBlending> CameraBlending::instance;

void CameraBlending::Reflect(TypeBuilder<CameraBlending>& t) {
  using B = CameraBlending;
  t.staticField("instance", &B::instance)
      .field("playerCars", &B::playerCars)
      .field("carCustomizeBtns", &B::carCustomizeBtns)
      .field("selectedCarIndex", &B::selectedCarIndex)
      .field("currentCarMovement", &B::currentCarMovement)
      .field("lerpSpeed", &B::lerpSpeed)
      .field("canLerpRims", &B::canLerpRims)
      .field("canLerpSticker", &B::canLerpSticker)
      .field("anim", &B::anim)
      .method("RimsBtnPress", &B::RimsBtnPress)
      .method("PaintBtnPress", &B::PaintBtnPress)
      .method("StickerBtnPress", &B::StickerBtnPress)
      .method("ApplyInteractableBtns", &B::ApplyInteractableBtns)
      .method("FinishInteractableBtns", &B::FinishInteractableBtns);
}

void CameraBlending::Awake() {
  if (!instance) instance.reset(this);
}

void CameraBlending::Start() {
  anim.reset(GetComponent<Animator>());
  canLerpRims = false;
  canLerpSticker = false;
  selectedCarIndex = Customization::selectedCar;
}

GameObject* CameraBlending::selectedCarObject() const {
  if (selectedCarIndex < 0 || selectedCarIndex >= int(playerCars.size())) return nullptr;
  return playerCars[std::size_t(selectedCarIndex)].get();
}

bool CameraBlending::turn(float yaw) {
  GameObject* car = selectedCarObject();
  GameObject* moving = currentCarMovement.get();
  if (!car || !moving) return false;
  const glm::quat from = car->transform().rotation();
  glm::quat to = quatFromEuler({0.f, yaw, 0.f});
  if (glm::dot(from, to) < 0.f) to = -to;
  const float t = glm::clamp(engine().time().deltaTime * lerpSpeed, 0.f, 1.f);
  moving->transform().setRotation(glm::normalize(from * (1.f - t) + to * t));
  const float y = moving->transform().eulerAngles().y;
  return y >= yaw - 1.f && y <= yaw + 1.f;
}

void CameraBlending::Update() {
  if (canLerpRims && turn(90.f)) {
    ApplyInteractableBtns();
    canLerpRims = false;
  }
  if (canLerpSticker && turn(180.f)) {
    ApplyInteractableBtns();
    canLerpSticker = false;
  }
}

void CameraBlending::setSpin(bool on) {
  if (GameObject* car = selectedCarObject())
    if (auto* spin = car->GetComponent<SelectionCameraRotation>()) spin->setEnabled(on);
}

void CameraBlending::flag(const char* name, bool v) {
  if (anim) anim->SetBool(name, v);
}
bool CameraBlending::flag(const char* name) const { return anim && anim->GetBool(name); }

void CameraBlending::RimsBtnPress() {
  FinishInteractableBtns();
  selectedCarIndex = Customization::selectedCar;
  currentCarMovement.reset(selectedCarObject());
  canLerpRims = true;
  setSpin(false);
  flag("RimReverse", false);
  flag("RimTrigger", true);
  if (flag("StickerTrigger")) {
    flag("StickerReverse", true);
    flag("RimTrigger", true);
  }
}

void CameraBlending::StickerBtnPress() {
  FinishInteractableBtns();
  selectedCarIndex = Customization::selectedCar;
  currentCarMovement.reset(selectedCarObject());
  canLerpSticker = true;
  setSpin(false);
  flag("StickerTrigger", true);
  if (flag("RimTrigger")) {
    flag("RimTrigger", false);
    flag("RimReverse", true);
    flag("StickerTrigger", true);
  }
  if (flag("StickerReverse")) {
    flag("StickerReverse", false);
    flag("FirstState", true);
  }
}

void CameraBlending::PaintBtnPress() {
  selectedCarIndex = Customization::selectedCar;
  setSpin(true);
  flag("RimTrigger", false);
  flag("RimReverse", true);
  if (flag("StickerTrigger")) {
    flag("StickerTrigger", false);
    flag("StickerReverse", true);
  }
}

void CameraBlending::ApplyInteractableBtns() {
  for (auto& b : carCustomizeBtns)
    if (b) b->interactable = true;
}

void CameraBlending::FinishInteractableBtns() {
  for (auto& b : carCustomizeBtns)
    if (b) b->interactable = false;
}

}  // namespace cp
