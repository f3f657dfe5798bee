/*
 * Averages each 2 x 2 block of an RGBA picture into one pixel of the next mipmap level, going
 * through lookup tables when the colours are sRGB. The tables turn bytes into 16-bit linear light,
 * where the four samples are summed, and turn the mean back into a byte. They are built on the
 * first call and shared read-only after that.
 */
#include "present/MipChain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace cp {
namespace {

// sRGB bytes as linear light in 16 bits, and back from 4096 steps of linear light.
struct SrgbTables {
  std::array<std::uint16_t, 256> toLinear{};
  std::array<std::uint8_t, 4097> fromLinear{};
  SrgbTables() {
    for (int v = 0; v < 256; ++v) {
      const double c = v / 255.0;
      const double lin = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
      toLinear[std::size_t(v)] = std::uint16_t(std::lround(lin * 65535.0));
    }
    for (int i = 0; i <= 4096; ++i) {
      const double lin = i / 4096.0;
      const double c = lin <= 0.0031308 ? lin * 12.92 : 1.055 * std::pow(lin, 1.0 / 2.4) - 0.055;
      fromLinear[std::size_t(i)] = std::uint8_t(std::lround(std::clamp(c, 0.0, 1.0) * 255.0));
    }
  }
  // Rounds to the nearest of the 4096 steps. The largest input, 65535, lands on index 4096, the
  // table's last entry, and its product still fits in 32 bits.
  std::uint8_t encode(std::uint32_t linear16) const { return fromLinear[(linear16 * 4096u + 32767u) / 65535u]; }
};

const SrgbTables& srgbTables() {
  static const SrgbTables tables;
  return tables;
}

}  // namespace

void halvePicture(const std::uint8_t* rgba, int w, int h, bool srgb, std::vector<std::uint8_t>& out) {
  const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
  out.resize(std::size_t(nw) * std::size_t(nh) * 4);
  const SrgbTables& t = srgbTables();
  const std::size_t row = std::size_t(w) * 4;
  for (int y = 0; y < nh; ++y) {
    const std::uint8_t* r0 = rgba + std::size_t(std::min(2 * y, h - 1)) * row;
    const std::uint8_t* r1 = rgba + std::size_t(std::min(2 * y + 1, h - 1)) * row;
    std::uint8_t* o = &out[std::size_t(y) * std::size_t(nw) * 4];
    for (int x = 0; x < nw; ++x, o += 4) {
      const std::size_t a = std::size_t(std::min(2 * x, w - 1)) * 4, b = std::size_t(std::min(2 * x + 1, w - 1)) * 4;
      for (std::size_t c = 0; c < 4; ++c) {
        if (srgb && c < 3) {
          // Two black and two white samples sum to 131070, whose mean 32768 encodes to 188;
          // averaging the bytes themselves would give 128.
          const std::uint32_t sum = std::uint32_t(t.toLinear[r0[a + c]]) + t.toLinear[r0[b + c]] + t.toLinear[r1[a + c]] + t.toLinear[r1[b + c]];
          o[c] = t.encode((sum + 2) / 4);
        } else {
          o[c] = std::uint8_t((unsigned(r0[a + c]) + r0[b + c] + r1[a + c] + r1[b + c] + 2) / 4);
        }
      }
    }
  }
}

}  // namespace cp
