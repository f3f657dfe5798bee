// The mesh shader's compiled variants: every combination of features builds, each has its own
// key, and an opaque draw that can drop texels keeps its alpha cut.
#include <algorithm>
#include <set>

#include "PresentFixture.h"
#include "present/Gl.h"
#include "present/ShaderSource.h"

namespace cp::presenttest {
namespace {

TEST_F(PresentTest, EveryMeshShaderVariantBuildsWithItsOwnKey) {
  std::set<int> keys;
  int built = 0;
  for (int bits = 0; bits < 64; ++bits)
    for (int aniso : {1, 4})
      for (int shadow : {0, 1, 2}) {
        shaders::MeshVariant v;
        v.plain = bits & 1;
        v.lit = bits & 2;
        v.normalMap = bits & 4;
        v.blended = bits & 8;
        v.alphaTest = bits & 16;
        v.roughReflection = bits & 32;
        v.anisoTaps = aniso;
        v.shadowTaps = shadow;
        SCOPED_TRACE(shaders::meshFragmentSource(v).substr(0, 200));
        std::string error;
        const GLuint p = gl::buildProgram(shaders::withHeader({shaders::kMeshVs}).c_str(), shaders::meshFragmentSource(v).c_str(), error);
        EXPECT_NE(p, 0u) << error;
        glDeleteProgram(p);
        keys.insert(v.key());
        ++built;
      }
  EXPECT_EQ(int(keys.size()), built);
}

// A front quad over a red back wall, drawn in the opaque pass: texels or a colour with (almost)
// no alpha are still cut out, so the wall shows through them; without them the quad hides it.
TEST_F(PresentTest, AnOpaqueDrawStillCutsTexelsWithoutAlpha) {
  camera("Cam", {0, 1, -5}, {0, 0, 0, 1});
  meshObject("Back", "Box", {0, 1, 3}, {8, 8, 1}, material({1, 0, 0, 1}));
  MeshRenderer* front = meshObject("Front", "Quad", {0, 1, 0}, {3, 3, 1}, material({0, 1, 0, 1})).GetComponent<MeshRenderer>();
  struct Row {
    const char* name;
    glm::vec4 color;
    const char* shader;
    const char* texture;
  };
  const auto redPixels = [&](const Row& r) {
    front->materials = {material(r.color, r.shader, r.texture)};
    return draw().count({255, 0, 0}, 12);
  };
  const int hidden = redPixels({"opaque", {0, 1, 0, 1}, "unlit", nullptr});
  const int whiteTexture = redPixels({"white texture", {1, 1, 1, 1}, "lit", "gen:white"});
  EXPECT_EQ(whiteTexture, hidden);
  // The blob's texels fade to no alpha at its rim: the quad's corners let the wall show.
  EXPECT_GT(redPixels({"blob texture", {1, 1, 1, 1}, "lit", "gen:blob"}), hidden + 500);
  EXPECT_GT(redPixels({"blob texture, plain look", {1, 1, 1, 1}, "unlit", "gen:blob"}), hidden + 500);
  // A colour of almost no alpha cuts the whole quad.
  const Frame clear = [&] {
    front->materials = {material({0, 1, 0, 0.01f}, "lit", nullptr)};
    return draw();
  }();
  EXPECT_EQ(clear.at(kWidth / 2, kHeight / 2), glm::ivec3(255, 0, 0));
}

// Which materials reflect the sky from its harmonics: rough dielectrics only; glossy, metallic
// and glass surfaces keep the cube's sharper reflection.
TEST(MeshVariantRule, OnlyRoughDielectricsReflectFromTheHarmonics) {
  struct Row {
    float metallic, roughness;
    bool harmonics;
  };
  for (const Row& r : {Row{0.f, 0.5f, true}, Row{0.f, 0.9f, true}, Row{0.05f, 1.f, true}, Row{0.f, 0.45f, false}, Row{0.3f, 0.35f, false},
                       Row{0.6f, 0.5f, false}, Row{1.f, 1.f, false}}) {
    EXPECT_EQ(shaders::roughSkyReflection(r.metallic, r.roughness), r.harmonics) << "metallic " << r.metallic << " roughness " << r.roughness;
  }
}

// A lit sphere seen from above and a floor, under the sun and the generated sky: just above the
// rule's roughness it reflects from the harmonics, just below from the cube. The two pictures
// must look the same (no seam where materials switch paths), yet differ somewhere (the other
// path was taken).
TEST_F(PresentTest, TheHarmonicsReflectionLooksLikeTheCubesOnARoughSurface) {
  GameObject& cam = camera("Cam", {0, 3, -4}, {0, 0, 0, 1});
  cam.transform().setRotation(glm::angleAxis(glm::radians(35.f), glm::vec3(1, 0, 0)));
  auto ball = material({0.6f, 0.6f, 0.65f, 1.f}, "lit");
  auto floor = material({0.45f, 0.42f, 0.4f, 1.f}, "lit");
  meshObject("Ball", "Sphere", {0, 1, 0}, {2, 2, 2}, ball);
  meshObject("Floor", "Plane", {0, 0, 0}, {2, 1, 2}, floor);
  auto& sun = engine.CreateObject("Sun").AddComponent<Light>();
  sun.color = {1, 1, 1, 1};
  sun.transform().setRotation(glm::angleAxis(glm::radians(50.f), glm::vec3(1, 0, 0)) * quatFromYaw(30));
  window().setQuality(RenderQuality::Low);  // no shadow map: the reflection alone differs
  const auto frameAt = [&](float roughness) {
    ball->roughness = floor->roughness = roughness;
    return draw();
  };
  const Frame harmonics = frameAt(0.5f), cube = frameAt(0.4999f);
  int largest = 0, differing = 0;
  for (int y = 0; y < harmonics.height; ++y)
    for (int x = 0; x < harmonics.width; ++x) {
      const glm::ivec3 d = glm::abs(harmonics.at(x, y) - cube.at(x, y));
      const int m = std::max({d.x, d.y, d.z});
      largest = std::max(largest, m);
      differing += m > 0 ? 1 : 0;
    }
  EXPECT_LE(largest, 8) << "largest difference of a channel (of 255)";
  EXPECT_GT(differing, 100) << "pixels the other path changed at all";
}

}  // namespace
}  // namespace cp::presenttest
