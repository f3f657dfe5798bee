/*
 * Computes small RGBA images from a name, without reading image files. generateTexture tries the
 * groups of names in turn, and the first match fills the output through paint, which calls a
 * colour function once per pixel. Surfaces are mixed from hash-based noise; decals and UI shapes
 * are built from signed distances, which cover turns into antialiased alpha and over stacks into
 * layers. The results depend on nothing but the name, since the noise uses fixed seeds and no
 * state is kept between calls.
 */
#include "present/TextureGen.h"

#include "present/IconGen.h"
#include "present/SignedDistance.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <numbers>
#include <string>

namespace cp {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
using Shader = std::function<glm::vec4(glm::vec2 uv)>;  // uv 0..1, y down; colour 0..1

// Samples `f` at pixel centres, so a 4 pixel image asks for 0.125, 0.375, 0.625 and 0.875. Results
// are clamped before the conversion to bytes, so shaders may overshoot 0..1; 0.5 becomes 128.
void paint(Pixels& out, int size, const Shader& f) {
  out.resize(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      glm::vec4 c = glm::clamp(f({(float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size)}), 0.f, 1.f);
      std::uint8_t* p = out.at(x, y);
      for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(std::lround(c[i] * 255.f));
    }
}

// --- noise (tileable: lattice coordinates wrap at the period) ---

float hash(int x, int y, int seed) {
  // Unsigned arithmetic wraps on overflow, which the mixing depends on; the same code on signed
  // ints would be undefined. The result lies in 0..1, both ends included, and is fixed for a given
  // x, y and seed.
  std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + std::uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float(h ^ (h >> 16)) / 4294967295.f;
}

// Blends the random values of the four lattice corners around `p`. The corners wrap at `period`,
// so the right edge meets the left one.
float valueNoise(glm::vec2 p, int period, int seed) {
  int x0 = int(std::floor(p.x)), y0 = int(std::floor(p.y));
  glm::vec2 f = p - glm::vec2(float(x0), float(y0));
  // Eases the blend so that its slope is zero at the lattice points; a plain linear blend would
  // show creases along the cell borders.
  f = f * f * (3.f - 2.f * f);
  // Adding the period before the second % keeps negative coordinates in range: with period 8, -1
  // gives -1, then 7.
  auto h = [&](int x, int y) { return hash(((x % period) + period) % period, ((y % period) + period) % period, seed); };
  float a = h(x0, y0), b = h(x0 + 1, y0), c = h(x0, y0 + 1), d = h(x0 + 1, y0 + 1);
  return glm::mix(glm::mix(a, b, f.x), glm::mix(c, d, f.x), f.y);
}

// Fractal noise over uv 0..1, 0..1, tiling.
float fbm(glm::vec2 uv, int period, int octaves, int seed) {
  // Each octave halves the strength and doubles the frequency. Dividing by the summed strengths
  // keeps the result in 0..1: five octaves add up to 0.96875. The wrap period doubles together
  // with the frequency, so every octave still repeats over one unit of uv.
  float sum = 0.f, amp = 0.5f, norm = 0.f;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * valueNoise(uv * float(period), period, seed + o);
    norm += amp;
    amp *= 0.5f;
    period *= 2;
  }
  return sum / norm;
}

// Per-pixel grain (independent of neighbours).
float grain(glm::vec2 uv, int size, int seed) { return hash(int(uv.x * float(size)), int(uv.y * float(size)), seed); }

glm::vec4 rgb(float r, float g, float b, float a = 1.f) { return {r, g, b, a}; }

// --- shapes, in uv units (their signed distances: SignedDistance.h) ---

std::vector<glm::vec2> starPoints(glm::vec2 c, float outer, float inner, int points, float turn = 0.f) {
  // Alternates outer and inner vertices, so 5 points give 10 vertices, 36 degrees apart. With y
  // pointing down, the start angle of -90 degrees puts the first tip at the top.
  std::vector<glm::vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    float a = -kPi / 2 + turn + kPi * float(i) / float(points);
    float r = (i % 2) ? inner : outer;
    v.push_back(c + glm::vec2(std::cos(a), std::sin(a)) * r);
  }
  return v;
}

