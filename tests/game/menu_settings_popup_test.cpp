// Menu settings (indicators, quality cycle, music switching, sound), the toggle-based settings
// panel, and the confirm popups.
#include "game/menu/SettingsHandler.h"
#include "menu_scene.h"

namespace cp::test {
namespace {

class MenuSettings : public MenuTest {};

// All the indicators start shown in the built scene, so the expected false values prove that
// opening the settings draws them from the defaults.
TEST_F(MenuSettings, FreshInstallShowsMusicOnSoundOnHighQualityAndTheWheel) {
  openMenu();
  m.menu->SettingBtnPress();
  EXPECT_TRUE(m.musicOn->activeSelf());
  EXPECT_FALSE(m.musicOff->activeSelf());
  EXPECT_TRUE(m.soundOn->activeSelf());
  EXPECT_FALSE(m.soundOff->activeSelf());
  EXPECT_TRUE(m.high->activeSelf());
  EXPECT_FALSE(m.med->activeSelf());
  EXPECT_FALSE(m.low->activeSelf());
  EXPECT_TRUE(m.steer->activeSelf());
  EXPECT_FALSE(m.arrows->activeSelf());
}

TEST_F(MenuSettings, QualityCyclesHighMediumLowAndAStrayValueChangesNothing) {
  struct Row {
    int before;
    int after;
    const char* shown;  // "hml": which of high, medium, low show after the press
  };
  // The stored values are 0 high, 1 medium and 2 low, and each press moves one step and wraps from
  // 2 to 0. The values 5 and -1 are outside the cycle: they stay stored, and the indicators keep
  // the high state set up before them.
  const Row rows[] = {{0, 1, "-m-"}, {1, 2, "--l"}, {2, 0, "h--"}, {5, 5, "h--"}, {-1, -1, "h--"}};
  openMenu();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.before);
    Prefs::writeInt("GameQuality", 0);
    // This call draws the indicators from the stored value without changing it;
    // GameQualityBtnPress is the one that steps. Starting from high gives the stray values a known
    // picture to leave untouched.
    m.menu->GameQualityPress();  // high shown
    Prefs::writeInt("GameQuality", r.before);
    m.menu->GameQualityPress();
    m.menu->GameQualityBtnPress();
    EXPECT_EQ(Prefs::readInt("GameQuality"), r.after);
    std::string shown;
    shown += m.high->activeSelf() ? 'h' : '-';
    shown += m.med->activeSelf() ? 'm' : '-';
    shown += m.low->activeSelf() ? 'l' : '-';
    EXPECT_EQ(shown, r.shown);
  }
}

// The first press finds no stored value, which counts as 0, so it stores 1.
TEST_F(MenuSettings, ThreeQualityPressesStoreOneTwoZero) {
  openMenu();
  std::vector<int> stored;
  for (int i = 0; i < 3; ++i) {
    m.menu->GameQualityBtnPress();
    stored.push_back(Prefs::readInt("GameQuality"));
  }
  EXPECT_EQ(stored, (std::vector<int>{1, 2, 0}));
}

TEST_F(MenuSettings, MusicOffAndOnPicksTheMusicOfTheScreen) {
  struct Row {
    bool modePanel;
    bool levelMusic;
  };
  for (const Row& r : {Row{true, true}, Row{false, false}}) {
    SCOPED_TRACE(r.modePanel ? "mode panel" : "start screen");
    openMenu();
    if (r.modePanel) {
      // The panels are switched directly, with no navigation call, so the handler has to choose
      // the music from the panel that is shown when the button is pressed.
      m.start->SetActive(false);
      m.mode->SetActive(true);
    }
    m.menu->MusicBtnPress();
    // No value was stored before the first row, so a first press that stores 0 shows that music is
    // on by default.
    EXPECT_EQ(Prefs::readInt("Music"), 0);
    EXPECT_FALSE(m.mainMusic->activeSelf());
    EXPECT_FALSE(m.levelMusic->activeSelf());
    EXPECT_TRUE(m.musicOff->activeSelf());
    m.menu->MusicBtnPress();
    EXPECT_EQ(Prefs::readInt("Music"), 1);
    // Exactly one of the two music objects comes back: the level music on the mode panel, the main
    // music on the start screen.
    EXPECT_EQ(m.levelMusic->activeSelf(), r.levelMusic);
    EXPECT_EQ(m.mainMusic->activeSelf(), !r.levelMusic);
    EXPECT_TRUE(m.musicOn->activeSelf());
  }
}

