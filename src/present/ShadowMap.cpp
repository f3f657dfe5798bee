/*
 * Fits an orthographic light view around the stretch of the camera's view the shadows serve, and
 * owns the depth texture that view is drawn into. fitShadow is pure maths and touches no GL state;
 * lightViewProj places the casters and shadowMatrix looks the result up. fitShadow and
 * ShadowMap::begin need the same `size`, since the snapping counts in texels of that size.
 */
#include "present/ShadowMap.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace cp {

ShadowFit fitShadow(glm::vec3 lightDir, const glm::mat4& invViewProj, float distance, float behind, int size) {
  // The camera's view from its near plane out to `distance`.
  glm::vec3 pts[8];
  int n = 0;
  for (float y : {-1.f, 1.f})
    for (float x : {-1.f, 1.f}) {
      glm::vec4 a = invViewProj * glm::vec4(x, y, -1.f, 1.f);
      glm::vec4 b = invViewProj * glm::vec4(x, y, 1.f, 1.f);
      glm::vec3 pa = glm::vec3(a) / a.w, pb = glm::vec3(b) / b.w;
      float len = glm::length(pb - pa);
      pts[n++] = pa;
      // `distance` is measured along each corner's ray: a ray of 400 units cut at 100 keeps its
      // first quarter.
      pts[n++] = len > distance ? pa + (pb - pa) * (distance / len) : pb;
    }
  glm::vec3 centre(0.f);
  for (const glm::vec3& p : pts) centre += p / 8.f;
  // A sphere keeps its radius as the camera turns, so the texel size holds still.
  float radius = 0.f;
  for (const glm::vec3& p : pts) radius = std::max(radius, glm::length(p - centre));
  radius = std::ceil(radius);  // whole units: the texel size only changes in steps

  const glm::vec3 fwd = glm::normalize(lightDir);
  // A near-vertical light would make the cross product with +y vanish.
  const glm::vec3 worldUp = std::abs(fwd.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
  const glm::vec3 right = glm::normalize(glm::cross(worldUp, fwd));
  const glm::vec3 up = glm::cross(fwd, right);
  // Snap the centre to the texel grid across the light.
  const float texel = 2.f * radius / float(size);
  glm::vec3 across(glm::dot(centre, right), glm::dot(centre, up), glm::dot(centre, fwd));
  // With a texel of 0.05, 1.23 becomes 1.2; depth along the light needs no snapping.
  across.x = std::floor(across.x / texel) * texel;
  across.y = std::floor(across.y / texel) * texel;
  centre = right * across.x + up * across.y + fwd * across.z;

  glm::mat4 pose(1.f);
  pose[0] = glm::vec4(right, 0.f);
  pose[1] = glm::vec4(up, 0.f);
  pose[2] = glm::vec4(fwd, 0.f);
  // Starting `behind` units before the sphere puts casters there inside the depth range.
  pose[3] = glm::vec4(centre - fwd * (radius + behind), 1.f);
  const glm::mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.f, 2.f * radius + behind);
  ShadowFit fit;
  fit.lightViewProj = proj * glm::inverse(pose);
  const glm::mat4 toUnit = glm::translate(glm::mat4(1.f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.f), glm::vec3(0.5f));
  fit.shadowMatrix = toUnit * fit.lightViewProj;
  fit.worldPerTexel = texel;
  return fit;
}

ShadowMap::~ShadowMap() {
  // Needs the GL context current; GL ignores names that are still 0.
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &depth_);
}

void ShadowMap::begin(int size) {
  if (size != size_) {
    if (!fbo_) glGenFramebuffers(1, &fbo_);
    glDeleteTextures(1, &depth_);
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes sampler2DShadow reads return the lit share instead of a depth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    // With no colour attachment, both colour buffers must be none for the framebuffer to be
    // complete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    size_ = size;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, size, size);
  // glClear obeys the scissor and the depth mask, so both are set before it.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace cp
