// The shadow pass's low-detail twins: far fewer triangles, the same outline to within one cell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <glm/glm.hpp>
#include <numbers>

#include "present/MeshGen.h"
#include "present/MeshSimplify.h"

namespace cp {
namespace {

// A grid of (n + 1) x (n + 1) vertices over u, v in [0, 1], placed by `at`: two triangles a quad.
MeshData gridMesh(int n, const std::function<glm::vec3(float, float)>& at, MeshData out = {}) {
  const auto base = std::uint32_t(out.vertices.size());
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const glm::vec3 p = at(float(i) / float(n), float(j) / float(n));
      out.vertices.push_back({p.x, p.y, p.z, 0.f, 0.f, 0.f, float(i) / float(n), float(j) / float(n)});
    }
  const auto row = std::uint32_t(n + 1);
  for (std::uint32_t j = 0; j < std::uint32_t(n); ++j)
    for (std::uint32_t i = 0; i < std::uint32_t(n); ++i) {
      const std::uint32_t a = base + j * row + i;
      out.indices.insert(out.indices.end(), {a, a + row, a + 1, a + 1, a + row, a + row + 1});
    }
  return out;
}

// Radius 1 about the origin, 128 x 128 quads.
MeshData fineSphere() {
  constexpr float kPi = std::numbers::pi_v<float>;
  return gridMesh(128, [](float u, float v) {
    const float lon = u * 2.f * kPi, lat = (v - 0.5f) * kPi;
    return glm::vec3(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
  });
}

// A 2 x 1 x 0.5 box corner at the origin, each face 48 x 48 quads (its edges repeat per face).
MeshData fineBox() {
  const glm::vec3 size(2.f, 1.f, 0.5f);
  MeshData m;
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {0.f, 1.f})
      m = gridMesh(48, [&](float u, float v) {
        glm::vec3 p;
        p[axis] = side;
        p[(axis + 1) % 3] = u;
        p[(axis + 2) % 3] = v;
        return p * size;
      }, std::move(m));
  return m;
}

void bounds(const MeshData& m, glm::vec3& lo, glm::vec3& hi) {
  lo = glm::vec3(1e9f), hi = glm::vec3(-1e9f);
  for (std::uint32_t i : m.indices) {  // what the triangles reach, not stray vertices
    const glm::vec3 p(m.vertices[i].px, m.vertices[i].py, m.vertices[i].pz);
    lo = glm::min(lo, p), hi = glm::max(hi, p);
  }
}

struct Fine {
  const char* name;
  MeshData (*make)();
  // How far a kept vertex may lie from the surface (none: not checked).
  std::function<float(glm::vec3)> offSurface;
};

class SimplifiedMesh : public ::testing::TestWithParam<Fine> {};

TEST_P(SimplifiedMesh, KeepsItsOutlineWithinACellWithFarFewerTriangles) {
  const MeshData fine = GetParam().make();
  const MeshData low = clusterVertices(fine, kShadowCell);
  ASSERT_GE(fine.triangles(), 20000);
  EXPECT_LE(low.triangles() * 10, fine.triangles()) << low.triangles() << " of " << fine.triangles();
  EXPECT_GT(low.triangles(), 100) << "still the shape, not a few slabs";

  glm::vec3 flo, fhi, llo, lhi;
  bounds(fine, flo, fhi);
  bounds(low, llo, lhi);
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(llo[a], flo[a], kShadowCell) << "axis " << a;
    EXPECT_NEAR(lhi[a], fhi[a], kShadowCell) << "axis " << a;
  }
  for (std::size_t t = 0; t + 2 < low.indices.size(); t += 3) {
    const std::uint32_t a = low.indices[t], b = low.indices[t + 1], c = low.indices[t + 2];
    ASSERT_TRUE(a != b && b != c && a != c) << "a collapsed triangle at " << t / 3;
    ASSERT_TRUE(a < low.vertices.size() && b < low.vertices.size() && c < low.vertices.size());
  }
  if (GetParam().offSurface) {
    for (const MeshVertex& v : low.vertices)
      ASSERT_LE(GetParam().offSurface({v.px, v.py, v.pz}), kShadowCell * std::sqrt(3.f)) << v.px << " " << v.py << " " << v.pz;
  }

  const MeshData again = clusterVertices(fine, kShadowCell);
  EXPECT_EQ(again.indices, low.indices) << "the same mesh simplifies the same way";
}

INSTANTIATE_TEST_SUITE_P(Shapes, SimplifiedMesh,
                         ::testing::Values(Fine{"Sphere", fineSphere, [](glm::vec3 p) { return std::abs(glm::length(p) - 1.f); }},
                                           Fine{"Box", fineBox, nullptr}),
                         [](const ::testing::TestParamInfo<Fine>& shape) { return std::string(shape.param.name); });

TEST(SimplifiedMesh, ASmallMeshStandsForItself) {
  MeshData box;
  ASSERT_TRUE(buildPrimitive("Box", box));
  ASSERT_LT(box.triangles(), kSimplifyMinTriangles);
  const MeshData low = clusterVertices(box, 10.f);  // a cell that would fold it to nothing
  EXPECT_EQ(low.indices, box.indices);
  ASSERT_EQ(low.vertices.size(), box.vertices.size());
  EXPECT_EQ(std::memcmp(low.vertices.data(), box.vertices.data(), box.vertices.size() * sizeof(MeshVertex)), 0);
}

TEST(SimplifiedMesh, RepeatedTrianglesDrawOnce) {
  // Both faces of a sheet at once (a double-sided leaf): one of each pair is enough for a shadow.
  MeshData sheet = gridMesh(12, [](float u, float v) { return glm::vec3(u, 0.f, v) * 0.01f; });
  const std::size_t n = sheet.indices.size();
  for (std::size_t t = 0; t < n; t += 3) sheet.indices.insert(sheet.indices.end(), {sheet.indices[t], sheet.indices[t + 2], sheet.indices[t + 1]});
  ASSERT_GE(sheet.triangles(), kSimplifyMinTriangles);
  // A cell of the sheet's own quads: nothing merges, only the back faces go.
  const MeshData low = clusterVertices(sheet, 0.01f / 12.f * 0.999f);
  EXPECT_EQ(low.triangles(), sheet.triangles() / 2);
}

}  // namespace
}  // namespace cp
