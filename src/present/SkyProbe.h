#pragma once
// The sky as light: the generated sky is drawn into a small cube map, then filtered into
// rougher levels (level = roughness x maxLod), which the 3D pass reads for image-based ambient
// light and reflections. Captured again only when the sun changes.
#include <glm/glm.hpp>
#include <string>

#include "present/Gl.h"

namespace cp {

class SkyProbe {
 public:
  static constexpr int kSize = 64;    // texels per face edge of the sharp level
  static constexpr int kLevels = 5;   // 64, 32, 16, 8, 4

  SkyProbe() = default;
  ~SkyProbe();
  SkyProbe(const SkyProbe&) = delete;
  SkyProbe& operator=(const SkyProbe&) = delete;

  bool init(std::string& error);
  // Captures and filters when the sun differs from the last capture (or none was made).
  // Leaves the framebuffer, viewport and program state as the caller had them. True when it
  // captured; the time (GPU finished) is then in lastCaptureMs().
  bool update(glm::vec3 sunToward, glm::vec3 sunLight);

  GLuint cube() const { return cube_; }
  float maxLod() const { return float(kLevels - 1); }
  double lastCaptureMs() const { return lastMs_; }
  // Sets the sky function's sun uniforms on a program that includes it (the background).
  void setSunUniforms(GLuint program) const;

 private:
  void drawFaces(GLuint program, GLuint target, int level, int size);
  GLuint captureProgram_ = 0, prefilterProgram_ = 0, vao_ = 0, fbo_ = 0;
  GLuint source_ = 0, cube_ = 0;
  bool captured_ = false;
  glm::vec3 sunToward_{0.f}, sunLight_{0.f};
  double lastMs_ = 0;
};

}  // namespace cp
