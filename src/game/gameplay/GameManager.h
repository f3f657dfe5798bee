#pragma once
// The level controller of the gameplay scene. The scene holds every world, level and car,
// all hidden; on creation this shows the world and level chosen in the menu, on its first frame
// it dresses and places the chosen car, and during the run it counts lives, pays rewards and
// raises the saved progress. The end panels' buttons call its actions.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace cp {

class Rigidbody;
class VehicleController;

class GameManager : public Behaviour {
  CP_TYPE(GameManager, Behaviour)
 public:
  static void Reflect(TypeBuilder<GameManager>& t);

  // The controller of the loaded gameplay scene: every new one replaces the last.
  static Ref<GameManager> instance;

  static constexpr int kLives = 3;
  static constexpr int kRewardCoins = 1000;
  static constexpr int kRewardDiamonds = 20;

  Ref<GameObject> swipe_Tutorial;
  Ref<GameObject> mobileUI;
  int hitCounter = kLives;  // lives left in this run
  Ref<Text> hitCounterText;
  Ref<Text> gameplayNotifyText;
  Ref<Text> levelText;
  int currentLevel = 0;
  int currentMode = 0;  // copy of MainMenuHandler::currentMode
  Ref<GameObject> RateUsPanel;
  std::vector<Ref<GameObject>> ParkingLevels;
  std::vector<Ref<GameObject>> ReverseParkingLevels;
  std::vector<Ref<GameObject>> SpiralParkingLevels;
  std::vector<Ref<GameObject>> VerticalParkingLevels;
  std::vector<Ref<GameObject>> VerticalParkingInteriorLevels;
  Ref<GameObject> ParkingWorld;
  Ref<GameObject> ReverseParkingWorld;
  Ref<GameObject> SpiralParkingWorld;  // never shown
  Ref<GameObject> VerticalParkingWorld;
  Ref<GameObject> levelCompletePannel;
  Ref<GameObject> levelFailedPannel;
  Ref<Text> failedReasonText;  // on the failed panel: why the level was lost ("3 hits"); optional
  int hitsTaken = 0;           // obstacles hit in this run
  // Per-car lists, indexed by Customization::selectedCar.
  std::vector<Ref<GameObject>> playerCars;
  std::vector<Ref<GameObject>> playerCarsBodies;  // each with a MeshRenderer
  std::vector<std::shared_ptr<Material>> playerCars_Material_1;  // paint 0
  std::vector<std::shared_ptr<Material>> playerCars_Material_2;  // paint 1
  std::vector<std::shared_ptr<Material>> playerCars_Material_3;  // paint 2
  std::vector<std::shared_ptr<Material>> playerCars_Material_4;  // paint 3
  std::vector<std::shared_ptr<Material>> playerCars_Material_5;  // paint 4
  std::vector<std::shared_ptr<Material>> playerCars_Material_6;  // paint 5
  // The parents of each car's sticker objects, in sticker order (car index 0..9).
  Ref<GameObject> car1StickerParent, car2StickerParent, car3StickerParent, car4StickerParent, car5StickerParent,
      car6StickerParent, car7StickerParent, car8StickerParent, car9StickerParent, car10StickerParent;
  Ref<GameObject> parkingCircle;  // optional
  Ref<GameObject> playerCars_Parent;
  Ref<GameObject> ReverseViewImage;
  std::vector<std::shared_ptr<Texture>> GroundTextures;  // at least 6
  std::shared_ptr<Material> GroundMat;                   // optional
  Ref<GameObject> AlCutscenesParent;
  // The driving HUD and the tips: hidden while the building cutscene runs, and those that were
  // shown come back when it ends.
  std::vector<Ref<GameObject>> HiddenDuringCutscene;
  std::vector<Ref<GameObject>> Cutscenes;
  Ref<GameObject> VerticalBuilding;
  Ref<GameObject> BuildingLevelsEnvironment;
  Ref<GameObject> PlaneEnv;
  Ref<AudioSource> HitSound;
  Ref<GameObject> SpiralCrashCollider;
  Ref<GameObject> player;  // the car of this run

  void Awake() override;
  void Start() override;

  // Level events (the parking judge calls these).
  void CarHitObstacle();
  void LevelFailed();
  void LevelCompleteReward();
  void OnUnlockParkingLevels();
  void OnUnlockReverseParkingLevels();
  void OnUnlockSpiralParkingLevels();
  void OnUnlockVerticalParkingLevels();
  Routine GameplayNotify(std::string mytext);

  // End panel and rate panel buttons.
  void NextLevelButton();
  void RetryLevelBtn();
  void CompleteLevelRestartBtn();
  void MainMenuBtn();
  void ModeClearPannelNextBtn();
  void RateUs();
  void Rated();
  void SisterAppOneAd();
  void SisterAppTwoAd();
  void ShowAdInter();
  void CarParkComplete();
  void LevelComplete();
  void Reset();
  void ClearPrefsBtn();  // debug: forgets every saved value

  // Building cutscene of Vertical Parking.
  void PlayCutscenes();
  Routine CutSceneDelay(float delay);
  // Starts CutSceneDelay (so a binding or the driver can run it by name).
  void cutSceneDelayBinding(float delay) { StartRoutine(CutSceneDelay(delay)); }

  // Driving aids.
  void OnBrakeDown();
  void OnBrakeUp();
  void OnReverseViewCam();
  void OffReverseViewCam();
  void OnResetEngineTorque();
  void OnResetDrag();
  void PlayerSpeed();
  void CarSoundDisable();

  // Air drag and torque values of the driving aids.
  static constexpr float kBrakeDrag = 3.f;
  static constexpr float kReleasedDrag = 0.1f;
  static constexpr float kReverseDrag = 1.f;
  static constexpr float kResetDrag = 0.05f;
  static constexpr float kResetTorque = 1700.f;

  // The player car of this run: playerCars[Customization.selectedCar], or null with one error
  // line naming `what` when the index is outside the list.
  GameObject* playerCarObject(const char* what);
  Rigidbody* playerCarBody(const char* what);
  VehicleController* playerCarVehicle(const char* what);

 private:
  std::vector<Ref<GameObject>> hiddenByCutscene_;
  // What the controller uses of one parking mode.
  struct ModeSlot {
    Ref<GameObject>* world;  // null: the mode has no world to show
    std::vector<Ref<GameObject>>* levels;
    int* levelIndex;        // the MainMenuHandler static
    const char* indexName;  // its name, for error lines
    const char* progressKey;
    int progressLimit;      // progress rises while the key is at most this
  };
  // Empty for a mode value outside 0..3.
  std::optional<ModeSlot> modeSlot(int mode);
  // The level object at `index` of the mode's list, or null with one error line.
  GameObject* levelAt(const ModeSlot& slot, int index, const char* what);
  Ref<GameObject>* stickerParent(int carIndex);
  void unlockLevels(int mode);
  void applyGroundTexture();
  void applyPaint();
  void applySticker();
  void placeCar();
  void reloadActiveScene();
};

}  // namespace cp
