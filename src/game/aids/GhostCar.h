#pragma once
// The ghost: a see-through copy of the player's car driving the level's best run (the park
// kept in replays/best-MODE-LEVEL.rpl) alongside the player, step for step from the first step
// the player's car is out. It has no body, so nothing touches it. No best run, or a damaged
// file (one error line), means no ghost. The player's "AidGhost" setting (the menu's GHOST
// switch, read at the level's start) and `GhostCar.ghostsOn` turn ghosts off.
#include "engine/Behaviour.h"
#include "game/aids/RunRecord.h"

namespace cp {

class GhostCar : public Behaviour {
  CP_TYPE(GhostCar, Behaviour)
 public:
  static void Reflect(TypeBuilder<GhostCar>& t);

  static bool ghostsOn;  // the one switch: off, no best run is read and nothing is drawn

  glm::vec4 tint{0.45f, 0.9f, 1.f, 0.4f};  // see-through cyan
  // Read by the driver.
  bool loaded = false;  // a best run of this level was read
  bool showing = false; // drawn this step
  int frame = 0;        // the best run's step being shown
  int frameCount = 0;

  void Start() override;
  void FixedUpdate() override;
  // Hides the ghost until the next step it is shown (the replay view draws its own car).
  void hideNow();

 private:
  RunRecord best_;
  Ref<GameObject> shell_;
  bool counting_ = false;
  bool tried_ = false;
  void load();
};

}  // namespace cp
