#include "present/AtlasPacker.h"

#include <algorithm>

namespace cp {
namespace {

// Shelf heights come in steps, so texts of nearly the same height share shelves.
constexpr int kShelfStep = 8;

int shelfHeightFor(int h) { return (h + kShelfStep - 1) / kShelfStep * kShelfStep; }

}  // namespace

std::optional<int> AtlasPacker::take(Shelf& s, int w) {
  for (auto it = s.free.begin(); it != s.free.end(); ++it) {
    if (it->w < w) continue;
    const int x = it->x;
    it->x += w;
    it->w -= w;
    if (it->w == 0) s.free.erase(it);
    return x;
  }
  return std::nullopt;
}

std::optional<AtlasRect> AtlasPacker::allocate(int w, int h) {
  if (w <= 0 || h <= 0 || w > size_ || h > size_) return std::nullopt;
  const int wanted = shelfHeightFor(h);
  // The lowest fitting shelf that wastes at most a quarter of its height; else a new shelf; else,
  // with the page's rows all shelved, any shelf tall enough.
  for (int pass = 0; pass < 2; ++pass) {
    Shelf* best = nullptr;
    for (Shelf& s : shelves_) {
      if (s.height < h || (pass == 0 && s.height > wanted + wanted / 4)) continue;
      const bool room = std::any_of(s.free.begin(), s.free.end(), [&](const Span& f) { return f.w >= w; });
      if (room && (!best || s.height < best->height)) best = &s;
    }
    if (best) {
      const int x = *take(*best, w);
      used_ += static_cast<long long>(w) * h;
      return AtlasRect{x, best->y, w, h};
    }
    if (pass == 0) {
      // An empty shelf (rows given back in the middle of the page), cut to this height.
      std::size_t spare = shelves_.size();
      for (std::size_t i = 0; i < shelves_.size(); ++i)
        if (empty(shelves_[i]) && shelves_[i].height >= h && (spare == shelves_.size() || shelves_[i].height < shelves_[spare].height)) spare = i;
      if (spare < shelves_.size()) {
        if (shelves_[spare].height > wanted) {
          const Shelf rest{shelves_[spare].y + wanted, shelves_[spare].height - wanted, {{0, size_}}};
          shelves_[spare].height = wanted;
          shelves_.insert(shelves_.begin() + std::ptrdiff_t(spare) + 1, rest);
        }
        const int x = *take(shelves_[spare], w);
        used_ += static_cast<long long>(w) * h;
        return AtlasRect{x, shelves_[spare].y, w, h};
      }
    }
    if (pass == 0 && nextY_ + h <= size_) {  // the last shelf may be cut short by the page's end
      const int height = std::min(wanted, size_ - nextY_);
      shelves_.push_back({nextY_, height, {{w, size_ - w}}});
      if (shelves_.back().free.front().w == 0) shelves_.back().free.clear();
      nextY_ += height;
      used_ += static_cast<long long>(w) * h;
      return AtlasRect{0, shelves_.back().y, w, h};
    }
  }
  return std::nullopt;
}

void AtlasPacker::release(const AtlasRect& r) {
  auto shelf = std::find_if(shelves_.begin(), shelves_.end(), [&](const Shelf& s) { return s.y == r.y; });
  if (shelf == shelves_.end() || r.w <= 0) return;
  used_ -= static_cast<long long>(r.w) * r.h;
  auto& free = shelf->free;
  auto at = std::lower_bound(free.begin(), free.end(), r.x, [](const Span& s, int x) { return s.x < x; });
  at = free.insert(at, {r.x, r.w});
  if (auto next = at + 1; next != free.end() && at->x + at->w == next->x) {
    at->w += next->w;
    free.erase(next);
  }
  if (at != free.begin()) {
    auto prev = at - 1;
    if (prev->x + prev->w == at->x) {
      prev->w += at->w;
      free.erase(at);
    }
  }
  // An emptied shelf joins its empty neighbours, so a taller picture can use their rows; empty
  // shelves at the bottom of the stack give their rows back.
  if (empty(*shelf)) {
    if (auto next = shelf + 1; next != shelves_.end() && empty(*next)) {
      shelf->height += next->height;
      shelves_.erase(next);
    }
    if (shelf != shelves_.begin()) {
      if (auto prev = shelf - 1; empty(*prev)) {
        prev->height += shelf->height;
        shelves_.erase(shelf);
      }
    }
  }
  while (!shelves_.empty() && empty(shelves_.back())) {
    nextY_ = shelves_.back().y;
    shelves_.pop_back();
  }
}

}  // namespace cp
