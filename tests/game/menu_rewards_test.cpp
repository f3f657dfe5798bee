// Rewarded offers of the menu and the level unlock.
#include "menu_scene.h"

namespace cp::test {
namespace {

// Uses the shared menu fixture unchanged; the class gives these tests a suite name of their own.
class MenuRewards : public MenuTest {};

TEST_F(MenuRewards, OffersPayWhenTheVideoIsEarnedAndOnlyThen) {
  struct Row {
    std::function<void(MainMenuHandler&)> offer;
    bool ready;
    RewardedOutcome outcome;
    int coins, diamonds;  // after, from 500 and 10
    int notices;
  };
  // A watched coin offer adds 200 to the 500 and a diamond offer adds 10 to the 10. A video closed
  // early pays nothing. When no video is ready, a notice appears instead, and the Earned outcome
  // set in those rows must have no effect.
  const Row rows[] = {
      {[](MainMenuHandler& h) { h.ShowRewardedAd(); }, true, RewardedOutcome::Earned, 700, 10, 0},
      {[](MainMenuHandler& h) { h.ShowRewardedAd(); }, true, RewardedOutcome::Closed, 500, 10, 0},
      {[](MainMenuHandler& h) { h.ShowRewardedAd(); }, false, RewardedOutcome::Earned, 500, 10, 1},
      {[](MainMenuHandler& h) { h.ShowRewardedAd_diamond(); }, true, RewardedOutcome::Earned, 500, 20, 0},
      {[](MainMenuHandler& h) { h.ShowRewardedAd_diamond(); }, false, RewardedOutcome::Earned, 500, 10, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.coins) + "/" + std::to_string(r.diamonds) + (r.ready ? " ready" : " not ready"));
    PrefStore::instance().reopenInMemory();
    // The counters are checked as totals, so they have to start from zero in each row.
    AdService::get().reset();
    openMenu();
    AdService::get().setRewardedReady(r.ready);
    AdService::get().setRewardedOutcome(r.outcome);
    r.offer(*m.menu);
    tick(2);
    EXPECT_EQ(Prefs::readInt("Coins"), r.coins);
    EXPECT_EQ(Prefs::readInt("Diamonds"), r.diamonds);
    EXPECT_EQ(m.coins->text, std::to_string(r.coins));
    EXPECT_EQ(m.diamonds->text, std::to_string(r.diamonds));
    EXPECT_EQ(AdService::get().counters().noticeShown, r.notices);
    // An offer that is not ready must stop before it asks the service to show a video.
    EXPECT_EQ(AdService::get().counters().ShowRewarded, r.ready ? 1 : 0);
    // The display copies are not touched by a payment.
    EXPECT_EQ(MainMenuHandler::coinsText, 500);
  }
}

TEST_F(MenuRewards, CashAndDiamondsAddToTheStoredTotals) {
  openMenu();
  // Stored while the menu is already open, so the payment has to add to the store: 40 + 60 = 100,
  // not 500 + 60.
  Prefs::writeInt("Coins", 40);
  m.menu->AdCash(60);
  EXPECT_EQ(Prefs::readInt("Coins"), 100);
  EXPECT_EQ(m.coins->text, "100");
  m.menu->Addiamonds(5);
  EXPECT_EQ(Prefs::readInt("Diamonds"), 15);
  EXPECT_EQ(m.diamonds->text, "15");
}

TEST_F(MenuRewards, LevelUnlockRaisesTheSelectedModeAndRefreshesItsGrid) {
  struct Row {
    int mode;
    const char* key;
    int progress;
    int after;
  };
  // Progress rises by one up to the last level of the mode: 3 becomes 4 and 0 becomes 1, while 24
  // in mode 0 and 9 in mode 3 are already at the top and stay.
  const Row rows[] = {{1, "ReverseParkingLevelsCompleted", 3, 4},
                      {0, "ParkingLevelsCompleted", 24, 24},
                      {3, "VerticalParkingLevelsCompleted", 9, 9},
                      {0, "ParkingLevelsCompleted", 0, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.key) + " " + std::to_string(r.progress));
    PrefStore::instance().reopenInMemory();
    Prefs::writeInt(r.key, r.progress);
    openMenu();
    m.start->SetActive(false);
    m.mode->SetActive(true);
    m.modeSelection->selectMode(r.mode);
    m.menu->OnModeSelectionNext();
    tick();
    // Shown by hand, so that finding it hidden afterwards proves the unlock closed it.
    m.videoUnlock->SetActive(true);
    m.menu->ShowRewardedAd_unlockLevel();
    tick(2);
    EXPECT_FALSE(m.videoUnlock->activeSelf());
    EXPECT_EQ(Prefs::readInt(r.key), r.after);
    // The newly unlocked level also becomes the selected one, with its button usable and its image
    // set to Selected.
    EXPECT_EQ(*menuMode(r.mode)->levelIndex, r.after);
    EXPECT_TRUE(m.gridScripts[r.mode]->levelButtons[std::size_t(r.after)]->interactable);
    EXPECT_EQ(buttonImage(r.mode, r.after)->name, "Selected");
    // Looks for the level whose video button is showing. The value stays -1 if there is none,
    // which fails the comparison.
    int shown = -1;
    for (std::size_t i = 0; i < m.gridScripts[r.mode]->levelButtons_Vedioad.size(); ++i)
      if (m.gridScripts[r.mode]->levelButtons_Vedioad[i]->activeSelf()) shown = int(i);
    EXPECT_EQ(shown, r.after);
  }
}