TEST_F(MenuSettings, SoundOffSilencesTheListenerButNotTheMenuMusic) {
  openMenu();
  m.menu->SoundBtnPress();
  EXPECT_EQ(Prefs::readInt("Sound"), 0);
  EXPECT_EQ(AudioListener::volume, 0.f);
  EXPECT_TRUE(m.soundOff->activeSelf());
  // The click sound follows the listener volume, so it falls silent with it.
  EXPECT_EQ(m.click->effectiveVolume(), 0.f);
  // Off and on again while the listener is at 0, so the music is started anew under a silent
  // listener. It must still be audible, which means that its source does not follow the listener.
  m.menu->MusicBtnPress();
  m.menu->MusicBtnPress();
  EXPECT_GT(m.mainMusic->GetComponent<AudioSource>()->effectiveVolume(), 0.f);
  m.menu->SoundBtnPress();
  EXPECT_EQ(AudioListener::volume, 1.f);
  EXPECT_EQ(Prefs::readInt("Sound"), 1);
}

// A stored 0 stands for the arrows and 1 for the wheel. Exactly one highlighter shows after each
// press.
TEST_F(MenuSettings, ControlChoiceIsOnlyStored) {
  openMenu();
  m.menu->ArrowsPress();
  EXPECT_EQ(Prefs::readInt("Control"), 0);
  EXPECT_TRUE(m.arrows->activeSelf());
  EXPECT_FALSE(m.steer->activeSelf());
  m.menu->SteerPress();
  EXPECT_EQ(Prefs::readInt("Control"), 1);
  EXPECT_FALSE(m.arrows->activeSelf());
  EXPECT_TRUE(m.steer->activeSelf());
}

// The toggle-based panel and the gameplay music that follows it.
TEST_F(MenuSettings, TogglePanelKeepsMusicInMemoryAndSoundInTheListener) {
  // Replaces the normal menu content with a small scene before the load. build does not run, so m
  // holds null pointers here and the objects are looked up through the engine.
  content[kMenu] = [](Engine& e, Scene& s) {
    auto& panelObj = addObject(e, s, "TogglePanel");
    auto& panel = panelObj.AddComponent<SettingPanel>();
    auto& music = addObject(e, s, "Music").AddComponent<AudioSource>();
    auto& musicToggle = addObject(e, s, "MusicToggle").AddComponent<Toggle>();
    auto& soundToggle = addObject(e, s, "SoundToggle").AddComponent<Toggle>();
    panel.MainMenuAudio = &music;
    panel.musicToggle = &musicToggle;
    panel.soundToggle = &soundToggle;
    panel.musicCross = &addObject(e, s, "MusicCross");
    panel.soundCross = &addObject(e, s, "SoundCross");
    panel.settingPanelObj = &addObject(e, s, "Obj");
    addObject(e, s, "Gameplay").AddComponent<SettingsHandler>().gamePlayMusic = &addObject(e, s, "GameMusic").AddComponent<AudioSource>();
  };
  loadNow(kMenu);
  tick();
  auto* panel = engine->FindObjectOfType<SettingPanel>();
  ASSERT_TRUE(panel);
  // The music ignores the listener, so the sound toggle, which works through the listener volume,
  // cannot silence it. Muting is left to the music toggle.
  EXPECT_TRUE(panel->MainMenuAudio->ignoreListenerVolume);
  // Changes the toggle without raising its event, then calls the handler by hand, so the test
  // decides when the handler runs.
  panel->musicToggle->setIsOnWithoutNotify(false);
  panel->onMusicToggle();
  EXPECT_TRUE(SettingPanel::isMusicStopped);
  EXPECT_TRUE(panel->MainMenuAudio->mute);
  EXPECT_TRUE(panel->musicCross->activeSelf());
  panel->soundToggle->setIsOnWithoutNotify(false);
  panel->onSoundToggle();
  EXPECT_EQ(AudioListener::volume, 0.f);
  EXPECT_TRUE(panel->soundCross->activeSelf());
  panel->HideSettings();
  EXPECT_FALSE(panel->settingPanelObj->activeSelf());

  // A new scene: the panel starts muted and with both toggles off; the gameplay music is muted.
  loadNow(kMenu);
  tick();
  // Looked up again because the reload replaced the scene, and the earlier pointer belongs to the
  // old one.
  panel = engine->FindObjectOfType<SettingPanel>();
  // The new panel was never toggled. The muted state reaches it through the static isMusicStopped,
  // and the sound state through the listener volume, which also outlives the scene.
  EXPECT_TRUE(panel->MainMenuAudio->mute);
  EXPECT_FALSE(panel->musicToggle->isOn());
  EXPECT_FALSE(panel->soundToggle->isOn());
  auto* handler = engine->FindObjectOfType<SettingsHandler>();
  EXPECT_TRUE(handler->gamePlayMusic->mute);
  EXPECT_TRUE(handler->gamePlayMusic->ignoreListenerVolume);
}

