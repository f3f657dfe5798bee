// What the window builds in code: primitive meshes, textures and sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <numbers>

#include "present/IconGen.h"
#include "present/MeshGen.h"
#include "present/SoundGen.h"
#include "present/TextureGen.h"

namespace cp {
namespace {

// Tests the content built in code by measuring it instead of comparing it with stored files.
// Meshes are judged by signed volume or area, textures by their pixel differences and alpha, and
// sounds by their sample peaks and loop ends. Each test calls a generator by name and inspects the
// buffer it fills. Unknown names are tested too, since a refused name can still leave a usable
// fallback behind.
constexpr double kPi = std::numbers::pi;

// Widened to double so that rounding does not build up in the volume and area sums.
glm::dvec3 at(const MeshData& m, std::uint32_t i) { return {m.vertices[i].px, m.vertices[i].py, m.vertices[i].pz}; }

struct Closed {
  const char* primitive;
  double volume;
};

class ClosedPrimitive : public ::testing::TestWithParam<Closed> {};

// Outward winding everywhere gives the solid's volume with a positive sign; one flipped
// triangle or a missing cap changes it.
TEST_P(ClosedPrimitive, EnclosesItsVolumeWoundOutward) {
  MeshData m;
  ASSERT_TRUE(buildPrimitive(GetParam().primitive, m));
  double volume = 0;
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    // Checked before the indices are used, because at() reads the vertex array without a bounds
    // check.
    for (int k = 0; k < 3; ++k) ASSERT_LT(m.indices[i + std::size_t(k)], m.vertices.size());
    // The signed volume of the tetrahedron between the origin and this triangle. Over a closed
    // surface the parts outside the solid cancel, so the sum does not depend on where the origin
    // lies.
    volume += glm::dot(at(m, m.indices[i]), glm::cross(at(m, m.indices[i + 1]), at(m, m.indices[i + 2]))) / 6.0;
  }
  // The 2% leaves room for flat facets, which enclose slightly less than the ideal round shape.
  EXPECT_NEAR(volume, GetParam().volume, GetParam().volume * 0.02);
  for (const MeshVertex& v : m.vertices) EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1.0, 1e-4);
}

// The round shapes have radius 0.5, hence the 0.25 (squared) and 0.125 (cubed). The cylinder is 2
// high, about 1.571; the cone is 1 high, about 0.262; the wheel is 0.3 wide, about 0.236.
INSTANTIATE_TEST_SUITE_P(Meshes, ClosedPrimitive,
                         ::testing::Values(Closed{"Box", 1.0}, Closed{"Cylinder", kPi * 0.25 * 2}, Closed{"Sphere", 4.0 / 3 * kPi * 0.125},
                                           Closed{"Cone", kPi * 0.25 / 3}, Closed{"Wheel", kPi * 0.25 * 0.3}),
                         [](const auto& p) { return std::string(p.param.primitive); });

TEST(FlatPrimitive, FacesItsNormalWithItsArea) {
  struct Case {
    const char* primitive;
    glm::dvec3 normal;
    double area;
  };
  for (Case c : {Case{"Plane", {0, 1, 0}, 100.0}, Case{"Quad", {0, 0, -1}, 1.0}}) {
    SCOPED_TRACE(c.primitive);
    MeshData m;
    ASSERT_TRUE(buildPrimitive(c.primitive, m));
    // Half the cross product of two edges is a vector along the triangle's normal with its area as
    // length. Summed and projected on the expected normal, a flipped triangle subtracts its area
    // instead of adding it.
    glm::dvec3 sum(0);
    for (std::size_t i = 0; i < m.indices.size(); i += 3)
      sum += glm::cross(at(m, m.indices[i + 1]) - at(m, m.indices[i]), at(m, m.indices[i + 2]) - at(m, m.indices[i])) * 0.5;
    EXPECT_NEAR(glm::dot(sum, c.normal), c.area, 1e-6);
  }
  MeshData m;
  EXPECT_FALSE(buildPrimitive("Teapot", m));
  // The call reports failure but still fills the mesh: six faces of two triangles.
  EXPECT_EQ(m.triangles(), 12);  // falls back to a box
}

TEST(GeneratedTextures, KnownNamesOnly) {
  for (const char* name : {"asphalt", "grass", "sand", "concrete", "tiles", "gravel", "checker", "white", "parking", "lines", "hazard",
                           "road", "rim", "rim0", "rim7", "sticker", "sticker1", "sticker15", "blob", "particle", "round", "circle",
                           "ring", "arrow", "star", "check", "cross", "coin", "diamond", "lock", "heart", "gradient", "triangle"}) {
    Pixels p;
    EXPECT_TRUE(generateTexture(name, p)) << name;
    EXPECT_GT(p.width, 0) << name;
    EXPECT_EQ(p.rgba.size(), std::size_t(p.width * p.height * 4)) << name;
  }
  // The numbered names fall just outside their ranges: sticker1, sticker15 and rim7 are accepted
  // above, while sticker0, sticker16 and rim8 are not.
  for (const char* name : {"sticker0", "sticker16", "rim8", "rimx", "nope", ""}) {
    Pixels p;
    EXPECT_FALSE(generateTexture(name, p)) << name;
    EXPECT_GT(p.width, 0) << name;  // the visible stand-in
  }
}

