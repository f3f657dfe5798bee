/*
 * Runs the menu's start-up path and the hand-over from a level grid to the loading panel. Awake
 * registers the controller and then calls IsGameStartedFirstTime, which fills the preference store
 * only while its marker key is absent. That step also reaches into the garage through
 * Customization::instance, so the garage has to be registered earlier. OnlevelNext works on the
 * scene's panels and logs the mode and level indices held in the statics.
 */
#include "game/state/MainMenuHandler.h"

#include <string>

#include "engine/Log.h"
#include "game/state/Customization.h"
#include "game/state/PrefKeys.h"
#include "game/state/Prefs.h"

namespace cp {

Ref<MainMenuHandler> MainMenuHandler::instance;
int MainMenuHandler::ModeSelected = 0;
int MainMenuHandler::ParkinglevelIndex = 0;
int MainMenuHandler::ReversParkinglevelIndex = 0;
int MainMenuHandler::SpiralParkinglevelIndex = 0;
int MainMenuHandler::VerticalParkinglevelIndex = 0;
bool MainMenuHandler::ModePanel = false;
int MainMenuHandler::currentMode = 0;
int MainMenuHandler::currentLevel = 0;
int MainMenuHandler::coinsText = 0;
int MainMenuHandler::diamondText = 0;
bool MainMenuHandler::isRewardNavigation = false;
int MainMenuHandler::rewardedCarIndex = 0;

// Each static defined above needs its line here; one left out would carry its value from one test
// into the next.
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

// The quoted names are plain strings that the compiler does not tie to the members, so a renamed
// member keeps its old registered name until the string is changed too.
void MainMenuHandler::Reflect(TypeBuilder<MainMenuHandler>& t) {
  t.staticField("instance", &MainMenuHandler::instance)
      .staticField("ModeSelected", &MainMenuHandler::ModeSelected)
      .staticField("ParkinglevelIndex", &MainMenuHandler::ParkinglevelIndex)
      .staticField("ReversParkinglevelIndex", &MainMenuHandler::ReversParkinglevelIndex)
      .staticField("SpiralParkinglevelIndex", &MainMenuHandler::SpiralParkinglevelIndex)
      .staticField("VerticalParkinglevelIndex", &MainMenuHandler::VerticalParkinglevelIndex)
      .staticField("ModePanel", &MainMenuHandler::ModePanel)
      .staticField("currentMode", &MainMenuHandler::currentMode)
      .staticField("currentLevel", &MainMenuHandler::currentLevel)
      .staticField("coinsText", &MainMenuHandler::coinsText)
      .staticField("diamondText", &MainMenuHandler::diamondText)
      .staticField("isRewardNavigation", &MainMenuHandler::isRewardNavigation)
      .staticField("rewardedCarIndex", &MainMenuHandler::rewardedCarIndex)
      .field("modeSelectionPannel", &MainMenuHandler::modeSelectionPannel)
      .field("parkingLevelSelection", &MainMenuHandler::parkingLevelSelection)
      .field("ReverseParkingLevelSelection", &MainMenuHandler::ReverseParkingLevelSelection)
      .field("VerticalParkingLevelSelection", &MainMenuHandler::VerticalParkingLevelSelection)
      .field("ParkingLoadingPanel", &MainMenuHandler::ParkingLoadingPanel)
      .method("IsGameStartedFirstTime", &MainMenuHandler::IsGameStartedFirstTime)
      .method("OnlevelNext", &MainMenuHandler::OnlevelNext);
}

void MainMenuHandler::Awake() {
  // A registered controller whose scene was unloaded reads empty, so each menu load registers.
  if (!instance) instance.reset(this);
  // Runs for each controller that wakes, even one that did not become instance; the marker key
  // keeps a repeat from resetting the balances.
  IsGameStartedFirstTime();
}

void MainMenuHandler::IsGameStartedFirstTime() {
  namespace K = PrefKeys;
  // Presence is what counts, because the marker is stored with the value 0. A test for a non-zero
  // value would write the defaults again on each start and put the coins back to 500.
  if (Prefs::contains(K::IsGameStartedFirstTime)) return;

  // Plain writes rather than addInt: a first run that is redone ends at 500 and 10 again instead
  // of adding to what the earlier attempt left.
  Prefs::writeInt(K::Coins, 500);
  Prefs::writeInt(K::Diamonds, 10);

  // Each item kind gets two writes: the selected id, 0, and a 1 under the key of item 0, here
  // "Rim0". The keys of higher ids are not touched.
  Prefs::writeInt(K::SelectedRim, 0);
  Prefs::writeInt(K::rim(0), 1);
  if (Customization::instance)
    Customization::instance->RimForFirstTime();
  else
    Log::error("IsGameStartedFirstTime: no Customization registered; rim set 0 is not put on the garage cars");

  Prefs::writeInt(K::SelectedColor, 0);
  Prefs::writeInt(K::color(0), 1);

  Prefs::writeInt(K::SelectedStickers, 0);
  Prefs::writeInt(K::sticker(0), 1);

  // Sticker id 0 stands for none, so all ten car keys start without a sticker.
  for (int car = 0; car < K::MaxCars; ++car) Prefs::writeInt(K::carSticker(car), 0);

  Prefs::writeInt(K::SelectedShirt, 0);
  // PrefKeys has no builder for the four clothing kinds; the literals have the form K::item gives,
  // as in item("Shirt", 0) == "Shirt0".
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

  // 4 is CutsceneMode::Training. Both values are statics, not preferences, so only the run that
  // writes the defaults gets them here; a later start returns early above and keeps the 0 of the
  // definition, which is CutsceneMode::Arena.
  currentMode = 4;
  currentLevel = 0;

  Prefs::writeInt(K::Music, 1);
  Prefs::writeInt(K::Sound, 1);
  Prefs::writeInt(K::GameQuality, 0);
  // 1 selects the wheel; SettingsModel reads 0 as the arrow buttons.
  Prefs::writeInt(K::Control, 1);
  Prefs::writeInt(K::MusicClipIndex, 0);

  // Last: a first run cut short is redone in full on the next start.
  Prefs::writeInt(K::IsGameStartedFirstTime, 0);
}

void MainMenuHandler::OnlevelNext() {
  // Showing the panel starts its loader.
  if (ParkingLoadingPanel) ParkingLoadingPanel->SetActive(true);
  // All three grids are closed whichever one was open, so ModeSelected need not be checked. The
  // list holds pointers to the members, hence the double dereference.
  for (auto* grid : {&parkingLevelSelection, &ReverseParkingLevelSelection, &VerticalParkingLevelSelection})
    if (*grid) (*grid)->SetActive(false);
  Log::info("Mode Selected " + std::to_string(ModeSelected));
  Log::info("1st Mode Level " + std::to_string(ParkinglevelIndex));
  Log::info("2nd Mode Level " + std::to_string(ReversParkinglevelIndex));
  Log::info("3rd Mode Level " + std::to_string(SpiralParkinglevelIndex));
  Log::info("4th Mode Level " + std::to_string(VerticalParkinglevelIndex));
}

}  // namespace cp
