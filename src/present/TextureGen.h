#pragma once
// Textures and UI shapes generated in code (CPU side), by the name after "gen:".
//   ground and surfaces: asphalt, grass, sand, concrete, tiles, gravel, checker, white,
//                        parking (a bay outline on asphalt), lines (white lines, transparent),
//                        hazard (yellow and black stripes), road (asphalt with a dashed centre)
//   wheels and looks:    rim0 .. rim7 (rim patterns inside a rubber ring; "rim" = rim0),
//                        sticker1 .. sticker15 (decals on transparent; "sticker" = sticker1)
//   effects:             blob (soft shadow), particle (soft dot)
//   UI shapes (white, tint with the image colour): round (rounded box), circle, ring, arrow,
//                        star, check, cross, coin, diamond, lock, heart, gradient, triangle
// Rows run top first, RGBA8.
#include <cstdint>
#include <string_view>
#include <vector>

namespace cp {

struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  void resize(int w, int h) {
    width = w;
    height = h;
    rgba.assign(std::size_t(w) * std::size_t(h) * 4, 0);
  }
  std::uint8_t* at(int x, int y) { return &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4]; }
  const std::uint8_t* at(int x, int y) const { return &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4]; }
};

// False for an unknown name (`out` is then a magenta checker, so the gap is visible).
bool generateTexture(std::string_view name, Pixels& out);

}  // namespace cp