// Coverage of a shape from its distance, antialiased over about one pixel.
float cover(float d, int size) { return std::clamp(0.5f - d * float(size), 0.f, 1.f); }

// Source-over blending for colours that are not premultiplied, hence the division by the resulting
// alpha. Two layers of alpha 0.5 give 0.75. The early return avoids dividing by zero where both
// are transparent.
glm::vec4 over(glm::vec4 dst, glm::vec4 src) {
  float a = src.a + dst.a * (1.f - src.a);
  if (a <= 0.f) return glm::vec4(0.f);
  glm::vec3 c = (glm::vec3(src) * src.a + glm::vec3(dst) * dst.a * (1.f - src.a)) / a;
  return {c, a};
}

// --- surfaces ---
// Ground colours stay in the lower two thirds of the range: under the full sun they come out
// at mid brightness, so the white car, white lines and the white on-screen arrows stand out.

glm::vec4 asphalt(glm::vec2 uv) {
  float n = fbm(uv, 8, 5, 11);
  // The 256 has to match the image size so that each pixel gets its own grain value. Values above
  // 0.96 become light specks and those below 0.05 dark ones, roughly 4 and 5 pixels in a hundred.
  float g = grain(uv, 256, 3);
  float base = 0.2f + 0.09f * n + (g > 0.96f ? 0.12f : g < 0.05f ? -0.05f : 0.f);
  return rgb(base, base, base * 1.04f);
}

