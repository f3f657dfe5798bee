#pragma once
// One day cell of the daily reward panel: its day, its state and its "claimed" mark.
#include "engine/Behaviour.h"

namespace cp {

class DailyRewardUI : public Behaviour {
  CP_TYPE(DailyRewardUI, Behaviour)
 public:
  static void Reflect(TypeBuilder<DailyRewardUI>& t);

  Ref<GameObject> claimedSprit;  // the claimed mark
  int day = 0;
  int reward = 0;
  bool isClaimed = false;
  bool isAvailable = false;
  bool isNextDay = false;

  // Shows the claimed mark once the day is claimed (never hides it).
  void Refresh();
};

}  // namespace cp
