/*
 * Keeps a mipmapped cube texture of the sky in step with the sun. init() allocates the texture's
 * storage and has to run before update(), which fills it; both need a current GL context.
 * prepare() can start the costly CPU work on another thread ahead of time; it makes no GL calls,
 * and update() collects the result when the sun matches. Both skip work through sameSun(), so tiny
 * changes of the sun cost nothing.
 */
#include "present/SkyProbe.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <glm/gtc/type_ptr.hpp>

#include "engine/BackgroundThread.h"
#include "present/SkyCube.h"

namespace cp {

SkyProbe::~SkyProbe() { glDeleteTextures(1, &cube_); }

bool SkyProbe::init(std::string&) {
  glGenTextures(1, &cube_);
  glBindTexture(GL_TEXTURE_CUBE_MAP, cube_);
  for (int level = 0; level < kLevels; ++level)
    for (int face = 0; face < 6; ++face)
      glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), level, GL_RGBA16F, kSize >> level, kSize >> level, 0, GL_RGBA,
                   GL_HALF_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BASE_LEVEL, 0);
  // The chain stops at 4x4, so its last level must be named: under GL's default the absent 2x2 and
  // 1x1 levels would leave the texture incomplete.
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, kLevels - 1);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  for (GLenum w : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R}) glTexParameteri(GL_TEXTURE_CUBE_MAP, w, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  return true;
}

void SkyProbe::setSunUniforms(GLuint program) const {
  // glUniform writes to the program in use, so `program` must be bound already; a uniform it lacks
  // gives location -1, which GL ignores.
  glUniform3fv(glGetUniformLocation(program, "uSunToward"), 1, glm::value_ptr(sunToward_));
  glUniform3fv(glGetUniformLocation(program, "uSunLight"), 1, glm::value_ptr(sunLight_));
}

namespace {

// hardware_concurrency() may return 0 when the count is unknown, hence the lower bound; 16 gives
// 6.
unsigned probeThreads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 6u); }

bool sameSun(glm::vec3 toward, glm::vec3 light, glm::vec3 otherToward, glm::vec3 otherLight) {
  return glm::all(glm::lessThan(glm::abs(toward - otherToward), glm::vec3(1e-4f))) &&
         glm::all(glm::lessThan(glm::abs(light - otherLight), glm::vec3(1e-4f)));
}

}  // namespace

void SkyProbe::prepare(glm::vec3 sunToward, glm::vec3 sunLight) {
  if (captured_ && sameSun(sunToward, sunLight, sunToward_, sunLight_)) return;
  if (coming_.valid() && sameSun(sunToward, sunLight, comingToward_, comingLight_)) return;
  comingToward_ = sunToward;
  comingLight_ = sunLight;
  coming_ = std::async(std::launch::async, [sunToward, sunLight] {
    runInBackground();
    return sky::makeProbe(sunToward, sunLight, kSize, kLevels, probeThreads());
  });
}

bool SkyProbe::update(glm::vec3 sunToward, glm::vec3 sunLight) {
  if (captured_ && sameSun(sunToward, sunLight, sunToward_, sunLight_)) return false;
  const auto t0 = std::chrono::steady_clock::now();
  sunToward_ = sunToward;
  sunLight_ = sunLight;
  // get() waits if the worker is still busy and empties the future, so a prepared sky is used
  // once. For another sun the cube is computed before this call goes on.
  const bool prepared = coming_.valid() && sameSun(sunToward, sunLight, comingToward_, comingLight_);
  const sky::Cube cube = prepared ? coming_.get() : sky::makeProbe(sunToward, sunLight, kSize, kLevels, probeThreads());
  GLint oldCube = 0, oldAlignment = 4;
  glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &oldCube);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &oldAlignment);
  glBindTexture(GL_TEXTURE_CUBE_MAP, cube_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  for (int level = 0; level < kLevels; ++level)
    for (int face = 0; face < 6; ++face)
      glTexSubImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), level, 0, 0, kSize >> level, kSize >> level, GL_RGBA, GL_FLOAT,
                      cube[std::size_t(level)].faces[std::size_t(face)].data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, oldAlignment);
  glBindTexture(GL_TEXTURE_CUBE_MAP, GLuint(oldCube));
  // Waits for the upload, so that the time below includes it.
  glFinish();
  lastMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  captured_ = true;
  return true;
}

}  // namespace cp
