/*
 * Runs the scene, smoothing and UI passes in order and owns the buffers between them.
 * sceneTarget() picks the buffer for both warm() and draw() and remakes its storage when the size
 * or sample count changes, so a steady window allocates nothing per frame. init() has to succeed
 * before either is called.
 */
#include "present/FramePasses.h"

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "present/Fxaa.h"
#include "present/SceneRenderer.h"
#include "present/Smoothing.h"
#include "present/UiRenderer.h"

namespace cp {

FramePasses::FramePasses(GpuResources& gpu, TextCache& text, const FrameTarget& target)
    : target_(target),
      scene_(std::make_unique<SceneRenderer>(gpu)),
      ui_(std::make_unique<UiRenderer>(gpu, text)),
      fxaa_(std::make_unique<Fxaa>()) {}

// Buffers that were never made are still 0, which GL skips. The passes are destroyed after this
// body, so the context must last beyond it.
FramePasses::~FramePasses() {
  const GLuint rbs[] = {msColorRb_, msDepthRb_, copyColorRb_, copyDepthRb_};
  const GLuint fbos[] = {msFbo_, copyFbo_};
  glDeleteFramebuffers(2, fbos);
  glDeleteRenderbuffers(4, rbs);
}

bool FramePasses::init(std::string& error) { return scene_->init(error) && ui_->init(error) && fxaa_->init(error); }

// Multisampling wins over FXAA. With 4 samples the answer is the multisampled buffer; with 1
// sample and no FXAA it is framebuffer 0 if that has depth, otherwise the copy buffer.
GLuint FramePasses::sceneTarget(glm::ivec2 size, int samples, bool fxaa) {
  if (samples > 1) {
    if (size != msSize_ || samples != msSamples_ || !msFbo_) {
      gl::makeRenderTarget(msFbo_, msColorRb_, msDepthRb_, samples, size.x, size.y);
      msSize_ = size;
      msSamples_ = samples;
    }
    return msFbo_;
  }
  if (fxaa) return fxaa_->target(size);
  if (target_.hasDepth) return 0;
  if (size != copySize_ || !copyFbo_) {
    gl::makeRenderTarget(copyFbo_, copyColorRb_, copyDepthRb_, 0, size.x, size.y);
    copySize_ = size;
  }
  return copyFbo_;
}

void FramePasses::setProbe(const FrameProbe& probe) {
  probe_ = probe;
  scene_->setProbe(probe);
}

int FramePasses::warm(Engine& engine, glm::ivec2 size, const QualityFeatures& features, double budgetMs) {
  const Scene* building = engine.scenes().sceneBeingBuilt();
  if (!building) return 0;
  const Smoothing smoothing = smoothingFor(features, target_.softwareRasteriser, target_.maxSamples);
  const int loadId = engine.scenes().switchCount();
  glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget(size, smoothing.samples, smoothing.fxaa));
  scene_->setFeatures(features);
  // The UI has a share of its own, but a frame that compiled a shader variant for the scene is
  // left to that (the free-running game's switch waits for the UI's warming too).
  WarmBudget sceneBudget(budgetMs);
  int draws = scene_->warm(*building, loadId, sceneBudget);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The UI's half comes on top of the scene's share: a budget of 4 ms allows about 2 ms more here.
  const WarmBudget uiBudget(budgetMs / 2);
  if (!sceneBudget.endedByCompile()) draws += ui_->warm(*building, loadId, size, uiBudget);
  return draws;
}

bool FramePasses::stillWarming(Engine& engine) const {
  const Scene* building = engine.scenes().sceneBeingBuilt();
  return building && (!scene_->warmed(*building) || !ui_->warmed(*building));
}

void FramePasses::draw(Engine& engine, glm::ivec2 size, const QualityFeatures& asked, RenderStats& stats) {
  // The probe goes first because its switches can change which smoothing, and so which buffer, is
  // chosen.
  const QualityFeatures features = probe_.applyTo(asked);
  // With the probe's multisample switch on, the rasteriser is reported as hardware, so FXAA does
  // not stand in.
  const Smoothing smoothing = smoothingFor(features, target_.softwareRasteriser && !probe_.multisample, target_.maxSamples);
  const GLuint target = sceneTarget(size, smoothing.samples, smoothing.fxaa);
  stats = RenderStats{};
  stats.msaaSamples = smoothing.samples;
  stats.fxaa = smoothing.fxaa;
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  scene_->setFeatures(features);
  scene_->render(engine, size, stats);
  if (smoothing.fxaa) {
    // resolve() draws into whatever is bound, so the target has to be bound before it.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    fxaa_->resolve();
    stats.drawCalls++;
  } else if (target != 0) {
    // The multisample resolve (or the depth-less target's copy) lands in the target.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Both rectangles are the same size, as a multisample resolve cannot scale. Colour alone is
    // copied; depth stays behind.
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  // The blit left the read binding on the scene's buffer; this sets read and draw back together
  // before the UI.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!probe_.noUi) ui_->render(engine, size, stats);
}

}  // namespace cp
