/*
 * Draws the icon by testing each pixel's centre against shapes given as fractions of the side, so
 * the same code serves any size. The edges are hard, with no blending, and the PNG writer saves
 * the same pixels.
 */
#include "present/AppIcon.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace cp {

std::vector<std::uint8_t> drawAppIcon(int size) {
  // A size below 1 still yields one pixel.
  const int S = std::max(size, 1);
  std::vector<std::uint8_t> px(std::size_t(S) * std::size_t(S) * 4, 0);
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      float fx = (float(x) + 0.5f) / float(S), fy = (float(y) + 0.5f) / float(S);
      // Rounded square.
      float qx = std::max(std::abs(fx - 0.5f) - 0.3f, 0.f), qy = std::max(std::abs(fy - 0.5f) - 0.3f, 0.f);
      // The inner square reaches 0.3 from the centre and the rounding adds 0.18, which leaves a
      // transparent margin of 0.02.
      bool inBox = std::sqrt(qx * qx + qy * qy) < 0.18f;
      // The letter: a stem and a bowl, the bowl a "D" (a bar and a half disc) with a smaller
      // "D" cut out of it.
      bool stem = fx > 0.3f && fx < 0.42f && fy > 0.18f && fy < 0.8f;
      float r = std::hypot(fx - 0.5f, fy - 0.38f);
      auto inD = [&](float left, float radius) {
        return fx >= left && (fx < 0.5f ? std::abs(fy - 0.38f) < radius : r < radius);
      };
      bool bowl = inD(0.36f, 0.2f) && !inD(0.42f, 0.08f);
      std::uint8_t* p = &px[(std::size_t(y) * std::size_t(S) + std::size_t(x)) * 4];
      if (!inBox) {
        p[0] = p[1] = p[2] = p[3] = 0;
      } else if (stem || bowl) {
        p[0] = p[1] = p[2] = p[3] = 255;
      } else {
        p[0] = 30, p[1] = 90, p[2] = 200, p[3] = 255;
      }
    }
  return px;
}

bool writeAppIconPng(int size, const std::string& path, std::string& error) {
  // Checked before drawing, since drawAppIcon() would raise 0 to 1 and its buffer would no longer
  // match the size given to the writer.
  if (size < 1 || size > 4096) {
    error = "icon size " + std::to_string(size) + " is not from 1 to 4096";
    return false;
  }
  const std::vector<std::uint8_t> px = drawAppIcon(size);
  if (!stbi_write_png(path.c_str(), size, size, 4, px.data(), size * 4)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace cp