// Ground textures repeat across big planes: the wrap from the last column to the first must
// not be a visible seam.
TEST(GeneratedTextures, GroundTilesWithoutASeam) {
  for (const char* name : {"asphalt", "grass", "sand", "concrete", "gravel", "tiles"}) {
    SCOPED_TRACE(name);
    Pixels p;
    ASSERT_TRUE(generateTexture(name, p));
    // The mean over all rows of the summed red, green and blue differences between two columns.
    auto columnStep = [&](int a, int b) {
      double sum = 0;
      for (int y = 0; y < p.height; ++y)
        for (int c = 0; c < 3; ++c) sum += std::abs(int(p.at(a, y)[c]) - int(p.at(b, y)[c]));
      return sum / p.height;
    };
    auto rowStep = [&](int a, int b) {
      double sum = 0;
      for (int x = 0; x < p.width; ++x)
        for (int c = 0; c < 3; ++c) sum += std::abs(int(p.at(x, a)[c]) - int(p.at(x, b)[c]));
      return sum / p.width;
    };
    int w = p.width, h = p.height;
    // The step across the wrap is measured against a step between neighbours in the middle: an
    // inner step of 4 allows up to 16. The added 6 keeps a nearly flat texture, whose inner step
    // is close to 0, from failing over a tiny difference.
    EXPECT_LT(columnStep(w - 1, 0), 2.5 * columnStep(w / 2, w / 2 + 1) + 6);
    EXPECT_LT(rowStep(h - 1, 0), 2.5 * rowStep(h / 2, h / 2 + 1) + 6);
  }
}

// Icons: every name generates a sharp white shape with a clear margin (nothing cut at the
// edge), and no two icons look alike.
TEST(GeneratedTextures, IconsAreSharpDistinctShapesInsideAMargin) {
  std::vector<Pixels> all;
  for (std::string_view name : iconNames()) {
    SCOPED_TRACE(std::string(name));
    Pixels p;
    ASSERT_TRUE(generateTexture(name, p));
    ASSERT_EQ(p.width, 256);
    // Pixels are sorted by alpha: 250 and up is solid, 5 and below is clear, the rest is between.
    // Edge counts the pixels above 5 in the 3-pixel border.
    int solid = 0, clear = 0, between = 0, edge = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const std::uint8_t a = p.at(x, y)[3];
        // Checked where the pixel is clear as well: the shape lives in alpha alone, so texture
        // filtering does not blend a dark fringe into its outline.
        EXPECT_EQ(p.at(x, y)[0], 255);
        (a >= 250 ? solid : a <= 5 ? clear : between)++;
        if ((x < 3 || y < 3 || x >= p.width - 3 || y >= p.height - 3) && a > 5) ++edge;
      }
    const int total = p.width * p.height;
    EXPECT_GT(solid, total / 20) << "a visible shape";
    EXPECT_GT(clear, total / 5) << "on a clear ground";
    EXPECT_LT(between, solid / 8) << "antialiased over about a pixel, not blurred";
    EXPECT_EQ(edge, 0) << "nothing touches the texture's edge";
    all.push_back(std::move(p));
  }
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      int differ = 0;
      // Starts at 3 and steps by 4 to read only the alpha bytes; the comparison adds 1 for each
      // pixel that is solid in one icon and mostly clear in the other.
      for (std::size_t k = 3; k < all[i].rgba.size(); k += 4) differ += std::abs(int(all[i].rgba[k]) - int(all[j].rgba[k])) > 128;
      // 65536 / 25 is 2621, so two icons must differ in about 4% of their pixels.
      EXPECT_GT(differ, 256 * 256 / 25) << iconNames()[i] << " and " << iconNames()[j] << " look alike";
    }
  Pixels none;
  // Unlike generateTexture, makeIcon leaves the pixels empty for an unknown name.
  EXPECT_FALSE(makeIcon("icon-nope", none));
  EXPECT_EQ(none.width, 0);
}

TEST(GeneratedTextures, DecalsAreTransparentAroundTheirShape) {
  for (const char* name : {"sticker1", "sticker7", "blob", "circle", "particle"}) {
    Pixels p;
    ASSERT_TRUE(generateTexture(name, p));
    EXPECT_LT(p.at(1, 1)[3], 10) << name;  // a corner
  }
  Pixels lines;
  generateTexture("lines", lines);
  // The middle is fully clear and the left border opaque, so the ground shows through between the
  // lines.
  EXPECT_EQ(lines.at(lines.width / 2, lines.height / 2)[3], 0);
  EXPECT_EQ(lines.at(2, lines.height / 2)[3], 255);
}

TEST(GeneratedSounds, EveryClipIsAudibleAndUnclipped) {
  const int rate = 44100;
  for (const char* name : {"engine", "click", "hit", "coin", "chime", "tick", "complete", "fail", "music1", "music2", "music3"}) {
    SCOPED_TRACE(name);
    std::vector<std::int16_t> s;
    ASSERT_TRUE(generateClip(name, rate, s));
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.size() % 2, 0u);  // stereo frames
    int peak = 0;
    for (std::int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    // The peak must be loud enough to hear yet stay below the 16-bit limit of 32767, where samples
    // would be cut off.
    EXPECT_GT(peak, 3000);
    EXPECT_LT(peak, 32000);
  }
  std::vector<std::int16_t> s;
  EXPECT_FALSE(generateClip("nope", rate, s));
  // The engine hum loops: its end runs into its start without a click.
  ASSERT_TRUE(generateClip("engine", rate, s));
  // Samples alternate between the two channels, so size - 2 is the last frame's first channel, the
  // same one as s[0].
  EXPECT_LT(std::abs(int(s[s.size() - 2]) - int(s[0])), 1500);
  // Music loops last several bars.
  ASSERT_TRUE(generateClip("music2", rate, s));
  // Half the sample count is the number of frames, and rate * 10 frames are ten seconds.
  EXPECT_GT(s.size() / 2, std::size_t(rate) * 10);
}

}  // namespace
}  // namespace cp
