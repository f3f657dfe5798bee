// Mode panel and level grids: the selected mark, the mode panel's next, the grid refresh with
// its clamp and write-back, the level choice, the level start and its log lines.
#include "menu_scene.h"

namespace cp::test {
namespace {

class MenuSelection : public MenuTest {
 protected:
  // Opens a grid without walking through the garage: the panels are switched by hand, then the
  // mode is chosen and confirmed as a player would. Needs openMenu first, and can be called again
  // after going back. Only modes 0, 1 and 3 lead to a grid.
  void openGrid(int mode) {
    m.start->SetActive(false);
    m.mode->SetActive(true);
    m.modeSelection->selectMode(mode);
    m.menu->OnModeSelectionNext();
    tick();  // the grid's first frame
  }
  // Which buttons of a grid are open, as a string of 'o' (open) and '-' (locked).
  std::string openButtons(int mode) const {
    std::string out;
    for (auto& b : m.gridScripts[mode]->levelButtons) out += b->interactable ? 'o' : '-';
    return out;
  }
  // Gives the index of the shown video object when exactly one is shown. Otherwise the result is
  // -100 minus the count, so none gives -100 and two give -102, which cannot match a real index
  // and tells the count in the failure message.
  int shownVideo(int mode) const {
    int shown = -1, count = 0;
    auto& v = m.gridScripts[mode]->levelButtons_Vedioad;
    for (std::size_t i = 0; i < v.size(); ++i)
      if (v[i]->activeSelf()) shown = int(i), ++count;
    return count == 1 ? shown : -100 - count;
  }
};

TEST_F(MenuSelection, SelectModeStoresTheValueAndMovesTheMark) {
  struct Row {
    int val;
    bool marks[3];  // Parking, Reverse, Vertical after the press (starting from Parking selected)
  };
  // Mode 2 has no entry, so no mark is left. The unlisted values 7 and -1 are stored as they are,
  // yet the Parking mark from before the press still shows.
  const Row rows[] = {{0, {true, false, false}}, {1, {false, true, false}}, {2, {false, false, false}},
                      {3, {false, false, true}},  {7, {true, false, false}}, {-1, {true, false, false}}};
  openMenu();
  m.mode->SetActive(true);  // shown: Parking selected
  for (const Row& r : rows) {
    SCOPED_TRACE(r.val);
    // Puts every row on the same starting point, so its marks do not depend on the row before.
    m.modeSelection->selectMode(0);
    m.modeSelection->selectMode(r.val);
    EXPECT_EQ(MainMenuHandler::ModeSelected, r.val);
    EXPECT_EQ(m.marks[0]->activeSelf(), r.marks[0]);
    EXPECT_EQ(m.marks[1]->activeSelf(), r.marks[1]);
    EXPECT_EQ(m.marks[3]->activeSelf(), r.marks[2]);
  }
}

TEST_F(MenuSelection, ModePanelNextShowsTheGridOfTheMode) {
  struct Row {
    int mode;
    int grid;  // -1: none
  };
  for (const Row& r : {Row{0, 0}, Row{1, 1}, Row{2, -1}, Row{3, 3}, Row{9, -1}}) {
    SCOPED_TRACE(r.mode);
    // Loaded anew for each row, since the press below hides the mode panel and may leave a grid
    // open.
    openMenu();
    m.mode->SetActive(true);
    // Written after the panel is shown, so that nothing the panel does on showing can replace it.
    // Going straight to the static also leaves the marks out of this test.
    MainMenuHandler::ModeSelected = r.mode;
    m.menu->OnModeSelectionNext();
    EXPECT_FALSE(m.mode->activeSelf());
    for (int g : {0, 1, 3}) EXPECT_EQ(m.grids[g]->activeSelf(), g == r.grid);
  }
}

// Progress is the index of the last open level, so it may not exceed the button count minus one:
// 30 becomes 24 in the grid of 25, and 12 becomes 9 in a grid of 10. An absent key reads as 0 and
// opens one level.
TEST_F(MenuSelection, GridRefreshOpensUpToProgressClampsAndWritesBack) {
  struct Row {
    int mode;
    const char* key;
    int stored;  // -1: absent (fresh install)
    int after;
  };
  const Row rows[] = {
      {0, "ParkingLevelsCompleted", -1, 0},  {0, "ParkingLevelsCompleted", 30, 24},
      {1, "ReverseParkingLevelsCompleted", 12, 9}, {3, "VerticalParkingLevelsCompleted", 4, 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.key) + " " + std::to_string(r.stored));
    // Empties the store before the menu loads, so progress from the previous row cannot leak in.
    PrefStore::instance().reopenInMemory();
    if (r.stored >= 0) Prefs::writeInt(r.key, r.stored);
    openMenu();
    openGrid(r.mode);
    EXPECT_EQ(Prefs::readInt(r.key), r.after);
    // The write-back must not create the key on a fresh install, where it stays absent.
    EXPECT_EQ(PrefStore::instance().Contains(r.key), r.stored >= 0);
    const int count = r.mode == 0 ? 25 : 10;
    // For a stored 4 in a grid of 10 this expects five open buttons followed by five locked ones.
    EXPECT_EQ(openButtons(r.mode), std::string(std::size_t(r.after + 1), 'o') + std::string(std::size_t(count - r.after - 1), '-'));
    EXPECT_EQ(shownVideo(r.mode), r.after);
    EXPECT_EQ(*menuMode(r.mode)->levelIndex, r.after);
    EXPECT_EQ(buttonImage(r.mode, r.after)->name, "Selected");
    // With progress 0 the first button is the selected one, so there is no cleared button to look
    // at.
    if (r.after > 0) {
      EXPECT_EQ(buttonImage(r.mode, 0)->name, "Clear");
    }
    // With full progress there is no next button, and reading index 25 of 25 would run past the
    // end.
    if (r.after + 1 < count) {
      EXPECT_EQ(buttonImage(r.mode, r.after + 1)->name, "Locked");
    }
  }
}

// Progress 5 opens buttons 0 to 5. A choice repaints all of them, so the earlier choice goes back
// to "Clear", while button 6 stays locked.
TEST_F(MenuSelection, LevelChoicePaintsOpenButtonsAndMarksTheChosenOne) {
  Prefs::writeInt("ReverseParkingLevelsCompleted", 5);
  openMenu();
  openGrid(1);
  m.menu->OnSelectReverseParkingLevel(2);
  EXPECT_EQ(MainMenuHandler::ReversParkinglevelIndex, 2);
  for (int i = 0; i <= 5; ++i) EXPECT_EQ(buttonImage(1, i)->name, i == 2 ? "Selected" : "Clear") << i;
  m.menu->OnSelectReverseParkingLevel(5);
  EXPECT_EQ(buttonImage(1, 2)->name, "Clear");
  EXPECT_EQ(buttonImage(1, 5)->name, "Selected");
  EXPECT_EQ(buttonImage(1, 6)->name, "Locked");
}

// The first showing preselects level 6 from the progress. The choice of 2 must survive the refresh
// of the second showing.
TEST_F(MenuSelection, SecondShowingOfAGridKeepsTheChoice) {
  Prefs::writeInt("ParkingLevelsCompleted", 6);
  openMenu();
  openGrid(0);
  m.menu->OnSelectParkingLevel(2);
  m.menu->BackMenuBtn();  // to the mode panel
  openGrid(0);
  EXPECT_EQ(MainMenuHandler::ParkinglevelIndex, 2);
  EXPECT_EQ(buttonImage(0, 2)->name, "Selected");
}

TEST_F(MenuSelection, AChoiceOutsideTheGridStoresTheIndexAndSkipsPaintingWithOneErrorLine) {
  openMenu();
  openGrid(3);
  // Cleared here so that the count covers the choice alone and not the loading of the menu.
  Log::clear();
  m.menu->OnSelectVerticalParkingLevel(40);
  EXPECT_EQ(MainMenuHandler::VerticalParkinglevelIndex, 40);
  EXPECT_EQ(errors().size(), 1u);
}

TEST_F(MenuSelection, LevelStartShowsTheLoadingPanelHidesTheGridsAndLogsFiveLines) {
  openMenu();
  openGrid(1);
  m.menu->OnSelectReverseParkingLevel(0);
  // The indices differ from one another, so a line that printed the wrong mode's index would be
  // caught. The third line reports the spiral index, although that mode has no grid here.
  MainMenuHandler::ParkinglevelIndex = 7;
  MainMenuHandler::SpiralParkinglevelIndex = 2;
  MainMenuHandler::VerticalParkinglevelIndex = 9;
  Log::clear();
  m.menu->OnlevelNext();
  EXPECT_TRUE(m.loading->activeSelf());
  for (int g : {0, 1, 3}) EXPECT_FALSE(m.grids[g]->activeSelf());
  EXPECT_EQ(infos(), (std::vector<std::string>{"Mode Selected 1", "1st Mode Level 7", "2nd Mode Level 0", "3rd Mode Level 2",
                                               "4th Mode Level 9"}));
}

// This is the handler's SelectMode, not selectMode of the mode panel: it writes currentMode and
// must leave ModeSelected alone.
TEST_F(MenuSelection, SelectModeSetsOnlyTheCutsceneMode) {
  openMenu();
  m.menu->SelectMode(5);
  EXPECT_EQ(MainMenuHandler::currentMode, 5);
  EXPECT_EQ(MainMenuHandler::ModeSelected, 0);
}

// Fresh install to a Reverse Parking grid, level 0, through the loading panel into the
// gameplay scene and back to the menu.
TEST_F(MenuSelection, FreshInstallToReverseParkingLevelZeroAndBack) {
  filler[kGameplay] = 5;
  openMenu();
  m.menu->NextMenuBtn();  // start -> garage
  m.menu->NextMenuBtn();  // garage -> mode panel
  ASSERT_EQ(m.menu->currentScreen(), MainMenuHandler::Screen::Mode);
  m.modeSelection->selectMode(1);
  m.menu->OnModeSelectionNext();
  tick();
  EXPECT_EQ(openButtons(1), "o---------");
  m.menu->OnSelectReverseParkingLevel(0);
  m.menu->OnlevelNext();
  // Bounded to 120 frames, so a load that never finishes fails at the next check instead of
  // hanging the test.
  for (int i = 0; i < 120 && sceneIndex() != kGameplay; ++i) tick();
  ASSERT_EQ(sceneIndex(), kGameplay);
  EXPECT_EQ(MainMenuHandler::ModeSelected, 1);
  EXPECT_EQ(MainMenuHandler::ReversParkinglevelIndex, 0);
  // Leaving the menu empties the instance, while the chosen mode and level are statics and live on
  // into gameplay.
  EXPECT_FALSE(MainMenuHandler::instance);
  loadNow(kMenu);
  tick();
  EXPECT_EQ(m.menu->currentScreen(), MainMenuHandler::Screen::Start);
  // The reload built a new handler and refilled m, so this checks that the new one registered
  // itself.
  EXPECT_EQ(MainMenuHandler::instance.get(), m.menu);
}

}  // namespace
}  // namespace cp::test
