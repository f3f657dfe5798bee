#include "present/MeshGen.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <numbers>

namespace cp {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct Builder {
  MeshData& m;
  std::uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    n = glm::normalize(n);
    m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    return std::uint32_t(m.vertices.size() - 1);
  }
  void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    tri(a, b, c);
    tri(a, c, d);
  }
};

glm::vec3 pos(const MeshVertex& v) { return {v.px, v.py, v.pz}; }
glm::vec3 nrm(const MeshVertex& v) { return {v.nx, v.ny, v.nz}; }

// Generators below only care about which vertices form a triangle; this puts every triangle in
// the one winding the renderer culls by (face normal agreeing with the vertex normals).
void orient(MeshData& m) {
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const MeshVertex& a = m.vertices[m.indices[i]];
    const MeshVertex& b = m.vertices[m.indices[i + 1]];
    const MeshVertex& c = m.vertices[m.indices[i + 2]];
    glm::vec3 face = glm::cross(pos(b) - pos(a), pos(c) - pos(a));
    if (glm::dot(face, nrm(a) + nrm(b) + nrm(c)) < 0.f) std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
}

void box(Builder& b) {
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (glm::vec3 n : normals) {
    // Two axes spanning the face.
    glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    glm::vec3 v = glm::cross(n, u);
    glm::vec3 c = n * 0.5f;
    auto a = b.vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
    auto q = b.vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
    auto r = b.vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
    auto s = b.vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
    b.quad(a, q, r, s);
  }
}

void plane(Builder& b, float half, glm::vec3 n, bool xy) {
  auto at = [&](float s, float t) { return xy ? glm::vec3(s, t, 0) : glm::vec3(s, 0, t); };
  auto a = b.vertex(at(-half, -half), n, {0, 0});
  auto q = b.vertex(at(half, -half), n, {1, 0});
  auto r = b.vertex(at(half, half), n, {1, 1});
  auto s = b.vertex(at(-half, half), n, {0, 1});
  b.quad(a, q, r, s);
}

// The Plane in columns along x whose vertex alpha eases from 0 at each end to 1 over `ramp` of
// its length (smoothstep, sampled at the columns): a texture scrolled along it comes in and goes
// out without a cut edge at either end.
void fadedPlane(Builder& b, float half, float ramp) {
  constexpr int kColumnsPerRamp = 8;
  const int columns = int(std::lround(float(kColumnsPerRamp) / ramp));
  std::uint32_t prevNear = 0, prevFar = 0;
  for (int i = 0; i <= columns; ++i) {
    const float u = float(i) / float(columns);
    const float t = std::clamp(std::min(u, 1.f - u) / ramp, 0.f, 1.f);
    const float alpha = t * t * (3.f - 2.f * t);
    const float x = -half + 2.f * half * u;
    auto nearV = b.vertex({x, 0, -half}, {0, 1, 0}, {u, 0});
    auto farV = b.vertex({x, 0, half}, {0, 1, 0}, {u, 1});
    b.m.vertices[nearV].a = alpha;
    b.m.vertices[farV].a = alpha;
    if (i > 0) b.quad(prevNear, nearV, farV, prevFar);
    prevNear = nearV;
    prevFar = farV;
  }
}

// A disc of radius r at height y facing `up` (+1 or -1), in the x-z plane.
void disc(Builder& b, float r, float y, float up, int segs) {
  auto centre = b.vertex({0, y, 0}, {0, up, 0}, {0.5f, 0.5f});
  for (int i = 0; i <= segs; ++i) {
    float a = 2 * kPi * float(i) / float(segs);
    float x = std::cos(a), z = std::sin(a);
    auto v = b.vertex({x * r, y, z * r}, {0, up, 0}, {0.5f + x * 0.5f, 0.5f + z * 0.5f});
    if (i > 0) b.tri(centre, v - 1, v);
  }
}

void cylinder(Builder& b, float r, float halfH, int segs) {
  std::uint32_t prevLo = 0, prevHi = 0;
  for (int i = 0; i <= segs; ++i) {
    float a = 2 * kPi * float(i) / float(segs);
    glm::vec3 n{std::cos(a), 0, std::sin(a)};
    float u = float(i) / float(segs);
    auto lo = b.vertex(n * r + glm::vec3(0, -halfH, 0), n, {u, 0});
    auto hi = b.vertex(n * r + glm::vec3(0, halfH, 0), n, {u, 1});
    if (i > 0) b.quad(prevLo, lo, hi, prevHi);
    prevLo = lo;
    prevHi = hi;
  }
  disc(b, r, halfH, 1, segs);
  disc(b, r, -halfH, -1, segs);
}

