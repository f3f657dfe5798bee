// The sky's diffuse light as spherical harmonics: what a cube of known light gives, and what the
// generated sky gives against the cosine-weighted integral over its texels.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "SphereDirections.h"
#include "present/SkyCube.h"
#include "present/SkyHarmonics.h"

namespace cp {
namespace {

glm::vec3 texelDirection(int face, int x, int y, int size) {
  return glm::normalize(sky::faceDirection(face, {(float(x) + 0.5f) / float(size) * 2.f - 1.f, (float(y) + 0.5f) / float(size) * 2.f - 1.f}));
}

// A cube level whose texels hold light(direction).
sky::CubeLevel levelOf(int size, const std::function<glm::vec3(glm::vec3)>& light) {
  sky::CubeLevel l;
  l.size = size;
  for (int face = 0; face < 6; ++face)
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) l.faces[std::size_t(face)].push_back(glm::vec4(light(texelDirection(face, x, y, size)), 1.f));
  return l;
}

// The cosine-weighted mean over the hemisphere around n, texel by texel.
glm::vec3 bruteForceDiffuse(const sky::CubeLevel& l, glm::vec3 n) {
  glm::dvec3 sum(0.0);
  for (int face = 0; face < 6; ++face)
    for (int y = 0; y < l.size; ++y)
      for (int x = 0; x < l.size; ++x) {
        const double cosine = std::max(0.f, glm::dot(n, texelDirection(face, x, y, l.size)));
        sum += glm::dvec3(glm::vec3(l.faces[std::size_t(face)][std::size_t(y * l.size + x)])) * (cosine * sky::texelSolidAngle(x, y, l.size));
      }
  return glm::vec3(sum / std::numbers::pi);
}

TEST(SkyHarmonics, TexelsCoverTheWholeSphere) {
  for (int size : {1, 4, 64}) {
    double total = 0.0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) total += sky::texelSolidAngle(x, y, size);
    EXPECT_NEAR(6.0 * total, 4.0 * std::numbers::pi, 1e-5) << size << " texels a side";
  }
}

TEST(SkyHarmonics, AUniformSkyGivesItsOwnLightInEveryDirection) {
  const glm::vec3 colour(0.3f, 0.55f, 0.9f);
  const sky::DiffuseHarmonics h = sky::diffuseHarmonics(levelOf(16, [&](glm::vec3) { return colour; }));
  for (const glm::vec3& n : sphereDirections(200)) {
    const glm::vec3 got = sky::diffuseLight(h, n);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], colour[c], 1e-5f) << "normal " << n.x << " " << n.y << " " << n.z;
  }
}

TEST(SkyHarmonics, LightFromOneSideIsStrongestOnThatSide) {
  // Each axis lit in turn, from either side: a basis function in the wrong slot or with the
  // wrong sign puts the light on another face.
  struct Case {
    glm::vec3 toward;
  };
  const Case cases[] = {{{1, 0, 0}}, {{-1, 0, 0}}, {{0, 1, 0}}, {{0, -1, 0}}, {{0, 0, 1}}, {{0, 0, -1}}, {glm::normalize(glm::vec3(1, 1, 0))},
                        {glm::normalize(glm::vec3(0, -1, 1))}, {glm::normalize(glm::vec3(-1, 0, 1))}};
  for (const Case& k : cases) {
    const sky::CubeLevel l = levelOf(16, [&](glm::vec3 d) { return glm::vec3(glm::dot(d, k.toward) > 0.5f ? 2.f : 0.1f); });
    const sky::DiffuseHarmonics h = sky::diffuseHarmonics(l);
    const float facing = sky::diffuseLight(h, k.toward).r, away = sky::diffuseLight(h, -k.toward).r;
    EXPECT_GT(facing, 4.f * away) << "lit towards " << k.toward.x << " " << k.toward.y << " " << k.toward.z;
    for (const glm::vec3& n : sphereDirections(300)) {
      EXPECT_LE(sky::diffuseLight(h, n).r, facing + 1e-4f) << "no normal gets more than the one facing the light";
      EXPECT_NEAR(sky::diffuseLight(h, n).r, bruteForceDiffuse(l, n).r, 0.06f) << "normal " << n.x << " " << n.y << " " << n.z;
    }
  }
}

TEST(SkyHarmonics, TheGeneratedSkyAgreesWithItsIntegralAndTheRoughestLevel) {
  const glm::vec3 sunToward = glm::normalize(glm::vec3(-0.35f, 0.75f, -0.5f));
  const sky::Cube cube = sky::makeProbe(sunToward, glm::vec3(2.2f, 2.1f, 1.9f), 64, 5, 4);
  const sky::DiffuseHarmonics h = sky::diffuseHarmonics(cube[0]);
  double worstIntegral = 0.0, worstLevel = 0.0;
  for (const glm::vec3& n : sphereDirections(200)) {
    const glm::vec3 got = sky::diffuseLight(h, n);
    const glm::vec3 truth = bruteForceDiffuse(cube[0], n);
    // The light the cube's roughest level gives (what a texture read for it would see).
    const glm::vec3 level = sky::sample(cube, n, float(cube.size() - 1));
    for (int c = 0; c < 3; ++c) {
      worstIntegral = std::max(worstIntegral, std::abs(double(got[c] - truth[c])) / double(truth[c]));
      worstLevel = std::max(worstLevel, std::abs(double(got[c] - level[c])) / double(level[c]));
    }
  }
  EXPECT_LT(worstIntegral, 0.03) << "largest relative error against the integral";
  // The roughest level is itself a sampled estimate on 4 x 4 texels a face (up to about 8% off
  // the integral here): the harmonics stay within that of it.
  EXPECT_LT(worstLevel, 0.1) << "largest relative difference from the roughest level";
}

}  // namespace
}  // namespace cp
