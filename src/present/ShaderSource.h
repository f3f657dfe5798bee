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
extern const char* const kMeshFs;
// Depth from the sun; texels with little alpha cast no shadow.
extern const char* const kShadowVs;
extern const char* const kShadowFs;
// The sky: a full-viewport triangle reading the sky's cube map (SkyCube, made on the CPU),
// which the ambient light and every reflection read too.
extern const char* const kFullscreenVs;
extern const char* const kSkyBackgroundFs;

}  // namespace cp::shaders
