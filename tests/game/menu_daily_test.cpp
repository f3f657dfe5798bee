// The daily reward: first visit, claims and payments, the countdown, the day rules over gaps,
// the cycle wrap, the clock and its time scale, the saved time's format.
#include "menu_scene.h"

namespace cp::test {
namespace {

// Durations in DateTime ticks, so they can be added to or taken from DateTime::ticks without
// conversion.
constexpr std::int64_t kSec = DateTime::kTicksPerSecond;
constexpr std::int64_t kMin = 60 * kSec;
constexpr std::int64_t kHour = 60 * kMin;
constexpr std::int64_t kDay = 24 * kHour;

// Fixture for the tests of the reward panel `m.daily` and the DailyRewards object behind it. Most
// cases write a past claim into the preferences, open the menu, and then compare what was stored,
// what the panel shows and what was logged.
class DailyReward : public MenuTest {
 protected:
  void SetUp() override {
    // The base set-up runs first. The flag has to be set before a test calls openMenu(), so it
    // belongs here and not in the tests.
    MenuTest::SetUp();
    withDaily = true;
  }
  DateTime now() const { return Device::get().clock().now(); }
  // A claim of `day` made `ago` before the device clock's now.
  void storeClaim(int day, std::int64_t ago) {
    // The time and the day are written as a pair, because the day rules need both. A negative
    // `ago` puts the claim in the future, which stands for a device clock that was set back.
    DateTime at = now();
    at.ticks -= ago;
    PrefStore::instance().WriteString("LastRewardTime", formatRoundTrip(at));
    Prefs::writeInt("LastReward", day);
  }
  // Fetched anew on each call, because one test drops the instance and lets openMenu() make
  // another; a stored reference would dangle there.
  DailyRewards& rewards() { return DailyRewards::Instance(); }
  // Days count from 1 and cells from 0, so day 7 is cells[6]. Child 0 of a cell is its claimed
  // mark; `day` must be at least 1, or the index wraps to a huge value.
  bool claimed(int day) const { return m.cells[std::size_t(day - 1)]->children()[0]->activeSelf(); }
  // Runs whole seconds of game time, one clock second per frame.
  void runSeconds(int seconds) {
    for (int i = 0; i < seconds; ++i) engine->tick(1.f);
  }
};

TEST_F(DailyReward, FirstLaunchOffersDayOneAndOpensThePanel) {
  openMenu();
  // With no claim stored, day 1 is on offer and the last claimed day reads as 0.
  EXPECT_EQ(rewards().availableReward, 1);
  EXPECT_EQ(rewards().lastReward, 0);
  EXPECT_TRUE(m.dailyPannel->activeSelf());
  // The claim button and the countdown exclude each other: one is shown when a reward is ready,
  // the other while it is not.
  EXPECT_TRUE(m.btnClaim->activeSelf());
  EXPECT_FALSE(m.txtTimeDue->gameObject().activeSelf());
  EXPECT_FALSE(m.settingBtn->activeSelf());
  EXPECT_EQ(exitImage()->name, "Back");
  EXPECT_TRUE(m.cells[0]->GetComponent<DailyRewardUI>()->isAvailable);
  EXPECT_TRUE(m.cells[0]->children()[2]->activeSelf());  // the next day's highlight
  EXPECT_TRUE(m.cells[0]->GetComponent<PanelAnimator>()->enabled());
}

TEST_F(DailyReward, ClaimDayOnePaysRecordsAndMarksIt) {
  openMenu();
  // Taken before the click, because the claim must save the reward clock's own reading and no
  // frame runs in between.
  const std::string claimTime = formatRoundTrip(rewards().timer);
  EXPECT_EQ(claimTime, "2026-12-23T08:49:26.1234567+01:00");
  m.daily->OnClaimClick();
  // The menu starts with 500 coins and day 1 pays 100, which makes 600.
  EXPECT_EQ(Prefs::readInt("Coins"), 600);
  EXPECT_EQ(m.coins->text, "600");
  EXPECT_EQ(Prefs::readInt("LastReward"), 1);
  EXPECT_EQ(PrefStore::instance().ReadString("LastRewardTime"), claimTime);
  EXPECT_EQ(Prefs::readInt("Day"), 1);
  EXPECT_TRUE(m.panelReward->activeSelf());
  EXPECT_EQ(m.txtReward->text, "100 Coins Rewarded");
  EXPECT_TRUE(claimed(1));
  EXPECT_FALSE(claimed(2));
  EXPECT_EQ(rewards().availableReward, 0);
  EXPECT_FALSE(m.btnClaim->activeSelf());
  EXPECT_TRUE(m.txtTimeDue->gameObject().activeSelf());
  EXPECT_FALSE(m.cells[0]->GetComponent<PanelAnimator>()->enabled());
  // The glow moves on to the next day: the claimed day's goes.
  EXPECT_FALSE(m.cells[0]->children()[2]->activeSelf());
  EXPECT_TRUE(m.cells[1]->children()[2]->activeSelf());
  // The saved time reads back as the very moment of the claim.
  EXPECT_EQ(formatRoundTrip(rewards().lastRewardTime), claimTime);
  // The countdown starts at a full day, never at a zero that reads as ready.
  tick();
  EXPECT_EQ(m.txtTimeDue->text, "Return in 24:00:00 to claim your reward");
  EXPECT_EQ(m.panelTime->text, "24:00:00");
  runSeconds(1);
  EXPECT_EQ(m.panelTime->text, "23:59:59");
  m.daily->OnCloseRewardsClick();
  EXPECT_FALSE(m.panelReward->activeSelf());
}

TEST_F(DailyReward, CountdownOneMinuteBeforeTheNextDayThenReadyAtTwentyFourHours) {
  // A claim 23:59:00 old leaves exactly one minute of the 24 hours, so the labels must read
  // 00:01:00.
  storeClaim(1, 23 * kHour + 59 * kMin);
  openMenu();
  EXPECT_EQ(rewards().availableReward, 0);
  EXPECT_FALSE(m.btnClaim->activeSelf());
  EXPECT_EQ(m.txtTimeDue->text, "Return in 00:01:00 to claim your reward");
  EXPECT_EQ(m.panelTime->text, "00:01:00");
  EXPECT_EQ(m.buttonTime->text, "00:01:00");
  m.daily->OnClaimClick();  // nothing to claim
  // Still the starting 500: a click while nothing is available must not pay.
  EXPECT_EQ(Prefs::readInt("Coins"), 500);

  // 60 seconds were left, so 59 of them leave 00:00:01, and the reward must still be closed.
  runSeconds(59);
  EXPECT_EQ(m.txtTimeDue->text, "Return in 00:00:01 to claim your reward");
  EXPECT_EQ(rewards().availableReward, 0);
  // The first of these seconds uses up the countdown and the second carries the clock past 24
  // hours. The panel has to switch to day 2 by itself, without the menu being opened again.
  runSeconds(2);
  EXPECT_EQ(rewards().availableReward, 2);
  EXPECT_TRUE(m.dailyPannel->activeSelf());
  EXPECT_TRUE(m.btnClaim->activeSelf());
  EXPECT_FALSE(m.txtTimeDue->gameObject().activeSelf());
}

// Runs CheckRewards() directly on one open menu. Each row replaces the stored claim, so no row
// depends on the one before it.
TEST_F(DailyReward, DayRulesOverGaps) {
  struct Row {
    int lastDay;
    std::int64_t gap;  // negative: the clock went back
    int available;
    int lastAfter;
    bool resetLine;
  };
  // Under 24 hours nothing is available, and from exactly 24 hours the next day is. 89 days still
  // continue the cycle, while 90 days reset it to day 1 with last day 0. Day 7 also leads to day 1
  // and last day 0, but without the reset line. A claim in the future counts as ready: after day
  // 3, day 4 is offered.
  const Row rows[] = {
      {3, 50 * kDay, 4, 3, false},  {3, 89 * kDay, 4, 3, false},        {3, 90 * kDay, 1, 0, true},
      {3, 400 * kDay, 1, 0, true},  {7, 1 * kDay, 1, 0, false},         {3, 23 * kHour, 0, 3, false},
      {3, kDay, 4, 3, false},       {3, -2 * kDay, 4, 3, false},        {6, 2 * kDay + 5 * kHour, 7, 6, false},
  };
  openMenu();
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.lastDay) + " after " + std::to_string(r.gap / kHour) + " h");
    storeClaim(r.lastDay, r.gap);
    // The reward clock runs on its own once started. Setting it to the same clock that
    // storeClaim() used makes the gap exactly the row's, which matters for the rows that sit right
    // on 24 hours and on 90 days.
    rewards().timer = now();
    Log::clear();
    rewards().CheckRewards();
    EXPECT_EQ(rewards().availableReward, r.available);
    EXPECT_EQ(rewards().lastReward, r.lastAfter);
    const auto lines = infos();
    // The trailing space belongs to the message, and the comparison is for the whole line.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Prize reset "), r.resetLine ? 1 : 0);
    // Stops the test here if nothing was logged, since the next line reads the first element.
    ASSERT_FALSE(lines.empty());
    // The gap is logged in whole hours with its sign: 2 days and 5 hours give 53, and 2 days back
    // give -48.
    EXPECT_EQ(lines[0], "Last claim was " + std::to_string(r.gap / kHour) + " hours ago.");
  }
}

