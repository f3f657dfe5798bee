#pragma once
// Directions spread evenly over the sphere (a Fibonacci lattice), for the sky's tests.
#include <cmath>
#include <glm/glm.hpp>
#include <vector>

namespace cp {

inline std::vector<glm::vec3> sphereDirections(int n) {
  std::vector<glm::vec3> out;
  for (int i = 0; i < n; ++i) {
    const float y = 1.f - 2.f * (float(i) + 0.5f) / float(n), r = std::sqrt(1.f - y * y), phi = 2.39996323f * float(i);
    out.push_back({r * std::cos(phi), y, r * std::sin(phi)});
  }
  return out;
}

}  // namespace cp
