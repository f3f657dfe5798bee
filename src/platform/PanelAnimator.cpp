/*
 * Drives a panel's scale through a small state machine: PlayIn and PlayOut set the phase and zero
 * the clock, Update moves the scale each frame, and finish or OnDisable returns to Idle. The
 * resting scale is captured only when leaving Idle and written back at each ending, so an
 * animation interrupted by another does not take a half-way scale for the panel's size.
 */
#include "platform/PanelAnimator.h"

#include <algorithm>

#include "engine/Engine.h"

namespace cp {

namespace {
// Rises past 1 and settles back: the "pop".
float easeOutBack(float t) {
  constexpr float c1 = 1.70158f, c3 = c1 + 1.f;
  const float u = t - 1.f;
  return 1.f + c3 * u * u * u + c1 * u * u;
}
float easeIn(float t) { return t * t; }
}  // namespace

void PanelAnimator::Reflect(TypeBuilder<PanelAnimator>& t) {
  t.field("panel", &PanelAnimator::panel)
      .field("duration", &PanelAnimator::duration)
      .field("popScale", &PanelAnimator::popScale)
      .method("PlayIn", &PanelAnimator::PlayIn)
      .method("PlayOut", &PanelAnimator::PlayOut);
}

GameObject* PanelAnimator::target() const { return panel ? panel.get() : &gameObject(); }

void PanelAnimator::PlayIn() {
  GameObject* p = target();
  if (phase_ == Phase::Idle) baseScale_ = p->transform().localScale();
  phase_ = Phase::In;
  elapsed_ = 0.f;
  p->transform().setLocalScale(baseScale_ * popScale);
  if (!p->activeSelf()) p->SetActive(true);
}

void PanelAnimator::PlayOut() {
  GameObject* p = target();
  if (!p->activeInHierarchy() || !isActiveAndEnabled()) {
    // Nothing would animate it: hidden at once.
    if (phase_ != Phase::Idle) p->transform().setLocalScale(baseScale_);
    phase_ = Phase::Idle;
    if (p->activeSelf()) p->SetActive(false);
    return;
  }
  if (phase_ == Phase::Idle) baseScale_ = p->transform().localScale();
  phase_ = Phase::Out;
  elapsed_ = 0.f;
}

void PanelAnimator::finish() {
  GameObject* p = target();
  const Phase done = phase_;
  // Idle is set before the panel is hidden, so an OnDisable caused by the hide finds nothing to
  // undo.
  phase_ = Phase::Idle;
  p->transform().setLocalScale(baseScale_);
  if (done == Phase::Out && p->activeSelf()) p->SetActive(false);
}

void PanelAnimator::Update() {
  if (phase_ == Phase::Idle) return;
  elapsed_ += engine().time().unscaledDeltaTime;
  // A zero or negative duration skips the division and ends on the first Update.
  const float t = duration > 0.f ? std::clamp(elapsed_ / duration, 0.f, 1.f) : 1.f;
  if (t >= 1.f) {
    finish();
    return;
  }
  // With popScale 0.6, In starts at 0.6, peaks near 1.04 and ends at 1; Out at half time gives 1 -
  // 0.4 * 0.25 = 0.9.
  const float k = phase_ == Phase::In ? popScale + (1.f - popScale) * easeOutBack(t) : 1.f + (popScale - 1.f) * easeIn(t);
  target()->transform().setLocalScale(baseScale_ * k);
}

void PanelAnimator::OnDisable() {
  // Hidden mid-animation (by the game or by PlayOut's end): leave the panel at its size.
  if (phase_ != Phase::Idle) {
    phase_ = Phase::Idle;
    target()->transform().setLocalScale(baseScale_);
  }
}

}  // namespace cp
