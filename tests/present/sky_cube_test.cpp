// The sky's cube made on the CPU: read back through the cube sampler it gives the sky function
// in every direction (faces laid out and oriented as GL's), and its rough levels are the same
// light spread wider.
#include <gtest/gtest.h>

#include <cmath>

#include "SphereDirections.h"
#include "present/SkyCube.h"

namespace cp {
namespace {

const glm::vec3 kSunToward = glm::normalize(glm::vec3(-0.35f, 0.75f, -0.5f));
const glm::vec3 kSunLight(2.2f, 2.1f, 1.9f);

const sky::Cube& probe() {
  static const sky::Cube cube = sky::makeProbe(kSunToward, kSunLight, 64, 5, 4);
  return cube;
}

TEST(SkyCube, TheSharpLevelGivesTheSkyInEveryDirection) {
  // A face stored mirrored, turned or swapped puts the sun's glow, the horizon or the clouds
  // elsewhere on it: that face's error would then be the sky's contrast. Checked per face (by
  // the direction's major axis), against the same lookup done with a face flipped.
  double error[6] = {}, flipped[6] = {};
  int n[6] = {};
  for (const glm::vec3& d : sphereDirections(6000)) {
    const glm::vec3 a = glm::abs(d);
    const int face = a.x >= a.y && a.x >= a.z ? (d.x > 0 ? 0 : 1) : a.y >= a.z ? (d.y > 0 ? 2 : 3) : (d.z > 0 ? 4 : 5);
    const glm::vec3 truth = sky::radiance(d, kSunToward, kSunLight);
    error[face] += glm::length(sky::sample(probe(), d, 0.f) - truth);
    // The same direction mirrored within its face (as a face stored flipped would give it).
    glm::vec3 m = d;
    if (face < 2) m.z = -m.z;
    else m.x = -m.x;
    flipped[face] += glm::length(sky::sample(probe(), m, 0.f) - truth);
    ++n[face];
  }
  for (int f = 0; f < 6; ++f) {
    EXPECT_LT(error[f] / n[f], 0.02) << "face " << f << ": mean error";
    if (f == 3) continue;  // straight down the ground is one colour: any face order gives it
    EXPECT_GT(flipped[f] / n[f], 3.0 * error[f] / n[f]) << "face " << f << ": the check tells a flipped face";
  }
}

TEST(SkyCube, RougherLevelsSpreadTheSameLight) {
  const sky::Cube& cube = probe();
  ASSERT_EQ(cube.size(), 5u);
  double previousSpread = 1e9;
  for (std::size_t l = 0; l < cube.size(); ++l) {
    EXPECT_EQ(cube[l].size, 64 >> l);
    // Mean and spread of the level's texels (all faces).
    glm::dvec3 sum(0), sq(0);
    int n = 0;
    for (const auto& face : cube[l].faces)
      for (const glm::vec4& t : face) {
        sum += glm::dvec3(t);
        sq += glm::dvec3(t) * glm::dvec3(t);
        ++n;
      }
    const glm::dvec3 mean = sum / double(n), spread = glm::sqrt(glm::max(sq / double(n) - mean * mean, glm::dvec3(0)));
    const glm::dvec3 sharpMean(0.42);
    EXPECT_NEAR(mean.g, sharpMean.g, 0.05) << "level " << l << " keeps the sky's light";
    EXPECT_LT(spread.g, previousSpread + 1e-9) << "level " << l << " is no sharper than the one before";
    previousSpread = spread.g;
  }
}

TEST(SkyCube, TheSameSunGivesTheSameCubeOnAnyNumberOfThreads) {
  const sky::Cube one = sky::makeProbe(kSunToward, kSunLight, 16, 3, 1);
  const sky::Cube many = sky::makeProbe(kSunToward, kSunLight, 16, 3, 6);
  for (std::size_t l = 0; l < one.size(); ++l)
    for (int f = 0; f < 6; ++f) EXPECT_EQ(one[l].faces[std::size_t(f)], many[l].faces[std::size_t(f)]) << "level " << l << " face " << f;
}

}  // namespace
}  // namespace cp