class MenuPopups : public MenuTest {
 protected:
  // Runs the button's click bindings directly, so no UI system and no extra frame are needed.
  void press(Button* b) { runBindings(*engine, b->onClick, b->gameObject()); }
};

// Yes on a link kind opens one address and requests no ad, while no requests one interstitial.
// Exit differs in both answers: yes asks to quit and leaves the popup shown, and no requests no
// ad. The top bar comes back in every case.
TEST_F(MenuPopups, KindsFillTheTextsAndAnswersActAsTheirRow) {
  struct Row {
    const char* kind;
    const char* heading;
    const char* description;
    bool yes;           // answer yes (else no)
    int ads;            // interstitials requested by the answer
    const char* url;    // address opened ("" none)
    bool quits;
    bool panelAfter;    // popup still shown after the answer
  };
  const Row rows[] = {
      {"Rate", "RATE US", "Enjoying this game? Please rate us.", true, 0, "https://store.example.com/app?id=com.test.pkg", false, false},
      {"Rate", "RATE US", "Enjoying this game? Please rate us.", false, 1, "", false, false},
      {"More", "MORE GAMES", "DO YOU WANT TO VISIT OUR MORE GAMES", true, 0, "https://games.example.com/more", false, false},
      {"More", "MORE GAMES", "DO YOU WANT TO VISIT OUR MORE GAMES", false, 1, "", false, false},
      {"Privacy", "PRIVACY POLICY", "DO YOU WANT TO VISIT OUR PRIVACY POLICY?", true, 0, "https://games.example.com/privacy", false, false},
      {"Privacy", "PRIVACY POLICY", "DO YOU WANT TO VISIT OUR PRIVACY POLICY?", false, 1, "", false, false},
      {"Exit", "EXIT GAME", "DO YOU WANT TO QUIT THE GAME?", true, 0, "", true, true},
      {"Exit", "EXIT GAME", "DO YOU WANT TO QUIT THE GAME?", false, 0, "", false, false},
  };
  Device::get().setPackageIdentifier("com.test.pkg");
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.kind) + (r.yes ? "Yes" : "No"));
    openMenu();
    // Comes after the load and before the popup opens, so the quit request and the addresses read
    // below belong to this row alone. Record mode and the package identifier are set after the
    // reset so that it cannot undo them. The identifier ends the address that the Rate row
    // expects.
    Device::get().reset();
    Device::get().setRecordOnly(true);
    Device::get().setPackageIdentifier("com.test.pkg");
    m.popup->onMainButtonClicked(r.kind);
    EXPECT_TRUE(m.popupPanel->activeSelf());
    EXPECT_FALSE(m.topBar->activeSelf());
    EXPECT_EQ(m.heading->text, r.heading);
    EXPECT_EQ(m.description->text, r.description);
    const int adsBefore = adCalls();
    press(r.yes ? m.yes : m.no);
    EXPECT_EQ(adCalls() - adsBefore, r.ads);
    EXPECT_EQ(m.popupPanel->activeSelf(), r.panelAfter);
    EXPECT_TRUE(m.topBar->activeSelf());
    EXPECT_EQ(Device::get().quitRequested(), r.quits);
    // A row with an empty address expects an empty list, so an address opened by mistake fails as
    // well.
    std::vector<std::string> urls;
    if (*r.url) urls.push_back(r.url);
    EXPECT_EQ(Device::get().openedAddresses(), urls);
    // Opening a link also clears the yes button's bindings, so another press would run nothing.
    if (r.yes && *r.url) {
      EXPECT_TRUE(m.yes->onClick.empty());
    }
  }
}

