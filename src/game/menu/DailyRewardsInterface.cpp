/*
 * Draws the daily reward panel from the day numbers in DailyRewards and pays the prize on a claim.
 * Start registers two actions there; a click on claim runs ClaimPrize, which calls back into
 * OnClaimPrize to pay through MainMenuHandler and open the popup, and UpdateUI then redraws the
 * cells. Update writes the countdown and, once the wait is over, asks for a new check. UpdateUI
 * only reads the derived numbers, so code that moves the clock or clears the claim must call
 * CheckRewards before it.
 */
#include "game/menu/DailyRewardsInterface.h"

#include <cstdio>
#include <string>

#include "engine/Log.h"
#include "game/menu/DailyRewardUI.h"
#include "game/menu/DailyRewards.h"
#include "game/ui/UiHelpers.h"
#include "game/menu/MainMenuHandler.h"
#include "game/state/PrefKeys.h"
#include "game/state/Prefs.h"
#include "platform/PanelAnimator.h"

namespace cp {

namespace {

// "HH:MM:SS" of a positive span, counting whole hours: a full day still to wait reads
// "24:00:00" (the hours part of a day alone would read as if the prize were ready).
std::string clockText(std::int64_t ticks) {
  // Fractions of a second are dropped: 90061 seconds read "25:01:01".
  const std::int64_t total = ticks / DateTime::kTicksPerSecond;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02d:%02d", static_cast<long long>(total / 3600), int((total / 60) % 60), int(total % 60));
  return buf;
}

}  // namespace

void DailyRewardsInterface::Reflect(TypeBuilder<DailyRewardsInterface>& t) {
  using D = DailyRewardsInterface;
  t.field("dailyRewardCells", &D::dailyRewardCells)
      .field("dailyRewardsPanel", &D::dailyRewardsPanel)
      .field("doubleRewardBtn", &D::doubleRewardBtn)
      .field("panelReward", &D::panelReward)
      .field("txtReward", &D::txtReward)
      .field("btnClaim", &D::btnClaim)
      .field("txtTimeDue", &D::txtTimeDue)
      .field("dailyrewardbtntime", &D::dailyrewardbtntime)
      .field("DailyRewardBtnText", &D::DailyRewardBtnText)
      .field("Car1", &D::Car1)
      .field("Car2", &D::Car2)
      .field("Car3", &D::Car3)
      .field("diamondimage", &D::diamondimage)
      .field("Goldcoinimage", &D::Goldcoinimage)
      .method("UpdateUI", &D::UpdateUI)
      .method("OnClaimClick", &D::OnClaimClick)
      .method("OnClaimPrize", &D::OnClaimPrize)
      .method("OnPrizeAlreadyClaimed", &D::OnPrizeAlreadyClaimed)
      .method("OnCloseRewardsClick", &D::OnCloseRewardsClick)
      .method("showDailyRewardsPanel", &D::showDailyRewardsPanel)
      .method("DoubleRewardOnClick", &D::DoubleRewardOnClick)
      .method("OnResetClick", &D::OnResetClick)
      .method("OnAdvanceDayClick", &D::OnAdvanceDayClick)
      .method("OnAdvanceHourClick", &D::OnAdvanceHourClick);
}

void DailyRewardsInterface::Start() {
  DailyRewards& rewards = DailyRewards::Instance();
  rewards.CheckRewards();
  Ref<DailyRewardsInterface> self(this);
  // ClaimPrize runs a copy of the action list, so an action can still be called after
  // removeActions; the Ref is tested for that case.
  rewards.onClaimPrize.push_back({this, [self](int day) {
                                    if (self) self->OnClaimPrize(day);
                                  }});
  rewards.onPrizeAlreadyClaimed.push_back({this, [self](int day) {
                                             if (self) self->OnPrizeAlreadyClaimed(day);
                                           }});
  subscribed_ = true;
  UpdateUI();
}

void DailyRewardsInterface::OnDestroy() {
  // Uses the registered instance directly, since Instance() would create a new object during
  // teardown when none is left.
  if (subscribed_)
    if (DailyRewards* r = DailyRewards::instance.get()) r->removeActions(this);
  subscribed_ = false;
}

void DailyRewardsInterface::UpdateUI() {
  DailyRewards& rewards = DailyRewards::Instance();
  MainMenuHandler* menu = MainMenuHandler::instance.get();
  bool ready = false;
  const int days = int(rewards.rewards.size());
  for (int i = 0; i < days; ++i) {
    const int d = i + 1;
    if (i >= int(dailyRewardCells.size()) || !dailyRewardCells[std::size_t(i)]) {
      Log::error("DailyRewardsInterface: no day cell for day " + std::to_string(d) + " of " + std::to_string(days));
      break;
    }
    GameObject& cell = *dailyRewardCells[std::size_t(i)];
    auto* ui = cell.GetComponent<DailyRewardUI>();
    if (ui) {
      ui->day = d;
      ui->isAvailable = d == rewards.availableReward;
      // With lastReward 2 and availableReward 3, cells 1 and 2 are claimed and cell 3 is
      // available.
      ui->isClaimed = d <= rewards.lastReward;
    }
    if (ui && ui->isAvailable) {
      if (menu) {
        ui::show(menu->settingBtn, false);
        ui::setSprite(menu->exitBtn.get(), menu->backSprite);
      }
      Invoke("showDailyRewardsPanel", 4.f);
      ui::show(dailyRewardsPanel, true);
      ready = true;
    }
    Log::info("Last Reward: " + std::to_string(rewards.lastReward));
    // i counts from 0, so this is the cell of day lastReward + 1, whether that day is ready yet or
    // still waiting.
    if (i == rewards.lastReward) {
      if (auto* pop = cell.GetComponent<PanelAnimator>()) {
        pop->setEnabled(true);
        pop->PlayIn();
      }
    }
    // Only the next day's cell glows: a claimed day's glow goes (it stayed beside the new one).
    if (cell.children().size() > 2) cell.children()[2]->SetActive(i == rewards.lastReward);
    // ready stays true once a day was found, so the last pass of the loop decides: either the
    // claim button or the countdown text is shown.
    if (btnClaim) btnClaim->gameObject().SetActive(ready);
    if (txtTimeDue) txtTimeDue->gameObject().SetActive(!ready);
    // Must follow the flags set above, because Refresh reads isClaimed.
    if (ui) ui->Refresh();
  }
}

void DailyRewardsInterface::Update() {
  DailyRewards& rewards = DailyRewards::Instance();
  // Time left until 24 hours after the last claim: a claim 5 hours old leaves 19 hours.
  const std::int64_t due = rewards.lastRewardTime.utcTicks() - rewards.timer.utcTicks() + DailyRewards::kTicksPerDay;
  if (txtTimeDue && txtTimeDue->gameObject().activeSelf()) {
    if (due > 0) {
      const std::string hms = clockText(due);
      txtTimeDue->text = "Return in " + hms + " to claim your reward";
      if (dailyrewardbtntime) dailyrewardbtntime->text = hms;
    } else {
      // due reaches 0 just as CheckRewards counts one full day, so a day becomes ready, UpdateUI
      // hides the countdown text and this branch is not entered again on the next frame.
      rewards.CheckRewards();
      UpdateUI();
      return;
    }
  }
  if (DailyRewardBtnText && DailyRewardBtnText->gameObject().activeSelf() && due > 0) DailyRewardBtnText->text = clockText(due);
}

void DailyRewardsInterface::OnClaimClick() {
  DailyRewards& rewards = DailyRewards::Instance();
  rewards.ClaimPrize(rewards.availableReward);
  UpdateUI();
}

void DailyRewardsInterface::OnClaimPrize(int day) {
  const int p = DailyRewards::Instance().prizeOf(day);
  MainMenuHandler* menu = MainMenuHandler::instance.get();
  const std::string prize = std::to_string(p);
  // The amount comes from the rewards list but the currency is fixed here by day: with the default
  // list day 3 pays 200 coins and day 4 pays 10 diamonds. A change to the order of the list must
  // be matched here.
  switch (day) {
    case 1:
    case 3:
    case 5:
    case 7:
      if (txtReward) txtReward->text = prize + " Coins Rewarded";
      if (menu) menu->AdCash(p);
      break;
    case 2:
    case 4:
      if (txtReward) txtReward->text = prize + " Diamonds Rewarded";
      if (menu) menu->Addiamonds(p);
      break;
    case 6:
      if (txtReward) txtReward->text = prize + " Diamond Rewarded";
      if (menu) menu->Addiamonds(p);
      Log::error("cashreward" + prize);
      break;
    default:
      // Seven days are paid; a longer cycle's later days have no payment.
      Log::error("DailyRewardsInterface: day " + std::to_string(day) + " has no payment; nothing is paid");
      break;
  }
  ui::show(panelReward, true);
  // Stops the claimed cell's animator; the UpdateUI that follows a click enables the one of the
  // next day.
  if (day >= 1 && day <= int(dailyRewardCells.size()) && dailyRewardCells[std::size_t(day - 1)])
    if (auto* pop = dailyRewardCells[std::size_t(day - 1)]->GetComponent<PanelAnimator>()) pop->setEnabled(false);
  Prefs::writeInt(PrefKeys::Day, day);
}

void DailyRewardsInterface::OnPrizeAlreadyClaimed(int /*day*/) {}

void DailyRewardsInterface::OnCloseRewardsClick() { ui::show(panelReward, false); }

void DailyRewardsInterface::showDailyRewardsPanel() {}

void DailyRewardsInterface::DoubleRewardOnClick() {}

void DailyRewardsInterface::OnResetClick() {
  DailyRewards& rewards = DailyRewards::Instance();
  rewards.Reset();
  // With no saved claim CheckRewards returns before it sets lastRewardTime, so the old time is
  // cleared by hand; otherwise Update would go on counting down from the deleted claim.
  rewards.lastRewardTime = DateTime{0, rewards.timer.offsetMinutes};
  rewards.CheckRewards();
  UpdateUI();
}

void DailyRewardsInterface::OnAdvanceDayClick() {
  DailyRewards& rewards = DailyRewards::Instance();
  // Moves only the reward clock in memory; the device clock and the saved claim stay as they are.
  rewards.timer.ticks += DailyRewards::kTicksPerDay;
  rewards.CheckRewards();
  UpdateUI();
}

void DailyRewardsInterface::OnAdvanceHourClick() {
  DailyRewards& rewards = DailyRewards::Instance();
  // It takes 24 presses to make up the full day that opens the next prize.
  rewards.timer.ticks += DailyRewards::kTicksPerHour;
  rewards.CheckRewards();
  UpdateUI();
}

}  // namespace cp
