#pragma once

#include <chrono>
#include <limits>

namespace cp {

// A load warming's share of one frame (the scene's, the UI's), started when made. The warming
// checks `spent()` before every item.
//
// Most items take well under a millisecond; a few take several times the whole budget (a shader
// variant the software rasteriser compiles on its first draw: 10 - 15 ms). Such an item is the
// frame's only long one: it starts only near the frame's start (`roomForCompile`) and ends the
// frame's warming (`compiled`). A run whose frames are counted, not timed (headless or driven),
// warms all it can each frame (`kUnlimited`): what it warms before a switch is then the same in
// every run, however fast the machine.
class WarmBudget {
 public:
  static constexpr double kUnlimited = std::numeric_limits<double>::infinity();
  explicit WarmBudget(double ms) : ms_(ms), start_(Clock::now()) {}

  bool spent() const { return spentPart(1.0); }
  bool operator()() const { return spent(); }
  // Spent, or `share` of the budget used.
  bool spentPart(double share) const {
    return over_ || std::chrono::duration<double, std::milli>(Clock::now() - start_).count() >= ms_ * share;
  }

  bool roomForCompile() const { return !spentPart(0.5); }
  // Whether an item whose picture a worker is still drawing waits for the next frame (a timed
  // budget) or is made now, waiting for that worker or drawn here (a counted run).
  bool skipsUnfinished() const { return ms_ < kUnlimited; }
  void compiled() { over_ = ms_ < kUnlimited; }
  bool endedByCompile() const { return over_; }

 private:
  using Clock = std::chrono::steady_clock;
  double ms_;
  Clock::time_point start_;
  bool over_ = false;
};

}  // namespace cp
