#pragma once
// The star grade on the level-complete panel. Each time the panel is shown it lights as many of
// the panel's stars as the park earned (the others are drawn dim) and writes one breakdown line
// per criterion. It only paints: when the stars and the lines appear is the panel's own reveal
// (the lines sit under the stars' object and show with them).
#include <vector>

#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace cp {

class GradeDisplay : public Behaviour {
  CP_TYPE(GradeDisplay, Behaviour)
 public:
  static void Reflect(TypeBuilder<GradeDisplay>& t);

  std::vector<Ref<Image>> stars;  // Star1..Star3 of the panel
  std::vector<Ref<Text>> lines;   // one per criterion
  Ref<Text> title;                // "3 STARS" above the lines; optional
  Ref<GameObject> card;           // the breakdown's card, shown only with a grade to fill it; optional
  glm::vec4 dimColor{0.28f, 0.28f, 0.32f, 1.f};
  int litStars = 0;  // as painted by the latest showing (0 before)

  void Awake() override;
  void OnEnable() override;

 private:
  std::vector<glm::vec4> litColors_;  // each star's colour in the scene
};

}  // namespace cp
