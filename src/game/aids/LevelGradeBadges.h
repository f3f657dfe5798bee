#pragma once
// The best star grade of each level on a mode's level grid: each time the grid is shown, the
// badge of level i (the Text on the child "Grade" of level button i) reads "★★☆" for a best grade of 2 ("BestGrade<mode>_<i>"), and
// nothing for a level never parked. A saved value outside 1..3 shows nothing, with one error line.
// The stars fill the tile's left half: a graded tile draws its number (the child "Label", which
// spans the tile) in the right half, every other tile in the middle.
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
  // The share of the tile's width the stars take from its left edge.
  static constexpr float kStarsShare = 0.6f;
};

}  // namespace cp