// Leaves `out` untouched for a name it does not know; the caller detects that by the width still
// being 0.
void makeSurface(std::string_view name, Pixels& out) {
  const int S = 256;
  if (name == "asphalt") return paint(out, S, asphalt);
  if (name == "grass")
    return paint(out, S, [](glm::vec2 uv) {
      float n = fbm(uv, 6, 5, 21);
      // Scaling y by a quarter stretches the noise into upright streaks: the coarsest cells are 8
      // pixels wide and 32 high.
      float blades = fbm({uv.x * 1.f, uv.y * 0.25f}, 32, 2, 5);
      float g = grain(uv, 256, 9) * 0.06f;
      return rgb(0.2f + 0.08f * n, 0.3f + 0.12f * n + 0.07f * blades + g, 0.12f + 0.04f * n);
    });
  if (name == "sand")
    return paint(out, S, [](glm::vec2 uv) {
      float n = fbm(uv, 4, 5, 31);
      float g = grain(uv, 256, 4) * 0.05f;
      return rgb(0.57f + 0.07f * n + g, 0.49f + 0.07f * n + g, 0.35f + 0.05f * n + g);
    });
  if (name == "concrete")
    return paint(out, S, [](glm::vec2 uv) {
      float n = fbm(uv, 8, 5, 41);
      float g = grain(uv, 256, 6) * 0.04f;
      glm::vec2 f = glm::fract(uv * 2.f);
      // Each slab is half the image, 128 pixels, so 0.008 of it is about one pixel on either side
      // of an edge and a joint comes out two pixels wide.
      float joint = (std::min(f.x, 1.f - f.x) < 0.008f || std::min(f.y, 1.f - f.y) < 0.008f) ? -0.14f : 0.f;
      float v = 0.45f + 0.08f * n + g + joint;
      return rgb(v, v, v * 0.98f);
    });
  if (name == "tiles")
    return paint(out, S, [](glm::vec2 uv) {
      glm::vec2 cell = glm::floor(uv * 4.f), f = glm::fract(uv * 4.f);
      bool grout = std::min(f.x, 1.f - f.x) < 0.03f || std::min(f.y, 1.f - f.y) < 0.03f;
      if (grout) return rgb(0.36f, 0.35f, 0.33f);
      // Hashing the cell's own coordinates gives one tone to a whole tile; the weak fbm term then
      // varies it slightly within.
      float tone = 0.5f + 0.08f * hash(int(cell.x), int(cell.y), 7) + 0.03f * fbm(uv, 16, 2, 8);
      return rgb(tone, tone * 0.97f, tone * 0.92f);
    });
  if (name == "gravel")
    return paint(out, S, [](glm::vec2 uv) {
      // Jittered cells: each stone is the region nearest its point, shaded towards its edge.
      const int cells = 14;
      glm::vec2 p = uv * float(cells);
      glm::ivec2 c = glm::ivec2(glm::floor(p));
      // Both start larger than any distance that can occur in the 3x3 neighbourhood, so the first
      // candidates always replace them.
      float best = 9.f, second = 9.f;
      int bx = 0, by = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          int x = c.x + dx, y = c.y + dy;
          // The hash uses wrapped cell coordinates while the position keeps the unwrapped ones, so
          // stones that cross the image edge continue on the other side. Adding `cells` once is
          // enough because x and y are never below -1.
          int wx = (x + cells) % cells, wy = (y + cells) % cells;
          glm::vec2 q = glm::vec2(float(x), float(y)) + glm::vec2(hash(wx, wy, 1), hash(wx, wy, 2)) * 0.8f + 0.1f;
          float d = glm::length(p - q);
          if (d < best) { second = best; best = d; bx = wx; by = wy; }
          else if (d < second) second = d;
        }
      // The two nearest points are equally far away on the border between stones, so the
      // difference is 0 there and grows inwards. Full brightness is reached at a difference of one
      // third of a cell.
      float edge = std::clamp((second - best) * 3.f, 0.f, 1.f);
      float tone = 0.45f + 0.3f * hash(bx, by, 3);
      float warm = 0.05f * hash(bx, by, 4);
      float v = tone * (0.45f + 0.55f * edge);
      return rgb(v + warm, v, v - warm);
    });
  if (name == "checker")
    return paint(out, 64, [](glm::vec2 uv) {
      bool on = (int(uv.x * 8) + int(uv.y * 8)) % 2 == 0;
      return on ? rgb(0.95f, 0.95f, 0.95f) : rgb(0.1f, 0.1f, 0.1f);
    });
  if (name == "white") return paint(out, 4, [](glm::vec2) { return rgb(1, 1, 1); });
  if (name == "parking")
    return paint(out, S, [](glm::vec2 uv) {
      // The bottom edge has no line, which leaves the bay open on that side.
      bool line = uv.x < 0.05f || uv.x > 0.95f || uv.y < 0.05f;
      return line ? rgb(0.93f, 0.93f, 0.9f) : asphalt(uv);
    });
  if (name == "lines")
    return paint(out, S, [](glm::vec2 uv) {
      bool line = std::min(uv.x, 1.f - uv.x) < 0.04f || std::min(uv.y, 1.f - uv.y) < 0.04f;
      // The transparent part is white too, so filtering between it and a line changes the alpha
      // without darkening the colour.
      return line ? rgb(1, 1, 1) : rgb(1, 1, 1, 0);
    });
  if (name == "hazard")
    return paint(out, 128, [](glm::vec2 uv) {
      // Moving by a whole image adds 4 to the product, a whole number of bands, so the diagonals
      // join up when the texture repeats.
      bool band = glm::fract((uv.x + uv.y) * 4.f) < 0.5f;
      return band ? rgb(0.95f, 0.78f, 0.1f) : rgb(0.08f, 0.08f, 0.08f);
    });
  if (name == "road")
    return paint(out, S, [](glm::vec2 uv) {
      bool dash = std::abs(uv.x - 0.5f) < 0.02f && glm::fract(uv.y * 2.f) < 0.5f;
      return dash ? rgb(0.95f, 0.85f, 0.3f) : asphalt(uv);
    });
}

// --- rims: the rubber ring outside, a pattern per set inside ---