// The second kind must replace the first one's bindings and not add to them: with two on a button,
// one press would answer both popups. Each binding carries the kind plus "Yes" or "No", a command
// that onMainButtonClicked takes in turn.
TEST_F(MenuPopups, AKindWhileOpenRefillsThePopupForIt) {
  openMenu();
  m.popup->onMainButtonClicked("Rate");
  m.popup->onMainButtonClicked("Privacy");
  EXPECT_EQ(m.heading->text, "PRIVACY POLICY");
  // Asserted and not just expected, because the lines below read element 0.
  ASSERT_EQ(m.yes->onClick.size(), 1u);
  ASSERT_EQ(m.no->onClick.size(), 1u);
  EXPECT_EQ(m.yes->onClick[0].arg->as<std::string>(), "PrivacyYes");
  EXPECT_EQ(m.no->onClick[0].arg->as<std::string>(), "PrivacyNo");
}

// Commands match exactly, including case and spaces: "Rate " with a trailing space is unknown. The
// heading stays empty, which shows that no text was filled in before the command was rejected.
TEST_F(MenuPopups, LowerCaseAndUnknownCommandsDoNothing) {
  openMenu();
  for (const char* cmd : {"rate", "exit", "RATE", "exityes", "", "Rate "}) {
    SCOPED_TRACE(cmd);
    m.popup->onMainButtonClicked(cmd);
    EXPECT_FALSE(m.popupPanel->activeSelf());
    EXPECT_TRUE(m.topBar->activeSelf());
    EXPECT_EQ(m.heading->text, "");
    EXPECT_FALSE(Device::get().quitRequested());
  }
  EXPECT_EQ(adCalls(), 0);
}

TEST_F(MenuPopups, AnEmptyOrNonWebAddressIsRefusedWithOneErrorLineAndThePopupCloses) {
  for (const char* link : {"", "file:///etc/passwd"}) {
    SCOPED_TRACE(link);
    openMenu();
    // Set after the load, because build writes its own link each time.
    m.popup->moreGamesLink = link;
    m.popup->onMainButtonClicked("More");
    // Cleared once the popup is open, so the single error line must come from the answer. The
    // answer is sent as a command, the same text the yes button would pass.
    Log::clear();
    m.popup->onMainButtonClicked("MoreYes");
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_TRUE(Device::get().openedAddresses().empty());
    EXPECT_FALSE(m.popupPanel->activeSelf());
    EXPECT_TRUE(m.topBar->activeSelf());
  }
}

// SetUp empties the static instance, so a manager from an earlier test cannot be the one found
// here.
TEST_F(MenuPopups, TheFirstManagerToStartIsRegistered) {
  openMenu();
  EXPECT_EQ(PopUpManager::instance.get(), m.popup);
}

}  // namespace
}  // namespace cp::test
