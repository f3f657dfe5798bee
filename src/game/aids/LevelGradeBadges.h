#pragma once
// The best star grade of each level on a mode's level grid: each time the grid is shown, the
// badge of level i (the Text on the child "Grade" of level button i) reads "★★☆" for a best grade of 2 ("BestGrade<mode>_<i>"), and
// nothing for a level never parked. A saved value outside 1..3 shows nothing, with one error line.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace cp {

class LevelGradeBadges : public Behaviour {
  CP_TYPE(LevelGradeBadges, Behaviour)
 public:
  static void Reflect(TypeBuilder<LevelGradeBadges>& t);

  int mode = 0;                    // the grid's parking mode
  std::vector<Ref<GameObject>> buttons;  // the grid's level buttons, index = level index

  void OnEnable() override;
  // The badge text for a best grade (1..3; anything else is no badge).
  static std::string badgeText(int stars);
};

}  // namespace cp