TEST_F(DailyReward, AfterTheLastDayTheCycleWrapsToDayOne) {
  // 25 hours after day 7, so the next reward is due and there is no day 8 to offer.
  storeClaim(7, kDay + kHour);
  openMenu();
  EXPECT_EQ(rewards().availableReward, 1);
  m.daily->OnClaimClick();
  // The stored day starts again at 1, so the following claim continues with day 2.
  EXPECT_EQ(Prefs::readInt("LastReward"), 1);
  EXPECT_EQ(Prefs::readInt("Coins"), 600);
  EXPECT_EQ(m.txtReward->text, "100 Coins Rewarded");
}

TEST_F(DailyReward, PaymentsByDay) {
  struct Row {
    int day;
    int coins, diamonds;
    const char* text;
    const char* error;  // "" none
  };
  // The prize list: 100, 5, 200, 10, 300, 15, 500.
  const Row rows[] = {
      {1, 600, 10, "100 Coins Rewarded", ""},   {2, 500, 15, "5 Diamonds Rewarded", ""},
      {3, 700, 10, "200 Coins Rewarded", ""},   {4, 500, 20, "10 Diamonds Rewarded", ""},
      {5, 800, 10, "300 Coins Rewarded", ""},   {6, 500, 25, "15 Diamond Rewarded", "cashreward15"},
      {7, 1000, 10, "500 Coins Rewarded", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.day);
    // Empties the store, so the payments of earlier rows do not add up and the menu starts from
    // its first balances again.
    PrefStore::instance().reopenInMemory();
    // Day 1 is what an empty store offers, so it needs no earlier claim. The others get the day
    // before, claimed a minute more than 24 hours ago.
    if (r.day > 1) storeClaim(r.day - 1, kDay + kMin);
    openMenu();
    ASSERT_EQ(rewards().availableReward, r.day);
    // Cleared after the menu has opened, so that errors() below holds just what the claim wrote.
    Log::clear();
    m.daily->OnClaimClick();
    EXPECT_EQ(Prefs::readInt("Coins"), r.coins);
    EXPECT_EQ(Prefs::readInt("Diamonds"), r.diamonds);
    EXPECT_EQ(m.txtReward->text, r.text);
    EXPECT_EQ(Prefs::readInt("Day"), r.day);
    EXPECT_EQ(Prefs::readInt("LastReward"), r.day);
    std::vector<std::string> errs;
    // An empty string ends at its first character, so the list stays empty and the comparison then
    // demands that no error was logged.
    if (*r.error) errs.push_back(r.error);
    EXPECT_EQ(errors(), errs);
    // The marks are cumulative: after day 3, cells 1 to 3 are marked and 4 to 7 are not.
    for (int d = 1; d <= 7; ++d) EXPECT_EQ(claimed(d), d <= r.day) << d;
  }
}

