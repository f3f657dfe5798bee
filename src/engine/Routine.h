#pragma once
// Routines: C++20 coroutines owned by a behaviour.
//
//   Routine Blink() { for (;;) { light->SetActive(!light->activeSelf()); co_await Wait(0.5f); } }
//   StartRoutine(Blink());
//
// A routine runs at once up to its first wait. A wait begun during a frame is first checked in
// the next frame. `Wait` counts game time (held at time scale 0), `WaitRealtime` unscaled time,
// `NextFrame` one frame. A routine stops when its behaviour's object is deactivated or destroyed
// (or on StopRoutine / StopAllRoutines); a stopped routine is never resumed again.
#include <coroutine>
#include <cstdint>
#include <exception>

namespace cp {

enum class WaitKind { None, GameTime, RealTime, Frame };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double until = 0.0;           // game or real time at which the wait ends
  std::int64_t beganFrame = 0;  // frame in which the wait began (first checked the next frame)
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { if (h_) h_.destroy(); h_ = o.h_; o.h_ = {}; }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { if (h_) h_.destroy(); }

  // Hands the coroutine over (the scheduler then owns it).
  Handle release() { Handle h = h_; h_ = {}; return h; }
  bool valid() const { return bool(h_); }

 private:
  Handle h_;
};

// The awaitables. Implemented in Routine.cpp against the current engine's clock.
struct WaitAwaiter {
  WaitKind kind;
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

inline WaitAwaiter Wait(float seconds) { return {WaitKind::GameTime, seconds}; }
inline WaitAwaiter WaitRealtime(float seconds) { return {WaitKind::RealTime, seconds}; }
inline WaitAwaiter NextFrame() { return {WaitKind::Frame, 0.f}; }

// Identifies a started routine, for StopRoutine.
struct RoutineId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
};

}  // namespace cp
