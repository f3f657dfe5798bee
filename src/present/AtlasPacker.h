#pragma once
// Where rectangles go on one square atlas page: shelves (rows) opened from the top down, each
// filled left to right, with freed spans given back to their shelf for the next rectangle of
// about that height; emptied shelves join their empty neighbours and are cut again to the height
// of the next rectangle that needs new rows. CPU only (UiAtlas keeps the GL pages), so it is tested without a window.
#include <optional>
#include <vector>

namespace cp {

struct AtlasRect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const AtlasRect&, const AtlasRect&) = default;
};

class AtlasPacker {
 public:
  explicit AtlasPacker(int size) : size_(size) {}

  // A free `w` x `h` place, or none when the page has no room for it.
  std::optional<AtlasRect> allocate(int w, int h);
  // Gives a rectangle from allocate() back: its span is free again (joined with free
  // neighbours); the last shelf, once empty, is closed so any height can use its rows.
  void release(const AtlasRect& r);

  int size() const { return size_; }
  // Texels of the rectangles in use.
  long long usedArea() const { return used_; }
  // Rows of the page the shelves take (free or not).
  int shelvedHeight() const { return nextY_; }

 private:
  struct Span {
    int x = 0, w = 0;
  };
  struct Shelf {
    int y = 0, height = 0;
    std::vector<Span> free;  // sorted by x, never touching
  };
  static std::optional<int> take(Shelf& s, int w);
  bool empty(const Shelf& s) const { return s.free.size() == 1 && s.free.front().w == size_; }
  int size_;
  int nextY_ = 0;
  long long used_ = 0;
  std::vector<Shelf> shelves_;  // by y
};

}  // namespace cp
