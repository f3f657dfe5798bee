#pragma once
// The game's one random source. Seeded once at start from the app's --seed, so headless runs
// with the same seed draw the same numbers.
namespace cp {

void seedGameRandom(unsigned seed);
// A whole number from `minInclusive` to `maxExclusive` - 1, each equally likely
// (`minInclusive` when the range is empty).
int gameRandomRange(int minInclusive, int maxExclusive);

}  // namespace cp