glm::vec4 rim(int kind, glm::vec2 uv) {
  // Works from the outside in with early returns: tyre, lip, hub, then the pattern between radius
  // 0.07 and 0.33. `kind` must not be negative, since it indexes the colour table through %.
  static const glm::vec3 metal[8] = {{0.8f, 0.82f, 0.85f}, {0.15f, 0.15f, 0.17f}, {0.85f, 0.68f, 0.25f}, {0.8f, 0.15f, 0.12f},
                                     {0.25f, 0.45f, 0.85f}, {0.9f, 0.9f, 0.9f}, {0.55f, 0.58f, 0.6f}, {0.2f, 0.7f, 0.35f}};
  glm::vec2 p = uv - 0.5f;
  float r = glm::length(p);
  float a = std::atan2(p.y, p.x);
  const glm::vec4 rubber = rgb(0.07f, 0.07f, 0.08f);
  // The angle spans two pi, so the product spans 24 units and the outer band of the rubber gets 24
  // lighter marks.
  if (r > 0.36f) return r > 0.43f && glm::fract(a * 12.f / kPi) < 0.15f ? rgb(0.11f, 0.11f, 0.12f) : rubber;
  glm::vec3 m = metal[kind % 8];
  glm::vec3 dark = m * 0.35f;
  float shade = 0.85f + 0.15f * std::cos(a - 0.8f);
  if (r > 0.33f) return {m * shade, 1};  // the lip
  if (r < 0.07f) return {m * 1.1f, 1};   // the hub
  // Kinds 0 to 3 have 4 to 7 spokes and kinds 4 to 7 have 5 to 8, so the two kinds that share a
  // pattern differ in count as well as colour.
  int spokes = 4 + kind % 4 + (kind >= 4 ? 1 : 0);
  // Position within one spoke's sector, with 0.5 as its middle. The spoke count is whole, so the
  // value matches on both sides of the jump atan2 makes at pi.
  float s = glm::fract(a / (2 * kPi) * float(spokes));
  bool metalHere = false;
  switch (kind % 4) {
    case 0: metalHere = std::abs(s - 0.5f) < 0.12f; break;                                  // straight spokes
    case 1: metalHere = glm::length(glm::vec2(r - 0.2f, (s - 0.5f) * r * 6.f)) > 0.07f; break;  // round holes
    // Adding the radius shifts the spokes as they run outwards, by about 0.65 of a sector from hub
    // to lip.
    case 2: metalHere = std::abs(glm::fract(s + r * 2.5f) - 0.5f) < 0.14f; break;          // curved spokes
    case 3: metalHere = std::abs(s - 0.5f) < 0.06f || std::abs(r - 0.2f) < 0.015f; break;  // thin mesh
  }
  return metalHere ? glm::vec4(m * shade, 1) : glm::vec4(dark, 1);
}

// --- stickers: decals on transparent ---

