#pragma once
// The GLSL of the 3D pass, written to the subset shared by OpenGL 3.3 core and OpenGL ES 3.0 /
// WebGL 2: only the first lines (the #version line and the default precisions) differ between
// the desktop and a browser build, and `withHeader` adds them.
#include <string>

namespace cp::shaders {

// The version line and default precisions of this build, then the given parts in order.
std::string withHeader(std::initializer_list<const char*> parts);

// Meshes: metallic-roughness shading under the sun (shadow mapped) and the sky's light, haze,
// tone map, sRGB output. Unlit and emissive kinds pass their colour straight through.
extern const char* const kMeshVs;
// The mesh fragment shader's features, each compiled in or out (one program per combination a
// frame uses).
struct MeshVariant {
  bool plain = false;      // the plain look: diffuse light, flat ambient, colours as stored
  bool lit = true;         // false: unlit and emissive kinds, colour passes through
  bool normalMap = false;  // lit kinds with a normal texture
  bool blended = false;    // the transparent kind: reflections keep their strength
  bool alphaTest = true;   // texels of almost no alpha are dropped (false: none can occur)
  // A rough dielectric's faint reflection from the sky's harmonics along the reflected view
  // instead of a cube read (roughSkyReflection says which materials).
  bool roughReflection = false;
  int anisoTaps = 1;       // > 1: anisotropic filtering in the shader (software rasterisers)
  int shadowTaps = 0;      // PCF taps per side of the sun's shadow map; 0: no map
  int key() const;         // one number per combination
  friend bool operator==(const MeshVariant&, const MeshVariant&) = default;
};
// Whether a lit, opaque material of this metallic and roughness reflects the sky from its
// harmonics: a dielectric of roughness 0.5 or more reflects a few percent of a lobe so wide that
// the cosine-weighted sky differs from the cube's level by well under a step of 255 in the
// picture, and the cube read is one of the costliest in the shader on a software rasteriser.
bool roughSkyReflection(float metallic, float roughness);
// The whole fragment shader of `variant`, version line included.
std::string meshFragmentSource(const MeshVariant& variant);
// Depth from the sun; texels with little alpha cast no shadow.
extern const char* const kShadowVs;
extern const char* const kShadowFs;
// The sky: a full-viewport triangle reading the sky's cube map (SkyCube, made on the CPU),
// which the ambient light and every reflection read too.
extern const char* const kFullscreenVs;
extern const char* const kSkyBackgroundFs;

}  // namespace cp::shaders
