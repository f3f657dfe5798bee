#pragma once
// Behaviours: components with an `enabled` flag and lifecycle callbacks.
//
//   Awake       once, when the object is first active in the hierarchy (even when disabled)
//   OnEnable    each time the behaviour becomes enabled and active in the hierarchy
//   Start       once, before its first Update
//   Update      every frame;  FixedUpdate every physics step;  LateUpdate after Update
//   OnDisable   each time it stops being enabled-and-active (also before OnDestroy on unload)
//   OnDestroy   once, when destroyed
//   OnCollisionEnter / OnTriggerEnter / OnTriggerExit   physics contacts, with the other object
//
// Within a phase: the type's execution order (Registry::add<T>(order)), then scene order.
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

namespace cp {

class Behaviour : public Component {
  CP_TYPE(Behaviour, Component)
 public:
  static void Reflect(TypeBuilder<Behaviour>& t);

  bool enabled() const { return enabled_; }
  // Runs OnEnable / OnDisable inside the call when the enabled-and-active state changes.
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(GameObject& /*other*/) {}
  virtual void OnTriggerEnter(GameObject& /*other*/) {}
  virtual void OnTriggerExit(GameObject& /*other*/) {}

  // Delayed calls by bindable method name, in game time; they keep running while the object
  // exists (also when it is hidden). Unknown names are logged as errors.
  void Invoke(std::string_view method, float seconds);
  void InvokeRepeating(std::string_view method, float seconds, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking(std::string_view method) const;

  // Runs the routine at once up to its first wait. Returns an empty id when the behaviour's
  // object is not active (nothing runs then).
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Lifecycle state, for the engine.
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  bool enableCalled() const { return enableCalled_; }

 private:
  friend class Engine;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  // Engine bookkeeping.
  int listOrder_ = 0;               // execution order the phase lists filed it under
  // Where it waits to start (an index into the engine's waiting list, or into the batch being
  // started), so a destroy clears its entry without searching the list.
  static constexpr std::uint32_t kNotWaiting = ~std::uint32_t(0);
  std::uint32_t pendingSlot_ = kNotWaiting;
  std::uint32_t runningSlot_ = kNotWaiting;
  std::uint32_t routineCount_ = 0;  // routines started and not yet finished or stopped
  std::uint32_t invokeCount_ = 0;   // delayed calls scheduled and not yet done or cancelled
};

namespace detail {
// Which per-frame phases a class overrides (so the engine only calls those that do).
enum PhaseBits : unsigned { kUpdate = 1, kFixedUpdate = 2, kLateUpdate = 4 };
template <class T>
constexpr unsigned phasesOf() {
  if constexpr (!std::is_base_of_v<Behaviour, T>) {
    return 0;
  } else {
    unsigned m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) m |= kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) m |= kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) m |= kLateUpdate;
    return m;
  }
}
template <class T>
struct PhaseProbe {
  static constexpr unsigned mask() { return phasesOf<T>(); }
};
}  // namespace detail

}  // namespace cp
