#pragma once
// UI panel pop animations, in unscaled time (they run while the game is paused). PlayIn shows
// the panel and grows it from popScale to its size with a slight overshoot; PlayOut shrinks it
// back and hides it when done. Each takes `duration` seconds (0.3).
#include "engine/Behaviour.h"

namespace cp {

class PanelAnimator final : public Behaviour {
  CP_TYPE(PanelAnimator, Behaviour)
 public:
  static void Reflect(TypeBuilder<PanelAnimator>& t);

  Ref<GameObject> panel;  // none: its own object
  float duration = 0.3f;
  float popScale = 0.6f;

  void PlayIn();
  void PlayOut();
  bool playing() const { return phase_ != Phase::Idle; }

  void Update() override;
  void OnDisable() override;

 private:
  enum class Phase { Idle, In, Out };
  GameObject* target() const;
  void finish();
  Phase phase_ = Phase::Idle;
  float elapsed_ = 0.f;
  glm::vec3 baseScale_{1.f};
};

}  // namespace cp
