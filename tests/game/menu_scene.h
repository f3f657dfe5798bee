/*
 * Builds a full menu in memory and hands test fixtures direct pointers into it. SetUp clears the
 * static state that outlives a test and registers build as the content of the menu scene, so every
 * load of that scene runs build again and refills m. A test sets withDaily if it needs it, calls
 * openMenu, then drives the handlers through m and reads the results from the objects. The arrays
 * in m are indexed by mode number, and modes 0, 1 and 3 have objects while slot 2 stays null.
 */
#pragma once
// The menu scene built in code for the menu tests: every screen, the three grids, the settings
// panel, the popup, the daily reward panel and the music, wired as the menu scene wires them.
#include <memory>
#include <string>
#include <vector>

#include "GameTest.h"
#include "engine/Audio.h"
#include "game/menu/DailyRewardUI.h"
#include "game/menu/DailyRewards.h"
#include "game/menu/DailyRewardsInterface.h"
#include "game/menu/ModeSelection.h"
#include "game/menu/ParkingLevelSelection.h"
#include "game/menu/PopUpManager.h"
#include "game/menu/SettingPanel.h"
#include "game/behaviours/LoadingBarScript.h"
#include "game/state/PrefKeys.h"
#include "platform/AnalyticsService.h"
#include "platform/PanelAnimator.h"

namespace cp::test {

// Raw pointers that own nothing, valid for the latest load. build assigns a fresh struct on each
// run, so read objects through m after a reload instead of keeping a pointer copied earlier.
struct MenuRefs {
  MainMenuHandler* menu = nullptr;
  GameObject *start = nullptr, *garage = nullptr, *mode = nullptr, *levelPanel = nullptr;
  // Indexed by mode: 0 Parking, 1 Reverse, 3 Vertical. Slot 2 is null here, in gridScripts and in
  // marks, so loops over the grids use {0, 1, 3} and not a plain count to 4.
  GameObject* grids[4] = {};
  ParkingLevelSelection* gridScripts[4] = {};
  ModeSelection* modeSelection = nullptr;
  GameObject* marks[4] = {};
  GameObject *loading = nullptr, *garageCars = nullptr, *mainCamera = nullptr, *carCamera = nullptr;
  GameObject *topBar = nullptr, *exitBtn = nullptr, *settingBtn = nullptr;
  GameObject *settingPannel = nullptr, *dailyPannel = nullptr, *rateUs = nullptr, *videoUnlock = nullptr, *watchVideo = nullptr;
  GameObject *mainMusic = nullptr, *levelMusic = nullptr;
  AudioSource* click = nullptr;
  Text *coins = nullptr, *diamonds = nullptr;
  GameObject *musicOn = nullptr, *musicOff = nullptr, *soundOn = nullptr, *soundOff = nullptr;
  GameObject *high = nullptr, *med = nullptr, *low = nullptr, *arrows = nullptr, *steer = nullptr;
  PopUpManager* popup = nullptr;
  GameObject* popupPanel = nullptr;
  Button *yes = nullptr, *no = nullptr;
  Text *heading = nullptr, *description = nullptr;
  DailyRewardsInterface* daily = nullptr;
  // The seven day cells, day 1 at index 0. Empty unless withDaily was set, and then the daily,
  // reward and time pointers below are null too.
  std::vector<GameObject*> cells;
  Text *txtReward = nullptr, *txtTimeDue = nullptr, *panelTime = nullptr, *buttonTime = nullptr;
  GameObject *btnClaim = nullptr, *panelReward = nullptr;
  std::shared_ptr<Sprite> exitSprite, backSprite, clearSprite, selectedSprite, lockedSprite;
};

class MenuTest : public GameTest {
 protected:
  // build reads this while the scene loads, so it must be set before openMenu. A later change
  // shows only after the next load.
  bool withDaily = false;  // the daily reward panel (it opens by itself on a fresh install)
  MenuRefs m;

  // The base SetUp runs first because the ad service below is attached to the engine it prepares.
  // The rest puts back values held in statics and singletons, such as a listener volume of 0 left
  // by a sound test.
  void SetUp() override {
    GameTest::SetUp();
    AudioListener::volume = 1.f;
    SettingPanel::resetStatics();
    // These static handles would otherwise carry over from the previous test, and a test that
    // checks which object registered itself needs them empty at the start.
    ParkingLevelSelection::instance.reset();
    PopUpManager::instance.reset();
    DailyRewards::instance.reset();
    ServiceEventLog::get().clear();
    AnalyticsService::get().reset();
    // A fixed local clock, +01:00, advanced only by hand.
    Device::get().clock().start({ticksFromParts(2026, 12, 23, 8, 49, 26, 1234567), 60}, true);
    AdService::get().attach(*engine);
    // Stored, not run, here: the scene is built at load time. A test may replace this entry before
    // loading, and then m stays empty.
    content[kMenu] = [this](Engine& e, Scene& s) { build(e, s); };
    filler[kMenu] = 0;
  }

