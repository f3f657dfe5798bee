#pragma once
// The sky as light: the generated sky in a small cube map with rougher levels (level =
// roughness x maxLod), which the 3D pass reads for reflections and the background draws, and
// its diffuse light as harmonics (SkyHarmonics), which the 3D pass evaluates for ambient light.
// Made on the CPU (SkyCube) and uploaded; made again only when the sun changes.
#include <future>
#include <glm/glm.hpp>
#include <string>

#include "present/Gl.h"
#include "present/SkyCube.h"
#include "present/SkyHarmonics.h"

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
  // Makes and uploads the cube when the sun differs from the last one (or none was made).
  // Leaves the texture unit bindings as the caller had them. True when it made one; the time
  // (upload finished) is then in lastCaptureMs().
  bool update(glm::vec3 sunToward, glm::vec3 sunLight);
  // A sun that is coming (a scene being loaded): its cube is made on a worker meanwhile, unless
  // it is the one shown or already under way; update() for that sun then only uploads it.
  void prepare(glm::vec3 sunToward, glm::vec3 sunLight);

  GLuint cube() const { return cube_; }
  float maxLod() const { return float(kLevels - 1); }
  // The shown sky's diffuse light (zero until the first cube is made).
  const sky::DiffuseHarmonics& diffuse() const { return diffuse_; }
  double lastCaptureMs() const { return lastMs_; }
  // Sets the background's sun uniforms on a program that reads them.
  void setSunUniforms(GLuint program) const;

 private:
  GLuint cube_ = 0;
  bool captured_ = false;
  glm::vec3 sunToward_{0.f}, sunLight_{0.f};
  double lastMs_ = 0;
  sky::DiffuseHarmonics diffuse_;
  // A sky made for one sun: its cube and the cube's diffuse light.
  struct Made {
    sky::Cube cube;
    sky::DiffuseHarmonics diffuse;
  };
  static Made make(glm::vec3 sunToward, glm::vec3 sunLight);
  // The sky of the coming sun, being made.
  std::future<Made> coming_;
  glm::vec3 comingToward_{0.f}, comingLight_{0.f};
};

}  // namespace cp
