#pragma once

#include <algorithm>
#include <chrono>

namespace cp {

// A load warming's share of one frame, on one clock for the scene's and the UI's warming (the
// UI's share ends later: `extendTo`). Each checks `spent()` before every item.
//
// Most items take well under a millisecond; a few take several times the whole budget (a shader
// variant the software rasteriser compiles on its first draw: 10 - 15 ms). Such an item is the
// frame's only long one: it starts only near the frame's start (`roomForCompile`) and ends the
// frame's warming (`compiled`); any item that turns out to take half the budget ends it too.
class WarmBudget {
 public:
  explicit WarmBudget(double ms) : ms_(ms), start_(Clock::now()), last_(start_) {}

  bool spent() const { return spentPart(1.0); }
  bool operator()() const { return spent(); }
  // Spent, or `share` of the budget used.
  bool spentPart(double share) const {
    const auto now = Clock::now();
    if (msBetween(last_, now) >= ms_ / 2) over_ = true;  // the item since the last check was long
    last_ = now;
    return over_ || msBetween(start_, now) >= ms_ * share;
  }

  bool roomForCompile() const { return !spentPart(0.5); }
  void compiled() { over_ = true; }

  // A later share on the same clock (the first share's long item still ends it).
  void extendTo(double ms) { ms_ = std::max(ms_, ms); }

 private:
  using Clock = std::chrono::steady_clock;
  static double msBetween(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }
  double ms_;
  Clock::time_point start_;
  mutable Clock::time_point last_;
  mutable bool over_ = false;
};

}  // namespace cp