void sphere(Builder& b, float r, int segs, int rings) {
  std::uint32_t base = std::uint32_t(b.m.vertices.size());
  for (int j = 0; j <= rings; ++j) {
    float t = kPi * float(j) / float(rings);  // 0 at the top
    for (int i = 0; i <= segs; ++i) {
      float a = 2 * kPi * float(i) / float(segs);
      glm::vec3 n{std::sin(t) * std::cos(a), std::cos(t), std::sin(t) * std::sin(a)};
      b.vertex(n * r, n, {float(i) / float(segs), 1.f - float(j) / float(rings)});
    }
  }
  auto at = [&](int i, int j) { return base + std::uint32_t(j * (segs + 1) + i); };
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < segs; ++i) {
      if (j > 0) b.tri(at(i, j), at(i + 1, j), at(i + 1, j + 1));
      if (j < rings - 1) b.tri(at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
}

void cone(Builder& b, float r, int segs) {
  const float slope = r / 1.f;  // radius over height
  for (int i = 0; i < segs; ++i) {
    float a0 = 2 * kPi * float(i) / float(segs), a1 = 2 * kPi * float(i + 1) / float(segs);
    float am = (a0 + a1) * 0.5f;
    auto side = [&](float a) { return glm::vec3(std::cos(a), slope, std::sin(a)); };
    auto p0 = b.vertex({std::cos(a0) * r, -0.5f, std::sin(a0) * r}, side(a0), {float(i) / float(segs), 0});
    auto p1 = b.vertex({std::cos(a1) * r, -0.5f, std::sin(a1) * r}, side(a1), {float(i + 1) / float(segs), 0});
    auto tip = b.vertex({0, 0.5f, 0}, side(am), {(float(i) + 0.5f) / float(segs), 1});
    b.tri(p0, p1, tip);
  }
  disc(b, r, -0.5f, -1, segs);
}

// The tyre: a cylinder on the x axle whose discs carry the texture (the rim) and whose tread
// samples the texture's outer ring (the rubber in every rim pattern).
void wheel(Builder& b, float r, float halfW, int segs) {
  std::uint32_t prevL = 0, prevR = 0;
  for (int i = 0; i <= segs; ++i) {
    float a = 2 * kPi * float(i) / float(segs);
    glm::vec3 n{0, std::cos(a), std::sin(a)};
    glm::vec2 ring{0.5f + 0.48f * std::cos(a), 0.5f + 0.48f * std::sin(a)};
    auto l = b.vertex(n * r + glm::vec3(-halfW, 0, 0), n, ring);
    auto rr = b.vertex(n * r + glm::vec3(halfW, 0, 0), n, ring);
    if (i > 0) b.quad(prevL, l, rr, prevR);
    prevL = l;
    prevR = rr;
  }
  for (float side : {-1.f, 1.f}) {
    glm::vec3 n{side, 0, 0};
    auto centre = b.vertex({side * halfW, 0, 0}, n, {0.5f, 0.5f});
    for (int i = 0; i <= segs; ++i) {
      float a = 2 * kPi * float(i) / float(segs);
      float y = std::cos(a), z = std::sin(a);
      // Mirror u on the inner side so the pattern reads the same from both sides.
      auto v = b.vertex({side * halfW, y * r, z * r}, n, {0.5f - side * z * 0.5f, 0.5f + y * 0.5f});
      if (i > 0) b.tri(centre, v - 1, v);
    }
  }
}

}  // namespace

bool buildPrimitive(std::string_view primitive, MeshData& out) {
  out = MeshData{};
  Builder b{out};
  bool known = true;
  if (primitive == "Box") box(b);
  else if (primitive == "Plane") plane(b, 5.f, {0, 1, 0}, false);
  else if (primitive == "FadedPlane") fadedPlane(b, 5.f, 0.25f);
  else if (primitive == "Quad") plane(b, 0.5f, {0, 0, -1}, true);
  else if (primitive == "Cylinder") cylinder(b, 0.5f, 1.f, 32);
  else if (primitive == "Sphere") sphere(b, 0.5f, 32, 16);
  else if (primitive == "Cone") cone(b, 0.5f, 32);
  else if (primitive == "Wheel") wheel(b, 0.5f, 0.15f, 32);
  else {
    known = false;
    box(b);
  }
  orient(out);
  return known;
}

}  // namespace cp
