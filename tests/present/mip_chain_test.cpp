#include <gtest/gtest.h>

#include <vector>

#include "present/MipChain.h"

namespace cp {
namespace {

std::vector<std::uint8_t> filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  std::vector<std::uint8_t> px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b, a});
  return px;
}

TEST(MipChain, AnEvenColourStaysExactlyTheSameInBothColourSpaces) {
  // Every byte value survives the trip to linear light and back.
  std::vector<std::uint8_t> out;
  for (int v = 0; v < 256; ++v)
    for (bool srgb : {false, true}) {
      const auto px = filled(4, 2, std::uint8_t(v), std::uint8_t(255 - v), std::uint8_t(v / 2), std::uint8_t(v));
      halvePicture(px.data(), 4, 2, srgb, out);
      ASSERT_EQ(out.size(), 2u * 1u * 4u);
      EXPECT_EQ(out, filled(2, 1, std::uint8_t(v), std::uint8_t(255 - v), std::uint8_t(v / 2), std::uint8_t(v))) << v << " srgb " << srgb;
    }
}

TEST(MipChain, AFineCheckerFadesToTheGreyOfItsLight) {
  // Black and white pixels in a checker: half the light. As sRGB that is 188, as plain bytes 128;
  // alpha is always averaged as it is.
  std::vector<std::uint8_t> px;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      const std::uint8_t v = (x + y) % 2 ? 255 : 0;
      px.insert(px.end(), {v, v, v, v});
    }
  std::vector<std::uint8_t> out;
  halvePicture(px.data(), 2, 2, true, out);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{188, 188, 188, 128}));
  halvePicture(px.data(), 2, 2, false, out);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{128, 128, 128, 128}));
}

TEST(MipChain, OddAndThinSizesHalveDownToOnePixel) {
  struct Case {
    int w, h, nw, nh;
  };
  for (const Case c : {Case{3, 3, 1, 1}, Case{5, 1, 2, 1}, Case{1, 7, 1, 3}, Case{1, 1, 1, 1}, Case{256, 64, 128, 32}}) {
    // A gradient across x: each output pixel lies within the values it covers.
    std::vector<std::uint8_t> px;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) px.insert(px.end(), {std::uint8_t(x * 255 / std::max(c.w - 1, 1)), 10, 20, 255});
    std::vector<std::uint8_t> out;
    halvePicture(px.data(), c.w, c.h, false, out);
    ASSERT_EQ(out.size(), std::size_t(c.nw * c.nh * 4)) << c.w << "x" << c.h;
    for (int x = 0; x < c.nw; ++x) {
      const int lo = std::min(2 * x, c.w - 1), hi = std::min(2 * x + 1, c.w - 1);
      EXPECT_GE(out[std::size_t(x) * 4], px[std::size_t(lo) * 4]);
      EXPECT_LE(out[std::size_t(x) * 4], px[std::size_t(hi) * 4]);
      EXPECT_EQ(out[std::size_t(x) * 4 + 3], 255);
    }
  }
}

}  // namespace
}  // namespace cp