glm::vec4 sticker(int kind, glm::vec2 uv) {
  // Must equal the size this is painted at, or the antialiased edges come out too soft or too
  // hard.
  const int S = 256;
  const glm::vec2 c{0.5f};
  glm::vec4 out(0.f);
  // Later layers cover earlier ones, so the order of the calls below is the drawing order.
  auto layer = [&](float d, glm::vec3 col) { out = over(out, glm::vec4(col, cover(d, S))); };
  auto outlined = [&](float d, glm::vec3 col) {
    // Subtracting from a distance grows the shape: 0.02 leaves a dark border of about 5 pixels
    // around the colour drawn on top.
    layer(d - 0.02f, {0.05f, 0.05f, 0.05f});
    layer(d, col);
  };
  switch (kind) {
    case 1: outlined(sdf::polygon(uv, starPoints(c, 0.45f, 0.2f, 5)), {1.f, 0.8f, 0.1f}); break;
    case 2: {  // flames
      float d = 1.f;
      for (int i = 0; i < 4; ++i) {
        float x = 0.2f + 0.2f * float(i);
        // The minimum of distances is the union of the shapes, so the tongues merge and get one
        // common outline. Their tips alternate between y 0.25 and 0.2.
        d = std::min(d, sdf::segment(uv, {x - 0.05f, 0.85f}, {x + 0.08f, 0.25f - 0.05f * float(i % 2)}, 0.07f));
      }
      outlined(d, {1.f, 0.45f, 0.05f});
      layer(d + 0.04f, {1.f, 0.85f, 0.2f});
      break;
    }
    case 3:  // racing stripes
      layer(sdf::box(uv, {0.38f, 0.5f}, {0.08f, 0.5f}), {1, 1, 1});
      layer(sdf::box(uv, {0.62f, 0.5f}, {0.08f, 0.5f}), {1, 1, 1});
      break;
    case 4:  // number plate style roundel
      outlined(sdf::circle(uv, c, 0.45f), {1, 1, 1});
      // The absolute value turns the disc's distance into that of its rim, and subtracting 0.03
      // thickens it into a ring from radius 0.33 to 0.39.
      layer(std::abs(sdf::circle(uv, c, 0.36f)) - 0.03f, {0.85f, 0.1f, 0.1f});
      layer(std::min(sdf::segment(uv, {0.36f, 0.32f}, {0.64f, 0.32f}, 0.045f), sdf::segment(uv, {0.64f, 0.32f}, {0.45f, 0.72f}, 0.045f)),
            {0.1f, 0.1f, 0.1f});
      break;
    case 5:  // lightning
      outlined(sdf::polygon(uv, {{0.58f, 0.05f}, {0.25f, 0.55f}, {0.47f, 0.55f}, {0.38f, 0.95f}, {0.75f, 0.4f}, {0.53f, 0.4f}}),
               {1.f, 0.9f, 0.1f});
      break;
    case 6: {  // heart
      float d = std::min({sdf::circle(uv, {0.34f, 0.38f}, 0.18f), sdf::circle(uv, {0.66f, 0.38f}, 0.18f),
                          sdf::polygon(uv, {{0.17f, 0.44f}, {0.83f, 0.44f}, {0.5f, 0.88f}})});
      outlined(d, {0.9f, 0.15f, 0.35f});
      break;
    }
    case 7: {  // chequered flag
      float d = sdf::box(uv, c, {0.42f, 0.3f});
      bool dark = (int(uv.x * 10) + int(uv.y * 10)) % 2 == 0;
      outlined(d, dark ? glm::vec3(0.05f) : glm::vec3(0.95f));
      break;
    }
    case 8:  // chevrons
      for (int i = 0; i < 3; ++i) {
        float y = 0.25f + 0.22f * float(i);
        layer(std::min(sdf::segment(uv, {0.2f, y + 0.15f}, {0.5f, y}, 0.05f), sdf::segment(uv, {0.5f, y}, {0.8f, y + 0.15f}, 0.05f)),
              {0.1f, 0.8f, 0.95f});
      }
      break;
    case 9:  // polka dots
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
          layer(sdf::circle(uv, {0.2f + 0.3f * float(x), 0.2f + 0.3f * float(y)}, 0.09f), {0.95f, 0.3f, 0.7f});
      break;
    case 10:  // target
      // Goes from the largest disc to the smallest, since each one covers the middle of the one
      // before; the reverse order would leave a single red disc.
      for (int i = 0; i < 4; ++i)
        layer(sdf::circle(uv, c, 0.45f - 0.11f * float(i)), i % 2 ? glm::vec3(1) : glm::vec3(0.85f, 0.1f, 0.1f));
      break;
    case 11: outlined(sdf::polygon(uv, {{0.5f, 0.05f}, {0.85f, 0.5f}, {0.5f, 0.95f}, {0.15f, 0.5f}}), {0.3f, 0.85f, 0.95f}); break;
    case 12: {  // waves
      float d = 1.f;
      // This measures straight up and down rather than to the nearest point, so the bands look
      // thinner where the curve is steep. The sine completes two whole periods across the image.
      for (int i = 0; i < 3; ++i) d = std::min(d, std::abs(uv.y - (0.3f + 0.2f * float(i)) - 0.06f * std::sin(uv.x * 4 * kPi)) - 0.035f);
      layer(d, {0.1f, 0.5f, 0.95f});
      break;
    }
    case 13: outlined(sdf::polygon(uv, {{0.5f, 0.08f}, {0.92f, 0.88f}, {0.08f, 0.88f}}), {0.2f, 0.85f, 0.3f}); break;
    case 14:
      outlined(std::min(sdf::box(uv, c, {0.4f, 0.12f}), sdf::box(uv, c, {0.12f, 0.4f})), {0.95f, 0.95f, 0.95f});
      break;
    default: {  // 15: spiral
      glm::vec2 p = uv - c;
      float r = glm::length(p), a = std::atan2(p.y, p.x);
      // A full turn shifts the radius by 0.1, exactly the spacing of the arms, so there is no seam
      // where the angle jumps. The arms extend 0.022 to each side of their centre line.
      float d = std::abs(glm::fract((r - a / (2 * kPi) * 0.1f) / 0.1f) - 0.5f) * 0.1f - 0.022f;
      // The maximum is an intersection: it cuts the endless spiral off at radius 0.45.
      layer(std::max(d, r - 0.45f), {0.6f, 0.2f, 0.9f});
      break;
    }
  }
  return out;
}

