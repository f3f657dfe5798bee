#pragma once
// The generated sky as a small cube map, made on the CPU: the sharp capture, its box-filtered
// levels, and the GGX-prefiltered rougher levels the 3D pass reads (level = roughness x
// maxLod). No GL here: SkyProbe uploads the result. Computing it costs a few milliseconds,
// where drawing it with shaders cost a software rasteriser a shader compile per program.
// The sky function is the same as the one the shaders once drew (gradient, sun glow, clouds).
#include <array>
#include <vector>

#include <glm/glm.hpp>

namespace cp::sky {

// Linear radiance towards `d` (unit): the horizon gradient, the sun's glow (no disc: the
// background adds that) and soft clouds above the horizon.
glm::vec3 radiance(glm::vec3 d, glm::vec3 sunToward, glm::vec3 sunLight);

// The direction of texel (`st` in -1..1, rows from the first in memory) of face 0..5 in GL's
// cube map layout (+x, -x, +y, -y, +z, -z), not normalised.
glm::vec3 faceDirection(int face, glm::vec2 st);

// One mip level: six faces of size x size texels, rows first in memory first.
struct CubeLevel {
  int size = 0;
  std::array<std::vector<glm::vec4>, 6> faces;
};
using Cube = std::vector<CubeLevel>;  // level 0 the sharpest

// A cube sampled as GL samples one (faces clamped at their edges, linear within a level and
// between levels), at level of detail `lod`.
glm::vec3 sample(const Cube& cube, glm::vec3 dir, float lod);

// The probe's cube: `levels` levels from `size` texels, level 0 the sharp sky, level k the sky
// prefiltered for roughness k / (levels - 1). Uses up to `threads` threads.
Cube makeProbe(glm::vec3 sunToward, glm::vec3 sunLight, int size, int levels, unsigned threads);

}  // namespace cp::sky
