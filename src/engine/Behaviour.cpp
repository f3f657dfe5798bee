/*
 * Forwards timers, routines and enable changes to the engine, which does the scheduling; the
 * behaviour itself holds the enabled flag. Being active also needs an owner that is active in the
 * hierarchy.
 */
#include "engine/Behaviour.h"

#include "engine/Engine.h"

namespace cp {

void Behaviour::Reflect(TypeBuilder<Behaviour>& t) {
  // Through a property, so that writing it (scene files, the driver) runs OnEnable / OnDisable.
  t.property<bool>(
      "enabled", [](const Behaviour& b) { return b.enabled(); }, [](Behaviour& b, const bool& on) { b.setEnabled(on); });
}

void Behaviour::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The flag is already changed when the engine is told, so callbacks see the new state. Without
  // an owner just the flag changes.
  if (owner_) owner_->engine().onBehaviourEnabledChanged(*this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Behaviour::Invoke(std::string_view method, float seconds) { engine().invoke(*this, method, seconds, 0.f); }

void Behaviour::InvokeRepeating(std::string_view method, float seconds, float repeatRate) {
  // Written as a negation so that NaN is refused too. Zero must not pass through, because Invoke
  // uses it for a single call.
  if (!(repeatRate > 0.f)) {
    engine().invoke(*this, method, seconds, -1.f);  // refused with an error line
    return;
  }
  engine().invoke(*this, method, seconds, repeatRate);
}

void Behaviour::CancelInvoke() { engine().cancelInvoke(*this, {}); }
void Behaviour::CancelInvoke(std::string_view method) {
  // An empty name is how the overload above asks to cancel everything, so it must not get through
  // from here.
  if (method.empty()) return;
  engine().cancelInvoke(*this, method);
}
bool Behaviour::IsInvoking(std::string_view method) const { return engine().isInvoking(*this, method); }

RoutineId Behaviour::StartRoutine(Routine routine) { return engine().startRoutine(*this, std::move(routine)); }
void Behaviour::StopRoutine(RoutineId id) { engine().stopRoutine(*this, id); }
void Behaviour::StopAllRoutines() { engine().stopAllRoutines(*this); }

}  // namespace cp
