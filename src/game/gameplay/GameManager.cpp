/*
 * Runs a parking level from scene load to the end panel buttons. Awake shows the chosen world and
 * level, then Start dresses the selected car and puts it at the level's start anchor. Modes are
 * handled through modeSlot, which joins this object's world and level list with the menu's level
 * index and the saved progress key. What must outlast a scene reload lives in MainMenuHandler or
 * in the preferences, so buttons change those and reload. The car is looked up through
 * Customization::selectedCar, and helpers return null when something is missing, which callers
 * must test.
 */
#include "game/gameplay/GameManager.h"

#include <iterator>
#include <string>

#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PhysicsData.h"
#include "engine/Render.h"
#include "engine/Settings.h"
#include "game/gameplay/LevelDecider.h"
#include "game/gameplay/LevelHandler.h"
#include "game/garage/Customization.h"
#include "game/state/GameMode.h"
#include "game/state/GameRandom.h"
#include "game/menu/MainMenuHandler.h"
#include "game/menu/ModeTable.h"
#include "game/state/PrefKeys.h"
#include "game/state/Prefs.h"
#include "platform/AdService.h"
#include "platform/VehicleController.h"

namespace cp {

namespace {
void show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
std::string str(int n) { return std::to_string(n); }
}  // namespace

// Points at the GameManager whose Awake ran last, so a newly loaded scene replaces the one before.
// It is not set until that Awake has run.
Ref<GameManager> GameManager::instance;

void GameManager::Reflect(TypeBuilder<GameManager>& t) {
  t.staticField("instance", &GameManager::instance)
      .field("swipe_Tutorial", &GameManager::swipe_Tutorial)
      .field("mobileUI", &GameManager::mobileUI)
      .field("hitCounter", &GameManager::hitCounter)
      .field("hitCounterText", &GameManager::hitCounterText)
      .field("gameplayNotifyText", &GameManager::gameplayNotifyText)
      .field("levelText", &GameManager::levelText)
      .field("currentLevel", &GameManager::currentLevel)
      .field("currentMode", &GameManager::currentMode)
      .field("RateUsPanel", &GameManager::RateUsPanel)
      .field("ParkingLevels", &GameManager::ParkingLevels)
      .field("ReverseParkingLevels", &GameManager::ReverseParkingLevels)
      .field("SpiralParkingLevels", &GameManager::SpiralParkingLevels)
      .field("VerticalParkingLevels", &GameManager::VerticalParkingLevels)
      .field("VerticalParkingInteriorLevels", &GameManager::VerticalParkingInteriorLevels)
      .field("ParkingWorld", &GameManager::ParkingWorld)
      .field("ReverseParkingWorld", &GameManager::ReverseParkingWorld)
      .field("SpiralParkingWorld", &GameManager::SpiralParkingWorld)
      .field("VerticalParkingWorld", &GameManager::VerticalParkingWorld)
      .field("levelCompletePannel", &GameManager::levelCompletePannel)
      .field("levelFailedPannel", &GameManager::levelFailedPannel)
      .field("failedReasonText", &GameManager::failedReasonText)
      .field("hitsTaken", &GameManager::hitsTaken)
      .field("playerCars", &GameManager::playerCars)
      .field("playerCarsBodies", &GameManager::playerCarsBodies)
      .field("playerCars_Material_1", &GameManager::playerCars_Material_1)
      .field("playerCars_Material_2", &GameManager::playerCars_Material_2)
      .field("playerCars_Material_3", &GameManager::playerCars_Material_3)
      .field("playerCars_Material_4", &GameManager::playerCars_Material_4)
      .field("playerCars_Material_5", &GameManager::playerCars_Material_5)
      .field("playerCars_Material_6", &GameManager::playerCars_Material_6)
      .field("car1StickerParent", &GameManager::car1StickerParent)
      .field("car2StickerParent", &GameManager::car2StickerParent)
      .field("car3StickerParent", &GameManager::car3StickerParent)
      .field("car4StickerParent", &GameManager::car4StickerParent)
      .field("car5StickerParent", &GameManager::car5StickerParent)
      .field("car6StickerParent", &GameManager::car6StickerParent)
      .field("car7StickerParent", &GameManager::car7StickerParent)
      .field("car8StickerParent", &GameManager::car8StickerParent)
      .field("car9StickerParent", &GameManager::car9StickerParent)
      .field("car10StickerParent", &GameManager::car10StickerParent)
      .field("parkingCircle", &GameManager::parkingCircle)
      .field("playerCars_Parent", &GameManager::playerCars_Parent)
      .field("ReverseViewImage", &GameManager::ReverseViewImage)
      .field("GroundTextures", &GameManager::GroundTextures)
      .field("GroundMat", &GameManager::GroundMat)
      .field("AlCutscenesParent", &GameManager::AlCutscenesParent)
      .field("HiddenDuringCutscene", &GameManager::HiddenDuringCutscene)
      .field("Cutscenes", &GameManager::Cutscenes)
      .field("VerticalBuilding", &GameManager::VerticalBuilding)
      .field("BuildingLevelsEnvironment", &GameManager::BuildingLevelsEnvironment)
      .field("PlaneEnv", &GameManager::PlaneEnv)
      .field("HitSound", &GameManager::HitSound)
      .field("SpiralCrashCollider", &GameManager::SpiralCrashCollider)
      .field("player", &GameManager::player)
      .method("CarHitObstacle", &GameManager::CarHitObstacle)
      .method("LevelFailed", &GameManager::LevelFailed)
      .method("LevelCompleteReward", &GameManager::LevelCompleteReward)
      .method("OnUnlockParkingLevels", &GameManager::OnUnlockParkingLevels)
      .method("OnUnlockReverseParkingLevels", &GameManager::OnUnlockReverseParkingLevels)
      .method("OnUnlockSpiralParkingLevels", &GameManager::OnUnlockSpiralParkingLevels)
      .method("OnUnlockVerticalParkingLevels", &GameManager::OnUnlockVerticalParkingLevels)
      .method("NextLevelButton", &GameManager::NextLevelButton)
      .method("RetryLevelBtn", &GameManager::RetryLevelBtn)
      .method("CompleteLevelRestartBtn", &GameManager::CompleteLevelRestartBtn)
      .method("MainMenuBtn", &GameManager::MainMenuBtn)
      .method("ModeClearPannelNextBtn", &GameManager::ModeClearPannelNextBtn)
      .method("RateUs", &GameManager::RateUs)
      .method("Rated", &GameManager::Rated)
      .method("SisterAppOneAd", &GameManager::SisterAppOneAd)
      .method("SisterAppTwoAd", &GameManager::SisterAppTwoAd)
      .method("ShowAdInter", &GameManager::ShowAdInter)
      .method("CarParkComplete", &GameManager::CarParkComplete)
      .method("LevelComplete", &GameManager::LevelComplete)
      .method("Reset", &GameManager::Reset)
      .method("ClearPrefsBtn", &GameManager::ClearPrefsBtn)
      .method("PlayCutscenes", &GameManager::PlayCutscenes)
      .method("CutSceneDelay", &GameManager::cutSceneDelayBinding)
      .method("OnBrakeDown", &GameManager::OnBrakeDown)
      .method("OnBrakeUp", &GameManager::OnBrakeUp)
      .method("OnReverseViewCam", &GameManager::OnReverseViewCam)
      .method("OffReverseViewCam", &GameManager::OffReverseViewCam)
      .method("OnResetEngineTorque", &GameManager::OnResetEngineTorque)
      .method("OnResetDrag", &GameManager::OnResetDrag)
      .method("PlayerSpeed", &GameManager::PlayerSpeed)
      .method("CarSoundDisable", &GameManager::CarSoundDisable);
}

namespace {

// GameManager's fields of each mode's world and level list, by mode value: the mode table names
// them (ModeFacts::world, ModeFacts::levelList) and the game tests hold the two together.
struct ModeFields {
  // Pointers to members: the table names fields without holding an object, and modeSlot applies
  // them to its own instance.
  Ref<GameObject> GameManager::*world;
  std::vector<Ref<GameObject>> GameManager::*levels;
};
// The row number is the mode value, so Spiral Parking, mode 2, must stay the third row.
constexpr ModeFields kModeFields[] = {
    {&GameManager::ParkingWorld, &GameManager::ParkingLevels},
    {&GameManager::ReverseParkingWorld, &GameManager::ReverseParkingLevels},
    {&GameManager::SpiralParkingWorld, &GameManager::SpiralParkingLevels},
    {&GameManager::VerticalParkingWorld, &GameManager::VerticalParkingLevels},
};
// This checks the number of rows, not their order.
static_assert(std::size(kModeFields) == size_t(kModeCount), "a world and a level list per mode");

}  // namespace

// Gives nothing for a mode the table does not know, and a null world for a mode whose facts say
// that its world is not shown. The slot holds pointers, not copies: writing through levelIndex
// changes the index the menu holds, and the list belongs to this GameManager, so a slot must not
// outlive it.
std::optional<GameManager::ModeSlot> GameManager::modeSlot(int mode) {
  const ModeFacts* facts = modeFacts(mode);
  if (!facts) return std::nullopt;
  const ModeFields& fields = kModeFields[facts->mode];
  return ModeSlot{facts->worldShown ? &(this->*fields.world) : nullptr, &(this->*fields.levels), facts->levelIndex,
                  facts->levelIndexName, facts->progressKey, facts->progressLimit};
}

// An index out of range is logged with the caller's wording in `what`. An empty reference inside
// the range gives null without a log line.
GameObject* GameManager::levelAt(const ModeSlot& slot, int index, const char* what) {
  const auto& levels = *slot.levels;
  if (index < 0 || index >= int(levels.size())) {
    Log::error(std::string(what) + ": " + slot.indexName + " " + str(index) + " is outside the mode's " +
               str(int(levels.size())) + " levels");
    return nullptr;
  }
  return levels[std::size_t(index)].get();
}

// Makes the ten separate fields reachable by car index: car 0 gives car1StickerParent and car 9
// gives car10StickerParent. Outside that range the result is null. The caller gets the address of
// the field itself, so it still has to test whether the reference is set.
Ref<GameObject>* GameManager::stickerParent(int carIndex) {
  Ref<GameObject>* parents[PrefKeys::MaxCars] = {&car1StickerParent, &car2StickerParent, &car3StickerParent,
                                                 &car4StickerParent, &car5StickerParent, &car6StickerParent,
                                                 &car7StickerParent, &car8StickerParent, &car9StickerParent,
                                                 &car10StickerParent};
  if (carIndex < 0 || carIndex >= PrefKeys::MaxCars) return nullptr;
  return parents[carIndex];
}

// ---- On creation and first frame ----

void GameManager::Awake() {
  engine().time().timeScale = 1.f;
  instance.reset(this);

  // Spiral Parking (2) and unknown modes show nothing.
  const int mode = MainMenuHandler::ModeSelected;
  // This test comes first because the next lines dereference both the slot and its world without
  // checking, and the world can be null for a mode that shows none.
  if (mode != GameMode::Parking && mode != GameMode::ReverseParking && mode != GameMode::VerticalParking) return;
  const ModeSlot slot = *modeSlot(mode);
  show(*slot.world, true);
  // The whole list is hidden before one level is shown, so levels left active in the scene do not
  // appear beside the chosen one.
  for (auto& level : *slot.levels) show(level, false);
  currentLevel = *slot.levelIndex;
  if (GameObject* level = levelAt(slot, currentLevel, "level enabling")) level->SetActive(true);
}

// Paint and stickers go on before placeCar activates the car. The player reference is filled
// whatever the mode, while placeCar acts in three modes only.
void GameManager::Start() {
  applyGroundTexture();
  applyPaint();

  const int car = Customization::selectedCar;
  if (car >= 0 && car < int(playerCars.size()))
    player = playerCars[std::size_t(car)];
  else
    Log::error("GameManager: Customization.selectedCar " + str(car) + " is outside playerCars (" +
               str(int(playerCars.size())) + " cars); no player car");

  // The saved level wraps round: 9 is kept, 10 or more goes back to 0.
  if (Prefs::readInt(PrefKeys::Level) >= 10) Prefs::writeInt(PrefKeys::Level, 0);

  // Indices count from 0 and the label from 1, so index 0 reads "1".
  if (auto slot = modeSlot(MainMenuHandler::ModeSelected); slot && levelText) levelText->text = str(*slot->levelIndex + 1);
  if (hitCounterText) hitCounterText->text = str(hitCounter);
  MainMenuHandler::isRewardNavigation = false;
  applySticker();
  if (MainMenuHandler::currentMode == CutsceneMode::Training) Log::info("Enter into Training mode");
  placeCar();

  // Writing 1 straight after showing the tutorial keeps it from coming back on later loads, for as
  // long as the saved value lasts.
  if (Prefs::readInt(PrefKeys::Swipe) == 0) {
    show(swipe_Tutorial, true);
    Prefs::writeInt(PrefKeys::Swipe, 1);
  }
}

void GameManager::applyGroundTexture() {
  // Drawn before the material is tested, so the random sequence moves on by one draw even in a
  // scene without a ground material.
  const int r = gameRandomRange(0, 6);
  if (!GroundMat) return;
  if (r >= int(GroundTextures.size()) || !GroundTextures[std::size_t(r)]) {
    Log::error("GameManager: GroundTextures has no texture " + str(r) + "; the ground keeps its texture");
    return;
  }
  GroundMat->mainTexture = GroundTextures[std::size_t(r)];
  ++GroundMat->version;
}

// The paint picks the list and the car picks the entry: paint 2 on car 3 uses
// playerCars_Material_3[3]. Unlike the cutscene car's tint, this replaces the body's material and
// leaves the material's own colour alone. On each failure the car keeps the look it has in the
// scene.
void GameManager::applyPaint() {
  const int color = Prefs::readInt(PrefKeys::SelectedColor);
  const int car = Customization::selectedCar;
  if (color < 0 || color >= PrefKeys::ColorCount) {
    Log::error("GameManager: \"SelectedColor\" " + str(color) + " is no paint id; the car keeps its scene material");
    return;
  }
  // Every paint has its body material, Blue, Pink and Yellow too.
  const std::vector<std::shared_ptr<Material>>* lists[] = {&playerCars_Material_1, &playerCars_Material_2,
                                                           &playerCars_Material_3, &playerCars_Material_4,
                                                           &playerCars_Material_5, &playerCars_Material_6};
  const auto& materials = *lists[color];
  // Bodies and materials are separate lists that may differ in length, so the car index is checked
  // against both.
  if (car < 0 || car >= int(playerCarsBodies.size()) || car >= int(materials.size())) {
    Log::error("GameManager: Customization.selectedCar " + str(car) + " has no body or paint " + str(color) +
               " material; the car keeps its scene material");
    return;
  }
  GameObject* body = playerCarsBodies[std::size_t(car)].get();
  MeshRenderer* renderer = body ? body->GetComponent<MeshRenderer>() : nullptr;
  if (!renderer) {
    Log::error("GameManager: playerCarsBodies[" + str(car) + "] has no MeshRenderer; the car keeps its scene material");
    return;
  }
  renderer->setMaterial(materials[std::size_t(car)]);
}

// Sticker ids count from 1 and 0 means none: id 3 shows the child at index 2, and id 0 hides the
// whole group. For an id above 0 the other children keep their state, and an id beyond the number
// of children shows nothing.
void GameManager::applySticker() {
  const int car = Customization::selectedCar;
  Ref<GameObject>* parentRef = stickerParent(car);
  if (!parentRef) return;  // only cars 0..9 carry stickers
  const std::string key = PrefKeys::carSticker(car);
  const int s = Prefs::readInt(key);
  if (s < 0 || s >= PrefKeys::StickerCount) {
    Log::error("GameManager: \"" + key + "\" " + str(s) + " is no sticker id; the stickers stay as they are");
    return;
  }
  GameObject* parent = parentRef->get();
  if (!parent) return;
  // Copied: showing a child must not disturb the walk.
  const std::vector<GameObject*> children = parent->children();
  if (s == 0)
    for (GameObject* c : children) c->SetActive(false);
  for (std::size_t i = 0; i < children.size(); ++i)
    if (int(i) + 1 == s) children[i]->SetActive(true);
}

// Accepts the same three modes as Awake, so the slot can be dereferenced without a test. The
// currentMode that CompleteLevelRestartBtn reads is filled in here.
void GameManager::placeCar() {
  const int mode = MainMenuHandler::ModeSelected;
  if (mode != GameMode::Parking && mode != GameMode::ReverseParking && mode != GameMode::VerticalParking) return;
  const ModeSlot slot = *modeSlot(mode);
  currentMode = MainMenuHandler::currentMode;
  currentLevel = *slot.levelIndex;
  const int car = Customization::selectedCar;
  if (car < 0 || car >= int(playerCars.size()) || !playerCars[std::size_t(car)]) return;  // reported above
  GameObject* level = levelAt(slot, currentLevel, "car placement");
  if (!level) return;
  // The start anchor belongs to the level, so a level without a LevelHandler or a carStartPos
  // leaves the car where it is, in the state it has.
  LevelHandler* anchors = level->GetComponent<LevelHandler>();
  if (!anchors || !anchors->carStartPos) {
    Log::error("GameManager: level " + level->path() + " has no LevelHandler with a carStartPos; the car is not placed");
    return;
  }
  GameObject& carObject = *playerCars[std::size_t(car)];
  const Transform& start = anchors->carStartPos->transform();
  carObject.transform().setPosition(start.position());
  carObject.transform().setRotation(start.rotation());
  // Activated last, so the car wakes at the start anchor and not at its place in the scene.
  carObject.SetActive(true);
}

// ---- Lives, failure, reward, progress ----

void GameManager::CarHitObstacle() {
  --hitCounter;
  ++hitsTaken;
  if (hitCounterText) hitCounterText->text = str(hitCounter);
  if (hitCounter <= 0)
    LevelFailed();
  else
    StartRoutine(GameplayNotify("Have Another Go !!!"));
}

Routine GameManager::GameplayNotify(std::string mytext) {
  // Each notice empties the label when its own 2 s are up, even if a later one replaced it.
  if (gameplayNotifyText) gameplayNotifyText->text = mytext;
  co_await Wait(2.f);
  if (gameplayNotifyText) gameplayNotifyText->text.clear();
}

// The reason follows from the lives left. At 0 or below, the hits are to blame and the text reads
// "1 hit" or "3 hits"; with lives to spare, the failure came from elsewhere and reads "Off
// limits".
void GameManager::LevelFailed() {
  // Said before the panel shows: its reveal starts as it does.
  if (Text* why = failedReasonText.get())
    why->text = hitCounter <= 0 ? str(hitsTaken) + (hitsTaken == 1 ? " hit" : " hits") : "Off limits";
  show(mobileUI, false);
  show(levelFailedPannel, true);
}

// Adds to the saved totals on each call and does not remember having paid, so it must be called
// once per completed level.
void GameManager::LevelCompleteReward() {
  Prefs::addInt(PrefKeys::Coins, kRewardCoins);
  Prefs::addInt(PrefKeys::Diamonds, kRewardDiamonds);
}

// Progress rises only when the level just played is the newest one unlocked. With progress 4,
// finishing index 4 saves 5, while replaying index 2 changes nothing. Progress above progressLimit
// is not raised further. The mode must be one modeSlot knows, as the result is dereferenced
// unchecked; the four callers pass fixed modes.
void GameManager::unlockLevels(int mode) {
  const ModeSlot slot = *modeSlot(mode);
  int& index = *slot.levelIndex;
  // Written through a reference, so the wrap to 0 also changes the index the menu holds.
  if (index >= int(slot.levels->size())) index = 0;
  const int progress = Prefs::readInt(slot.progressKey);
  if (progress <= slot.progressLimit && progress == index) Prefs::writeInt(slot.progressKey, progress + 1);
  if (mode == GameMode::ReverseParking) Log::error("Unlocked Level...." + str(Prefs::readInt(slot.progressKey)));
}

void GameManager::OnUnlockParkingLevels() { unlockLevels(GameMode::Parking); }
void GameManager::OnUnlockReverseParkingLevels() { unlockLevels(GameMode::ReverseParking); }
void GameManager::OnUnlockSpiralParkingLevels() { unlockLevels(GameMode::SpiralParking); }
void GameManager::OnUnlockVerticalParkingLevels() { unlockLevels(GameMode::VerticalParking); }

// ---- End panel buttons ----

void GameManager::reloadActiveScene() {
  auto& scenes = engine().scenes();
  scenes.LoadScene(scenes.activeScene().buildIndex);
}

void GameManager::NextLevelButton() {
  auto slot = modeSlot(MainMenuHandler::ModeSelected);
  if (!slot) return;
  int& index = *slot->levelIndex;
  // With 10 levels, indices 0 to 8 move on to the next level, and index 9 goes to the menu with
  // ModePanel set.
  if (index < int(slot->levels->size()) - 1) {
    // The reload happens at the end of the frame, so the new run sees the raised index.
    reloadActiveScene();
    index = currentLevel + 1;
  } else {
    MainMenuHandler::ModePanel = true;
    engine().scenes().LoadScene(std::string("MainMenu"));
  }
}

void GameManager::RetryLevelBtn() {
  // The reload does not depend on this, but the new run should not begin with time stopped.
  engine().time().timeScale = 1.f;
  reloadActiveScene();
}

void GameManager::CompleteLevelRestartBtn() {
  int n;
  if (currentMode == CutsceneMode::License) {
    MainMenuHandler::currentMode = CutsceneMode::License;
    n = 0;
  } else if (currentMode == CutsceneMode::Training) {
    MainMenuHandler::currentMode = CutsceneMode::Training;
    n = 1;
  } else {
    n = currentLevel - 1;
  }
  currentLevel = n;
  MainMenuHandler::currentLevel = n;
  reloadActiveScene();
}

void GameManager::MainMenuBtn() { engine().scenes().LoadScene(1); }
void GameManager::ModeClearPannelNextBtn() { engine().scenes().LoadScene(1); }

// The device's package name comes first and the one in the settings is used when that is empty.
// The name is appended directly to the prefix, so the prefix has to end where the name begins.
void GameManager::RateUs() {
  std::string package = Device::get().packageIdentifier();
  if (package.empty()) package = Settings::get().getString("packageIdentifier");
  Device::get().openAddress(Settings::get().getString("storePagePrefix") + package);
}

void GameManager::Rated() { Prefs::writeInt(PrefKeys::Rated, 1); }
void GameManager::SisterAppOneAd() { Device::get().openAddress(Settings::get().getString("sisterApp1")); }
void GameManager::SisterAppTwoAd() { Device::get().openAddress(Settings::get().getString("sisterApp2")); }
void GameManager::ShowAdInter() { AdService::get().ShowInterstitial(); }

void GameManager::CarParkComplete() { LevelComplete(); }
// Only hides the touch controls. The reward and the unlocking are separate methods with calls of
// their own.
void GameManager::LevelComplete() { show(mobileUI, false); }

// Lifts the car by one unit where it stands; its rotation is kept.
void GameManager::Reset() {
  if (!player) return;
  Transform& t = player->transform();
  t.setPosition(t.position() + glm::vec3(0.f, 1.f, 0.f));
}

// Clears the whole store, so coins, diamonds, level progress, paint, rims and stickers go
// together.
void GameManager::ClearPrefsBtn() { Prefs::store().Clear(); }

// ---- The player car ----

GameObject* GameManager::playerCarObject(const char* what) {
  const int car = Customization::selectedCar;
  if (car < 0 || car >= int(playerCars.size())) {
    Log::error(std::string(what) + ": Customization.selectedCar " + str(car) + " is outside playerCars (" +
               str(int(playerCars.size())) + " cars); skipped");
    return nullptr;
  }
  return playerCars[std::size_t(car)].get();
}

// Null covers a missing car as well as a car without the component, so one test by the caller is
// enough; playerCarVehicle works the same way.
Rigidbody* GameManager::playerCarBody(const char* what) {
  GameObject* car = playerCarObject(what);
  return car ? car->GetComponent<Rigidbody>() : nullptr;
}

VehicleController* GameManager::playerCarVehicle(const char* what) {
  GameObject* car = playerCarObject(what);
  return car ? car->GetComponent<VehicleController>() : nullptr;
}

// ---- Building cutscene of Vertical Parking ----

namespace {
// The element at the Vertical Parking level index of one of the per-level lists, or null with
// one error line.
GameObject* verticalAt(const std::vector<Ref<GameObject>>& list, const char* listName) {
  const int i = MainMenuHandler::VerticalParkinglevelIndex;
  if (i < 0 || i >= int(list.size())) {
    Log::error(std::string("building cutscene: MainMenuHandler.VerticalParkinglevelIndex ") + str(i) +
               " is outside GameManager." + listName + " (" + str(int(list.size())) + "); skipped");
    return nullptr;
  }
  return list[std::size_t(i)].get();
}
}  // namespace

// Starts the change from outside to inside the building: the timeline plays now, and CutSceneDelay
// swaps the scenery and moves the car once the timeline's length has passed.
void GameManager::PlayCutscenes() {
  GameObject* cutscene = verticalAt(Cutscenes, "Cutscenes");
  if (!cutscene) return;
  cutscene->SetActive(true);  // showing it wakes and plays its timeline
  hiddenByCutscene_.clear();
  // Only objects that are active now are hidden and remembered. One that was already hidden is
  // left out of the list, so CutSceneDelay does not show it by mistake afterwards.
  for (const Ref<GameObject>& o : HiddenDuringCutscene)
    if (o && o->activeSelf()) {
      o->SetActive(false);
      hiddenByCutscene_.push_back(o);
    }
  auto* director = cutscene->GetComponent<PlayableDirector>();
  if (!director) {
    Log::error("building cutscene: " + cutscene->path() + " has no PlayableDirector; the car stays outside");
    return;
  }
  StartRoutine(CutSceneDelay(float(director->duration)));
}

Routine GameManager::CutSceneDelay(float delay) {
  co_await Wait(delay);
  // The objects come back before the steps that can end the routine early, so a missing car or
  // anchor does not keep them hidden.
  for (const Ref<GameObject>& o : hiddenByCutscene_) show(o, true);
  hiddenByCutscene_.clear();
  show(AlCutscenesParent, false);
  show(PlaneEnv, false);
  show(BuildingLevelsEnvironment, true);
  // A missing interior is logged and skipped; the car is still handled below.
  if (GameObject* interior = verticalAt(VerticalParkingInteriorLevels, "VerticalParkingInteriorLevels"))
    interior->SetActive(true);
  GameObject* car = playerCarObject("building cutscene");
  if (!car) co_return;
  // The car is shown before its anchor is looked up, so without a CarSecondPos it appears at its
  // old place.
  car->SetActive(true);
  GameObject* level = verticalAt(VerticalParkingLevels, "VerticalParkingLevels");
  LevelHandler* anchors = level ? level->GetComponent<LevelHandler>() : nullptr;
  if (!anchors || !anchors->CarSecondPos) {
    if (level) Log::error("building cutscene: " + level->path() + " has no LevelHandler with a CarSecondPos");
    co_return;
  }
  // CarSecondPos belongs to the same level object that gave the start anchor, so one level
  // supplies both places of the car.
  const Transform& second = anchors->CarSecondPos->transform();
  car->transform().setPosition(second.position());
  car->transform().setRotation(second.rotation());
}

// ---- Driving aids ----

namespace {
// Child `index` of the active player vehicle's light group (1 brake, 2 reversing), or null.
GameObject* activeLights(std::size_t index) {
  VehicleController* vehicle = VehicleController::ActivePlayerVehicle();
  if (!vehicle) return nullptr;
  auto* judge = vehicle->gameObject().GetComponent<LevelDecider>();
  GameObject* lights = judge ? judge->Headlights.get() : nullptr;
  if (!lights || lights->children().size() <= index) return nullptr;
  return lights->children()[index];
}
void showActiveLights(std::size_t index, bool on) {
  if (GameObject* o = activeLights(index)) o->SetActive(on);
}
// The player car's rear-view camera: its second child.
GameObject* rearViewCamera(GameObject* car) {
  if (!car || car->children().size() < 2) return nullptr;
  return car->children()[1];
}
}  // namespace

// Braking works through the body's drag. OnBrakeUp sets a fixed released value, not the drag from
// before the press, so a drag set elsewhere is lost after one use of the brake.
void GameManager::OnBrakeDown() {
  showActiveLights(1, true);
  if (Rigidbody* rb = playerCarBody("brake")) rb->drag = kBrakeDrag;
}

void GameManager::OnBrakeUp() {
  showActiveLights(1, false);
  if (Rigidbody* rb = playerCarBody("brake")) rb->drag = kReleasedDrag;
}

// Light, camera and image are switched one by one, so a car without a second child still gets its
// light and the image. OffReverseViewCam undoes the same three.
void GameManager::OnReverseViewCam() {
  showActiveLights(2, true);
  if (GameObject* cam = rearViewCamera(playerCarObject("rear view"))) cam->SetActive(true);
  show(ReverseViewImage, true);
}

void GameManager::OffReverseViewCam() {
  showActiveLights(2, false);
  if (GameObject* cam = rearViewCamera(playerCarObject("rear view"))) cam->SetActive(false);
  show(ReverseViewImage, false);
}

// Writes a fixed torque, not the value the car had when the level began.
void GameManager::OnResetEngineTorque() {
  if (VehicleController* v = playerCarVehicle("torque reset")) v->MaxEngineTorque = kResetTorque;
}

void GameManager::OnResetDrag() {
  if (Rigidbody* rb = playerCarBody("drag reset")) rb->drag = kResetDrag;
}

// Sets the drive type to rear-wheel in Parking and Reverse Parking and leaves it alone in other
// modes; no speed is read or changed.
void GameManager::PlayerSpeed() {
  const int mode = MainMenuHandler::ModeSelected;
  if (mode != GameMode::Parking && mode != GameMode::ReverseParking) return;
  if (VehicleController* v = playerCarVehicle("drive type")) v->DriveType = DriveType::RearWheelDrive;
}

// Stops after the first active child, on the understanding that one car is active at a time.
// Inactive cars are passed over.
void GameManager::CarSoundDisable() {
  GameObject* parent = playerCars_Parent.get();
  if (!parent) return;
  for (GameObject* child : parent->children()) {
    if (!child->activeInHierarchy()) continue;
    if (auto* vehicle = child->GetComponent<VehicleController>()) vehicle->KillEngine();
    Log::info(child->name + "Sound Disable");
    return;
  }
}

}  // namespace cp
