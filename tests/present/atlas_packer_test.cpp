// Where the UI's atlas pages place pictures: no overlaps, freed spans used again, a full page
// says so, and texts that come and go every frame (counters, timers) do not eat the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>

#include "present/AtlasPacker.h"

namespace cp {
namespace {

bool overlap(const AtlasRect& a, const AtlasRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

void expectApartAndInside(const std::vector<AtlasRect>& rects, int size) {
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const AtlasRect& r = rects[i];
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= size && r.y + r.h <= size) << "rect " << i << " leaves the page";
    for (std::size_t j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(overlap(r, rects[j])) << "rects " << i << " and " << j;
  }
}

TEST(AtlasPacker, PlacesMixedSizesApartInsideThePageUntilItIsFull) {
  AtlasPacker packer(256);
  std::mt19937 random(3);
  std::vector<AtlasRect> placed;
  long long area = 0;
  for (int i = 0; i < 400; ++i) {
    const int w = 4 + int(random() % 60), h = 4 + int(random() % 40);
    if (auto r = packer.allocate(w, h)) {
      EXPECT_EQ(r->w, w);
      EXPECT_EQ(r->h, h);
      placed.push_back(*r);
      area += static_cast<long long>(w) * h;
    }
  }
  expectApartAndInside(placed, 256);
  EXPECT_EQ(packer.usedArea(), area);
  EXPECT_GT(area, 256LL * 256 / 2) << "the page filled to less than half";
  EXPECT_FALSE(packer.allocate(200, 200)) << "a full page gave room";
  struct Bad {
    int w, h;
  };
  for (Bad b : {Bad{0, 5}, Bad{5, 0}, Bad{-1, 5}, Bad{257, 1}, Bad{1, 257}}) EXPECT_FALSE(AtlasPacker(256).allocate(b.w, b.h)) << b.w << "x" << b.h;
}

TEST(AtlasPacker, FreedNeighboursJoinAndAnEmptyLastShelfTakesAnyHeight) {
  AtlasPacker packer(256);
  const auto a = packer.allocate(100, 20), b = packer.allocate(100, 20), c = packer.allocate(50, 20);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->y, b->y);
  EXPECT_EQ(b->y, c->y);
  packer.release(*a);
  packer.release(*b);
  const auto joined = packer.allocate(190, 18);  // only fits where a and b were
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->y, a->y);
  EXPECT_EQ(joined->x, 0);
  packer.release(*joined);
  packer.release(*c);
  EXPECT_EQ(packer.usedArea(), 0);
  EXPECT_EQ(packer.shelvedHeight(), 0) << "the empty shelf kept its rows";
  const auto tall = packer.allocate(256, 256);
  ASSERT_TRUE(tall) << "the whole page is free again";
  EXPECT_EQ(*tall, (AtlasRect{0, 0, 256, 256}));
}

TEST(AtlasPacker, RowsFreedInTheMiddleServeATallerOrShorterPictureLater) {
  AtlasPacker packer(256);
  const auto a = packer.allocate(256, 20), b = packer.allocate(256, 20), kept = packer.allocate(256, 200);
  ASSERT_TRUE(a && b && kept);
  EXPECT_FALSE(packer.allocate(256, 40)) << "the page had rows to spare";
  packer.release(*a);
  packer.release(*b);
  const auto tall = packer.allocate(256, 40);  // only where a and b were, both shelves joined
  ASSERT_TRUE(tall);
  EXPECT_EQ(tall->y, a->y);
  packer.release(*tall);
  const auto low = packer.allocate(100, 10), next = packer.allocate(256, 24);  // the joined rows cut in two
  ASSERT_TRUE(low && next);
  EXPECT_EQ(low->y, a->y);
  EXPECT_EQ(next->y, a->y + 16);
  expectApartAndInside({*low, *next, *kept}, 256);
}

TEST(AtlasPacker, TextsThatChangeEveryFrameReuseTheirRows) {
  // A timer's text: a new width every frame, each kept for 240 frames, then freed.
  AtlasPacker packer(2048);
  std::mt19937 random(11);
  std::deque<AtlasRect> kept;
  int highest = 0;
  for (int frame = 0; frame < 20000; ++frame) {
    const int w = 60 + int(random() % 80), h = 30 + int(random() % 6);
    const auto r = packer.allocate(w, h);
    ASSERT_TRUE(r) << "page full at frame " << frame;
    kept.push_back(*r);
    if (kept.size() > 240) {
      packer.release(kept.front());
      kept.pop_front();
    }
    highest = std::max(highest, packer.shelvedHeight());
  }
  // 240 texts of about 100 x 40 take 12 shelves of 2048; allow some loss to fragments (without
  // reuse the page is full within 1,000 frames).
  EXPECT_LE(highest, 16 * 40) << "freed spans were not used again";
}

}  // namespace
}  // namespace cp
