#pragma once
// The menu controller. Its statics carry the player's choices from the menu to the gameplay
// scene and back; they live until the app closes and are never saved.
//
// On creation it registers and writes the first-run defaults. From its first frame it drives
// the menu's one screen stack (start screen, garage, mode panel, level grid, loading panel)
// through the shared next and back buttons, reading the current screen from which panel is
// showing; it opens the side panels, shows the balances, plays the menu music and the click
// sound, runs the menu settings panel and pays the rewarded offers.
#include <memory>
#include <vector>

#include "engine/Asset.h"
#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/UI.h"
#include "game/garage/GarageHost.h"

namespace cp {

class ParkingLevelSelection;
struct SettingsIndicators;

// What the menu uses of one parking mode.
struct MenuMode {
  int mode;
  const char* progressKey;
  int highest;      // the highest progress value (the mode's last level)
  int* levelIndex;  // the MainMenuHandler static
};
// Null for a mode value outside 0..3.
const MenuMode* menuMode(int mode);

class MainMenuHandler : public Behaviour, public GarageHost {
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

  // GarageHost: the garage camera is CarSelectionCamera; a purchase's balance goes to the
  // display copies (coinsText / diamondText) and the top bar; the selectors are carRimSelector,
  // carColorSelector and carStickerSelector.
  GameObject* garageCamera() const override { return CarSelectionCamera.get(); }
  void showBalance(bool coins, int left) override;
  void playSelectorIn(int panel) override;

  static constexpr int kVideoCoins = 200;
  static constexpr int kVideoDiamonds = 10;

  // Screens.
  Ref<GameObject> mainMenuStartPannel;
  Ref<GameObject> carSelectionPannel;
  Ref<GameObject> modeSelectionPannel;
  Ref<GameObject> levelSelectionPannel;
  Ref<GameObject> parkingLevelSelection;
  Ref<GameObject> ReverseParkingLevelSelection;
  Ref<GameObject> VerticalParkingLevelSelection;
  Ref<GameObject> ParkingLoadingPanel;  // carries the LoadingBarScript
  // Garage view and cameras.
  Ref<GameObject> garageCars;
  Ref<GameObject> MainCamera;
  Ref<GameObject> CarSelectionCamera;
  // Top bar.
  Ref<GameObject> topBar;
  Ref<GameObject> exitBtn;  // its image shows exitSprite on the start screen, backSprite elsewhere
  std::shared_ptr<Sprite> exitSprite;
  std::shared_ptr<Sprite> backSprite;
  Ref<GameObject> settingBtn;
  Ref<Text> coinsTextUI;
  Ref<Text> diamondTextUI;
  // Side panels.
  Ref<GameObject> settingPannel;
  Ref<GameObject> settingGuiPannel;
  Ref<GameObject> dailyRewardPannel;
  Ref<GameObject> rateUsPannel;
  Ref<GameObject> vedioPanel_level_unlock;
  Ref<GameObject> watchVideoPannel;
  // Garage pop-ins.
  Ref<GameObject> carRimSelector;
  Ref<GameObject> carColorSelector;
  Ref<GameObject> carStickerSelector;
  Ref<GameObject> outline;
  // Sound.
  Ref<GameObject> mainMenuMusic;
  Ref<GameObject> levelMenuMusic;
  Ref<AudioSource> selectBtnSound;
  // Settings indicators.
  Ref<GameObject> musicOn, musicOff;
  Ref<GameObject> soundOn, soundOff;
  Ref<GameObject> highQuality, medQuality, lowQuality;
  Ref<GameObject> arrowsHilighter, steerHilighter;
  // Level grids by mode value (slot 2 stays empty: the menu has no Spiral Parking grid).
  std::vector<Ref<ParkingLevelSelection>> parkingLevelSelectionScript;
  std::shared_ptr<Sprite> clearLevelSprite;
  std::shared_ptr<Sprite> selectedLevelSprite;

  void Awake() override;
  void Start() override;

  // Writes the first-run defaults once per install.
  void IsGameStartedFirstTime();

  // Navigation.
  void NextMenuBtn();
  void BackMenuBtn();
  void DailyRewardBtnPress();
  void DailyRewardBack();
  void SettingBtnPress();
  void SettingBtnBack();
  void SettingPannelOff();
  void RateUsPress();
  void RateUsBack();
  void RateUsYes();
  void RateUsBtnPress();
  void MoreGamesBtnPress();
  void PrivacyBtnPress();
  void ShowAdInter();
  void DisplayCoinsDiamondUI();
  void OnSelectMethod();
  void OnTestFunctionCall();

  // Mode and level selection.
  void OnModeSelectionNext();
  void OnSelectParkingLevel(int index);
  void OnSelectReverseParkingLevel(int index);
  void OnSelectSpiralParkingLevel(int index);
  void OnSelectVerticalParkingLevel(int index);
  // The select action of `mode` (what the four above do for their mode).
  void selectLevel(int mode, int index);
  // The grid's play button: hands over to the loading panel.
  void OnlevelNext();
  void SelectMode(int mode);

  // Settings panel.
  void ControlsPress();
  void MusicPress();
  void SoundPress();
  void GameQualityPress();
  void MusicBtnPress();
  void SoundBtnPress();
  void GameQualityBtnPress();
  void ArrowsPress();
  void SteerPress();

  // Rewarded offers and payments.
  void ShowRewardedAd();
  void ShowRewardedAd_diamond();
  void ShowRewardedAd_unlockLevel();
  void WatchAd_200Reward();
  void WatchAd_10Reward();
  void WatchAd_200Coins();
  void AdCash(int reward);
  void Addiamonds(int reward);
  void UnlockLevel_Next();
  void WatchVideoBtnClick();
  void watchVideoNo();
  // The video-unlock panel's decline: hides vedioPanel_level_unlock and unlocks nothing.
  void videoUnlockNo();
  void LoadBanner();

  // The current screen, read from the panels.
  enum class Screen { None, Start, Garage, Mode, Grid };
  Screen currentScreen() const;

 private:
  SettingsIndicators indicators() const;
  void playClick();
  void setExitImage(const std::shared_ptr<Sprite>& sprite);
  void reopenGarageSubPanel(bool fromModePanel);
  void offerRewarded(void (MainMenuHandler::*success)());
};

}  // namespace cp