  // Loads the menu and runs its first frame.
  void openMenu() {
    loadNow(kMenu);
    tick();
  }

  // A sprite with nothing but a name, which is what the tests compare to tell one button look from
  // another.
  static std::shared_ptr<Sprite> sprite(const char* name) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    return s;
  }
  // Adds an Image as well as the Button, since buttonImage reads the look back from the Image on
  // the same object. A null look gives an image without a sprite, used where no test looks at it.
  static Button& button(GameObject& o, const std::shared_ptr<Sprite>& look) {
    o.AddComponent<Image>().sprite = look;
    return o.AddComponent<Button>();
  }
  // Hides the object and returns it, so a creation call can be wrapped in place. Children added
  // later keep their own activeSelf of true under the hidden parent.
  static GameObject& hidden(GameObject& o) {
    o.SetActive(false);
    return o;
  }
  std::shared_ptr<Sprite> exitImage() const { return m.exitBtn->GetComponent<Image>()->sprite; }
  // Reads the sprite button i shows now. The index starts at 0 while object names start at 1, so i
  // = 2 is "Level3". Neither argument is checked: mode must be 0, 1 or 3 and i must lie within
  // that grid.
  std::shared_ptr<Sprite> buttonImage(int mode, int i) const {
    return m.gridScripts[mode]->levelButtons[std::size_t(i)]->gameObject().GetComponent<Image>()->sprite;
  }
  // A running count, so a test with several cases takes it before and after a step and compares
  // the difference.
  int adCalls() const { return AdService::get().counters().ShowInterstitial; }

