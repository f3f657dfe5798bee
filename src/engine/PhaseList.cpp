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
  Entry key{order, seq, nullptr};
  auto it = std::lower_bound(items_.begin(), items_.end(), key, entryLess);
  if (it == items_.end() || it->b != b) return;
  if (iterating_) {
    it->b = nullptr;
    holes_ = true;
  } else {
    items_.erase(it);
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
