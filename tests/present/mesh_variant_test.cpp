// The mesh shader's compiled variants: every combination of features builds, each has its own
// key, and an opaque draw that can drop texels keeps its alpha cut.
#include <set>

#include "PresentFixture.h"
#include "present/Gl.h"
#include "present/ShaderSource.h"

namespace cp::presenttest {
namespace {

TEST_F(PresentTest, EveryMeshShaderVariantBuildsWithItsOwnKey) {
  std::set<int> keys;
  int built = 0;
  for (int bits = 0; bits < 32; ++bits)
    for (int aniso : {1, 4})
      for (int shadow : {0, 1, 2}) {
        shaders::MeshVariant v;
        v.plain = bits & 1;
        v.lit = bits & 2;
        v.normalMap = bits & 4;
        v.blended = bits & 8;
        v.alphaTest = bits & 16;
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

}  // namespace
}  // namespace cp::presenttest
