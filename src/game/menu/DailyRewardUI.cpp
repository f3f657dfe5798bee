/*
 * Shows the claimed mark of one day cell. The panel's code sets the state fields first, and
 * Refresh then reads isClaimed and the reference to the mark, which may be empty.
 */
#include "game/menu/DailyRewardUI.h"

#include "engine/Log.h"

namespace cp {

void DailyRewardUI::Reflect(TypeBuilder<DailyRewardUI>& t) {
  t.field("claimedSprit", &DailyRewardUI::claimedSprit)
      .field("day", &DailyRewardUI::day)
      .field("reward", &DailyRewardUI::reward)
      .field("isClaimed", &DailyRewardUI::isClaimed)
      .field("isAvailable", &DailyRewardUI::isAvailable)
      .field("isNextDay", &DailyRewardUI::isNextDay)
      .method("Refresh", &DailyRewardUI::Refresh);
}

void DailyRewardUI::Refresh() {
  Log::info("refresh_");
  if (isClaimed && claimedSprit) claimedSprit->SetActive(true);
}

}  // namespace cp
