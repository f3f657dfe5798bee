#pragma once
// The sky's diffuse light as nine spherical-harmonic coefficients (bands 0..2), projected from
// the probe's sharp level on the CPU and passed to the mesh shader as uniforms. Cosine-weighted
// light varies so smoothly over the normal's directions that three bands give it to within a
// few percent, and the shader then reads no texture for it.
#include <array>

#include <glm/glm.hpp>

#include "present/SkyCube.h"

namespace cp::sky {

// The mean radiance a diffuse surface facing n receives (the cosine-weighted average over its
// hemisphere, irradiance / pi), as a polynomial in n's components. Each coefficient has its
// band's cosine factor and its basis function's constant folded in, so evaluating it is nine
// multiply-adds; the order is the shader's (ShaderSource's skyDiffuse).
struct DiffuseHarmonics {
  std::array<glm::vec3, 9> k{};
};

// Projects the radiance of one cube level (each texel weighted by the solid angle it covers).
DiffuseHarmonics diffuseHarmonics(const CubeLevel& level);

// The diffuse light towards normal n (unit), as the mesh shader evaluates it; never negative.
glm::vec3 diffuseLight(const DiffuseHarmonics& h, glm::vec3 n);

// The solid angle texel (x, y) of a face `size` texels wide covers (the same for every face).
float texelSolidAngle(int x, int y, int size);

}  // namespace cp::sky
