/*
 * Draws the interface's icons from formulas instead of image files. Each shape is a function
 * giving the signed distance from a point to the icon's edge, built by joining and cutting simple
 * forms. makeIcon finds the shape by name, evaluates it at each pixel's centre and turns the
 * distance into alpha over plain white, so a tint can colour the result. The locked level tile
 * takes its own path, as it is not square and has two shades. Apart from two constant lists built
 * on first use nothing is kept, and each call fills the caller's Pixels.
 */
#include "present/IconGen.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <numbers>

#include "present/SignedDistance.h"

namespace cp {
namespace {

constexpr int kSize = 256;
constexpr float kPi = std::numbers::pi_v<float>;
// At 256 pixels a line is 2 * 0.055 * 256, about 28 pixels wide.
constexpr float kStroke = 0.055f;  // half the width of an icon's lines, in uv units

// --- signed distances (negative inside), uv 0..1 with y down ---
using sdf::box;
using sdf::circle;
using sdf::polygon;
using sdf::roundBox;
float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float w = kStroke) { return sdf::segment(p, a, b, w); }
// A ring's stroke between two angles (radians, 0 = right, growing clockwise on screen).
float arc(glm::vec2 p, glm::vec2 c, float r, float from, float to, float w = kStroke) {
  // atan2 gives -pi..pi, so an angle below `from` is moved up one turn, which lets an arc run past
  // pi. From -63 to 234 degrees, a point at -150 counts as 210 and is on the arc; one at -90
  // counts as 270 and is not. `from` has to lie within -pi..pi itself.
  glm::vec2 d = p - c;
  float a = std::atan2(d.y, d.x);
  if (a < from) a += 2.f * kPi;
  if (a >= from && a <= to) return std::abs(glm::length(d) - r) - w;
  // Outside the angles the nearest part is one of the two ends; the distance to those points gives
  // the stroke round caps.
  auto end = [&](float t) { return glm::length(p - (c + r * glm::vec2(std::cos(t), std::sin(t)))) - w; };
  return std::min(end(from), end(to));
}
// The smallest distance wins, so a point inside one part is inside the whole.
float unite(std::initializer_list<float> ds) { return std::min(ds); }
// Being inside the hole turns into being outside the result: shape -0.2 and hole -0.05 give
// max(-0.2, 0.05) = 0.05.
float cut(float shape, float hole) { return std::max(shape, -hole); }

// Turns a uv distance into coverage with a ramp one pixel wide: 0.5 on the edge, 1 from half a
// pixel inside (d = -1/512), 0 from half a pixel outside. This needs distances in true uv units,
// so a shape drawn scaled must scale its result back.
float cover(float d) { return std::clamp(0.5f - d * float(kSize), 0.f, 1.f); }

// --- the icons ---
float gear(glm::vec2 p) {
  const glm::vec2 c{0.5f};
  float d = circle(p, c, 0.31f);
  // Eight teeth, 45 degrees apart. Each is the same box, centred 0.36 out from the middle, so its
  // inner end sinks into the 0.31 disc and leaves no seam.
  for (int i = 0; i < 8; ++i) {
    const float a = float(i) * kPi / 4.f;
    const glm::vec2 dir{std::cos(a), std::sin(a)};
    const glm::vec2 q = p - c;  // the tooth's own frame: along dir and across it
    const glm::vec2 local{glm::dot(q, dir), glm::dot(q, glm::vec2(-dir.y, dir.x))};
    d = std::min(d, roundBox(local, {0.36f, 0.f}, {0.1f, 0.085f}, 0.025f));
  }
  // The hole is cut after the teeth are joined, so nothing can fill it again.
  return cut(d, circle(p, c, 0.13f));
}
float house(glm::vec2 p) {
  float roof = polygon(p, {{0.5f, 0.1f}, {0.92f, 0.5f}, {0.08f, 0.5f}});
  float body = box(p, {0.5f, 0.66f}, {0.28f, 0.24f});
  // The door reaches down to 0.91, just past the wall's bottom at 0.90, so no thin line is left
  // under it.
  return cut(std::min(roof, body), box(p, {0.5f, 0.76f}, {0.08f, 0.15f}));
}
float arrowLeft(glm::vec2 p) {
  return unite({segment(p, {0.2f, 0.5f}, {0.82f, 0.5f}), segment(p, {0.2f, 0.5f}, {0.45f, 0.25f}), segment(p, {0.2f, 0.5f}, {0.45f, 0.75f})});
}
float exitDoor(glm::vec2 p) {
  float frame = unite({segment(p, {0.42f, 0.14f}, {0.16f, 0.14f}), segment(p, {0.16f, 0.14f}, {0.16f, 0.86f}),
                       segment(p, {0.16f, 0.86f}, {0.42f, 0.86f})});
  float arrow = unite({segment(p, {0.38f, 0.5f}, {0.86f, 0.5f}), segment(p, {0.86f, 0.5f}, {0.66f, 0.3f}),
                       segment(p, {0.86f, 0.5f}, {0.66f, 0.7f})});
  return std::min(frame, arrow);
}
float camera(glm::vec2 p) {
  float body = roundBox(p, {0.5f, 0.56f}, {0.4f, 0.27f}, 0.06f);
  float top = roundBox(p, {0.5f, 0.27f}, {0.14f, 0.07f}, 0.02f);
  float lens = std::abs(circle(p, {0.5f, 0.56f}, 0.15f)) - 0.045f;
  // The hole is the 0.21 disc without the lens ring, which spans 0.105 to 0.195. At the centre
  // max(-0.21, -0.105) is negative and the body is cut; at distance 0.15 the value is 0.045 and
  // the ring stays solid.
  return cut(std::min(body, top), std::max(circle(p, {0.5f, 0.56f}, 0.21f), -lens));
}
float topView(glm::vec2 p) {
  // A car seen from above inside a frame of corners: the view straight down.
  float car = cut(roundBox(p, {0.5f, 0.5f}, {0.15f, 0.27f}, 0.08f), roundBox(p, {0.5f, 0.4f}, {0.09f, 0.06f}, 0.02f));
  // `dir` holds a sign for each axis and points into the picture, so one function draws all four
  // corners, with arms 0.16 long.
  auto corner = [&](glm::vec2 at, glm::vec2 dir) {
    return std::min(segment(p, at, at + glm::vec2(dir.x * 0.16f, 0.f), 0.04f), segment(p, at, at + glm::vec2(0.f, dir.y * 0.16f), 0.04f));
  };
  return unite({car, corner({0.1f, 0.1f}, {1, 1}), corner({0.9f, 0.1f}, {-1, 1}), corner({0.1f, 0.9f}, {1, -1}),
                corner({0.9f, 0.9f}, {-1, -1})});
}
float rearView(glm::vec2 p) {
  // A mirror: a wide rounded frame with a car's back inside.
  float frame = std::abs(roundBox(p, {0.5f, 0.45f}, {0.4f, 0.22f}, 0.1f)) - 0.045f;
  float stem = segment(p, {0.5f, 0.67f}, {0.5f, 0.86f});
  float car = roundBox(p, {0.5f, 0.48f}, {0.16f, 0.09f}, 0.04f);
  return unite({frame, stem, car});
}
float turningArrow(glm::vec2 p) {
  const glm::vec2 c{0.5f};
  // The stroke runs clockwise from -63 to 234 degrees. As y points down, -90 is the top, so the
  // gap lies there and the head sits at its right side.
  float ring = arc(p, c, 0.3f, -kPi * 0.35f, kPi * 1.3f);
  // The head at the arc's start, pointing along the turn.
  const float a = -kPi * 0.35f;
  const glm::vec2 tip = c + 0.3f * glm::vec2(std::cos(a), std::sin(a));
  float head = polygon(p, {tip + glm::vec2(-0.16f, -0.02f), tip + glm::vec2(0.08f, -0.15f), tip + glm::vec2(0.06f, 0.13f)});
  return std::min(ring, head);
}
float speaker(glm::vec2 p) {
  float body = box(p, {0.22f, 0.5f}, {0.08f, 0.12f});
  float cone = polygon(p, {{0.28f, 0.38f}, {0.5f, 0.18f}, {0.5f, 0.82f}, {0.28f, 0.62f}});
  return std::min(body, cone);
}
float sound(glm::vec2 p) {
  // Both waves share a centre on the cone's open edge and reach about 51 degrees up and down.
  return unite({speaker(p), arc(p, {0.5f, 0.5f}, 0.16f, -kPi / 3.5f, kPi / 3.5f, 0.04f),
                arc(p, {0.5f, 0.5f}, 0.3f, -kPi / 3.5f, kPi / 3.5f, 0.04f)});
}
float soundOff(glm::vec2 p) {
  return unite({speaker(p), segment(p, {0.62f, 0.36f}, {0.88f, 0.64f}, 0.045f), segment(p, {0.88f, 0.36f}, {0.62f, 0.64f}, 0.045f)});
}
float note(glm::vec2 p, glm::vec2 shift) {
  glm::vec2 q = p - shift;
  auto head = [&](glm::vec2 c) {
    glm::vec2 d = q - c;
    // This turns the point and also scales it by about 0.92, so the oval comes out slightly larger
    // than the numbers say and its distance is approximate.
    d = {d.x * 0.8f + d.y * 0.45f, -d.x * 0.45f + d.y * 0.8f};  // tilted oval
    return glm::length(d * glm::vec2(1.f, 1.45f)) - 0.1f;
  };
  // The beam runs from 0.345 to 0.815, the outer edges of the two stems (0.38 - 0.035 and 0.78 +
  // 0.035), so the corners line up.
  return unite({head({0.3f, 0.74f}), head({0.7f, 0.66f}), segment(q, {0.38f, 0.72f}, {0.38f, 0.22f}, 0.035f),
                segment(q, {0.78f, 0.64f}, {0.78f, 0.14f}, 0.035f), polygon(q, {{0.345f, 0.18f}, {0.815f, 0.1f}, {0.815f, 0.22f}, {0.345f, 0.3f}})});
}
float musicNext(glm::vec2 p) {
  // Dividing the point shrinks the note to 82 percent and makes room for the chevron. Multiplying
  // the result by 0.82 brings the distance back to uv units; without it the note's edges would be
  // sharper than the chevron's.
  glm::vec2 q = (p - glm::vec2(0.06f, 0.04f)) / 0.82f;
  float n = note(q, {0.f, 0.f}) * 0.82f;
  float chevron = std::min(segment(p, {0.76f, 0.62f}, {0.9f, 0.76f}, 0.04f), segment(p, {0.9f, 0.76f}, {0.76f, 0.9f}, 0.04f));
  return std::min(n, chevron);
}
float lock(glm::vec2 p, bool open) {
  float body = roundBox(p, {0.5f, 0.66f}, {0.3f, 0.23f}, 0.06f);
  const glm::vec2 c = open ? glm::vec2{0.7f, 0.36f} : glm::vec2{0.5f, 0.4f};
  // The shackle is a ring kept only above a level. Closed, it is cut at 0.46, below the body's top
  // at 0.43, so its legs sink in. Open, the ring moves right and up and is cut at 0.38, clear of
  // the body.
  float shackle = std::max(std::abs(circle(p, c, 0.18f)) - 0.055f, p.y - (open ? 0.38f : 0.46f));
  float keyhole = std::min(circle(p, {0.5f, 0.62f}, 0.055f), box(p, {0.5f, 0.71f}, {0.022f, 0.07f}));
  return cut(std::min(body, shackle), keyhole);
}
float video(glm::vec2 p) {
  float body = roundBox(p, {0.4f, 0.5f}, {0.3f, 0.22f}, 0.06f);
  float side = polygon(p, {{0.72f, 0.5f}, {0.93f, 0.3f}, {0.93f, 0.7f}});
  float play = polygon(p, {{0.32f, 0.38f}, {0.52f, 0.5f}, {0.32f, 0.62f}});
  // The play triangle is a hole, so whatever lies behind the icon shows through it.
  return cut(std::min(body, side), play);
}
float bolt(glm::vec2 p) {
  return polygon(p, {{0.58f, 0.06f}, {0.22f, 0.56f}, {0.46f, 0.56f}, {0.38f, 0.94f}, {0.78f, 0.42f}, {0.54f, 0.42f}});
}
float rollingWheel(glm::vec2 p) {
  const glm::vec2 c{0.58f, 0.5f};
  float tyre = std::abs(circle(p, c, 0.27f)) - 0.06f;
  float hub = circle(p, c, 0.07f);
  // Just a large starting value: the first spoke replaces it.
  float spokes = 1.f;
  for (int i = 0; i < 3; ++i) {
    const float a = float(i) * 2.f * kPi / 3.f;
    spokes = std::min(spokes, segment(p, c, c + 0.22f * glm::vec2(std::cos(a), std::sin(a)), 0.03f));
  }
  float speed = unite({segment(p, {0.12f, 0.36f}, {0.22f, 0.36f}, 0.035f), segment(p, {0.08f, 0.5f}, {0.22f, 0.5f}, 0.035f),
                       segment(p, {0.12f, 0.64f}, {0.22f, 0.64f}, 0.035f)});
  return unite({tyre, hub, spokes, speed});
}
float steeringWheel(glm::vec2 p) {
  const glm::vec2 c{0.5f};
  float rim = std::abs(circle(p, c, 0.36f)) - 0.06f;
  float hub = circle(p, c, 0.1f);
  float spokes = unite({segment(p, c, {0.16f, 0.5f}, 0.045f), segment(p, c, {0.84f, 0.5f}, 0.045f), segment(p, c, {0.5f, 0.84f}, 0.045f)});
  return unite({rim, hub, spokes});
}
float arrowKeys(glm::vec2 p) {
  auto key = [&](glm::vec2 c) { return roundBox(p, c, {0.13f, 0.13f}, 0.04f); };
  auto tri = [&](glm::vec2 c, glm::vec2 dir) {
    // `side` is `dir` turned a quarter, so one formula serves four directions. For the upper key
    // (0.5, 0.32) with dir (0, -1) the tip is (0.5, 0.26) and the base runs from (0.44, 0.36) to
    // (0.56, 0.36).
    glm::vec2 side{-dir.y, dir.x};
    return polygon(p, {c + dir * 0.06f, c - dir * 0.04f + side * 0.06f, c - dir * 0.04f - side * 0.06f});
  };
  // Filled keys with their arrows cut out.
  float keys = unite({key({0.5f, 0.32f}), key({0.2f, 0.68f}), key({0.5f, 0.68f}), key({0.8f, 0.68f})});
  float arrows = unite({tri({0.5f, 0.32f}, {0, -1}), tri({0.2f, 0.68f}, {-1, 0}), tri({0.5f, 0.68f}, {0, 1}), tri({0.8f, 0.68f}, {1, 0})});
  return cut(keys, arrows);
}

float modeParking(glm::vec2 p) {
  // A "P" sign.
  float sign = std::abs(roundBox(p, {0.5f, 0.5f}, {0.4f, 0.4f}, 0.1f)) - 0.045f;
  float stem = segment(p, {0.38f, 0.28f}, {0.38f, 0.74f}, 0.06f);
  // The half ring spans 0.40 - 0.12 = 0.28 to 0.40 + 0.12 = 0.52, the heights of the two bars, so
  // bars and bowl join into one stroke.
  float bowl = arc(p, {0.5f, 0.4f}, 0.12f, -kPi / 2.f, kPi / 2.f, 0.06f);
  float bars = std::min(segment(p, {0.38f, 0.28f}, {0.5f, 0.28f}, 0.06f), segment(p, {0.38f, 0.52f}, {0.5f, 0.52f}, 0.06f));
  return unite({sign, stem, bowl, bars});
}
float modeReverse(glm::vec2 p) {
  // A car backing into a bay: the bay's three lines and an arrow pointing in.
  float bay = unite({segment(p, {0.14f, 0.12f}, {0.14f, 0.86f}, 0.035f), segment(p, {0.86f, 0.12f}, {0.86f, 0.86f}, 0.035f),
                     segment(p, {0.14f, 0.86f}, {0.86f, 0.86f}, 0.035f)});
  float car = cut(roundBox(p, {0.5f, 0.5f}, {0.17f, 0.24f}, 0.07f), roundBox(p, {0.5f, 0.6f}, {0.1f, 0.06f}, 0.02f));
  float arrow = std::min(segment(p, {0.5f, 0.08f}, {0.5f, 0.22f}, 0.035f), polygon(p, {{0.4f, 0.2f}, {0.6f, 0.2f}, {0.5f, 0.3f}}));
  return unite({bay, car, arrow});
}
float modeVertical(glm::vec2 p) {
  // A parking tower: floors stacked, a ramp arrow going up.
  float tower = std::abs(box(p, {0.42f, 0.52f}, {0.26f, 0.36f})) - 0.035f;
  // The floors end at 0.16 and 0.68, the middle of the tower's side walls (0.42 -/+ 0.26), so they
  // join without gaps.
  float floors = std::min(segment(p, {0.16f, 0.4f}, {0.68f, 0.4f}, 0.03f), segment(p, {0.16f, 0.64f}, {0.68f, 0.64f}, 0.03f));
  float up = unite({segment(p, {0.84f, 0.84f}, {0.84f, 0.22f}, 0.04f), segment(p, {0.84f, 0.16f}, {0.74f, 0.3f}, 0.04f),
                    segment(p, {0.84f, 0.16f}, {0.94f, 0.3f}, 0.04f)});
  return unite({tower, floors, up});
}

struct Icon {
  std::string_view name;
  std::function<float(glm::vec2)> shape;
};

// The table that makeIcon searches and iconNames lists; a new icon needs just an entry here. It is
// built on the first call and lives until the program ends, and its names view string literals, so
// views handed out stay valid.
const std::vector<Icon>& icons() {
  static const std::vector<Icon> all = {
      {"icon-settings", gear},
      {"icon-pause", [](glm::vec2 p) { return std::min(roundBox(p, {0.34f, 0.5f}, {0.1f, 0.33f}, 0.04f), roundBox(p, {0.66f, 0.5f}, {0.1f, 0.33f}, 0.04f)); }},
      {"icon-play", [](glm::vec2 p) { return polygon(p, {{0.26f, 0.14f}, {0.86f, 0.5f}, {0.26f, 0.86f}}) - 0.02f; }},
      {"icon-home", house},
      {"icon-back", arrowLeft},
      {"icon-exit", exitDoor},
      {"icon-camera", camera},
      {"icon-topview", topView},
      {"icon-rearview", rearView},
      {"icon-reset", turningArrow},
      {"icon-sound", sound},
      {"icon-sound-off", soundOff},
      {"icon-music", [](glm::vec2 p) { return note(p, {0.f, 0.f}); }},
      {"icon-music-next", musicNext},
      {"icon-lock", [](glm::vec2 p) { return lock(p, false); }},
      {"icon-open", [](glm::vec2 p) { return lock(p, true); }},
      {"icon-video", video},
      {"icon-power", bolt},
      {"icon-roll", rollingWheel},
      {"icon-steer", steeringWheel},
      {"icon-arrows", arrowKeys},
      {"icon-mode-parking", modeParking},
      {"icon-mode-reverse", modeReverse},
      {"icon-mode-vertical", modeVertical},
  };
  return all;
}

}  // namespace

