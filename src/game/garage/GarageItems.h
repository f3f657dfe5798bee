#pragma once
// What the garage sells: the three item kinds, their id ranges, ownership keys and prices.
#include <string>

#include "game/state/PrefKeys.h"

namespace cp::garage {

enum class ItemKind { Rim = 0, Paint = 1, Sticker = 2 };

struct Price {
  bool coins;  // paid with "Coins", else with "Diamonds"
  int amount;
};

inline int itemCount(ItemKind k) {
  switch (k) {
    case ItemKind::Rim: return PrefKeys::RimCount;
    case ItemKind::Paint: return PrefKeys::ColorCount;
    case ItemKind::Sticker: return PrefKeys::StickerCount;
  }
  return 0;
}

inline bool inRange(ItemKind k, int id) { return id >= 0 && id < itemCount(k); }

// The fixed price of an item, the same for every car.
inline Price price(ItemKind k, int id) {
  switch (k) {
    case ItemKind::Rim:
      return (id == 4 || id == 5 || id == 7) ? Price{false, 10} : Price{true, 1000};
    case ItemKind::Paint:
      return (id == 4 || id == 5) ? Price{false, 20} : Price{true, 2000};
    case ItemKind::Sticker:
      switch (id) {
        case 2: case 5: case 6: case 7: case 10: case 14: case 15: return {false, 30};
        default: return {true, 5000};
      }
  }
  return {true, 0};
}

inline std::string ownershipKey(ItemKind k, int id) {
  switch (k) {
    case ItemKind::Rim: return PrefKeys::rim(id);
    case ItemKind::Paint: return PrefKeys::color(id);
    case ItemKind::Sticker: return PrefKeys::sticker(id);
  }
  return {};
}

}  // namespace cp::garage
