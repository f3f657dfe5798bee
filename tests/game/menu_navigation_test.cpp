// Menu navigation: the first frame, the shared next and back buttons by current screen, the
// side panels, the balance labels, the debug actions.
#include "menu_scene.h"

namespace cp::test {
namespace {

using Screen = MainMenuHandler::Screen;

// Fixture for moving between screens. The tests choose a screen by switching its panels and then
// press the shared buttons, whose effect depends on the panel that is showing.
class MenuNavigation : public MenuTest {
 protected:
  // Puts the menu on `screen` the way the scene shows it.
  void goTo(Screen screen) {
    // One panel at most ends up active, and Screen::None turns all four off. The grid screen is
    // represented by the grid of mode 1; the other grids are not touched.
    m.start->SetActive(screen == Screen::Start);
    m.garage->SetActive(screen == Screen::Garage);
    m.mode->SetActive(screen == Screen::Mode);
    m.grids[1]->SetActive(screen == Screen::Grid);
  }
  std::vector<std::string> eventNames() const {
    // Joins service and event name in logged order, so one comparison checks the names, their
    // order and that nothing else was sent.
    std::vector<std::string> out;
    for (auto& ev : ServiceEventLog::get().events()) out.push_back(ev.service + ":" + ev.name);
    return out;
  }
};

TEST_F(MenuNavigation, FirstFrameShowsBalancesNeverSleepsPlaysMainMusicAndReportsTheMenu) {
  // The preferences are written before openMenu(), because the first frame reads them for the
  // labels and the music.
  Prefs::writeInt("IsGameStartedFirstTime", 0);
  Prefs::writeInt("Coins", 1234);
  Prefs::writeInt("Diamonds", 56);
  Prefs::writeInt("Music", 1);
  openMenu();
  EXPECT_FALSE(Device::get().screenSleepAllowed());
  EXPECT_EQ(MainMenuHandler::coinsText, 1234);
  EXPECT_EQ(MainMenuHandler::diamondText, 56);
  EXPECT_EQ(m.coins->text, "1234");
  EXPECT_EQ(m.diamonds->text, "56");
  EXPECT_TRUE(m.mainMusic->activeSelf());
  EXPECT_FALSE(m.levelMusic->activeSelf());
  // Both music sources ignore the listener volume, so turning the sound off through AudioListener
  // does not mute the music, which has its own setting.
  EXPECT_TRUE(m.mainMusic->GetComponent<AudioSource>()->ignoreListenerVolume);
  EXPECT_TRUE(m.levelMusic->GetComponent<AudioSource>()->ignoreListenerVolume);
  EXPECT_EQ(m.menu->currentScreen(), Screen::Start);
  EXPECT_TRUE(AnalyticsService::get().initialized());
  // The same event goes to both services, with spaces for analytics and underscores for the cloud.
  EXPECT_EQ(eventNames(), (std::vector<std::string>{"analytics:Main Menu", "cloud:Main_Menu"}));
}

TEST_F(MenuNavigation, MusicOffAtStartHidesBothAndAStoredSoundOffSilencesTheListener) {
  Prefs::writeInt("IsGameStartedFirstTime", 0);
  // Two separate settings: Music decides whether a music object is active, Sound sets the volume
  // of the listener.
  Prefs::writeInt("Music", 0);
  Prefs::writeInt("Sound", 0);
  openMenu();
  EXPECT_FALSE(m.mainMusic->activeSelf());
  EXPECT_FALSE(m.levelMusic->activeSelf());
  EXPECT_EQ(AudioListener::volume, 0.f);
}

TEST_F(MenuNavigation, ModePanelFlagOpensTheModePanelWithParkingAndIsCleared) {
  MainMenuHandler::ModePanel = true;
  // Mode 3 is preset so that the 0 expected below can only come from the mode panel selecting
  // Parking as it opens.
  MainMenuHandler::ModeSelected = 3;
  openMenu();
  // The flag works once. If it stayed set, the next visit to the menu would skip the start screen
  // too.
  EXPECT_FALSE(MainMenuHandler::ModePanel);
  EXPECT_EQ(m.menu->currentScreen(), Screen::Mode);
  EXPECT_FALSE(m.start->activeSelf());
  EXPECT_FALSE(m.garage->activeSelf());
  EXPECT_EQ(MainMenuHandler::ModeSelected, 0);
  EXPECT_TRUE(m.marks[0]->activeSelf());
  // The cameras and garage cars stay as the scene lays them out.
  EXPECT_TRUE(m.garageCars->activeSelf());
  EXPECT_FALSE(m.mainCamera->activeSelf());
}

TEST_F(MenuNavigation, RewardNavigationOpensTheGarageAndKeepsTheFlag) {
  MainMenuHandler::isRewardNavigation = true;
  openMenu();
  EXPECT_EQ(m.menu->currentScreen(), Screen::Garage);
  // Unlike ModePanel, this flag is not used up by opening the menu, so code that runs later can
  // still read it.
  EXPECT_TRUE(MainMenuHandler::isRewardNavigation);
}

TEST_F(MenuNavigation, NextTableByCurrentScreen) {
  struct Row {
    Screen from;
    Screen after;
    bool loading;    // loading panel shown
    bool topBar;     // top bar still shown
    int ads;         // interstitials requested
    std::vector<std::string> events;
    const char* exitImage;
  };
  // Next leads from the start screen to the garage and on to the mode panel. The mode panel and
  // Screen::None do not react beyond the click sound. Leaving the garage and leaving a grid each
  // request one interstitial. The exit image turns to Back where the screen changes and otherwise
  // stays as the menu opened with it.
  const Row rows[] = {
      {Screen::Start, Screen::Garage, false, true, 0, {"analytics:Car Customization", "cloud:Car_Customization"}, "Back"},
      {Screen::Garage, Screen::Mode, false, true, 1, {"analytics:Driver Customization", "cloud:Driver_Customization"}, "Back"},
      {Screen::Mode, Screen::Mode, false, true, 0, {}, "Exit"},
      // The grids stay up under the loading panel, which covers the screen until the switch.
      {Screen::Grid, Screen::Grid, true, false, 1, {}, "Exit"},
      {Screen::None, Screen::None, false, true, 0, {}, "Exit"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(int(r.from));
    // Opened again for each row, since the press before it changed panels, cameras and the exit
    // image.
    openMenu();
    goTo(r.from);
    // Opening the menu sends events of its own, so the log is emptied to leave those of the press.
    ServiceEventLog::get().clear();
    const int adsBefore = adCalls();
    const auto clicks = m.click->playCount();
    m.menu->NextMenuBtn();
    EXPECT_EQ(m.menu->currentScreen(), r.after);
    EXPECT_EQ(m.loading->activeSelf(), r.loading);
    EXPECT_EQ(m.topBar->activeSelf(), r.topBar);
    EXPECT_EQ(adCalls() - adsBefore, r.ads);
    EXPECT_EQ(eventNames(), r.events);
    EXPECT_EQ(exitImage()->name, r.exitImage);
    // The click sounds once per press, even on the screens where nothing else happens.
    EXPECT_EQ(m.click->playCount(), clicks + 1);
    if (r.from == Screen::Garage) {
      // Leaving the garage hides its cars and turns on the main camera; going back from the mode
      // panel reverses both.
      EXPECT_FALSE(m.garageCars->activeSelf());
      EXPECT_TRUE(m.mainCamera->activeSelf());
    }
  }
}

TEST_F(MenuNavigation, BackTableByCurrentScreen) {
  struct Row {
    Screen from;
    bool dailyOpen;
    Screen after;
    int ads;
    bool popupOpen;
    const char* exitImage;
  };
  // On the start screen an open daily panel takes the press and closes; without it, the same press
  // opens the exit popup. Other screens go back one step, so a grid returns to the mode panel.
  // With Screen::None the press plays its click and changes nothing else.
  const Row rows[] = {
      {Screen::Start, true, Screen::Start, 1, false, "Exit"},
      {Screen::Start, false, Screen::Start, 1, true, "Back"},
      {Screen::Garage, false, Screen::Start, 0, false, "Exit"},
      {Screen::Mode, false, Screen::Garage, 0, false, "Back"},
      {Screen::Grid, false, Screen::Mode, 1, false, "Back"},
      {Screen::None, false, Screen::None, 0, false, "Back"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(int(r.from)) + (r.dailyOpen ? " with the daily panel" : ""));
    openMenu();
    goTo(r.from);
    if (r.dailyOpen) m.menu->DailyRewardBtnPress();
    // Preset to Back, so an Exit in the results proves that the press itself changed the image.
    m.exitBtn->GetComponent<Image>()->sprite = m.backSprite;
    // Preset to mode 1, so that the reset to 0 on the way back from a grid is visible.
    MainMenuHandler::ModeSelected = 1;
    const int adsBefore = adCalls();
    const auto clicks = m.click->playCount();
    m.menu->BackMenuBtn();
    EXPECT_EQ(m.menu->currentScreen(), r.after);
    EXPECT_EQ(adCalls() - adsBefore, r.ads);
    EXPECT_EQ(m.popupPanel->activeSelf(), r.popupOpen);
    EXPECT_EQ(exitImage()->name, r.exitImage);
    EXPECT_EQ(m.click->playCount(), clicks + 1);
    EXPECT_FALSE(m.dailyPannel->activeSelf());
    if (r.dailyOpen) {
      EXPECT_TRUE(m.settingBtn->activeSelf());
    }
    if (r.popupOpen) {
      EXPECT_FALSE(m.topBar->activeSelf());
    }
    if (r.from == Screen::Grid) {
      EXPECT_EQ(MainMenuHandler::ModeSelected, 0);  // the mode panel selects Parking again
      // Index 2 is left out because the menu offers modes 0, 1 and 3.
      for (int mode : {0, 1, 3}) EXPECT_FALSE(m.grids[mode]->activeSelf());
    }
    if (r.from == Screen::Mode) {
      EXPECT_TRUE(m.garageCars->activeSelf());
      EXPECT_FALSE(m.mainCamera->activeSelf());
    }
  }
}

// Compares the two ways to close the daily panel: its own button leaves the exit image at Back,
// whereas the shared back button sets it to Exit.
TEST_F(MenuNavigation, DailyPanelClosedByItsOwnButtonKeepsTheBackImageAndBackStillOpensTheExitPopup) {
  openMenu();
  m.menu->DailyRewardBtnPress();
  EXPECT_FALSE(m.settingBtn->activeSelf());
  EXPECT_EQ(exitImage()->name, "Back");
  m.menu->DailyRewardBack();
  EXPECT_EQ(adCalls(), 1);
  EXPECT_TRUE(m.settingBtn->activeSelf());
  EXPECT_FALSE(m.dailyPannel->activeSelf());
  EXPECT_EQ(exitImage()->name, "Back");
  // The image still says Back, but the press goes by the panel that is open. With the daily panel
  // closed, it opens the exit popup.
  m.menu->BackMenuBtn();
  EXPECT_TRUE(m.popupPanel->activeSelf());
  EXPECT_EQ(m.heading->text, "EXIT GAME");
}

TEST_F(MenuNavigation, SidePanels) {
  openMenu();
  m.menu->SettingBtnPress();
  EXPECT_TRUE(m.settingPannel->activeSelf());
  EXPECT_FALSE(m.topBar->activeSelf());
  m.menu->SettingPannelOff();
  EXPECT_FALSE(m.settingPannel->activeSelf());
  EXPECT_TRUE(m.topBar->activeSelf());
  m.menu->SettingBtnPress();
  m.menu->SettingBtnBack();
  // The total for both rounds of opening and closing the settings since the menu opened.
  EXPECT_EQ(adCalls(), 2);

  m.menu->RateUsPress();
  EXPECT_TRUE(m.rateUs->activeSelf());
  EXPECT_EQ(exitImage()->name, "Back");
  m.menu->RateUsYes();
  // Answering yes does not close the panel; it stays up until RateUsBack().
  EXPECT_TRUE(m.rateUs->activeSelf());
  m.menu->RateUsBack();
  EXPECT_FALSE(m.rateUs->activeSelf());
  EXPECT_EQ(exitImage()->name, "Back");

  struct Row {
    std::function<void(MainMenuHandler&)> press;
    const char* heading;
  };
  // The three buttons share one popup panel, so the heading is what tells them apart.
  const Row rows[] = {{[](MainMenuHandler& h) { h.RateUsBtnPress(); }, "RATE US"},
                      {[](MainMenuHandler& h) { h.MoreGamesBtnPress(); }, "MORE GAMES"},
                      {[](MainMenuHandler& h) { h.PrivacyBtnPress(); }, "PRIVACY POLICY"}};
  for (const Row& r : rows) {
    const auto clicks = m.click->playCount();
    r.press(*m.menu);
    EXPECT_EQ(m.heading->text, r.heading);
    EXPECT_TRUE(m.popupPanel->activeSelf());
    EXPECT_EQ(m.click->playCount(), clicks + 1);
  }
}

TEST_F(MenuNavigation, DisplayCoinsDiamondUIWritesTheStatics) {
  openMenu();
  // The statics are display copies. The labels must show these values although the stored totals
  // were not changed.
  MainMenuHandler::coinsText = 77;
  MainMenuHandler::diamondText = 3;
  m.menu->DisplayCoinsDiamondUI();
  EXPECT_EQ(m.coins->text, "77");
  EXPECT_EQ(m.diamonds->text, "3");
}

TEST_F(MenuNavigation, DebugActionsWriteOneLineEach) {
  openMenu();
  // Drops the lines written while the menu opened, so the exact comparison below covers the two
  // calls alone.
  Log::clear();
  m.menu->OnSelectMethod();
  m.menu->OnTestFunctionCall();
  EXPECT_EQ(infos(), (std::vector<std::string>{"Hello This is Test 1", "Testing Ad Function"}));
}

TEST_F(MenuNavigation, LoadBannerRequestsTheStandardBanner) {
  openMenu();
  m.menu->LoadBanner();
  EXPECT_EQ(AdService::get().counters().RequestBanner, 1);
}

}  // namespace
}  // namespace cp::test
