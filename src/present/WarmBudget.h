#pragma once

#include <chrono>

namespace cp {

// A load warming's share of one frame: started when made, `spent()` once the milliseconds
// given are used up. The scene's and the UI's warming each check it before every item.
class WarmBudget {
 public:
  explicit WarmBudget(double ms) : ms_(ms), start_(Clock::now()) {}
  bool operator()() const { return std::chrono::duration<double, std::milli>(Clock::now() - start_).count() >= ms_; }

 private:
  using Clock = std::chrono::steady_clock;
  double ms_;
  Clock::time_point start_;
};

}  // namespace cp
