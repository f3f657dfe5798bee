#include "game/state/GameRandom.h"

#include <cstdint>
#include <random>

namespace cp {

namespace {
std::mt19937& engine() {
  static std::mt19937 rng(1u);
  return rng;
}
}  // namespace

void seedGameRandom(unsigned seed) { engine().seed(seed); }

int gameRandomRange(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Our own mapping rather than std::uniform_int_distribution, whose draws differ between
  // standard libraries: a seed gives the same levels everywhere.
  const auto span = std::uint64_t(std::int64_t(maxExclusive) - minInclusive);
  const std::uint64_t wide = (std::uint64_t(engine()()) << 32) | engine()();
  return int(std::int64_t(minInclusive) + std::int64_t(wide % span));
}

}  // namespace cp