TEST_F(MenuRewards, UnlockTouchesOnlyTheGridOfTheSelectedMode) {
  Prefs::writeInt("ReverseParkingLevelsCompleted", 2);
  Prefs::writeInt("ParkingLevelsCompleted", 5);
  openMenu();
  m.start->SetActive(false);
  m.mode->SetActive(true);
  m.modeSelection->selectMode(1);
  m.menu->OnModeSelectionNext();
  tick();
  // Mode 1 has been visited and its grid script has run. Going back selects Parking again, so the
  // unlock must follow the current selection and not the grid opened first.
  m.menu->BackMenuBtn();  // mode panel, Parking selected
  m.menu->OnModeSelectionNext();
  tick();
  m.menu->UnlockLevel_Next();
  EXPECT_EQ(Prefs::readInt("ParkingLevelsCompleted"), 6);
  EXPECT_EQ(Prefs::readInt("ReverseParkingLevelsCompleted"), 2);
  EXPECT_EQ(MainMenuHandler::ParkinglevelIndex, 6);
  EXPECT_EQ(MainMenuHandler::ReversParkinglevelIndex, 2);
  // With progress 2, level button 3 is the next one in mode 1; it would be usable if the unlock
  // had reached this grid.
  EXPECT_FALSE(m.gridScripts[1]->levelButtons[3]->interactable);
}

TEST_F(MenuRewards, UnlockWithAModeOutsideTheMenuChangesNoProgress) {
  openMenu();
  // One value falls in the gap between the menu's modes and the other lies beyond them.
  for (int mode : {2, 7}) {
    MainMenuHandler::ModeSelected = mode;
    m.menu->UnlockLevel_Next();
  }
  // Tests for the key itself and not for a zero value, so even writing an unchanged progress would
  // fail.
  for (const char* key : {"ParkingLevelsCompleted", "ReverseParkingLevelsCompleted", "SpiralParkingLevelsCompleted",
                          "VerticalParkingLevelsCompleted"})
    EXPECT_FALSE(PrefStore::instance().Contains(key)) << key;
}

TEST_F(MenuRewards, WatchVideoPanelOpensAndCloses) {
  openMenu();
  m.menu->WatchVideoBtnClick();
  EXPECT_TRUE(m.watchVideo->activeSelf());
  m.menu->watchVideoNo();
  EXPECT_FALSE(m.watchVideo->activeSelf());
}

}  // namespace
}  // namespace cp::test
