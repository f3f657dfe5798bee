#pragma once
// The menu controller. Its statics carry the player's choices from the menu to the gameplay
// scene and back; they live until the app closes and are never saved.
//
// For now it holds the start-up path: registration, the first-run defaults and the hand-over
// from a level grid to the loading panel. The menu's screens join it with the menu.
#include "engine/Behaviour.h"

namespace cp {

class MainMenuHandler : public Behaviour {
  CP_TYPE(MainMenuHandler, Behaviour)
 public:
  static void Reflect(TypeBuilder<MainMenuHandler>& t);

  // The menu controller of the loaded menu scene: the first live one is kept.
  static Ref<MainMenuHandler> instance;
  static int ModeSelected;  // GameMode
  // The chosen level of each mode, 0-based.
  static int ParkinglevelIndex;
  static int ReversParkinglevelIndex;
  static int SpiralParkinglevelIndex;
  static int VerticalParkinglevelIndex;
  static bool ModePanel;  // open the menu at the mode panel
  static int currentMode;  // CutsceneMode
  static int currentLevel;
  static int coinsText;
  static int diamondText;
  static bool isRewardNavigation;
  static int rewardedCarIndex;
  // Back to app-start values (tests).
  static void resetStatics();

  // Scene references.
  Ref<GameObject> modeSelectionPannel;
  Ref<GameObject> parkingLevelSelection;
  Ref<GameObject> ReverseParkingLevelSelection;
  Ref<GameObject> VerticalParkingLevelSelection;
  Ref<GameObject> ParkingLoadingPanel;  // carries the LoadingBarScript

  void Awake() override;

  // Writes the first-run defaults once per install.
  void IsGameStartedFirstTime();
  // The grid's play button: hands over to the loading panel.
  void OnlevelNext();
};

}  // namespace cp
