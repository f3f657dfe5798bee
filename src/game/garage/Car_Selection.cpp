#include "game/garage/Car_Selection.h"

#include "platform/AutoRotator.h"

namespace cp {

Ref<Car_Selection> Car_Selection::instance;

void Car_Selection::Reflect(TypeBuilder<Car_Selection>& t) {
  t.staticField("instance", &Car_Selection::instance)
      .field("PlayerCars", &Car_Selection::PlayerCars)
      .field("RimsChangeCarPos", &Car_Selection::RimsChangeCarPos)
      .field("RimsChangeCameraPos", &Car_Selection::RimsChangeCameraPos)
      .field("StickerChangeCarPos", &Car_Selection::StickerChangeCarPos)
      .field("StickerChangeCameraPos", &Car_Selection::StickerChangeCameraPos)
      .field("PaintChangeCameraPos", &Car_Selection::PaintChangeCameraPos)
      .field("Rotator", &Car_Selection::Rotator)
      .field("FloorParticle", &Car_Selection::FloorParticle);
}

void Car_Selection::Awake() { instance.reset(this); }

void Car_Selection::spin(bool on) {
  if (GameObject* r = Rotator.get())
    if (auto* a = r->GetComponent<AutoRotator>()) a->setEnabled(on);
}

void Car_Selection::pose(GameObject* camera, int car, GameObject* cameraAnchor, GameObject* carAnchor) {
  if (camera && cameraAnchor) camera->transform().setPosition(cameraAnchor->transform().position());
  if (car >= 0 && car < int(PlayerCars.size()) && carAnchor)
    if (GameObject* c = PlayerCars[std::size_t(car)].get())
      c->transform().setPositionAndRotation(carAnchor->transform().position(), carAnchor->transform().rotation());
}

}  // namespace cp
