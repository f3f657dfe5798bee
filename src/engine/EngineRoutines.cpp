// Routines: started at once up to their first wait, resumed after Update once the wait ended
// (a wait begun in a frame is first checked in the next), stopped with their behaviour.
#include "engine/EngineImpl.h"
#include "engine/Log.h"

namespace cp {

namespace {
// The engine whose routine is running (its clock times the waits), else the current one.
Engine* g_resuming = nullptr;
}  // namespace

void Engine::Impl::stopRec(std::size_t i) {
  RoutineRec& r = routines[i];
  if (!r.owner) return;
  --r.owner->routineCount_;
  --liveRoutines;
  r.owner = nullptr;
  if (!r.running && r.h) {  // a running frame is destroyed once it suspends
    Routine::Handle h = r.h;
    r.h = {};
    ++deadRoutines;
    h.destroy();
  }
}

void Engine::Impl::afterResume(std::size_t i) {
  RoutineRec& r = routines[i];
  r.running = false;
  if (r.owner && !r.h.done()) return;
  if (r.owner) {
    --r.owner->routineCount_;
    --liveRoutines;
    r.owner = nullptr;
  }
  Routine::Handle h = r.h;
  r.h = {};
  ++deadRoutines;
  h.destroy();
}

void Engine::Impl::resume(Engine& e, std::size_t i) {
  RoutineRec& r = routines[i];
  r.running = true;
  Routine::Handle h = r.h;
  Engine* outer = g_resuming;
  g_resuming = &e;
  h.resume();  // may start routines: `r` is not used after this
  g_resuming = outer;
  afterResume(i);
}

void Engine::Impl::runRoutines(Engine& e, const Time& t) {
  if (routines.empty()) return;
  const std::int64_t frame = t.frameCount;
  const double now = t.time, real = t.unscaledTime;
  // Routines started during the sweep come after `n`; their waits began this frame anyway.
  const std::size_t n = routines.size();
  for (std::size_t i = 0; i < n; ++i) {
    const RoutineRec& r = routines[i];
    if (!r.owner) continue;
    const WaitState& w = r.h.promise().wait;
    if (w.beganFrame >= frame) continue;
    if (w.kind == WaitKind::GameTime ? now < w.until : w.kind == WaitKind::RealTime ? real < w.until : false) continue;
    resume(e, i);
  }
  if (deadRoutines > 0) {
    std::erase_if(routines, [](const RoutineRec& r) { return !r.h && !r.running; });
    deadRoutines = 0;
  }
}

RoutineId Engine::startRoutine(Behaviour& b, Routine routine) {
  if (!b.owner_ || !Impl::canRun(*b.owner_)) {
    Log::error("Routine could not be started because the object is inactive");
    return {};
  }
  Routine::Handle h = routine.release();
  if (!h) return {};
  Impl& m = *impl_;
  std::uint64_t id = ++m.nextRoutineId;
  std::size_t index = m.routines.size();
  m.routines.push_back({id, &b, h, false});
  ++b.routineCount_;
  ++m.liveRoutines;
  m.resume(*this, index);
  return {id};
}

void Engine::stopRoutine(Behaviour& b, RoutineId id) {
  if (!id || b.routineCount_ == 0) return;
  auto& rs = impl_->routines;
  for (std::size_t i = 0; i < rs.size(); ++i)
    if (rs[i].id == id.value) {
      if (rs[i].owner == &b) impl_->stopRec(i);
      return;
    }
}

void Engine::stopAllRoutines(Behaviour& b) {
  if (b.routineCount_ == 0) return;
  auto& rs = impl_->routines;
  for (std::size_t i = 0; i < rs.size() && b.routineCount_ > 0; ++i)
    if (rs[i].owner == &b) impl_->stopRec(i);
}

void Engine::noteWait(Routine::Handle h, WaitKind kind, float seconds) {
  double until = 0.0;
  if (kind == WaitKind::GameTime) until = time_.time + double(seconds);
  if (kind == WaitKind::RealTime) until = time_.unscaledTime + double(seconds);
  h.promise().wait = WaitState{kind, until, time_.frameCount};
}

std::size_t Engine::liveRoutineCount() const { return impl_->liveRoutines; }

// Here rather than in Routine.cpp: every routine wait goes through it, and it reads the clock.
void WaitAwaiter::await_suspend(Routine::Handle h) const noexcept {
  if (Engine* e = g_resuming ? g_resuming : Engine::currentOrNull()) {
    e->noteWait(h, kind, seconds);
  } else {
    h.promise().wait = WaitState{kind, 0.0, 0};
  }
}

}  // namespace cp
