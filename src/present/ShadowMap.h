#pragma once
// The sun's shadow map: a depth texture seen from the light, its square area fitted around what
// the main camera sees near it (so the shadows follow the camera), snapped to whole texels so
// edges do not crawl as the camera moves.
#include <glm/glm.hpp>

#include "present/Gl.h"

namespace cp {

struct ShadowFit {
  glm::mat4 lightViewProj{1.f};  // world -> light clip space
  glm::mat4 shadowMatrix{1.f};   // world -> [0, 1]^3 of the map (what the receivers read)
  float worldPerTexel = 0.f;
};

// `invViewProj` of the camera the shadows serve; its view is cut at `distance` world units.
// Casters up to `behind` units beyond the area towards the sun still cast into it.
ShadowFit fitShadow(glm::vec3 lightDir, const glm::mat4& invViewProj, float distance, float behind, int size);

class ShadowMap {
 public:
  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  // Binds the map's framebuffer at `size` x `size` (made or resized on demand), clears it.
  void begin(int size);
  GLuint texture() const { return depth_; }
  int size() const { return size_; }

 private:
  GLuint fbo_ = 0, depth_ = 0;
  int size_ = 0;
};

}  // namespace cp
