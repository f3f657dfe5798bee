/*
 * Keeps a colour texture with a depth buffer for the 3D picture and a shader that smooths it in
 * one full-screen draw. The order is init() once, then target() for the framebuffer to draw into,
 * then resolve() with the destination bound; resolve() takes its size and texture from the last
 * target() call.
 */
#include "present/Fxaa.h"

#include "present/ShaderSource.h"

namespace cp {
namespace {

// A pixel is left as it is when the brightness range around it is under 12% of the brightest, or
// under 0.04 in dark areas: at a maximum of 0.8 the limit is 0.096. Otherwise `dir` runs along the
// edge, at most 8 texels on each axis, and `reduce` keeps its division away from zero. `a`
// averages two reads near the centre and `b` adds two further out; `b` is dropped when its
// brightness leaves the local range, a sign that it reached past the edge.
const char* const kFxaaFs = R"(
uniform sampler2D uFrame;
uniform vec2 uTexel;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
// The pixel and its diagonal neighbours sit on texel centres: read as they are, with no filter
// (a linear read there is meant to give the same, at several times a software rasteriser's cost).
vec3 texelAt(ivec2 p) { return texelFetch(uFrame, clamp(p, ivec2(0), textureSize(uFrame, 0) - 1), 0).rgb; }
void main() {
  vec2 uv = gl_FragCoord.xy * uTexel;
  ivec2 p = ivec2(gl_FragCoord.xy);
  vec3 nw = texelAt(p + ivec2(-1, -1));
  vec3 ne = texelAt(p + ivec2(1, -1));
  vec3 sw = texelAt(p + ivec2(-1, 1));
  vec3 se = texelAt(p + ivec2(1, 1));
  vec3 m = texelFetch(uFrame, p, 0).rgb;
  float lNw = luma(nw), lNe = luma(ne), lSw = luma(sw), lSe = luma(se), lM = luma(m);
  float lMin = min(lM, min(min(lNw, lNe), min(lSw, lSe)));
  float lMax = max(lM, max(max(lNw, lNe), max(lSw, lSe)));
  if (lMax - lMin < max(0.04, lMax * 0.12)) {  // no edge here
    fragColor = vec4(m, 1.0);
    return;
  }
  vec2 dir = vec2(-((lNw + lNe) - (lSw + lSe)), (lNw + lSw) - (lNe + lSe));
  float reduce = max((lNw + lNe + lSw + lSe) * 0.03125, 1.0 / 128.0);
  float rcpMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * rcpMin, vec2(-8.0), vec2(8.0)) * uTexel;
  vec3 a = 0.5 * (texture(uFrame, uv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(uFrame, uv + dir * (2.0 / 3.0 - 0.5)).rgb);
  vec3 b = a * 0.5 + 0.25 * (texture(uFrame, uv - dir * 0.5).rgb + texture(uFrame, uv + dir * 0.5).rgb);
  float lB = luma(b);
  fragColor = vec4((lB < lMin || lB > lMax) ? a : b, 1.0);
}
)";

}  // namespace

Fxaa::~Fxaa() {
  glDeleteProgram(program_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &color_);
  glDeleteRenderbuffers(1, &depth_);
}

bool Fxaa::init(std::string& error) {
  program_ = gl::buildProgram(shaders::withHeader({shaders::kFullscreenVs}).c_str(), shaders::withHeader({kFxaaFs}).c_str(), error);
  if (!program_) return false;
  texel_ = glGetUniformLocation(program_, "uTexel");
  frame_ = glGetUniformLocation(program_, "uFrame");
  // Core profile GL refuses to draw without a bound vertex array, even one with no attributes.
  glGenVertexArrays(1, &vao_);
  return true;
}

GLuint Fxaa::target(glm::ivec2 size) {
  // A resize gives new storage to the same names, so the framebuffer's name stays the same.
  if (size != size_ || !fbo_) {
    if (!fbo_) {
      glGenFramebuffers(1, &fbo_);
      glGenTextures(1, &color_);
      glGenRenderbuffers(1, &depth_);
    }
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and without them this one-level texture would
    // be incomplete. Linear also gives the shader its reads between texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Reads past the border repeat the edge texel instead of bringing in the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    size_ = size;
  }
  return fbo_;
}

void Fxaa::resolve() {
  glViewport(0, 0, size_.x, size_.y);
  // Depth test, blending or scissor left on by an earlier pass could drop or mix pixels of this
  // one. They are still off on return.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(program_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, color_);
  glUniform1i(frame_, 0);
  // Turns pixels into texture coordinates: 1/1280 across for a width of 1280.
  glUniform2f(texel_, 1.f / float(size_.x), 1.f / float(size_.y));
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

}  // namespace cp
