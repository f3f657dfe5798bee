#pragma once
// Primitive meshes built in code (CPU side). Sizes, with the object's +y up and +z forward:
//   Box       1 x 1 x 1, centred
//   Plane     10 x 10 in x-z at y = 0, facing +y, uv 0..1 over the whole plane
//   FadedPlane  the Plane, its vertex alpha rising from 0 at x = -5 to 1 over the first quarter
//             of its length and falling back to 0 over the last (a stripe a texture scrolls along)
//   Quad      1 x 1 in x-y, facing -z (towards a camera looking along +z)
//   Cylinder  radius 0.5, height 2 (y -1..1), capped
//   Sphere    diameter 1
//   Cone      base radius 0.5 at y = -0.5, tip at y = 0.5
//   Wheel     a tyre on the x axle: radius 0.5, width 0.3; its side discs map the whole texture
//             (a rim pattern), the tread maps a strip of it
// Triangles wind clockwise seen from outside in our left-handed world (glFrontFace(GL_CW)).
#include <cstdint>
#include <string_view>
#include <vector>

namespace cp {

struct MeshVertex {
  float px, py, pz;
  float nx, ny, nz;
  float u, v;
  float r = 1.f, g = 1.f, b = 1.f, a = 1.f;  // vertex colour (linear), multiplies the material's
  // Tangent along increasing u; tw = 0 for none (the shader then derives a frame), else +-1 with
  // the bitangent (increasing v) = cross(normal, tangent) * tw.
  float tx = 0.f, ty = 0.f, tz = 0.f, tw = 0.f;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  int triangles() const { return int(indices.size() / 3); }
};

// False for an unknown primitive name (`out` is then a box, so something still shows).
bool buildPrimitive(std::string_view primitive, MeshData& out);

}  // namespace cp
