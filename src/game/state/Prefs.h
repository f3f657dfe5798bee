#pragma once
// The game's way to the preference store: the process-wide PrefStore, plus an optional write
// observer so tests can see the order of writes (the store itself keeps no order).
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/PrefStore.h"

namespace cp::Prefs {

inline PrefStore& store() { return PrefStore::instance(); }
inline int readInt(std::string_view key) { return store().ReadInt(key); }
inline bool contains(std::string_view key) { return store().Contains(key); }
void writeInt(std::string_view key, std::int32_t value);
// Adds `amount` to the key's value (a balance, a level counter) and writes the sum. A sum past
// the int range stops at its end, with one error line: a balance never wraps to a negative one.
// Returns what was written.
std::int32_t addInt(std::string_view key, std::int32_t amount);

// Called after every writeInt (tests). Empty to stop observing.
using WriteObserver = std::function<void(std::string_view key, std::int32_t value)>;
void setWriteObserver(WriteObserver observer);

}  // namespace cp::Prefs
