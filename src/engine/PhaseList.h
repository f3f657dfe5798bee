#pragma once
// One per-frame phase's behaviours (Update, FixedUpdate or LateUpdate), sorted by (execution
// order, sequence). Only enabled-and-active behaviours of types that override the phase are in
// it. Removals leave holes and additions made while the list runs wait; both settle after the
// next run, so nothing is sorted per frame and a removal costs no shift. Engine internals.
#include <cstdint>
#include <vector>

#include "engine/Behaviour.h"

namespace cp {

class PhaseList {
 public:
  struct Entry {
    int order;
    std::uint64_t seq;
    Behaviour* b;
  };

  void add(const Entry& e);
  void remove(Behaviour* b, int order, std::uint64_t seq);
  // Calls `f` on every started behaviour in the list, in order.
  template <class F>
  void run(F&& f) {
    iterating_ = true;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      Behaviour* b = items_[i].b;
      if (b && b->started()) f(b);
    }
    iterating_ = false;
    if (holes_ || !adds_.empty()) settle();
  }

 private:
  static bool entryLess(const Entry& a, const Entry& b) {
    return a.order < b.order || (a.order == b.order && a.seq < b.seq);
  }
  static void insertSorted(std::vector<Entry>& v, const Entry& e);
  void settle();

  std::vector<Entry> items_, adds_;
  bool iterating_ = false, holes_ = false;
};

}  // namespace cp
