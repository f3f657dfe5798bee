/*
 * Writes integers to the preference store and reports each one to an optional observer. addInt
 * goes through readInt and writeInt, so its sums are reported too.
 */
#include "game/state/Prefs.h"

#include <limits>
#include <string>

#include "engine/Log.h"

namespace cp::Prefs {

namespace {
WriteObserver& observer() {
  static WriteObserver o;
  return o;
}
}  // namespace

void writeInt(std::string_view key, std::int32_t value) {
  store().WriteInt(key, value);
  if (auto& o = observer()) o(key, value);
}

std::int32_t addInt(std::string_view key, std::int32_t amount) {
  const std::int32_t before = readInt(key);
  std::int32_t sum = 0;
  // Two int32 values overflow only when their signs agree, so the sign of amount tells which end
  // was passed: 2147483600 + 100 is stored as 2147483647.
  if (__builtin_add_overflow(before, amount, &sum)) {
    sum = amount > 0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
    Log::error("\"" + std::string(key) + "\" " + std::to_string(before) + (amount > 0 ? " + " : " - ") +
               std::to_string(amount > 0 ? std::int64_t(amount) : -std::int64_t(amount)) + " is beyond the int range; it stays at " +
               std::to_string(sum));
  }
  writeInt(key, sum);
  return sum;
}

void setWriteObserver(WriteObserver o) { observer() = std::move(o); }

}  // namespace cp::Prefs
