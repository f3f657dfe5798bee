#pragma once
// The daily reward panel of the menu: draws the day cells, the claim button, the countdowns
// and the reward popup, and pays the prize through the menu's payment entry points. When a day
// is ready the panel opens by itself.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace cp {

class DailyRewardsInterface : public Behaviour {
  CP_TYPE(DailyRewardsInterface, Behaviour)
 public:
  static void Reflect(TypeBuilder<DailyRewardsInterface>& t);

  std::vector<Ref<GameObject>> dailyRewardCells;  // index = day - 1; each with a DailyRewardUI and a PanelAnimator
  Ref<GameObject> dailyRewardsPanel;
  Ref<GameObject> doubleRewardBtn;
  Ref<GameObject> panelReward;  // the popup announcing the prize
  Ref<Text> txtReward;
  Ref<Button> btnClaim;
  Ref<Text> txtTimeDue;          // "Return in HH:MM:SS to claim your reward"
  Ref<Text> dailyrewardbtntime;  // countdown on the panel
  Ref<Text> DailyRewardBtnText;  // countdown on the menu's daily reward button
  Ref<GameObject> Car1, Car2, Car3;
  Ref<GameObject> diamondimage;
  Ref<GameObject> Goldcoinimage;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void UpdateUI();
  void OnClaimClick();
  void OnClaimPrize(int day);
  void OnPrizeAlreadyClaimed(int day);
  void OnCloseRewardsClick();
  void showDailyRewardsPanel();
  void DoubleRewardOnClick();
  // Test actions.
  void OnResetClick();
  void OnAdvanceDayClick();
  void OnAdvanceHourClick();

 private:
  bool subscribed_ = false;
};

}  // namespace cp
