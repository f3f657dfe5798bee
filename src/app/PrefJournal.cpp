/*
 * Copies each change the attached PrefStore reports into a bounded queue.
 */
#include "app/PrefJournal.h"

#include "engine/Engine.h"

namespace cp {

void PrefJournal::attach(PrefStore& store, const Engine& engine) {
  detach();
  store_ = &store;
  // The callback holds this and engine by reference, so both must live until detach().
  store.setChangeObserver([this, &engine](const PrefStore::Change& c) {
    if (entries_.size() >= kLimit) {
      entries_.pop_front();
      ++dropped_;
    }
    entries_.push_back({engine.time().frameCount, c.op, std::string(c.key), c.intValue, std::string(c.stringValue)});
  });
}

void PrefJournal::detach() {
  if (store_) store_->setChangeObserver({});
  store_ = nullptr;
}

}  // namespace cp