// Copies the names once, in table order. "level-locked" is not among them, as makeIcon handles it
// outside the table.
const std::vector<std::string_view>& iconNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const Icon& i : icons()) out.push_back(i.name);
    return out;
  }();
  return names;
}

// A locked level's button, 300x140 (the grid's buttons are 150x70): a white rounded tile (the
// texture's tint colours it) with a darker padlock at its right end, clear of the centred number.
void lockedLevelTile(Pixels& out) {
  const int w = 300, h = 140;
  out.resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Pixel units: the tile's corners stay round at this aspect.
      const glm::vec2 p{float(x) + 0.5f, float(y) + 0.5f};
      // The half size of 149 by 69 leaves a one pixel margin in the 300x140 picture, room for the
      // smooth edge.
      const float tile = roundBox(p, {150.f, 70.f}, {149.f, 69.f}, 34.f);
      // The lock's square covers x 218..282 and y 38..102: pixel (250, 70) becomes (0.5, 0.5). The
      // distance is multiplied by 64 afterwards to be in pixels again, like the tile's.
      const glm::vec2 q = (p - glm::vec2(250.f - 32.f, 70.f - 32.f)) / 64.f;  // the lock's 64 px square
      const float padlock = lock(q, false) * 64.f;
      // Both distances are in pixels already, so the one pixel ramp needs no kSize factor as in
      // cover().
      const float a = std::clamp(0.5f - tile, 0.f, 1.f), dark = std::clamp(0.5f - padlock, 0.f, 1.f);
      std::uint8_t* px = out.at(x, y);
      // Full padlock coverage gives 0.55, a grey of 140; elsewhere the tile is 255. Alpha comes
      // from the tile alone, so the padlock is darker but just as opaque.
      const float shade = 1.f - 0.45f * dark;
      px[0] = px[1] = px[2] = std::uint8_t(std::lround(255.f * shade));
      px[3] = std::uint8_t(std::lround(255.f * a));
    }
}

// Returns false for an unknown name and leaves `out` untouched; otherwise `out` is resized and
// filled completely.
bool makeIcon(std::string_view name, Pixels& out) {
  if (name == "level-locked") {
    lockedLevelTile(out);
    return true;
  }
  auto it = std::find_if(icons().begin(), icons().end(), [&](const Icon& i) { return i.name == name; });
  if (it == icons().end()) return false;
  out.resize(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Samples at the pixel's centre: x = 0 reads 0.5 / 256, so the icon is not shifted by half a
      // pixel.
      const float a = cover(it->shape({(float(x) + 0.5f) / float(kSize), (float(y) + 0.5f) / float(kSize)}));
      std::uint8_t* px = out.at(x, y);
      // White even where alpha is 0, so filtering across an edge blends no dark colour in.
      px[0] = px[1] = px[2] = 255;
      px[3] = std::uint8_t(std::lround(a * 255.f));
    }
  return true;
}

}  // namespace cp
