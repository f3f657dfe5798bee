#pragma once
// Signed distances in the plane (negative inside) for the pictures drawn in code, textures and
// icons alike, in whatever units the caller's points are.
#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <vector>

namespace cp::sdf {

inline float circle(glm::vec2 p, glm::vec2 c, float r) { return glm::length(p - c) - r; }
inline float box(glm::vec2 p, glm::vec2 c, glm::vec2 half) {
  glm::vec2 d = glm::abs(p - c) - half;
  return glm::length(glm::max(d, 0.f)) + std::min(std::max(d.x, d.y), 0.f);
}
inline float roundBox(glm::vec2 p, glm::vec2 c, glm::vec2 half, float r) { return box(p, c, half - r) - r; }
// A stroke of half width `w` from `a` to `b`.
inline float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float w) {
  glm::vec2 pa = p - a, ba = b - a;
  float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
  return glm::length(pa - ba * h) - w;
}
// Inside a polygon (convex or a star) by the crossing rule; the distance to its edges.
inline float polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  bool inside = false;
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    glm::vec2 e = v[j] - v[i], w = p - v[i];
    glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
    d = std::min(d, glm::dot(b, b));
    if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      inside = !inside;
  }
  return (inside ? -1.f : 1.f) * std::sqrt(d);
}

}  // namespace cp::sdf
