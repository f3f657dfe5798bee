#pragma once
// The automation driver's journal of preference changes, in order, each stamped with the frame
// it happened in (the first-run defaults' order can be checked from outside). Attached before
// the first scene loads, so it sees every write of the run.
#include <cstdint>
#include <deque>
#include <string>

#include "platform/PrefStore.h"

namespace cp {

class Engine;

class PrefJournal {
 public:
  struct Entry {
    std::int64_t frame = 0;
    PrefStore::Change::Op op = PrefStore::Change::Op::WriteInt;
    std::string key;
    std::int32_t intValue = 0;
    std::string stringValue;
  };
  // At most this many entries stay; the oldest go first (firstIndex() moves on).
  static constexpr std::size_t kLimit = 20000;

  PrefJournal() = default;
  PrefJournal(const PrefJournal&) = delete;
  PrefJournal& operator=(const PrefJournal&) = delete;
  ~PrefJournal() { detach(); }

  // Hears `store`'s changes from now on, stamped with `engine`'s frame count.
  void attach(PrefStore& store, const Engine& engine);
  void detach();

  const std::deque<Entry>& entries() const { return entries_; }
  // The index (counted from the start of the run) of entries().front().
  std::size_t firstIndex() const { return dropped_; }

 private:
  PrefStore* store_ = nullptr;
  std::deque<Entry> entries_;
  std::size_t dropped_ = 0;
};

}  // namespace cp
