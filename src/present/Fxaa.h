#pragma once
// Edge smoothing after the fact, where multisampling costs too much (a software rasteriser
// shades every sample): the 3D picture is drawn into a texture, then one full-screen pass
// blends across the edges it finds by contrast.
#include <glm/glm.hpp>
#include <string>

#include "present/Gl.h"

namespace cp {

class Fxaa {
 public:
  Fxaa() = default;
  ~Fxaa();
  Fxaa(const Fxaa&) = delete;
  Fxaa& operator=(const Fxaa&) = delete;

  bool init(std::string& error);
  // The framebuffer to draw the 3D picture into, `size` pixels (made or resized on demand).
  GLuint target(glm::ivec2 size);
  // Draws the smoothed picture into the bound framebuffer.
  void resolve();

 private:
  GLuint program_ = 0, vao_ = 0, fbo_ = 0, color_ = 0, depth_ = 0;
  GLint texel_ = -1, frame_ = -1;
  glm::ivec2 size_{0};
};

}  // namespace cp
