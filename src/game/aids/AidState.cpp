#include "game/aids/AidState.h"

#include "engine/Engine.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelDecider.h"
#include "platform/VehicleController.h"

namespace cp::AidState {

namespace {
bool shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
}  // namespace

VehicleController* drivenCar(const Engine& engine) {
  VehicleController* car = VehicleController::ActivePlayerVehicle();
  if (!car || !car->gameObject().activeInHierarchy()) return nullptr;
  if (engine.time().timeScale <= 0.f) return nullptr;  // paused
  if (const auto* judge = car->gameObject().GetComponent<LevelDecider>(); judge && judge->isCarHasParked) return nullptr;
  if (const GameManager* gm = GameManager::instance.get()) {
    if (shown(gm->AlCutscenesParent) || shown(gm->levelCompletePannel) || shown(gm->levelFailedPannel)) return nullptr;
  }
  return car;
}

}  // namespace cp::AidState
