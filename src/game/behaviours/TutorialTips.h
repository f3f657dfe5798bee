#pragma once
// The level's tip panel: one tip at a time (typed by the TypingScript on the same object), NEXT
// types the next one and closes the panel after the last. The panel also leaves at the player's
// first drive input (throttle, brake or steering from any device) and whenever one of
// `coveringPanels` is shown (the end screens), so it never shows behind them.
#include <vector>

#include "engine/Behaviour.h"

namespace cp {

class TutorialTips final : public Behaviour {
  CP_TYPE(TutorialTips, Behaviour)
 public:
  static void Reflect(TypeBuilder<TutorialTips>& t);
  std::vector<Ref<GameObject>> coveringPanels;

  // The NEXT button: the next tip, or away after the last one.
  void Next();
  void Update() override;
};

}  // namespace cp
