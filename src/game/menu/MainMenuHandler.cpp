/*
 * Runs the main menu: its panels, the coin and diamond balances, the settings panel, the choice of
 * level and the rewards for watched videos. No field holds the current screen; currentScreen works
 * it out from the panels that are showing, and NextMenuBtn and BackMenuBtn switch on the answer,
 * so showing or hiding a panel also changes what those buttons do. Awake registers the instance
 * and fills the first-run values before Start reads them. Mode and level choices live in static
 * fields, which outlast the menu object. Payments go to Prefs first and the texts then show the
 * saved total.
 */
#include "game/menu/MainMenuHandler.h"

#include <array>
#include <string>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/garage/CameraBlending.h"
#include "game/garage/Car_Selection.h"
#include "game/garage/Customization.h"
#include "game/menu/ParkingLevelSelection.h"
#include "game/menu/PopUpManager.h"
#include "game/state/GameMode.h"
#include "game/menu/ModeTable.h"
#include "game/state/PrefKeys.h"
#include "game/state/Prefs.h"
#include "game/state/SettingsModel.h"
#include "game/ui/UiHelpers.h"
#include "platform/AdService.h"
#include "platform/AnalyticsService.h"
#include "platform/AutoRotator.h"
#include "platform/CloudService.h"

namespace cp {

using ui::show;
using ui::showing;

Ref<MainMenuHandler> MainMenuHandler::instance;
// These statics keep their values when the menu object goes away with its scene. resetStatics puts
// each one back to the value given here, so a new static needs a line in both places.
int MainMenuHandler::ModeSelected = 0;
int MainMenuHandler::ParkinglevelIndex = 0;
int MainMenuHandler::ReversParkinglevelIndex = 0;
int MainMenuHandler::SpiralParkinglevelIndex = 0;
int MainMenuHandler::VerticalParkinglevelIndex = 0;
// A request for the next menu load to open on the mode panel; Start uses it up.
bool MainMenuHandler::ModePanel = false;
int MainMenuHandler::currentMode = 0;
int MainMenuHandler::currentLevel = 0;
// The two figures DisplayCoinsDiamondUI draws. The balances themselves are kept in Prefs; Start
// loads them from there and showBalance replaces one of them.
int MainMenuHandler::coinsText = 0;
int MainMenuHandler::diamondText = 0;
bool MainMenuHandler::isRewardNavigation = false;
int MainMenuHandler::rewardedCarIndex = 0;

// Gives the menu's view of a mode, or null when modeFacts does not know the number. The table is
// built on the first call and lives until the program ends, so the returned pointer may be kept.
const MenuMode* menuMode(int mode) {
  static const auto modes = [] {
    std::array<MenuMode, kModeCount> out{};
    // Rows are placed by mode number, not by their order in kModeTable, so each mode number there
    // must lie between 0 and kModeCount - 1. The third value is the index of the last level, not
    // the count: 20 levels give 19.
    for (const ModeFacts& m : kModeTable) out[size_t(m.mode)] = {m.mode, m.progressKey, m.levelCount - 1, m.levelIndex};
    return out;
  }();
  const ModeFacts* facts = modeFacts(mode);
  return facts ? &modes[size_t(facts->mode)] : nullptr;
}

void MainMenuHandler::resetStatics() {
  instance.reset();
  ModeSelected = 0;
  ParkinglevelIndex = 0;
  ReversParkinglevelIndex = 0;
  SpiralParkinglevelIndex = 0;
  VerticalParkinglevelIndex = 0;
  ModePanel = false;
  currentMode = 0;
  currentLevel = 0;
  coinsText = 0;
  diamondText = 0;
  isRewardNavigation = false;
  rewardedCarIndex = 0;
}

void MainMenuHandler::Reflect(TypeBuilder<MainMenuHandler>& t) {
  using M = MainMenuHandler;
  t.staticField("instance", &M::instance)
      .staticField("ModeSelected", &M::ModeSelected)
      .staticField("ParkinglevelIndex", &M::ParkinglevelIndex)
      .staticField("ReversParkinglevelIndex", &M::ReversParkinglevelIndex)
      .staticField("SpiralParkinglevelIndex", &M::SpiralParkinglevelIndex)
      .staticField("VerticalParkinglevelIndex", &M::VerticalParkinglevelIndex)
      .staticField("ModePanel", &M::ModePanel)
      .staticField("currentMode", &M::currentMode)
      .staticField("currentLevel", &M::currentLevel)
      .staticField("coinsText", &M::coinsText)
      .staticField("diamondText", &M::diamondText)
      .staticField("isRewardNavigation", &M::isRewardNavigation)
      .staticField("rewardedCarIndex", &M::rewardedCarIndex)
      .field("mainMenuStartPannel", &M::mainMenuStartPannel)
      .field("carSelectionPannel", &M::carSelectionPannel)
      .field("modeSelectionPannel", &M::modeSelectionPannel)
      .field("levelSelectionPannel", &M::levelSelectionPannel)
      .field("parkingLevelSelection", &M::parkingLevelSelection)
      .field("ReverseParkingLevelSelection", &M::ReverseParkingLevelSelection)
      .field("VerticalParkingLevelSelection", &M::VerticalParkingLevelSelection)
      .field("ParkingLoadingPanel", &M::ParkingLoadingPanel)
      .field("garageCars", &M::garageCars)
      .field("MainCamera", &M::MainCamera)
      .field("CarSelectionCamera", &M::CarSelectionCamera)
      .field("topBar", &M::topBar)
      .field("exitBtn", &M::exitBtn)
      .field("exitSprite", &M::exitSprite)
      .field("backSprite", &M::backSprite)
      .field("settingBtn", &M::settingBtn)
      .field("coinsTextUI", &M::coinsTextUI)
      .field("diamondTextUI", &M::diamondTextUI)
      .field("settingPannel", &M::settingPannel)
      .field("settingGuiPannel", &M::settingGuiPannel)
      .field("dailyRewardPannel", &M::dailyRewardPannel)
      .field("rateUsPannel", &M::rateUsPannel)
      .field("vedioPanel_level_unlock", &M::vedioPanel_level_unlock)
      .field("watchVideoPannel", &M::watchVideoPannel)
      .field("carRimSelector", &M::carRimSelector)
      .field("carColorSelector", &M::carColorSelector)
      .field("carStickerSelector", &M::carStickerSelector)
      .field("outline", &M::outline)
      .field("mainMenuMusic", &M::mainMenuMusic)
      .field("levelMenuMusic", &M::levelMenuMusic)
      .field("selectBtnSound", &M::selectBtnSound)
      .field("musicOn", &M::musicOn)
      .field("musicOff", &M::musicOff)
      .field("soundOn", &M::soundOn)
      .field("soundOff", &M::soundOff)
      .field("highQuality", &M::highQuality)
      .field("medQuality", &M::medQuality)
      .field("lowQuality", &M::lowQuality)
      .field("arrowsHilighter", &M::arrowsHilighter)
      .field("steerHilighter", &M::steerHilighter)
      .field("parkingLevelSelectionScript", &M::parkingLevelSelectionScript)
      .field("clearLevelSprite", &M::clearLevelSprite)
      .field("selectedLevelSprite", &M::selectedLevelSprite)
      .method("IsGameStartedFirstTime", &M::IsGameStartedFirstTime)
      .method("NextMenuBtn", &M::NextMenuBtn)
      .method("BackMenuBtn", &M::BackMenuBtn)
      .method("DailyRewardBtnPress", &M::DailyRewardBtnPress)
      .method("DailyRewardBack", &M::DailyRewardBack)
      .method("SettingBtnPress", &M::SettingBtnPress)
      .method("SettingBtnBack", &M::SettingBtnBack)
      .method("SettingPannelOff", &M::SettingPannelOff)
      .method("RateUsPress", &M::RateUsPress)
      .method("RateUsBack", &M::RateUsBack)
      .method("RateUsYes", &M::RateUsYes)
      .method("RateUsBtnPress", &M::RateUsBtnPress)
      .method("MoreGamesBtnPress", &M::MoreGamesBtnPress)
      .method("PrivacyBtnPress", &M::PrivacyBtnPress)
      .method("ShowAdInter", &M::ShowAdInter)
      .method("DisplayCoinsDiamondUI", &M::DisplayCoinsDiamondUI)
      .method("OnSelectMethod", &M::OnSelectMethod)
      .method("OnTestFunctionCall", &M::OnTestFunctionCall)
      .method("OnModeSelectionNext", &M::OnModeSelectionNext)
      .method("OnSelectParkingLevel", &M::OnSelectParkingLevel)
      .method("OnSelectReverseParkingLevel", &M::OnSelectReverseParkingLevel)
      .method("OnSelectSpiralParkingLevel", &M::OnSelectSpiralParkingLevel)
      .method("OnSelectVerticalParkingLevel", &M::OnSelectVerticalParkingLevel)
      .method("OnlevelNext", &M::OnlevelNext)
      .method("SelectMode", &M::SelectMode)
      .method("ControlsPress", &M::ControlsPress)
      .method("MusicPress", &M::MusicPress)
      .method("SoundPress", &M::SoundPress)
      .method("GameQualityPress", &M::GameQualityPress)
      .method("MusicBtnPress", &M::MusicBtnPress)
      .method("SoundBtnPress", &M::SoundBtnPress)
      .method("GameQualityBtnPress", &M::GameQualityBtnPress)
      .method("ArrowsPress", &M::ArrowsPress)
      .method("SteerPress", &M::SteerPress)
      .method("ShowRewardedAd", &M::ShowRewardedAd)
      .method("ShowRewardedAd_diamond", &M::ShowRewardedAd_diamond)
      .method("ShowRewardedAd_unlockLevel", &M::ShowRewardedAd_unlockLevel)
      .method("WatchAd_200Reward", &M::WatchAd_200Reward)
      .method("WatchAd_10Reward", &M::WatchAd_10Reward)
      .method("WatchAd_200Coins", &M::WatchAd_200Coins)
      .method("AdCash", &M::AdCash)
      .method("Addiamonds", &M::Addiamonds)
      .method("UnlockLevel_Next", &M::UnlockLevel_Next)
      .method("WatchVideoBtnClick", &M::WatchVideoBtnClick)
      .method("watchVideoNo", &M::watchVideoNo)
      .method("videoUnlockNo", &M::videoUnlockNo)
      .method("LoadBanner", &M::LoadBanner);
}

void MainMenuHandler::Awake() {
  // A registered controller whose scene was unloaded reads empty, so each menu load registers.
  if (!instance) {
    instance.reset(this);
    Customization::setHost(*this, *this);
  }
  // Runs in Awake so that the starting values are saved before Start reads the balances and the
  // sound settings. It also runs on later menu loads, where the key test makes it return at once.
  IsGameStartedFirstTime();
}

void MainMenuHandler::IsGameStartedFirstTime() {
  namespace K = PrefKeys;
  // The presence of the key is the mark, not its value: it is written as 0 below, so a test for a
  // non-zero value would repeat the first run on each start.
  if (Prefs::contains(K::IsGameStartedFirstTime)) return;

  // Plain writes, not additions: when a first run that was cut short is redone, the balances are
  // again 500 and 10, not 1000 and 20.
  Prefs::writeInt(K::Coins, 500);
  Prefs::writeInt(K::Diamonds, 10);

  // The same pair is written for rims, colours, stickers and the four kinds of clothing: index 0
  // as the selected item, and 1 under the key of item 0 itself. A new kind of item needs both.
  Prefs::writeInt(K::SelectedRim, 0);
  Prefs::writeInt(K::rim(0), 1);
  // Needs a Customization that has registered by now. Without one the saved values are still
  // written in full, and only the cars in the garage are left as they are.
  if (Customization::instance)
    Customization::instance->RimForFirstTime();
  else
    Log::error("IsGameStartedFirstTime: no Customization registered; rim set 0 is not put on the garage cars");

  Prefs::writeInt(K::SelectedColor, 0);
  Prefs::writeInt(K::color(0), 1);

  Prefs::writeInt(K::SelectedStickers, 0);
  Prefs::writeInt(K::sticker(0), 1);

  for (int car = 0; car < K::MaxCars; ++car) Prefs::writeInt(K::carSticker(car), 0);

  Prefs::writeInt(K::SelectedShirt, 0);
  Prefs::writeInt("Shirt0", 1);
  Prefs::writeInt(K::SelectedHair, 0);
  Prefs::writeInt("Hair0", 1);
  Prefs::writeInt(K::SelectedCap, 0);
  Prefs::writeInt("Cap0", 1);
  Prefs::writeInt(K::SelectedGlasses, 0);
  Prefs::writeInt("Glasses0", 1);

  for (const char* key : {"LicenseMode", "ArenaMode", "MallMode", "WeddingMode", "GymMode"}) Prefs::writeInt(key, 0);
  for (const char* key : {"ArenaLevelsCompleted", "MallLevelsCompleted", "WeddingLevelsCompleted", "GymLevelsCompleted"})
    Prefs::writeInt(key, 0);

  Prefs::writeInt(K::TrainingLevel, 0);
  Prefs::writeInt(K::Level, 0);

  currentMode = 4;
  currentLevel = 0;

  // For Music and Sound 1 means on, which is how Start reads them.
  Prefs::writeInt(K::Music, 1);
  Prefs::writeInt(K::Sound, 1);
  Prefs::writeInt(K::GameQuality, 0);
  Prefs::writeInt(K::Control, 1);
  Prefs::writeInt(K::MusicClipIndex, 0);

  // Last: a first run cut short is redone in full on the next start.
  Prefs::writeInt(K::IsGameStartedFirstTime, 0);
}

// ---- first frame -----------------------------------------------------------------------------

void MainMenuHandler::Start() {
  Device::get().setScreenSleep(false);

  // Cleared as soon as it is read, so that the next menu load opens on the start panel again.
  if (ModePanel) {
    ModePanel = false;
    show(modeSelectionPannel, true);
    show(carSelectionPannel, false);
    show(mainMenuStartPannel, false);
  }

  // The figures must be loaded before the call below, which draws the static fields and does not
  // read Prefs.
  coinsText = Prefs::readInt(PrefKeys::Coins);
  diamondText = Prefs::readInt(PrefKeys::Diamonds);
  DisplayCoinsDiamondUI();

  // The sound setting silences effects, never the menu music.
  for (auto* music : {&mainMenuMusic, &levelMenuMusic})
    if (*music)
      if (auto* src = (*music)->GetComponent<AudioSource>()) src->ignoreListenerVolume = true;

  // A sound setting stored as off holds after a restart: the listener volume follows it from
  // the menu's first frame on, not only from the next press of the sound button.
  AudioListener::volume = Prefs::readInt(PrefKeys::Sound) != 0 ? 1.f : 0.f;

  // The two music objects are switched as a pair, so the main and the level music do not play
  // together.
  if (Prefs::readInt(PrefKeys::Music) == 1) {
    show(levelMenuMusic, false);
    show(mainMenuMusic, true);
  } else {
    show(levelMenuMusic, false);
    show(mainMenuMusic, false);
  }

  // Start only reads this flag and leaves it set; within this class resetStatics is what clears
  // it. The component is found by its type name and enabled through the Behaviour base, so its own
  // class need not be known here.
  if (isRewardNavigation) {
    show(mainMenuStartPannel, false);
    show(carSelectionPannel, true);
    // The guided reward walk of the garage sits on this object.
    for (auto& c : gameObject().components())
      if (c->type().name == "RewardNavigation")
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->setEnabled(true);
  }

  AnalyticsService::get().Initialize();
  AnalyticsService::get().ProgressionStart("Main Menu");
  CloudService::get().LogAnalyticsEvent("Main_Menu");
}

// ---- navigation ------------------------------------------------------------------------------

MainMenuHandler::Screen MainMenuHandler::currentScreen() const {
  // The order decides when more than one panel is showing: the first match wins, so an active
  // start panel hides the others from the buttons. The daily reward and settings panels are not
  // screens of their own; with one of them open over the start panel the answer is still Start.
  if (showing(mainMenuStartPannel)) return Screen::Start;
  if (showing(carSelectionPannel)) return Screen::Garage;
  if (showing(modeSelectionPannel)) return Screen::Mode;
  if (showing(parkingLevelSelection) || showing(ReverseParkingLevelSelection) || showing(VerticalParkingLevelSelection))
    return Screen::Grid;
  return Screen::None;
}

void MainMenuHandler::playClick() {
  if (selectBtnSound) selectBtnSound->Play();
}

void MainMenuHandler::setExitImage(const std::shared_ptr<Sprite>& sprite) { ui::setSprite(exitBtn.get(), sprite); }

// Brings back the garage part that was open before: the one whose panel is showing, tested in the
// order rims, paint, stickers. Both callers show carSelectionPannel first. Paint is recognised by
// its highlighter rather than by a panel.
void MainMenuHandler::reopenGarageSubPanel(bool fromModePanel) {
  Customization* garage = Customization::instance.get();
  CameraBlending* blending = CameraBlending::instance.get();
  if (!garage) {
    // A menu without its garage (a test's scene) has no sub-panel to reopen.
  } else if (showing(garage->rimPannel)) {
    garage->RimPannel();
    ui::playIn(carRimSelector);
  } else if (showing(garage->paintHilighter)) {
    garage->ColorsPannel();
    // Only the way back from the mode panel goes through CameraBlending; coming from the start
    // panel skips it, and rims have no such step in either case.
    if (fromModePanel && blending) blending->PaintBtnPress();
    ui::playIn(carColorSelector);
  } else if (showing(garage->stickerPannel)) {
    garage->StickerPannel();
    if (fromModePanel && blending) blending->StickerBtnPress();
    ui::playIn(carStickerSelector);
  }
  // Played in every case, even when no garage is registered.
  ui::playIn(outline);
}

void MainMenuHandler::NextMenuBtn() {
  // The screen is worked out once, before any panel changes, so one press moves one step even
  // though the new panel is already showing when the case ends.
  switch (currentScreen()) {
    case Screen::Start:
      show(mainMenuStartPannel, false);
      show(carSelectionPannel, true);
      setExitImage(backSprite);
      reopenGarageSubPanel(false);
      AnalyticsService::get().ProgressionStart("Car Customization");
      CloudService::get().LogAnalyticsEvent("Car_Customization");
      break;
    case Screen::Garage:
      // BackMenuBtn undoes these four switches in its Mode case; a panel or camera added here must
      // be put back there too.
      show(garageCars, false);
      show(MainCamera, true);
      show(modeSelectionPannel, true);
      show(carSelectionPannel, false);
      setExitImage(backSprite);
      AdService::get().ShowInterstitial();
      AnalyticsService::get().ProgressionStart("Driver Customization");
      CloudService::get().LogAnalyticsEvent("Driver_Customization");
      break;
    case Screen::Grid:
      // Showing this panel starts the level load, as in OnlevelNext, so the mode and the level
      // must have been chosen before this press.
      show(ParkingLoadingPanel, true);
      show(levelSelectionPannel, false);
      show(topBar, false);
      AdService::get().ShowInterstitial();
      break;
    case Screen::Mode:  // the mode panel has its own next button
    case Screen::None:
      break;
  }
  playClick();
}

void MainMenuHandler::BackMenuBtn() {
  switch (currentScreen()) {
    case Screen::Start:
      // The daily reward panel lies over the start panel, so it has to be tested first; otherwise
      // a press meant to close it would open the exit popup. Closing undoes DailyRewardBtnPress:
      // the settings button returns and the back image becomes the exit image.
      if (showing(dailyRewardPannel)) {
        ShowAdInter();
        show(dailyRewardPannel, false);
        show(settingBtn, true);
        setExitImage(exitSprite);
      } else {
        if (PopUpManager::instance)
          PopUpManager::instance->onMainButtonClicked("Exit");
        else
          Log::error("MainMenuHandler.BackMenuBtn: no PopUpManager for the exit popup");
        ShowAdInter();
      }
      break;
    case Screen::Garage: {
      // Puts the selection camera back at the paint position and turns the rotator on, so the next
      // visit to the garage starts from there. Only the position is copied; the camera keeps its
      // rotation. Each part may be absent, and the panels below still switch.
      if (Car_Selection* carSelection = Car_Selection::instance.get()) {
        if (GameObject* pos = carSelection->PaintChangeCameraPos.get(); pos && CarSelectionCamera)
          CarSelectionCamera->transform().setPosition(pos->transform().position());
        if (GameObject* rotator = carSelection->Rotator.get())
          if (auto* r = rotator->GetComponent<AutoRotator>()) r->setEnabled(true);
      }
      show(carSelectionPannel, false);
      show(mainMenuStartPannel, true);
      setExitImage(exitSprite);
      break;
    }
    case Screen::Mode:
      show(MainCamera, false);
      show(garageCars, true);
      show(modeSelectionPannel, false);
      show(carSelectionPannel, true);
      // Comes last because it looks at the garage's panels, which have to be showing again by
      // then.
      reopenGarageSubPanel(true);
      break;
    case Screen::Grid:
      ShowAdInter();
      // All three grids are hidden without asking which one was open, so this case need not know
      // the mode.
      show(parkingLevelSelection, false);
      show(ReverseParkingLevelSelection, false);
      show(VerticalParkingLevelSelection, false);
      show(modeSelectionPannel, true);
      break;
    case Screen::None:
      break;
  }
  playClick();
}

// The start panel stays on underneath, so currentScreen still answers Start; BackMenuBtn relies on
// this to close the daily reward panel.
void MainMenuHandler::DailyRewardBtnPress() {
  show(dailyRewardPannel, true);
  show(settingBtn, false);
  setExitImage(backSprite);
}

void MainMenuHandler::DailyRewardBack() {
  ShowAdInter();
  show(settingBtn, true);
  show(dailyRewardPannel, false);
}

// Opens the settings over the current screen and passes the marks to SettingsModel once for each
// setting. The methods a press on a setting uses are the separate ones, such as MusicBtnPress. The
// top bar hidden here returns in SettingBtnBack.
void MainMenuHandler::SettingBtnPress() {
  show(settingPannel, true);
  show(topBar, false);
  ControlsPress();
  MusicPress();
  SoundPress();
  GameQualityPress();
  ui::playIn(settingGuiPannel);
}

void MainMenuHandler::SettingBtnBack() {
  ShowAdInter();
  show(settingPannel, false);
  show(topBar, true);
}

// A second name for the same action. Both names are registered in Reflect, so both must stay as
// long as anything calls them by name.
void MainMenuHandler::SettingPannelOff() { SettingBtnBack(); }

void MainMenuHandler::RateUsPress() {
  show(rateUsPannel, true);
  setExitImage(backSprite);
}

void MainMenuHandler::RateUsBack() { show(rateUsPannel, false); }

void MainMenuHandler::RateUsYes() {}

namespace {
// The popup is chosen by a text key, "Rate", "More" or "Privacy" from the callers below, which has
// to match what PopUpManager expects. Without a PopUpManager the press still makes its click sound
// and the log tells what was missing.
void openPopup(const char* kind) {
  if (PopUpManager::instance)
    PopUpManager::instance->onMainButtonClicked(kind);
  else
    Log::error(std::string("MainMenuHandler: no PopUpManager for the \"") + kind + "\" popup");
}
}  // namespace

void MainMenuHandler::RateUsBtnPress() {
  openPopup("Rate");
  playClick();
}

void MainMenuHandler::MoreGamesBtnPress() {
  openPopup("More");
  playClick();
}

void MainMenuHandler::PrivacyBtnPress() {
  openPopup("Privacy");
  playClick();
}

void MainMenuHandler::ShowAdInter() { AdService::get().ShowInterstitial(); }

// Draws the static figures as they stand, so a caller sets coinsText or diamondText before
// calling. Either text may be absent.
void MainMenuHandler::DisplayCoinsDiamondUI() {
  if (coinsTextUI) coinsTextUI->text = std::to_string(coinsText);
  if (diamondTextUI) diamondTextUI->text = std::to_string(diamondText);
}

void MainMenuHandler::OnSelectMethod() { Log::info("Hello This is Test 1"); }

void MainMenuHandler::OnTestFunctionCall() { Log::info("Testing Ad Function"); }

// ---- mode and level selection ----------------------------------------------------------------

void MainMenuHandler::OnModeSelectionNext() {
  show(modeSelectionPannel, false);
  // Reads ModeSelected, which has to be set before this press. SelectMode does not do that: it
  // sets currentMode, a different field.
  switch (ModeSelected) {
    case GameMode::Parking: show(parkingLevelSelection, true); break;
    case GameMode::ReverseParking: show(ReverseParkingLevelSelection, true); break;
    case GameMode::VerticalParking: show(VerticalParkingLevelSelection, true); break;
    default: break;  // no grid for Spiral Parking or any other value
  }
}

// One entry point for each mode, because a level button passes only its index; the mode is fixed
// here and the rest is shared.
void MainMenuHandler::OnSelectParkingLevel(int index) { selectLevel(GameMode::Parking, index); }
void MainMenuHandler::OnSelectReverseParkingLevel(int index) { selectLevel(GameMode::ReverseParking, index); }
void MainMenuHandler::OnSelectSpiralParkingLevel(int index) { selectLevel(GameMode::SpiralParking, index); }
void MainMenuHandler::OnSelectVerticalParkingLevel(int index) { selectLevel(GameMode::VerticalParking, index); }

// Stores the chosen level in the static field of its mode, then repaints that mode's grid. The
// choice is stored first, so it holds even when the grid or the button is absent and only the
// painting is skipped. With a saved progress of 3 and index 2, buttons 0 to 3 get the clear sprite
// and button 2 then gets the selected one.
void MainMenuHandler::selectLevel(int mode, int index) {
  const MenuMode* m = menuMode(mode);
  if (!m) return;
  *m->levelIndex = index;

  // The list is indexed by mode number, so its order must follow the GameMode values, with a place
  // for a mode even if it has no grid.
  ParkingLevelSelection* grid =
      mode < int(parkingLevelSelectionScript.size()) ? parkingLevelSelectionScript[std::size_t(mode)].get() : nullptr;
  if (!grid) {
    Log::error("MainMenuHandler: parkingLevelSelectionScript has no grid for mode " + std::to_string(mode) +
               "; level " + std::to_string(index) + " is chosen but not painted");
    return;
  }
  auto& buttons = grid->levelButtons;
  // The bound is inclusive because the level numbered by the progress is open as well: a progress
  // of 0 paints button 0. The value is read from Prefs on each pass, so the loop must not write
  // it.
  for (int i = 0; i <= Prefs::readInt(m->progressKey); ++i) {
    // A progress beyond the last button ends the painting: with 10 buttons and a progress of 10,
    // the pass for button 10 logs and stops, and buttons 0 to 9 are already painted.
    if (i >= int(buttons.size())) {
      Log::error(grid->gameObject().name + ": no level button " + std::to_string(i) + " to paint for " + m->progressKey +
                 " " + std::to_string(Prefs::readInt(m->progressKey)));
      break;
    }
    if (buttons[std::size_t(i)]) ui::setSprite(&buttons[std::size_t(i)]->gameObject(), clearLevelSprite);
  }
  if (index < 0 || index >= int(buttons.size())) {
    Log::error(grid->gameObject().name + ": no level button " + std::to_string(index) + " to mark as chosen");
    return;
  }
  // Has to follow the loop, which would otherwise paint the clear sprite over the chosen button.
  if (buttons[std::size_t(index)]) ui::setSprite(&buttons[std::size_t(index)]->gameObject(), selectedLevelSprite);
}

void MainMenuHandler::OnlevelNext() {
  // Showing the panel starts its loader.
  show(ParkingLoadingPanel, true);
  show(parkingLevelSelection, false);
  show(ReverseParkingLevelSelection, false);
  show(VerticalParkingLevelSelection, false);
  Log::info("Mode Selected " + std::to_string(ModeSelected));
  Log::info("1st Mode Level " + std::to_string(ParkinglevelIndex));
  Log::info("2nd Mode Level " + std::to_string(ReversParkinglevelIndex));
  Log::info("3rd Mode Level " + std::to_string(SpiralParkinglevelIndex));
  Log::info("4th Mode Level " + std::to_string(VerticalParkinglevelIndex));
}

// Sets currentMode only; the grids and UnlockLevel_Next go by ModeSelected.
void MainMenuHandler::SelectMode(int mode) { currentMode = mode; }

// ---- settings panel --------------------------------------------------------------------------

SettingsIndicators MainMenuHandler::indicators() const {
  // Filled anew on each call, so a reference changed in the meantime counts from the next press
  // on. A new mark needs a field in SettingsIndicators and a line here.
  SettingsIndicators ind;
  ind.musicOn = musicOn;
  ind.musicOff = musicOff;
  ind.soundOn = soundOn;
  ind.soundOff = soundOff;
  ind.highQuality = highQuality;
  ind.medQuality = medQuality;
  ind.lowQuality = lowQuality;
  ind.arrowsHilighter = arrowsHilighter;
  ind.steerHilighter = steerHilighter;
  return ind;
}

void MainMenuHandler::ControlsPress() { SettingsModel::ControlsPress(indicators()); }
void MainMenuHandler::MusicPress() { SettingsModel::MusicPress(indicators()); }
void MainMenuHandler::SoundPress() { SettingsModel::SoundPress(indicators()); }
void MainMenuHandler::GameQualityPress() { SettingsModel::GameQualityPress(indicators()); }

void MainMenuHandler::MusicBtnPress() {
  // The result is taken as the new state of the setting, with 1 for on, the same value Start tests
  // for.
  if (SettingsModel::MusicToggle(indicators()) == 1) {
    // The level-menu music belongs to the mode panel and the grids.
    const bool levelScreens = showing(modeSelectionPannel) || showing(levelSelectionPannel);
    // One of the two objects is shown and the other hidden, so turning music on gives a single
    // track, chosen by the screen that is open.
    show(levelMenuMusic, levelScreens);
    show(mainMenuMusic, !levelScreens);
  } else {
    show(levelMenuMusic, false);
    show(mainMenuMusic, false);
  }
}

void MainMenuHandler::SoundBtnPress() { SettingsModel::SoundToggle(indicators()); }
void MainMenuHandler::GameQualityBtnPress() { SettingsModel::QualityStep(indicators()); }
void MainMenuHandler::ArrowsPress() { SettingsModel::ArrowsPress(indicators()); }
void MainMenuHandler::SteerPress() { SettingsModel::SteerPress(indicators()); }

// ---- rewarded offers -------------------------------------------------------------------------

void MainMenuHandler::offerRewarded(void (MainMenuHandler::*success)()) {
  // `success` is the member function that pays, so the offers below differ only in that argument.
  // It is not called from here directly but handed over inside the callback for ShowRewarded; when
  // no video is available the player sees a notice and nothing is paid.
  AdService& ads = AdService::get();
  if (!ads.IsRewardedAvailable()) {
    ads.ShowVideoNotAvailableNotice();
    return;
  }
  // The reward is paid a frame later: a menu unloaded by then is paid nothing.
  ads.ShowRewarded([self = Ref<MainMenuHandler>(this), success] {
    if (MainMenuHandler* h = self.get()) (h->*success)();
  });
}

void MainMenuHandler::ShowRewardedAd() { offerRewarded(&MainMenuHandler::WatchAd_200Reward); }
void MainMenuHandler::ShowRewardedAd_diamond() { offerRewarded(&MainMenuHandler::WatchAd_10Reward); }
void MainMenuHandler::ShowRewardedAd_unlockLevel() { offerRewarded(&MainMenuHandler::UnlockLevel_Next); }

// The amounts paid come from kVideoCoins and kVideoDiamonds, not from the numbers in the method
// names. Changing a constant changes the payment, while the names stay as they are registered in
// Reflect.
void MainMenuHandler::WatchAd_200Reward() { AdCash(kVideoCoins); }
void MainMenuHandler::WatchAd_10Reward() { Addiamonds(kVideoDiamonds); }
void MainMenuHandler::WatchAd_200Coins() {}

// Adds to the saved balance and shows the total that comes back: a saved 500 and the first daily
// prize of 100 show 600. The daily rewards and the video offer both pay through here. The balance
// is saved even when the text is absent.
void MainMenuHandler::AdCash(int reward) {
  const int total = Prefs::addInt(PrefKeys::Coins, reward);
  if (coinsTextUI) coinsTextUI->text = std::to_string(total);
}

// Works like AdCash for the other currency: the first-run balance of 10 and the second day's prize
// of 5 show 15.
void MainMenuHandler::Addiamonds(int reward) {
  const int total = Prefs::addInt(PrefKeys::Diamonds, reward);
  if (diamondTextUI) diamondTextUI->text = std::to_string(total);
}

void MainMenuHandler::UnlockLevel_Next() {
  // Closed before the mode is tested, so the panel goes away even when there is nothing to unlock.
  show(vedioPanel_level_unlock, false);
  // Read when the reward is paid, not when the video was offered, so the mode must not change in
  // between.
  const int mode = ModeSelected;
  // Lets through just the modes that OnModeSelectionNext has a grid for. This test also stands in
  // for a null check: the pointer from menuMode is used below without one, so a mode added here
  // must be in kModeTable.
  if (mode != GameMode::Parking && mode != GameMode::ReverseParking && mode != GameMode::VerticalParking) return;
  const MenuMode* m = menuMode(mode);
  // One step of progress opens one more button: from 3 to 4 makes button 4 part of the range
  // selectLevel paints. Saved before the grid is told, so the new value is in place when
  // UnlockLevels runs.
  Prefs::addInt(m->progressKey, 1);
  ParkingLevelSelection* grid =
      mode < int(parkingLevelSelectionScript.size()) ? parkingLevelSelectionScript[std::size_t(mode)].get() : nullptr;
  // Without a grid the unlocked level is still saved; only the refresh of the buttons is lost.
  if (grid)
    grid->UnlockLevels();
  else
    Log::error("MainMenuHandler.UnlockLevel_Next: parkingLevelSelectionScript has no grid for mode " + std::to_string(mode));
}

void MainMenuHandler::WatchVideoBtnClick() { show(watchVideoPannel, true); }
// `left` is the balance that remains, not the amount spent: it replaces the figure, so
// showBalance(true, 300) shows 300 coins and leaves the diamonds unchanged. Nothing is written to
// Prefs here.
void MainMenuHandler::showBalance(bool coins, int left) {
  (coins ? coinsText : diamondText) = left;
  DisplayCoinsDiamondUI();
}

void MainMenuHandler::playSelectorIn(int panel) {
  // 0 stands for rims and 1 for colours; any other number plays the sticker selector.
  ui::playIn(panel == 0 ? carRimSelector : panel == 1 ? carColorSelector : carStickerSelector);
}

void MainMenuHandler::watchVideoNo() { show(watchVideoPannel, false); }
// Declining closes the panel and leaves the progress alone; when the video is watched instead,
// UnlockLevel_Next closes the same panel.
void MainMenuHandler::videoUnlockNo() { show(vedioPanel_level_unlock, false); }

void MainMenuHandler::LoadBanner() { AdService::get().RequestBanner(); }

}  // namespace cp