  // Creates the screens first and fills the handler's fields last, because those fields point at
  // the objects made on the way.
  void build(Engine& e, Scene& s) {
    // Drops what the previous load left. Without this, cells would grow to 14 entries on a second
    // load with the daily panel.
    m = MenuRefs{};
    m.exitSprite = sprite("Exit");
    m.backSprite = sprite("Back");
    m.clearSprite = sprite("Clear");
    m.selectedSprite = sprite("Selected");
    m.lockedSprite = sprite("Locked");

    addObject(e, s, "Garage").AddComponent<Customization>();
    auto& menuObj = addObject(e, s, "MenuManager");
    auto& menu = menuObj.AddComponent<MainMenuHandler>();
    m.menu = &menu;

    // Of the four screens only this one begins shown, which puts a freshly loaded menu on the
    // start screen.
    m.start = &addObject(e, s, "StartScreen");
    m.garage = &hidden(addObject(e, s, "CarSelection"));
    m.mode = &hidden(addObject(e, s, "ModePanel"));
    m.modeSelection = &m.mode->AddComponent<ModeSelection>();
    const char* entryNames[4] = {"Parking", "Reverse", "", "Vertical"};
    for (int mode : {0, 1, 3}) {
      auto& entry = addObject(e, s, entryNames[mode], m.mode);
      // The mode script is given the entry and not the mark, so it has to reach the mark through
      // the entry. The mark is created before the label and is therefore the first child; keep
      // that order.
      m.marks[mode] = &hidden(addObject(e, s, "Mark", &entry));
      addObject(e, s, "Label", &entry);
    }
    // The parent of each mark is its entry, so the entries need no pointers of their own in m.
    m.modeSelection->ParkingMode = m.marks[0]->parent();
    m.modeSelection->ReverseParkingMode = m.marks[1]->parent();
    m.modeSelection->VerticalParkingMode = m.marks[3]->parent();

    m.levelPanel = &hidden(addObject(e, s, "LevelSelection"));
    const char* gridNames[4] = {"ParkingGrid", "", "ReverseGrid", "VerticalGrid"};
    // Four slots let the handler index the scripts by mode number. Slot 2 stays empty.
    menu.parkingLevelSelectionScript.resize(4);
    for (int mode : {0, 1, 3}) {
      const int count = mode == 0 ? 25 : 10;
      // The names are not in mode order: mode 0 takes index 0, mode 1 takes index 2
      // ("ReverseGrid") and mode 3 takes index 3. Index 1 is the unused empty name.
      auto& grid = hidden(addObject(e, s, gridNames[mode == 1 ? 2 : mode == 3 ? 3 : 0]));
      auto& script = grid.AddComponent<ParkingLevelSelection>();
      for (int i = 0; i < count; ++i) {
        auto& b = button(addObject(e, s, "Level" + std::to_string(i + 1), &grid), m.lockedSprite);
        // Every button starts locked, in state and in look, so an open one in a test shows that
        // the grid refresh ran.
        b.interactable = false;
        script.levelButtons.emplace_back(&b);
        // One video object per button at the same index, all hidden, so that whichever is shown
        // later was shown by the refresh.
        script.levelButtons_Vedioad.emplace_back(&hidden(addObject(e, s, "Video" + std::to_string(i + 1), &grid)));
      }
      m.grids[mode] = &grid;
      m.gridScripts[mode] = &script;
      menu.parkingLevelSelectionScript[std::size_t(mode)] = &script;
    }

    m.loading = &hidden(addObject(e, s, "LoadingPanel"));
    auto& loader = m.loading->AddComponent<LoadingBarScript>();
    loader.LoadingSceneName = "Gameplay";
    m.garageCars = &addObject(e, s, "GarageCars");
    m.mainCamera = &hidden(addObject(e, s, "MainCamera"));
    m.carCamera = &addObject(e, s, "CarSelectionCamera");
    m.topBar = &addObject(e, s, "TopBar");
    m.exitBtn = &addObject(e, s, "ExitBtn", m.topBar);
    button(*m.exitBtn, m.exitSprite);
    m.settingBtn = &addObject(e, s, "SettingBtn", m.topBar);
    m.coins = &addObject(e, s, "Coins", m.topBar).AddComponent<Text>();
    m.diamonds = &addObject(e, s, "Diamonds", m.topBar).AddComponent<Text>();

    m.settingPannel = &hidden(addObject(e, s, "SettingPanel"));
    auto& gui = addObject(e, s, "Gui", m.settingPannel);
    gui.AddComponent<PanelAnimator>();
    // The indicators begin shown, so a test that finds one hidden knows the handler hid it.
    auto indicator = [&](const char* name) { return &addObject(e, s, name, &gui); };
    m.musicOn = indicator("MusicOn");
    m.musicOff = indicator("MusicOff");
    m.soundOn = indicator("SoundOn");
    m.soundOff = indicator("SoundOff");
    m.high = indicator("High");
    m.med = indicator("Med");
    m.low = indicator("Low");
    m.arrows = indicator("Arrows");
    m.steer = indicator("Steer");

    // Made even without withDaily, because the menu handler is wired to this panel either way.
    m.dailyPannel = &hidden(addObject(e, s, "DailyRewardPanel"));
    m.rateUs = &hidden(addObject(e, s, "RateUsPanel"));
    m.videoUnlock = &hidden(addObject(e, s, "VideoUnlockPanel"));
    m.watchVideo = &hidden(addObject(e, s, "WatchVideoPanel"));

    // Both music objects start hidden. Switching music means activating one of them, so the tests
    // read activeSelf to learn which is chosen.
    m.mainMusic = &hidden(addObject(e, s, "MainMenuMusic"));
    m.mainMusic->AddComponent<AudioSource>().loop = true;
    m.levelMusic = &hidden(addObject(e, s, "LevelMenuMusic"));
    m.levelMusic->AddComponent<AudioSource>().loop = true;
    auto& clickObj = addObject(e, s, "Click");
    m.click = &clickObj.AddComponent<AudioSource>();
    // Keeps the click from sounding when the scene loads.
    m.click->playOnAwake = false;

    // Popup: the panel is the first child.
    auto& popupObj = addObject(e, s, "PopUp");
    m.popup = &popupObj.AddComponent<PopUpManager>();
    m.popupPanel = &hidden(addObject(e, s, "Panel", &popupObj));
    m.heading = &addObject(e, s, "Heading", m.popupPanel).AddComponent<Text>();
    m.description = &addObject(e, s, "Description", m.popupPanel).AddComponent<Text>();
    // The answer buttons get no click bindings here; the popup manager puts them on when a popup
    // opens.
    m.yes = &button(addObject(e, s, "Yes", m.popupPanel), nullptr);
    m.no = &button(addObject(e, s, "No", m.popupPanel), nullptr);
    m.popup->yes = m.yes;
    m.popup->no = m.no;
    m.popup->heading = m.heading;
    m.popup->description = m.description;
    m.popup->moreGamesLink = "https://games.example.com/more";
    m.popup->privacyPolicyLink = "https://games.example.com/privacy";
    m.popup->storePageLinkPrefix = "https://store.example.com/app?id=";

    if (withDaily) {
      auto& clock = addObject(e, s, "DailyRewards");
      clock.AddComponent<DailyRewards>();
      auto& dailyObj = addObject(e, s, "DailyRewardSystem");
      m.daily = &dailyObj.AddComponent<DailyRewardsInterface>();
      m.daily->dailyRewardsPanel = m.dailyPannel;
      // Days count from 1 and cells from 0, so "Day7" is cells[6]. Both lists are filled in the
      // same order and must stay in step.
      for (int d = 1; d <= 7; ++d) {
        auto& cell = addObject(e, s, "Day" + std::to_string(d), m.dailyPannel);
        auto& ui = cell.AddComponent<DailyRewardUI>();
        auto& pop = cell.AddComponent<PanelAnimator>();
        pop.setEnabled(false);
        // Only the claimed mark is handed over by pointer. The prize and the highlight can be
        // reached only through the cell, so keep their names and order.
        ui.claimedSprit = &hidden(addObject(e, s, "Claimed", &cell));
        addObject(e, s, "Prize", &cell);
        hidden(addObject(e, s, "Highlight", &cell));
        m.cells.push_back(&cell);
        m.daily->dailyRewardCells.emplace_back(&cell);
      }
      m.panelReward = &hidden(addObject(e, s, "RewardPopup", m.dailyPannel));
      m.txtReward = &addObject(e, s, "RewardText", m.panelReward).AddComponent<Text>();
      m.btnClaim = &addObject(e, s, "Claim", m.dailyPannel);
      auto& claim = button(*m.btnClaim, nullptr);
      m.txtTimeDue = &addObject(e, s, "TimeDue", m.dailyPannel).AddComponent<Text>();
      m.panelTime = &addObject(e, s, "PanelTime", m.dailyPannel).AddComponent<Text>();
      // Sits in the top bar and not in the daily panel, so hiding the panel does not hide this
      // time.
      m.buttonTime = &addObject(e, s, "ButtonTime", m.topBar).AddComponent<Text>();
      m.daily->panelReward = m.panelReward;
      m.daily->txtReward = m.txtReward;
      m.daily->btnClaim = &claim;
      m.daily->txtTimeDue = m.txtTimeDue;
      m.daily->dailyrewardbtntime = m.panelTime;
      m.daily->DailyRewardBtnText = m.buttonTime;
    }

    menu.mainMenuStartPannel = m.start;
    menu.carSelectionPannel = m.garage;
    menu.modeSelectionPannel = m.mode;
    menu.levelSelectionPannel = m.levelPanel;
    menu.parkingLevelSelection = m.grids[0];
    menu.ReverseParkingLevelSelection = m.grids[1];
    menu.VerticalParkingLevelSelection = m.grids[3];
    menu.ParkingLoadingPanel = m.loading;
    menu.garageCars = m.garageCars;
    menu.MainCamera = m.mainCamera;
    menu.CarSelectionCamera = m.carCamera;
    menu.topBar = m.topBar;
    menu.exitBtn = m.exitBtn;
    menu.exitSprite = m.exitSprite;
    menu.backSprite = m.backSprite;
    menu.settingBtn = m.settingBtn;
    menu.coinsTextUI = m.coins;
    menu.diamondTextUI = m.diamonds;
    menu.settingPannel = m.settingPannel;
    // The inner object that carries the animator, while settingPannel is the hidden outer one.
    // Swapping the two would hand over an object without a PanelAnimator.
    menu.settingGuiPannel = &gui;
    menu.dailyRewardPannel = m.dailyPannel;
    menu.rateUsPannel = m.rateUs;
    menu.vedioPanel_level_unlock = m.videoUnlock;
    menu.watchVideoPannel = m.watchVideo;
    menu.mainMenuMusic = m.mainMusic;
    menu.levelMenuMusic = m.levelMusic;
    menu.selectBtnSound = m.click;
    menu.musicOn = m.musicOn;
    menu.musicOff = m.musicOff;
    menu.soundOn = m.soundOn;
    menu.soundOff = m.soundOff;
    menu.highQuality = m.high;
    menu.medQuality = m.med;
    menu.lowQuality = m.low;
    menu.arrowsHilighter = m.arrows;
    menu.steerHilighter = m.steer;
    menu.clearLevelSprite = m.clearSprite;
    menu.selectedLevelSprite = m.selectedSprite;
  }
};

}  // namespace cp::test
