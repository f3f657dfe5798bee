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
  // Every aid asks this every frame (main thread only): the car's judge is looked up again only
  // when the car or the scene's structure changes.
  static KeptComponent<LevelDecider> judgeOf;
  if (const auto* judge = judgeOf.of(car->gameObject()); judge && judge->isCarHasParked) return nullptr;
  if (const GameManager* gm = GameManager::instance.get()) {
    if (shown(gm->AlCutscenesParent) || shown(gm->levelCompletePannel) || shown(gm->levelFailedPannel)) return nullptr;
  }
  return car;
}

}  // namespace cp::AidState
