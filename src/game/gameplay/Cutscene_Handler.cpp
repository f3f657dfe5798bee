/*
 * Start copies the selected car, turns the copy into a prop and hangs it on the anchor. The copy
 * is inactive from its creation until the last step, so forShowOnly can switch its components off
 * before they run. If the car or the anchor is missing, one error is logged and nothing is
 * created.
 */
#include "game/gameplay/Cutscene_Handler.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/PhysicsData.h"
#include "engine/Render.h"
#include "game/gameplay/LevelDecider.h"
#include "platform/VehicleController.h"
#include "game/garage/Customization.h"

namespace cp {

void Cutscene_Handler::Reflect(TypeBuilder<Cutscene_Handler>& t) {
  t.field("CarPosition", &Cutscene_Handler::CarPosition)
      .field("CurrentPlayer", &Cutscene_Handler::CurrentPlayer)
      .field("PlayerCars", &Cutscene_Handler::PlayerCars);
}

void Cutscene_Handler::Start() {
  const int car = Customization::selectedCar;
  GameObject* anchor = CarPosition.get();
  if (car < 0 || car >= int(PlayerCars.size()) || !PlayerCars[std::size_t(car)] || !anchor) {
    Log::error("Cutscene_Handler: no car template " + std::to_string(car) + " among " +
               std::to_string(int(PlayerCars.size())) + " or no CarPosition; the cutscene has no car");
    return;
  }
  GameObject& original = *PlayerCars[std::size_t(car)];
  // Copied hidden, so nothing of it wakes before it is made a prop.
  const bool shown = original.activeSelf();
  if (shown) original.SetActive(false);
  GameObject& copy = engine().Instantiate(original);
  if (shown) original.SetActive(true);
  forShowOnly(copy);
  copy.transform().setPosition(anchor->transform().position());
  // The quaternion takes w first, so this is the identity rotation.
  copy.transform().setRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  CurrentPlayer.reset(&copy);
  copy.SetParent(anchor);
  // Zeroed after the parent is set, so the copy sits exactly on the anchor and takes on its
  // rotation.
  copy.transform().setLocalPosition(glm::vec3(0.f));
  copy.transform().setLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  copy.SetActive(true);
}

// The searches pass true to reach inactive objects as well, which they need because the copy is
// still hidden here.
void Cutscene_Handler::forShowOnly(GameObject& copy) {
  for (VehicleController* v : copy.GetComponentsInChildren<VehicleController>(true)) v->setEnabled(false);
  for (LevelDecider* d : copy.GetComponentsInChildren<LevelDecider>(true)) d->setEnabled(false);
  for (AudioSource* a : copy.GetComponentsInChildren<AudioSource>(true)) a->setEnabled(false);
  for (Collider* c : copy.GetComponentsInChildren<Collider>(true)) c->setEnabled(false);
  for (Rigidbody* rb : copy.GetComponentsInChildren<Rigidbody>(true)) {
    // Kinematic, so forces and gravity would not move the body.
    rb->isKinematic = true;
    rb->setEnabled(false);
  }
  for (Camera* c : copy.GetComponentsInChildren<Camera>(true)) c->setEnabled(false);  // the rear view
}

}  // namespace cp
