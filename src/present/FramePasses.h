#pragma once
// A frame's draw passes, the same for every front end (the SDL window, the browser's canvas):
// the 3D picture into the buffer its edge smoothing needs (a multisampled one, FXAA's texture,
// or the target itself), that buffer's way into the target (the resolve, the FXAA pass or a
// copy), then the UI over it. The target is framebuffer 0; nothing is presented here.
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "present/FrameProbe.h"
#include "present/Gl.h"
#include "present/RenderQuality.h"
#include "present/RenderStats.h"

namespace cp {

class Engine;
class Fxaa;
class GpuResources;
class SceneRenderer;
class TextCache;
class UiRenderer;

// What the front end found out about framebuffer 0 and the GPU under it.
struct FrameTarget {
  int maxSamples = 1;               // GL_MAX_SAMPLES
  bool softwareRasteriser = false;  // it shades every sample: FXAA stands in for multisampling
  bool hasDepth = true;             // framebuffer 0 has a depth buffer the 3D pass can draw with
};

class FramePasses {
 public:
  FramePasses(GpuResources& gpu, TextCache& text, const FrameTarget& target);
  ~FramePasses();  // with the GL context current
  FramePasses(const FramePasses&) = delete;
  FramePasses& operator=(const FramePasses&) = delete;

  bool init(std::string& error);
  // One frame of `size` pixels into framebuffer 0 at `features`; `stats` is the frame's alone.
  void draw(Engine& engine, glm::ivec2 size, const QualityFeatures& features, RenderStats& stats);
  // Passes left out from the next frame on, for measuring what each costs (none in play).
  void setProbe(const FrameProbe& probe);
  // Before draw(), while an asynchronous load builds its scene: draws that scene's parts ahead
  // into a corner of the buffers draw() then clears (SceneRenderer::warm, UiRenderer::warm),
  // spending about `budgetMs`. Returns the draws made (0 when no load is building).
  int warm(Engine& engine, glm::ivec2 size, const QualityFeatures& features, double budgetMs);
  // Whether parts of the scene being built are still to be warmed (false when none is built).
  bool stillWarming(Engine& engine) const;

 private:
  // The framebuffer the 3D picture is drawn into (0: the target itself).
  GLuint sceneTarget(glm::ivec2 size, int samples, bool fxaa);

  FrameTarget target_;
  FrameProbe probe_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<Fxaa> fxaa_;
  GLuint msFbo_ = 0, msColorRb_ = 0, msDepthRb_ = 0;  // drawn into when multisampling
  glm::ivec2 msSize_{0};
  int msSamples_ = 0;  // of msFbo_; 0: not made yet
  GLuint copyFbo_ = 0, copyColorRb_ = 0, copyDepthRb_ = 0;  // for a target without a depth buffer
  glm::ivec2 copySize_{0};
};

}  // namespace cp
