#include "present/SkyProbe.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "present/ShaderSource.h"

namespace cp {
namespace {

constexpr int kSamples = 32;  // per texel of a rough level (at most the shader's array size, 64)

GLuint makeCube(int size, int levels) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_CUBE_MAP, t);
  for (int level = 0; level < levels; ++level)
    for (int face = 0; face < 6; ++face)
      glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), level, GL_RGBA16F, size >> level, size >> level, 0, GL_RGBA,
                   GL_HALF_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BASE_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, levels - 1);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  for (GLenum w : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R}) glTexParameteri(GL_TEXTURE_CUBE_MAP, w, GL_CLAMP_TO_EDGE);
  return t;
}

float radicalInverse(unsigned bits) {
  bits = (bits << 16u) | (bits >> 16u);
  bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
  bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
  bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
  bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
  return float(bits) * 2.3283064365386963e-10f;
}

// GGX half vectors around +z for `roughness`, each with the source level that covers the solid
// angle it stands for (so few samples still give a smooth result).
std::vector<glm::vec4> ggxSamples(float roughness, int count) {
  const float pi = std::numbers::pi_v<float>;
  const float a = roughness * roughness, a2 = a * a;
  const float texelAngle = 4.f * pi / (6.f * float(SkyProbe::kSize * SkyProbe::kSize));
  std::vector<glm::vec4> out;
  for (int i = 0; i < count; ++i) {
    float u1 = (float(i) + 0.5f) / float(count), u2 = radicalInverse(unsigned(i));
    float phi = 2.f * pi * u1;
    float cosT = std::sqrt((1.f - u2) / (1.f + (a2 - 1.f) * u2));
    float sinT = std::sqrt(std::max(0.f, 1.f - cosT * cosT));
    float d = cosT * cosT * (a2 - 1.f) + 1.f;
    float D = a2 / (pi * d * d);
    float pdf = D / 4.f;  // normal = view: D * cos / (4 * cos)
    float sampleAngle = 1.f / (float(count) * pdf + 1e-4f);
    float lod = std::clamp(0.5f * std::log2(sampleAngle / texelAngle) + 1.f, 0.f, float(SkyProbe::kLevels - 1));
    out.push_back({sinT * std::cos(phi), sinT * std::sin(phi), cosT, lod});
  }
  return out;
}

}  // namespace

SkyProbe::~SkyProbe() {
  glDeleteProgram(captureProgram_);
  glDeleteProgram(prefilterProgram_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &source_);
  glDeleteTextures(1, &cube_);
}

bool SkyProbe::init(std::string& error) {
  const std::string vs = shaders::withHeader({shaders::kFullscreenVs});
  captureProgram_ = gl::buildProgram(vs.c_str(), shaders::withHeader({shaders::kSkyFunctions, shaders::kSkyCaptureFs}).c_str(), error);
  if (!captureProgram_) return false;
  prefilterProgram_ = gl::buildProgram(vs.c_str(), shaders::withHeader({shaders::kSkyPrefilterFs}).c_str(), error);
  if (!prefilterProgram_) return false;
  glGenVertexArrays(1, &vao_);
  glGenFramebuffers(1, &fbo_);
  source_ = makeCube(kSize, kLevels);
  cube_ = makeCube(kSize, kLevels);
  return true;
}

void SkyProbe::setSunUniforms(GLuint program) const {
  glUniform3fv(glGetUniformLocation(program, "uSunToward"), 1, glm::value_ptr(sunToward_));
  glUniform3fv(glGetUniformLocation(program, "uSunLight"), 1, glm::value_ptr(sunLight_));
}

void SkyProbe::drawFaces(GLuint program, GLuint target, int level, int size) {
  glViewport(0, 0, size, size);
  glUniform1f(glGetUniformLocation(program, "uSize"), float(size));
  GLint face = glGetUniformLocation(program, "uFace");
  for (int f = 0; f < 6; ++f) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f), target, level);
    glUniform1i(face, f);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
}

bool SkyProbe::update(glm::vec3 sunToward, glm::vec3 sunLight) {
  if (captured_ && glm::all(glm::lessThan(glm::abs(sunToward - sunToward_), glm::vec3(1e-4f))) &&
      glm::all(glm::lessThan(glm::abs(sunLight - sunLight_), glm::vec3(1e-4f))))
    return false;
  glFinish();  // the time below is the capture's own, not the frame's queued work
  auto t0 = std::chrono::steady_clock::now();
  sunToward_ = sunToward;
  sunLight_ = sunLight;
  GLint oldFbo = 0, oldViewport[4] = {}, oldProgram = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFbo);
  glGetIntegerv(GL_VIEWPORT, oldViewport);
  glGetIntegerv(GL_CURRENT_PROGRAM, &oldProgram);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST), depth = glIsEnabled(GL_DEPTH_TEST), blend = glIsEnabled(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glBindVertexArray(vao_);

  // The sharp sky, then its box-filtered levels as the prefilter's sparse-sample source.
  glUseProgram(captureProgram_);
  setSunUniforms(captureProgram_);
  drawFaces(captureProgram_, source_, 0, kSize);
  glBindTexture(GL_TEXTURE_CUBE_MAP, source_);
  glGenerateMipmap(GL_TEXTURE_CUBE_MAP);

  glUseProgram(prefilterProgram_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_CUBE_MAP, source_);
  glUniform1i(glGetUniformLocation(prefilterProgram_, "uSource"), 0);
  for (int level = 0; level < kLevels; ++level) {
    const float roughness = float(level) / float(kLevels - 1);
    std::vector<glm::vec4> samples = level == 0 ? std::vector<glm::vec4>{{0.f, 0.f, 1.f, 0.f}} : ggxSamples(roughness, kSamples);
    glUniform1i(glGetUniformLocation(prefilterProgram_, "uCount"), GLint(samples.size()));
    glUniform4fv(glGetUniformLocation(prefilterProgram_, "uSamples"), GLsizei(samples.size()), glm::value_ptr(samples[0]));
    drawFaces(prefilterProgram_, cube_, level, kSize >> level);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(oldFbo));
  glViewport(oldViewport[0], oldViewport[1], oldViewport[2], oldViewport[3]);
  glUseProgram(GLuint(oldProgram));
  if (scissor) glEnable(GL_SCISSOR_TEST);
  if (depth) glEnable(GL_DEPTH_TEST);
  if (blend) glEnable(GL_BLEND);
  glFinish();
  lastMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  captured_ = true;
  return true;
}

}  // namespace cp