// --- UI shapes: white (the image colour tints them) ---

bool makeShape(std::string_view name, Pixels& out) {
  const int S = 128;
  // The shape goes into alpha alone and the colour stays white. Capturing by reference works
  // because paint calls the function before it returns.
  auto shape = [&](std::function<float(glm::vec2)> sd) {
    paint(out, S, [&](glm::vec2 uv) { return rgb(1, 1, 1, cover(sd(uv), S)); });
  };
  const glm::vec2 c{0.5f};
  if (name == "round") shape([&](glm::vec2 p) { return sdf::roundBox(p, c, {0.49f, 0.49f}, 0.25f); });
  else if (name == "circle") shape([&](glm::vec2 p) { return sdf::circle(p, c, 0.48f); });
  else if (name == "ring") shape([&](glm::vec2 p) { return std::abs(sdf::circle(p, c, 0.42f)) - 0.06f; });
  else if (name == "arrow")
    shape([&](glm::vec2 p) { return sdf::polygon(p, {{0.1f, 0.38f}, {0.55f, 0.38f}, {0.55f, 0.15f}, {0.92f, 0.5f}, {0.55f, 0.85f}, {0.55f, 0.62f}, {0.1f, 0.62f}}); });
  else if (name == "star") shape([&](glm::vec2 p) { return sdf::polygon(p, starPoints(c, 0.48f, 0.2f, 5)); });
  else if (name == "check")
    shape([&](glm::vec2 p) { return std::min(sdf::segment(p, {0.15f, 0.52f}, {0.4f, 0.78f}, 0.08f), sdf::segment(p, {0.4f, 0.78f}, {0.86f, 0.22f}, 0.08f)); });
  else if (name == "cross")
    shape([&](glm::vec2 p) { return std::min(sdf::segment(p, {0.18f, 0.18f}, {0.82f, 0.82f}, 0.08f), sdf::segment(p, {0.82f, 0.18f}, {0.18f, 0.82f}, 0.08f)); });
  else if (name == "triangle") shape([&](glm::vec2 p) { return sdf::polygon(p, {{0.15f, 0.1f}, {0.9f, 0.5f}, {0.15f, 0.9f}}); });
  else if (name == "diamond")
    paint(out, S, [&](glm::vec2 p) {
      float d = sdf::polygon(p, {{0.5f, 0.92f}, {0.08f, 0.4f}, {0.25f, 0.12f}, {0.75f, 0.12f}, {0.92f, 0.4f}});
      // Above y 0.4 the brightness is constant; below, it rises from 0.6 at the centre line
      // towards the sides, which gives the stone its facets.
      float facet = p.y < 0.4f ? 0.85f : 0.6f + 0.3f * std::abs(p.x - 0.5f);
      return rgb(0.35f * facet, 0.85f * facet, 1.f * facet, cover(d, S));
    });
  else if (name == "coin")
    paint(out, S, [&](glm::vec2 p) {
      float d = sdf::circle(p, c, 0.47f);
      bool inner = std::abs(sdf::circle(p, c, 0.34f)) < 0.03f;
      float shade = 0.85f + 0.15f * (0.5f - p.y);
      glm::vec3 gold = glm::vec3(1.f, 0.8f, 0.15f) * (inner ? 0.8f : shade);
      return glm::vec4(gold, cover(d, S));
    });
  else if (name == "lock")
    shape([&](glm::vec2 p) {
      float body = sdf::roundBox(p, {0.5f, 0.65f}, {0.3f, 0.24f}, 0.05f);
      // A ring cut off below y 0.45, leaving the upper arch; y grows downwards.
      float shackle = std::max(std::abs(sdf::circle(p, {0.5f, 0.38f}, 0.18f)) - 0.05f, p.y - 0.45f);
      float hole = sdf::circle(p, {0.5f, 0.63f}, 0.05f);
      // Joins body and shackle, then takes the hole away: the maximum with a negated distance
      // subtracts that shape.
      return std::max(std::min(body, shackle), -hole);
    });
  else if (name == "heart")
    shape([&](glm::vec2 p) {
      return std::min({sdf::circle(p, {0.32f, 0.35f}, 0.2f), sdf::circle(p, {0.68f, 0.35f}, 0.2f), sdf::polygon(p, {{0.13f, 0.42f}, {0.87f, 0.42f}, {0.5f, 0.9f}})});
    });
  else if (name == "gradient")
    paint(out, 64, [](glm::vec2 p) { return rgb(1, 1, 1, 1.f - p.y); });
  else return false;
  return true;
}