TEST_F(DailyReward, WrongDayClaimsPayNothing) {
  storeClaim(3, kDay + kMin);  // day 4 ready
  openMenu();
  Log::clear();
  // Day 2 lies behind the available day 4 and day 6 lies ahead of it. The two cases are refused
  // with different messages.
  rewards().ClaimPrize(2);
  rewards().ClaimPrize(6);
  const auto lines = infos();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Reward already claimed. Try again tomorrow"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Cannot Claim this reward! Can only claim reward #4"), lines.end());
  EXPECT_EQ(Prefs::readInt("Coins"), 500);
  EXPECT_EQ(Prefs::readInt("Diamonds"), 10);
  // The stored day must stay 3 as well; if a refused claim moved it, day 4 would be lost or
  // offered out of turn.
  EXPECT_EQ(Prefs::readInt("LastReward"), 3);
}

TEST_F(DailyReward, TheClockStopsAtTimeScaleZeroAndRunsInGameTime) {
  openMenu();
  const DateTime start = rewards().timer;
  engine->time().timeScale = 0.f;
  // With the time scale at zero, ticks add no game time, so the timer must stay equal to the start
  // and not merely close to it.
  tick(600);
  EXPECT_EQ(rewards().timer, start);
  engine->time().timeScale = 1.f;
  runSeconds(3);
  // Three frames of one second add exactly three seconds of ticks, with no rounding loss.
  EXPECT_EQ(rewards().timer.ticks - start.ticks, 3 * kSec);
  // Moving the device clock does not move the reward clock once it is started.
  Device::get().clock().advance(3600);
  tick();
  // A timer that followed the device clock would now be at least an hour past the start. It should
  // have gained little more than the three seconds run above.
  EXPECT_LT(rewards().timer.ticks - start.ticks, kHour);
}

