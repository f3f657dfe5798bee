#include "present/SkyHarmonics.h"

#include <cmath>
#include <numbers>

namespace cp::sky {
namespace {

// The basis polynomials without their constants, in the coefficients' order:
// 1, y, z, x, xy, yz, 3z^2 - 1, xz, x^2 - y^2.
std::array<float, 9> basisPolynomials(glm::vec3 n) {
  return {1.f, n.y, n.z, n.x, n.x * n.y, n.y * n.z, 3.f * n.z * n.z - 1.f, n.x * n.z, n.x * n.x - n.y * n.y};
}

// The real spherical harmonics' constants for the polynomials above.
constexpr std::array<double, 9> kBasisConstant = {0.282094792, 0.488602512, 0.488602512, 0.488602512, 1.092548431,
                                                  1.092548431, 0.315391565, 1.092548431, 0.546274215};
// The clamped cosine's band factors (pi, 2pi/3, pi/4) over pi: radiance to mean diffuse light.
constexpr std::array<double, 9> kCosineBand = {1.0, 2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 0.25, 0.25, 0.25, 0.25, 0.25};

// The area of the unit cube face's part [-1, s] x [-1, t] as seen from the centre.
double cornerArea(double s, double t) { return std::atan2(s * t, std::sqrt(s * s + t * t + 1.0)); }

}  // namespace

float texelSolidAngle(int x, int y, int size) {
  const double step = 2.0 / double(size);
  const double s0 = -1.0 + double(x) * step, s1 = s0 + step, t0 = -1.0 + double(y) * step, t1 = t0 + step;
  return float(cornerArea(s1, t1) - cornerArea(s0, t1) - cornerArea(s1, t0) + cornerArea(s0, t0));
}

DiffuseHarmonics diffuseHarmonics(const CubeLevel& level) {
  // Accumulated in double: tens of thousands of small terms.
  std::array<glm::dvec3, 9> sum{};
  const int size = level.size;
  for (int face = 0; face < 6; ++face)
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const glm::vec2 st((float(x) + 0.5f) / float(size) * 2.f - 1.f, (float(y) + 0.5f) / float(size) * 2.f - 1.f);
        const glm::vec3 d = glm::normalize(faceDirection(face, st));
        const glm::dvec3 light = glm::dvec3(glm::vec3(level.faces[std::size_t(face)][std::size_t(y * size + x)]));
        const double weight = texelSolidAngle(x, y, size);
        const std::array<float, 9> p = basisPolynomials(d);
        for (std::size_t i = 0; i < 9; ++i) sum[i] += light * (weight * kBasisConstant[i] * double(p[i]));
      }
  DiffuseHarmonics h;
  for (std::size_t i = 0; i < 9; ++i) h.k[i] = glm::vec3(sum[i] * (kCosineBand[i] * kBasisConstant[i]));
  return h;
}

glm::vec3 diffuseLight(const DiffuseHarmonics& h, glm::vec3 n) {
  const std::array<float, 9> p = basisPolynomials(n);
  glm::vec3 c(0.f);
  for (std::size_t i = 0; i < 9; ++i) c += h.k[i] * p[i];
  return glm::max(c, glm::vec3(0.f));
}

}  // namespace cp::sky