// "rim3" -> 3; `fallback` for the bare name; -1 when the digits do not fit.
int indexAfter(std::string_view name, std::string_view prefix, int fallback, int maxIndex) {
  if (name.substr(0, prefix.size()) != prefix) return -1;
  std::string_view rest = name.substr(prefix.size());
  if (rest.empty()) return fallback;
  int v = 0;
  for (char ch : rest) {
    if (ch < '0' || ch > '9') return -1;
    v = v * 10 + (ch - '0');
    // Checked after each digit, so a long number stops early and `v` cannot overflow. With a limit
    // of 7, "rim12" passes at 1 and fails at 12.
    if (v > maxIndex) return -1;
  }
  return v;
}

}  // namespace

bool generateTexture(std::string_view name, Pixels& out) {
  // Has to come first: the width test after makeSurface would otherwise take a reused `out` for a
  // match.
  out = Pixels{};
  makeSurface(name, out);
  if (out.width) return true;
  if (makeShape(name, out)) return true;
  if (makeIcon(name, out)) return true;
  if (int k = indexAfter(name, "rim", 0, 7); k >= 0) {
    paint(out, 256, [k](glm::vec2 uv) { return rim(k, uv); });
    return true;
  }
  // "sticker0" parses to 0 but is refused by the test for 1, so it ends at the fallback.
  if (int k = indexAfter(name, "sticker", 1, 15); k >= 1) {
    paint(out, 256, [k](glm::vec2 uv) { return sticker(k, uv); });
    return true;
  }
  if (name == "blob") {
    paint(out, 64, [](glm::vec2 uv) {
      // A dark core under the body that fades out towards the rim.
      float r = glm::length(uv - 0.5f) * 2.f;
      // Solid up to half the radius, then falling to 0 at the edge; at r = 0.75 the eased alpha is
      // 0.5.
      float a = std::clamp((1.f - r) / 0.5f, 0.f, 1.f);
      return rgb(0, 0, 0, a * a * (3.f - 2.f * a));
    });
    return true;
  }
  if (name == "particle") {
    paint(out, 32, [](glm::vec2 uv) {
      float r = glm::length(uv - 0.5f) * 2.f;
      float a = std::clamp(1.f - r, 0.f, 1.f);
      // Squaring makes the dot fall off faster than linearly: halfway out, alpha is 0.25.
      return rgb(1, 1, 1, a * a);
    });
    return true;
  }
  paint(out, 16, [](glm::vec2 uv) {
    bool on = (int(uv.x * 4) + int(uv.y * 4)) % 2 == 0;
    return on ? rgb(1, 0, 1) : rgb(0, 0, 0);
  });
  return false;
}

}  // namespace cp
