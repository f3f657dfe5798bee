// The browser front end: the page's canvas with a WebGL 2 context, input from the html5 event
// callbacks, sound through OpenAL, the tab's visibility holding the sound like a minimised
// window. It stands where the SDL window stands on the desktop (makeWindowFrontend).
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <stb/stb_image_write.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "app/Frontend.h"
#include "engine/AssetPaths.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "present/AudioPlayer.h"
#include "present/Gl.h"
#include "present/GpuResources.h"
#include "present/SceneRenderer.h"
#include "present/TextCache.h"
#include "present/UiRenderer.h"
#include "web/WebInput.h"

namespace cp {
namespace {

constexpr const char* kCanvas = "#canvas";

class WebFrontend final : public Frontend {
 public:
  ~WebFrontend() override {
    emscripten_html5_remove_all_event_listeners();
    if (!context_) return;
    emscripten_webgl_make_context_current(context_);
    ui_.reset();
    scene_.reset();
    text_.reset();
    gpu_.reset();
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &colorRb_);
    glDeleteRenderbuffers(1, &depthRb_);
    emscripten_webgl_destroy_context(context_);
  }

  bool open(std::string& error) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;  // the frame is drawn into our own framebuffer
    attrs.antialias = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    context_ = emscripten_webgl_create_context(kCanvas, &attrs);
    if (context_ <= 0) {
      error = "this browser gives the page no WebGL 2 context";
      context_ = 0;
      return false;
    }
    emscripten_webgl_make_context_current(context_);
    const std::string assets = assetsRoot().string();
    gpu_ = std::make_unique<GpuResources>(assets);
    text_ = std::make_unique<TextCache>(assets);
    scene_ = std::make_unique<SceneRenderer>(*gpu_);
    ui_ = std::make_unique<UiRenderer>(*gpu_, *text_);
    std::string glError;
    if (!scene_->init(glError) || !ui_->init(glError)) {
      error = "cannot build the shaders: " + glError;
      return false;
    }
    fitCanvas();
    input_.attach(kCanvas);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &WebFrontend::onVisibility);
    std::string audioError;
    audio_ = AudioPlayer::open(assets, audioError);
    if (!audio_) Log::error(audioError + "; the game runs without sound");
    return true;
  }

  bool pumpEvents(Input& input) override {
    input.beginFrame();
    fitCanvas();
    input_.deliver(input, pixelRatio_);
    input.screenSize = glm::vec2(size_);
    return true;  // a tab is closed by the browser, never by the game
  }

  void render(Engine& engine) override {
    if (size_.x <= 0 || size_.y <= 0) return;
    emscripten_webgl_make_context_current(context_);
    ensureFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    const double t0 = emscripten_get_now();
    stats_ = RenderStats{};
    scene_->render(engine, size_, stats_);
    ui_->render(engine, size_, stats_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    drawn_ = true;
    stats_.frameMs = emscripten_get_now() - t0;  // the commands issued; the GPU process draws them later
    if (audio_) audio_->sync(engine, hidden_);
  }

  bool screenshot(const std::string& path, std::string& error) override {
    if (!drawn_) {
      error = "no frame has been drawn yet";
      return false;
    }
    std::vector<std::uint8_t> raw(std::size_t(size_.x) * std::size_t(size_.y) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    for (std::size_t i = 3; i < raw.size(); i += 4) raw[i] = 255;  // the picture is opaque
    stbi_flip_vertically_on_write(1);
    const bool ok = stbi_write_png(path.c_str(), size_.x, size_.y, 4, raw.data(), size_.x * 4) != 0;
    stbi_flip_vertically_on_write(0);
    if (!ok) error = "cannot write " + path;
    return ok;
  }

  const RenderStats* renderStats() const override { return &stats_; }
  glm::vec2 windowSize() const override { return glm::vec2(size_); }
  // The page lays the canvas out; a driven page may still set its size (tests of other layouts).
  bool resize(glm::ivec2 size, std::string& error) override {
    if (size.x < 64 || size.y < 64) {
      error = "the canvas needs at least 64x64 pixels";
      return false;
    }
    fixedSize_ = size;
    fitCanvas();
    return true;
  }
  bool windowed() const override { return true; }

 private:
  // The canvas's backing store follows its size on the page times the device's pixel ratio,
  // so a phone's screen is drawn at its own resolution.
  void fitCanvas() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    pixelRatio_ = float(emscripten_get_device_pixel_ratio());
    if (pixelRatio_ <= 0.f) pixelRatio_ = 1.f;
    glm::ivec2 want(int(cssW * double(pixelRatio_) + 0.5), int(cssH * double(pixelRatio_) + 0.5));
    if (fixedSize_.x > 0) {  // events still arrive in CSS pixels of the shown canvas
      if (cssW > 0) pixelRatio_ = float(double(fixedSize_.x) / cssW);
      want = fixedSize_;
    }
    if (want.x <= 0 || want.y <= 0) return;
    if (want != size_) {
      emscripten_set_canvas_element_size(kCanvas, want.x, want.y);
      size_ = want;
    }
  }

  void ensureFramebuffer() {
    if (size_ == fboSize_ && fbo_) return;
    if (!fbo_) {
      glGenFramebuffers(1, &fbo_);
      glGenRenderbuffers(1, &colorRb_);
      glGenRenderbuffers(1, &depthRb_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size_.x, size_.y);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size_.x, size_.y);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    fboSize_ = size_;
    drawn_ = false;
  }

  static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    static_cast<WebFrontend*>(self)->hidden_ = e->hidden != 0;
    return EM_FALSE;
  }

  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  glm::ivec2 size_{0}, fboSize_{0};
  glm::ivec2 fixedSize_{0};  // set by resize(): the canvas keeps it whatever the page's size
  RenderStats stats_;
  float pixelRatio_ = 1.f;
  GLuint fbo_ = 0, colorRb_ = 0, depthRb_ = 0;
  bool drawn_ = false;
  bool hidden_ = false;
  WebInput input_;
  std::unique_ptr<GpuResources> gpu_;
  std::unique_ptr<TextCache> text_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<AudioPlayer> audio_;  // null: no audio in this browser, the game runs silent
};

}  // namespace

std::unique_ptr<Frontend> makeWindowFrontend(Engine&, glm::ivec2, std::string& error) {
  auto f = std::make_unique<WebFrontend>();
  if (!f->open(error)) return nullptr;
  return f;
}

}  // namespace cp
