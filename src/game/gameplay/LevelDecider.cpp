/*
 * Turns the car's contacts into the run's outcome. A parking trigger stores the bay, which is then
 * judged on every fixed step until the car leaves it or parks. Parking sets a flag that ends the
 * judging, then starts the reward routine and the delayed calls for particles and panels.
 * Obstacles, failures and the cutscene go through the GameManager singleton, while the main menu's
 * static mode and level indexes tell which level is meant.
 */
#include "game/gameplay/LevelDecider.h"

#include <string>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/PhysicsData.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelHandler.h"
#include "game/gameplay/MyUIManager.h"
#include "game/state/GameMode.h"
#include "game/menu/MainMenuHandler.h"
#include "game/state/PrefKeys.h"
#include "game/state/Prefs.h"
#include "platform/AdService.h"
#include "platform/VehicleController.h"

namespace cp {

namespace {
void show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

// The levels whose completion also offers the rate panel (while "Rated" is not 1). All three
// statics are looked at whatever mode is played: each keeps the index last chosen in its mode.
struct RateCheck {
  // A pointer rather than a copy, so the check reads the index as it stands when the panels open.
  const int* levelIndex;
  int value;
};
const RateCheck kRateChecks[] = {
    {&MainMenuHandler::ParkinglevelIndex, 4},        {&MainMenuHandler::ParkinglevelIndex, 8},
    {&MainMenuHandler::ParkinglevelIndex, 12},       {&MainMenuHandler::ParkinglevelIndex, 16},
    {&MainMenuHandler::ReversParkinglevelIndex, 4},  {&MainMenuHandler::ReversParkinglevelIndex, 8},
    {&MainMenuHandler::VerticalParkinglevelIndex, 4}, {&MainMenuHandler::VerticalParkinglevelIndex, 8},
};

// The current level object of a mode (0..3), or null with one error line.
GameObject* currentLevelOf(GameManager& gm, int mode) {
  // Both arrays are indexed by mode and must keep the same order: parking, reverse, spiral,
  // vertical. The mode is not checked here; playParticles lets only these four through.
  std::vector<Ref<GameObject>>* lists[] = {&gm.ParkingLevels, &gm.ReverseParkingLevels, &gm.SpiralParkingLevels,
                                           &gm.VerticalParkingLevels};
  const int* statics[] = {&MainMenuHandler::ParkinglevelIndex, &MainMenuHandler::ReversParkinglevelIndex,
                          &MainMenuHandler::SpiralParkinglevelIndex, &MainMenuHandler::VerticalParkinglevelIndex};
  const auto& list = *lists[mode];
  const int index = *statics[mode];
  // With 16 levels, indexes 0 to 15 pass and 16 is logged. The size is cast to int so that a
  // negative index compares as negative.
  if (index < 0 || index >= int(list.size())) {
    Log::error("celebration: level index " + std::to_string(index) + " of mode " + std::to_string(mode) +
               " is outside its " + std::to_string(int(list.size())) + " levels; no particles");
    return nullptr;
  }
  return list[std::size_t(index)].get();
}
}  // namespace

void LevelDecider::Reflect(TypeBuilder<LevelDecider>& t) {
  // The method names registered here match the strings handed to Invoke below, so rename both
  // together.
  t.field("Headlights", &LevelDecider::Headlights)
      .field("isCarHasParked", &LevelDecider::isCarHasParked)
      .field("bayRule", &LevelDecider::bayRule)
      .field("bay", &LevelDecider::bay)
      .method("playParticles", &LevelDecider::playParticles)
      .method("EnableCompletePanneInvoke", &LevelDecider::EnableCompletePanneInvoke)
      .method("OnReduceSpeed", &LevelDecider::OnReduceSpeed);
}

void LevelDecider::Start() {
  isCarHasParked = false;
  bayRule = BayRule::Outside;
  bay.reset();
}

void LevelDecider::FixedUpdate() {
  if (bay && !isCarHasParked) judgeBayNow();
}

// Runs from the fixed step and also straight from the trigger. The bay is read afresh on each
// call, and the result is kept in bayRule for others to read.
void LevelDecider::judgeBayNow() {
  GameObject* spot = bay.get();
  if (!spot) return;
  BayFrame frame;
  CarFootprint car;
  std::string why;
  // The car's footprint is read only if the bay could be read, so an empty reason is taken to mean
  // that the car has no box collider. The bay stays set after a failure and is tried again next
  // step; reportedBay_ keeps that from logging the same error on every step.
  if (!readBay(*spot, frame, why) || !readFootprint(gameObject(), car)) {
    if (reportedBay_ != spot) {
      reportedBay_ = spot;
      if (why.empty()) why = gameObject().path() + " has no box collider to measure the car by";
      Log::error("parking judge: " + why + "; this car cannot park there");
    }
    bayRule = BayRule::Outside;
    return;
  }
  // Without a Rigidbody the speed stays 0, which the rule sees as standing still.
  float speed = 0.f;
  if (const auto* rb = GetComponent<Rigidbody>()) speed = glm::length(rb->velocity());
  const bool rearFirst = MainMenuHandler::ModeSelected == GameMode::ReverseParking;
  bayRule = judgeBay(frame, car, speed, rearFirst);
  if (bayRule == BayRule::Outside) {
    bay.reset();  // left the bay; the trigger brings it back
  } else if (bayRule == BayRule::Parked) {
    parked();
  }
}

void LevelDecider::OnCollisionEnter(GameObject& other) {
  GameManager* gm = GameManager::instance.get();
  if (other.CompareTag("Obstacle")) {
    Device::get().vibrate();
    // A hit gate swings back.
    if (GameObject* parent = other.parent())
      if (auto* animator = parent->GetComponent<Animator>()) animator->Play("reverse_Gate");
    if (gm && gm->HitSound) gm->HitSound->Play();
    // Untagged at once, so this obstacle counts once and never also fails the level below.
    other.tag = "Untagged";
    if (gm) gm->CarHitObstacle();
  }
  if (other.CompareTag("Failed") && gm) gm->LevelFailed();
}

void LevelDecider::OnTriggerEnter(GameObject& other) {
  GameManager* gm = GameManager::instance.get();
  // The handlers below use the manager without testing it again, and playCutscene dereferences the
  // instance directly, so this test has to come first.
  if (!gm) return;
  if (other.CompareTag("ParkingTrigger") && !isCarHasParked) {
    bay.reset(&other);
    judgeBayNow();
  }
  if (other.CompareTag("Failed")) {
    gm->LevelFailed();
    Log::error("Triggered with failed....");
  }
  if (other.CompareTag("isKinematic")) {
    if (Rigidbody* rb = gm->playerCarBody("isKinematic trigger")) rb->isKinematic = true;
    Log::info("Triggered....");
  }
  if (other.CompareTag("CrashActivator")) {
    show(gm->SpiralCrashCollider, true);
    Log::error("Triggered....");
  }
  if (other.CompareTag("PlayCutscene")) playCutscene();
}

void LevelDecider::OnTriggerExit(GameObject& other) {
  // Every exit schedules its own drop: a second zone left within 7 s does not postpone the first.
  if (other.CompareTag("SpeedUp")) Invoke("OnReduceSpeed", kReduceSpeedDelay);
}

void LevelDecider::parked() {
  GameManager& gm = *GameManager::instance;
  // Set before anything else, since this flag is what stops FixedUpdate and the trigger from
  // judging again and paying the reward twice.
  isCarHasParked = true;
  show(gm.ReverseViewImage, false);
  if (GameObject* car = gm.playerCarObject("parking"); car && car->children().size() >= 2)
    car->children()[1]->SetActive(false);  // the rear-view camera
  // The particle delay and the panel delay both count from parking, not one from the other:
  // particles come at 2 s and panels at about 3 s, roughly one second apart.
  Invoke("playParticles", kParticlesDelay);
  show(gm.parkingCircle, true);
  gm.CarSoundDisable();
  if (MyUIManager* hud = MyUIManager::instance.get(); hud && hud->parkingCircleSound) hud->parkingCircleSound->Play();
  StartRoutine(WaitForLevelComplete());
}

void LevelDecider::playCutscene() {
  GameManager& gm = *GameManager::instance;
  if (GameObject* car = gm.playerCarObject("building cutscene")) car->SetActive(false);
  const int i = MainMenuHandler::VerticalParkinglevelIndex;
  // A bad index skips only the hiding of the level's first child; the building is still swapped
  // for the cutscene.
  if (i >= 0 && i < int(gm.VerticalParkingLevels.size())) {
    GameObject* level = gm.VerticalParkingLevels[std::size_t(i)].get();
    if (level && !level->children().empty()) level->children()[0]->SetActive(false);
  } else {
    Log::error("building cutscene: MainMenuHandler.VerticalParkinglevelIndex " + std::to_string(i) +
               " is outside GameManager.VerticalParkingLevels; its outdoor part stays");
  }
  show(gm.VerticalBuilding, false);
  show(gm.AlCutscenesParent, true);
  gm.PlayCutscenes();
}

// Awaits nothing, so the reward, the unlock and the scheduling happen in one go; the co_return is
// what makes this a coroutine. A mode outside the four unlocks nothing but still gets its panels.
Routine LevelDecider::WaitForLevelComplete() {
  GameManager& gm = *GameManager::instance;
  gm.LevelCompleteReward();
  switch (MainMenuHandler::ModeSelected) {
    case GameMode::Parking: gm.OnUnlockParkingLevels(); break;
    case GameMode::ReverseParking: gm.OnUnlockReverseParkingLevels(); break;
    case GameMode::SpiralParking: gm.OnUnlockSpiralParkingLevels(); break;
    case GameMode::VerticalParking: gm.OnUnlockVerticalParkingLevels(); break;
    default: break;
  }
  Invoke("EnableCompletePanneInvoke", kPanelsDelay);
  co_return;
}

void LevelDecider::playParticles() {
  GameManager* gm = GameManager::instance.get();
  const int mode = MainMenuHandler::ModeSelected;
  // Keeps the mode within the four entries that currentLevelOf indexes.
  if (!gm || mode < GameMode::Parking || mode > GameMode::VerticalParking) return;
  GameObject* level = currentLevelOf(*gm, mode);
  if (!level) return;
  auto* anchors = level->GetComponent<LevelHandler>();
  GameObject* spot = anchors ? anchors->ParkingPoint.get() : nullptr;
  // The particles are the child at index 3, so a spot with only three children ends here with an
  // error.
  if (!spot || spot->children().size() < 4) {
    Log::error("celebration: " + level->path() + " has no parking point with a fourth child; no particles");
    return;
  }
  spot->children()[3]->SetActive(true);
}

void LevelDecider::EnableCompletePanneInvoke() {
  GameManager* gm = GameManager::instance.get();
  // Requested before the manager is tested, so the ad does not depend on one being present.
  AdService::get().ShowInterstitial();
  if (!gm) return;
  const bool rated = Prefs::readInt(PrefKeys::Rated) == 1;
  // The loop does not stop at a match. With ParkinglevelIndex at 4 and no rating yet, one entry
  // shows the rate panel and the others show the complete panel, so both end up on. One static
  // cannot equal two values, so some entry always shows the complete panel.
  for (const RateCheck& check : kRateChecks) {
    if (*check.levelIndex == check.value && !rated)
      show(gm->RateUsPanel, true);
    else
      show(gm->levelCompletePannel, true);
  }
}

void LevelDecider::OnReduceSpeed() {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  // Assigns a fixed torque instead of subtracting, so several pending drops end at the same 350.
  if (VehicleController* v = gm->playerCarVehicle("speed zone")) v->MaxEngineTorque = kReducedTorque;
}

}  // namespace cp
