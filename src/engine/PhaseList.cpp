#include "engine/PhaseList.h"

#include <algorithm>

namespace cp {

void PhaseList::insertSorted(std::vector<Entry>& v, const Entry& e) {
  if (v.empty() || entryLess(v.back(), e))
    v.push_back(e);
  else
    v.insert(std::upper_bound(v.begin(), v.end(), e, entryLess), e);
}

void PhaseList::add(const Entry& e) {
  if (iterating_)
    adds_.push_back(e);
  else
    insertSorted(items_, e);
}

void PhaseList::remove(Behaviour* b, int order, std::uint64_t seq) {
  for (auto it = adds_.begin(); it != adds_.end(); ++it)
    if (it->b == b) {
      adds_.erase(it);
      return;
    }
  // A removal leaves a hole (settled after the next run): erasing each from the middle would
  // make tearing down a scene quadratic. A hole keeps its key, so the entry sought may sit
  // after holes of the same key (the same behaviour disabled and enabled again).
  Entry key{order, seq, nullptr};
  for (auto it = std::lower_bound(items_.begin(), items_.end(), key, entryLess);
       it != items_.end() && !entryLess(key, *it); ++it)
    if (it->b == b) {
      it->b = nullptr;
      holes_ = true;
      return;
    }
}

void PhaseList::settle() {
  if (holes_) {
    std::erase_if(items_, [](const Entry& e) { return e.b == nullptr; });
    holes_ = false;
  }
  for (const Entry& e : adds_) insertSorted(items_, e);
  adds_.clear();
}

}  // namespace cp
