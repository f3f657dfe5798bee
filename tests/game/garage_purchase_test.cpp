// Purchases, previews and saved choices of the garage's three item panels.
#include <set>

#include "garage_scene.h"
#include "game/garage/GarageItems.h"

namespace cp::test {
namespace {

using garage::ItemKind;

// Drives the garage through its own button methods and reads the results back from the saved ints,
// the labels and the objects of the built scene. A typical test writes balances and an ownership
// flag, opens a panel, previews an item and presses buy, in that order, because the buy button
// takes no item and so acts on the one previewed last. The price table feeds the loops that cover
// whole panels. Those loops open the garage once, so each round first overwrites the saved values
// it depends on.
struct PriceRow {
  ItemKind kind;
  int id;
  bool coins;
  int price;
};

// The price table, item by item.
const std::vector<PriceRow> kPrices = {
    {ItemKind::Rim, 0, true, 1000},       {ItemKind::Rim, 1, true, 1000},       {ItemKind::Rim, 2, true, 1000},
    {ItemKind::Rim, 3, true, 1000},       {ItemKind::Rim, 4, false, 10},        {ItemKind::Rim, 5, false, 10},
    {ItemKind::Rim, 6, true, 1000},       {ItemKind::Rim, 7, false, 10},        {ItemKind::Paint, 0, true, 2000},
    {ItemKind::Paint, 1, true, 2000},     {ItemKind::Paint, 2, true, 2000},     {ItemKind::Paint, 3, true, 2000},
    {ItemKind::Paint, 4, false, 20},      {ItemKind::Paint, 5, false, 20},      {ItemKind::Sticker, 0, true, 5000},
    {ItemKind::Sticker, 1, true, 5000},   {ItemKind::Sticker, 2, false, 30},    {ItemKind::Sticker, 3, true, 5000},
    {ItemKind::Sticker, 4, true, 5000},   {ItemKind::Sticker, 5, false, 30},    {ItemKind::Sticker, 6, false, 30},
    {ItemKind::Sticker, 7, false, 30},    {ItemKind::Sticker, 8, true, 5000},   {ItemKind::Sticker, 9, true, 5000},
    {ItemKind::Sticker, 10, false, 30},   {ItemKind::Sticker, 11, true, 5000},  {ItemKind::Sticker, 12, true, 5000},
    {ItemKind::Sticker, 13, true, 5000},  {ItemKind::Sticker, 14, false, 30},   {ItemKind::Sticker, 15, false, 30},
};

// Rims and paints have one saved choice shared by the whole garage, so `car` matters only for
// stickers. It counts from 0: the tests below read the sticker of car 0 as "Car1Sticker".
std::string savedChoiceKey(ItemKind k, int car) {
  return k == ItemKind::Rim ? "SelectedRim" : k == ItemKind::Paint ? "SelectedColor" : PrefKeys::carSticker(car);
}

class Purchase : public GarageTest {
 protected:
  void open(ItemKind k) {
    if (k == ItemKind::Rim) g->RimPannel();
    if (k == ItemKind::Paint) g->ColorsPannel();
    if (k == ItemKind::Sticker) g->StickerPannel();
  }
  // Taps an item as the player would, without buying it. The matching panel should be opened first
  // with open(), as the tests do.
  void preview(ItemKind k, int id) {
    if (k == ItemKind::Rim) g->RimUIBtn(id);
    if (k == ItemKind::Paint) g->paint(id);
    if (k == ItemKind::Sticker) g->StickerBtnPress(id);
  }
  // Sets both currencies together, so a charge to the wrong one shows up as well. Only the saved
  // values change here; the labels on screen are left to the garage code.
  void balances(int coins, int diamonds) {
    Prefs::writeInt("Coins", coins);
    Prefs::writeInt("Diamonds", diamonds);
  }
};

TEST_F(Purchase, PriceTableGivesEveryItemItsCurrencyAndAmount) {
  for (const auto& r : kPrices) {
    SCOPED_TRACE(garage::ownershipKey(r.kind, r.id));
    const auto p = garage::price(r.kind, r.id);
    EXPECT_EQ(p.coins, r.coins);
    EXPECT_EQ(p.amount, r.price);
  }
}

// Rim 4, for example, starts with 0 coins and 10 diamonds, and both balances must read 0 after the
// purchase.
TEST_F(Purchase, ExactBalanceBuysAndLeavesZero) {
  openGarage();
  for (const auto& r : kPrices) {
    const std::string key = garage::ownershipKey(r.kind, r.id);
    SCOPED_TRACE(key);
    // Item 0 of a panel is already unlocked on a first run, so ownership is cleared or the buy
    // button would not appear for it.
    Prefs::writeInt(key, 0);
    balances(r.coins ? r.price : 0, r.coins ? 0 : r.price);
    open(r.kind);
    preview(r.kind, r.id);
    EXPECT_TRUE(buyShown());
    // Without this, the notice of the previous round would satisfy the text check below even if
    // this purchase showed none.
    g->notifyText->text = "";
    g->BuyCarItemBtn();
    EXPECT_EQ(Prefs::readInt("Coins"), 0);
    EXPECT_EQ(Prefs::readInt("Diamonds"), 0);
    EXPECT_EQ(Prefs::readInt(key), 1);
    EXPECT_EQ(Prefs::readInt(savedChoiceKey(r.kind, 0)), r.id);
    EXPECT_EQ(noticeText(), Customization::kPurchased);
    EXPECT_FALSE(buyShown());
    // balances() did not touch the label, so "0" here proves that the purchase refreshed it.
    EXPECT_EQ(r.coins ? coinsLabel->text : diamondsLabel->text, "0");
    // The icon lists are indexed by item id, in the same order as the buttons of the panel.
    const auto& locks = r.kind == ItemKind::Rim ? g->rimItemLocks : r.kind == ItemKind::Paint ? g->colorItemLocks
                                                                                                : g->stickerItemLocks;
    const auto& unlocks = r.kind == ItemKind::Rim     ? g->rimItemUnlocks
                          : r.kind == ItemKind::Paint ? g->colorItemUnlocks
                                                      : g->stickerItemUnlocks;
    EXPECT_FALSE(locks[std::size_t(r.id)]->activeSelf());
    EXPECT_TRUE(unlocks[std::size_t(r.id)]->activeSelf());
  }
}

TEST_F(Purchase, OneLessShowsTheMatchingNoticeAndChangesNothing) {
  openGarage();
  for (const auto& r : kPrices) {
    const std::string key = garage::ownershipKey(r.kind, r.id);
    SCOPED_TRACE(key);
    Prefs::writeInt(key, 0);
    // The item's own currency is one short and the other is well filled: rim 0 gets 999 coins and
    // 500 diamonds, rim 4 gets 50000 coins and 9 diamonds. A charge to the wrong currency would
    // therefore be noticed.
    const int coins = r.coins ? r.price - 1 : 50000, diamonds = r.coins ? 500 : r.price - 1;
    balances(coins, diamonds);
    open(r.kind);
    preview(r.kind, r.id);
    g->notifyText->text = "";
    g->BuyCarItemBtn();
    EXPECT_EQ(Prefs::readInt("Coins"), coins);
    EXPECT_EQ(Prefs::readInt("Diamonds"), diamonds);
    EXPECT_EQ(Prefs::readInt(key), 0);
    EXPECT_EQ(noticeText(), r.coins ? Customization::kNoCoins : Customization::kNoDiamonds);
    // The offer stays open after a refusal, so the player can try again.
    EXPECT_TRUE(buyShown());
  }
}

TEST_F(Purchase, AlreadyOwnedChangesNothingAndShowsNoNotice) {
  openGarage();
  for (const auto& r : kPrices) {
    const std::string key = garage::ownershipKey(r.kind, r.id);
    SCOPED_TRACE(key);
    Prefs::writeInt(key, 1);
    // Enough for any row of the table, whose highest prices are 5000 coins and 30 diamonds, so an
    // unchanged balance cannot be explained by a lack of money.
    balances(9000, 90);
    open(r.kind);
    preview(r.kind, r.id);
    g->notifyText->text = "";
    // Asks for the purchase by id instead of going through the buy button, which is hidden once an
    // item is owned.
    g->BuyCarStatus(r.id);
    EXPECT_EQ(Prefs::readInt("Coins"), 9000);
    EXPECT_EQ(Prefs::readInt("Diamonds"), 90);
    EXPECT_EQ(noticeText(), "");
  }
}

TEST_F(Purchase, BuyingRimOnePutsItOnTheCarAndPaintsAndStickersReachTheirObjects) {
  openGarage();
  balances(20000, 100);
  g->RimPannel();
  g->RimUIBtn(1);
  g->BuyCarItemBtn();
  EXPECT_EQ(rimOf(0), "Rim1");
  g->ColorsPannel();
  g->PinkColor();
  g->BuyCarItemBtn();
  // Pink has its body material now.
  EXPECT_EQ(bodyMat(0), "pink0");
  EXPECT_EQ(Prefs::readInt("SelectedColor"), 4);
  // Pink is paint 4 and costs 20 diamonds, which leaves 80 of the 100.
  EXPECT_EQ(Prefs::readInt("Diamonds"), 80);
  g->StickerPannel();
  g->StickerBtnPress(8);
  g->BuyCarItemBtn();
  EXPECT_EQ(stickersShown(0), std::vector<int>{8});
  EXPECT_EQ(Prefs::readInt("Car1Sticker"), 8);
  EXPECT_EQ(Prefs::readInt("Coins"), 20000 - 1000 - 5000);
}

TEST_F(Purchase, StickerZeroHidesEveryStickerAndSavesZero) {
  openGarage();
  // Owning sticker 4 lets a plain tap save it, with no purchase in between.
  Prefs::writeInt("Sticker4", 1);
  g->StickerPannel();
  g->StickerBtnPress(4);
  EXPECT_EQ(stickersShown(0), std::vector<int>{4});
  EXPECT_EQ(Prefs::readInt("Car1Sticker"), 4);
  // Item 0 stands for no sticker: the panel has items 0 to 15, but a car carries objects for 1 to
  // 15 only.
  g->StickerBtnPress(0);
  EXPECT_TRUE(stickersShown(0).empty());
  EXPECT_EQ(Prefs::readInt("Car1Sticker"), 0);
  EXPECT_EQ(greenOf(g->carStickersBtns, green), std::vector<int>{0});
}

TEST_F(Purchase, TappingAnUnownedItemKeepsTheSavedChoice) {
  // Fresh start of the app with earlier choices saved: the remembered ones start from them.
  struct Row {
    ItemKind kind;
    int saved, tapped;
  };
  const std::vector<Row> rows = {{ItemKind::Rim, 3, 5}, {ItemKind::Paint, 2, 4}, {ItemKind::Sticker, 6, 9}};
  for (const auto& r : rows) {
    SCOPED_TRACE(garage::ownershipKey(r.kind, r.saved));
    // Each row plays a new app start, so both the static choices and the store must be emptied
    // before the garage opens.
    Customization::resetStatics();
    PrefStore::instance().reopenInMemory();
    // Past the first run, with the saved item owned.
    Prefs::writeInt("IsGameStartedFirstTime", 0);
    Prefs::writeInt(garage::ownershipKey(r.kind, r.saved), 1);
    // Stickers are saved per car and that row moves on to another car, so the value is written for
    // cars 2 and 0. For rims and paints both writes hit the same key.
    Prefs::writeInt(savedChoiceKey(r.kind, 2), r.saved);
    Prefs::writeInt(savedChoiceKey(r.kind, 0), r.saved);
    openGarage();
    if (r.kind == ItemKind::Sticker) {
      g->RightArrowBtn();
      g->RightArrowBtn();
    }
    open(r.kind);
    preview(r.kind, r.tapped);
    const int car = Customization::selectedCar;
    EXPECT_EQ(Prefs::readInt(savedChoiceKey(r.kind, car)), r.saved);
    EXPECT_TRUE(buyShown());
  }
}

TEST_F(Purchase, PreviewShowsTheUnownedItemOnlyOnTheSelectedCar) {
  openGarage();
  g->RightArrowBtn();
  g->RimPannel();
  g->RimUIBtn(6);
  EXPECT_EQ(rimOf(1), "Rim6");
  EXPECT_EQ(rimOf(0), "Rim0");
  EXPECT_EQ(greenOf(g->carRimBtns, green), std::vector<int>{6});
  // The rim is on the car but was not bought, so the saved choice stays at 0.
  EXPECT_EQ(Prefs::readInt("SelectedRim"), 0);
  // The garage start puts the saved rim on every car again.
  loadNow(kMenu);
  tick();
  for (int c = 0; c < kCars; ++c) EXPECT_EQ(rimOf(c), "Rim0");
}

TEST_F(Purchase, FirstRunShowsItemZeroUnlockedAndEveryOtherLocked) {
  openGarage();
  for (int panel = 0; panel < 3; ++panel) {
    if (panel == 0) g->RimPannel();
    if (panel == 1) g->ColorsPannel();
    if (panel == 2) g->StickerPannel();
    const auto& locks = panel == 0 ? g->rimItemLocks : panel == 1 ? g->colorItemLocks : g->stickerItemLocks;
    const auto& unlocks = panel == 0 ? g->rimItemUnlocks : panel == 1 ? g->colorItemUnlocks : g->stickerItemUnlocks;
    for (std::size_t i = 0; i < locks.size(); ++i) {
      SCOPED_TRACE("panel " + std::to_string(panel) + " item " + std::to_string(i));
      // The lock and the unlocked icon are opposites: item 0 shows the second, the others show the
      // first.
      EXPECT_EQ(locks[i]->activeSelf(), i != 0);
      EXPECT_EQ(unlocks[i]->activeSelf(), i == 0);
    }
  }
}

TEST_F(Purchase, SavedPaintOfEveryIdGoesOnCarsZeroToFiveAtGarageStart) {
  for (int paint = 0; paint < 6; ++paint) {
    SCOPED_TRACE(paint);
    Prefs::writeInt("SelectedColor", paint);
    Prefs::writeInt("IsGameStartedFirstTime", 0);
    openGarage();
    for (int c = 0; c < 6; ++c) EXPECT_EQ(bodyMat(c), kPaintNames[paint] + std::to_string(c));
    // Car 6 keeps the material it was built with, although the scene supplies paint materials for
    // it too.
    EXPECT_EQ(bodyMat(6), "scene");
  }
}

TEST_F(Purchase, TwoNoticesWithinThreeSecondsShowTheSecondTextAndEndOnTheFirstTimer) {
  openGarage();
  g->Notify("first");
  advance(1.f);
  g->Notify("second");
  EXPECT_EQ(noticeText(), "second");
  // This is 2.9 s after the first notice, just before its timer ends.
  advance(1.9f);
  EXPECT_TRUE(noticeShown());
  advance(0.2f + 0.4f);  // the first timer ends at 3 s, then the out-animation
  // At 3.5 s the popup is gone, although a timer started by the second notice would have run until
  // 4 s.
  EXPECT_FALSE(noticeShown());
  EXPECT_EQ(noticeText(), "second");
}

}  // namespace
}  // namespace cp::test
