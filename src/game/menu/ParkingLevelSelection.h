#pragma once
// One level grid of a mode: its level buttons and the video-unlock object of each level. The
// grid opens the levels up to the mode's saved progress on its first frame (and again after a
// video unlock) and selects the highest open one.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace cp {

class ParkingLevelSelection : public Behaviour {
  CP_TYPE(ParkingLevelSelection, Behaviour)
 public:
  static void Reflect(TypeBuilder<ParkingLevelSelection>& t);

  // The grid created last: every new one replaces the last.
  static Ref<ParkingLevelSelection> instance;

  std::vector<Ref<Button>> levelButtons;              // index = level index
  std::vector<Ref<GameObject>> levelButtons_Vedioad;  // video-unlock objects, indexed alike

  void Awake() override;
  void Start() override;

  // Opens the levels of the mode in MainMenuHandler::ModeSelected and selects the highest.
  void UnlockLevels();
};

}  // namespace cp