TEST_F(DailyReward, OneInstanceSurvivesMenuLoads) {
  openMenu();
  // The address is kept so that the check after the load can tell the same object from an equal
  // new one.
  DailyRewards* first = &rewards();
  runSeconds(2);
  loadNow(kMenu);
  tick();
  EXPECT_EQ(&rewards(), first);
  EXPECT_EQ(engine->FindObjectsOfType<DailyRewards>(true).size(), 1u);
  // The panel of the first menu is gone with it: a claim pays through the new panel once.
  m.daily->OnClaimClick();
  // 500 + 100. If the old panel's handler were still registered, the same claim could pay twice.
  EXPECT_EQ(Prefs::readInt("Coins"), 600);
  EXPECT_EQ(rewards().onClaimPrize.size(), 1u);
}

TEST_F(DailyReward, TheSavedTimeUsesTheRoundTripFormatAndReadsBackExactly) {
  struct Row {
    DateTime at;
    const char* text;
  };
  // The second field of a DateTime is the offset in minutes: 60 prints as +01:00 and -330 as
  // -05:30. The fraction has seven digits even when it is zero, and 9999999 must not round up into
  // the next day.
  const Row rows[] = {
      {{ticksFromParts(2026, 12, 23, 8, 49, 26, 1234567), 60}, "2026-12-23T08:49:26.1234567+01:00"},
      {{ticksFromParts(2025, 1, 2, 3, 4, 5, 0), -330}, "2025-01-02T03:04:05.0000000-05:30"},
      {{ticksFromParts(2024, 2, 29, 23, 59, 59, 9999999), 0}, "2024-02-29T23:59:59.9999999+00:00"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    PrefStore::instance().reopenInMemory();
    Device::get().clock().start(r.at, true);
    // A running reward clock ignores the device clock. The old instance is therefore dropped after
    // the clock is set and before the menu opens, so that the new one starts from the row's time.
    DailyRewards::instance.reset();
    openMenu();
    m.daily->OnClaimClick();
    EXPECT_EQ(PrefStore::instance().ReadString("LastRewardTime"), r.text);
    // Reads the saved text again, so the comparison below covers writing and parsing together.
    rewards().CheckRewards();
    EXPECT_EQ(rewards().lastRewardTime, r.at);
  }
}

TEST_F(DailyReward, AnUnparsableSavedTimeIsAFirstVisitWithOneErrorLine) {
  // A plain word, a date with fields out of range, a time without its offset, and bytes that are
  // no date text at all.
  for (const char* bad : {"yesterday", "2026-13-40T99:00:00", "2026-12-23T08:49:26.1234567", "\x01\xff"}) {
    SCOPED_TRACE(bad);
    PrefStore::instance().reopenInMemory();
    PrefStore::instance().WriteString("LastRewardTime", bad);
    // A stored day 4 would lead to day 5 if it were believed. Offering day 1 shows that the day is
    // ignored when its time cannot be read.
    Prefs::writeInt("LastReward", 4);
    Log::clear();
    openMenu();
    EXPECT_EQ(rewards().availableReward, 1);
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_TRUE(m.btnClaim->activeSelf());
  }
}

// A saved time an hour old in any shape but the round-trip one: read leniently it would be a
// claim made today (nothing to claim); it must be a first visit instead.
TEST_F(DailyReward, ASavedTimeNotInTheRoundTripFormatIsAFirstVisitNotAClaim) {
  DateTime hourAgo = now();
  hourAgo.ticks -= kHour;
  const std::string exact = formatRoundTrip(hourAgo);  // YYYY-MM-DDThh:mm:ss.fffffff+hh:mm
  // The cuts below use fixed positions, so the length is checked first: 10 + 1 + 5 + 3 + 8 + 6 =
  // 33.
  ASSERT_EQ(exact.size(), 33u);
  // `sec` keeps its leading colon and `fraction` its leading dot, so the pieces can be joined
  // without separators, apart from the T.
  const std::string date = exact.substr(0, 10), hm = exact.substr(11, 5), sec = exact.substr(16, 3),
                    fraction = exact.substr(19, 8), offset = exact.substr(27);
  // The last variant cuts the colon out of the offset: "+01:00" becomes "+01" and "00", joined as
  // "+0100".
  const std::string variants[] = {
      date + "T" + hm + sec + offset,                             // no fraction
      date + "T" + hm + sec + fraction.substr(0, 4) + offset,     // three digits
      date + " " + hm + sec + fraction + offset,                  // a space for T
      date + "T" + hm + offset,                                   // no seconds
      date + "T" + hm + sec + fraction + offset.substr(0, 3) + offset.substr(4),  // +hhmm
  };
  for (const std::string& v : variants) {
    SCOPED_TRACE(v);
    PrefStore::instance().reopenInMemory();
    PrefStore::instance().WriteString("LastRewardTime", v);
    Prefs::writeInt("LastReward", 2);
    Log::clear();
    openMenu();
    EXPECT_EQ(rewards().availableReward, 1);
    const auto lines = errors();
    EXPECT_EQ(lines.size(), 1u);
    // The size check above does not stop the loop, so an empty list has to be kept away from
    // lines[0].
    if (!lines.empty()) {
      EXPECT_NE(lines[0].find("round-trip format"), std::string::npos) << lines[0];
    }
  }
  // The exact form is a claim of an hour ago: nothing to claim yet.
  PrefStore::instance().reopenInMemory();
  // The counterpart to the variants: the same moment and the same kind of stored day, so it was
  // the shape of the text and not its age that made them first visits.
  PrefStore::instance().WriteString("LastRewardTime", exact);
  Prefs::writeInt("LastReward", 2);
  Log::clear();
  openMenu();
  EXPECT_EQ(rewards().availableReward, 0);
  EXPECT_TRUE(errors().empty());
}

TEST_F(DailyReward, ResetAndTestActions) {
  // The claim is 1 hour old. One hour more makes 2, still too early; a day more makes 26, so day 3
  // becomes available.
  storeClaim(2, kHour);
  openMenu();
  EXPECT_EQ(rewards().availableReward, 0);
  m.daily->OnAdvanceHourClick();
  EXPECT_EQ(rewards().availableReward, 0);
  m.daily->OnAdvanceDayClick();
  EXPECT_EQ(rewards().availableReward, 3);
  m.daily->OnResetClick();
  // The reset removes both keys rather than writing zeros, which puts the store back to the state
  // before a first claim.
  EXPECT_FALSE(PrefStore::instance().Contains("LastRewardTime"));
  EXPECT_FALSE(PrefStore::instance().Contains("LastReward"));
  EXPECT_EQ(rewards().availableReward, 1);
}

TEST_F(DailyReward, AClaimWithoutAMenuRecordsButPaysNothing) {
  openMenu();
  // The reference may be held across the load because the instance outlives the menu.
  DailyRewards& r = rewards();
  loadNow(kGameplay);
  tick();
  // The panel takes its handler away when the menu goes, so a later claim does not call into a
  // destroyed panel.
  EXPECT_TRUE(r.onClaimPrize.empty());
  r.ClaimPrize(1);
  // Recording and paying are separate steps: ClaimPrize() stores the day itself, while the coins
  // come from the panel's handler, which is gone here.
  EXPECT_EQ(Prefs::readInt("Coins"), 500);
  EXPECT_EQ(Prefs::readInt("LastReward"), 1);
}

TEST_F(DailyReward, PaymentsAtTheTopOfTheIntRangeStopThereWithOneLine) {
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Row {
    const char* key;
    int before;
    // The lambdas capture the fixture and look up `m` when they run, so they reach the menu that
    // was opened for their own row.
    std::function<void()> pay;
    int after;
    bool errorLine;
  };
  // A sum past the top is held at kMax and reported: kMax - 50 plus 100 would exceed it by 50.
  // kMax - 1 plus 1 lands exactly on kMax, which still fits and logs nothing.
  const Row rows[] = {
      {"Coins", kMax, [this] { m.daily->OnClaimClick(); }, kMax, true},  // day 1 pays 100 coins
      {"Coins", kMax - 50, [this] { m.daily->OnClaimClick(); }, kMax, true},
      {"Diamonds", kMax, [this] { m.menu->Addiamonds(10); }, kMax, true},
      {"Coins", kMax - 1, [this] { m.menu->AdCash(1); }, kMax, false},  // exactly the top
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.key) + " " + std::to_string(r.before));
    PrefStore::instance().reopenInMemory();
    openMenu();
    // Written after the menu opened, so the payment has to start from the stored total and not
    // from a balance read earlier.
    Prefs::writeInt(r.key, r.before);
    Log::clear();
    r.pay();
    EXPECT_EQ(Prefs::readInt(r.key), r.after);
    const auto lines = errors();
    ASSERT_EQ(lines.size(), r.errorLine ? 1u : 0u);
    if (r.errorLine) {
      // The line must hold the quoted key, the balance before the payment and a plus sign, as in
      // "Coins" 2147483597 + for the second row with a 32-bit int.
      EXPECT_NE(lines[0].find("\"" + std::string(r.key) + "\" " + std::to_string(r.before) + " + "), std::string::npos) << lines[0];
    }
  }
}

}  // namespace
}  // namespace cp::test
