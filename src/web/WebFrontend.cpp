// The browser front end: the page's canvas with a WebGL 2 context, input from the html5 event
// callbacks, sound through OpenAL, the tab's visibility holding the sound like a minimised
// window. It stands where the SDL window stands on the desktop (makeWindowFrontend), and draws
// with it: the settings' quality level read every frame, then the same `FramePasses`, whose last
// pass (the FXAA pass, the multisample resolve or the plain 3D pass) is drawn straight into the
// canvas's own framebuffer, the UI on top; nothing is copied to the canvas afterwards.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/Frontend.h"
#include "engine/AssetPaths.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "game/state/PrefKeys.h"
#include "platform/PrefStore.h"
#include "present/AudioPlayer.h"
#include "present/FramePasses.h"
#include "present/Gl.h"
#include "present/GpuResources.h"
#include "present/RenderQuality.h"
#include "present/Smoothing.h"
#include "present/TextCache.h"
#include "web/WebInput.h"

namespace cp {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr GLenum kUnmaskedRenderer = 0x9246;  // WEBGL_debug_renderer_info

// The page's Web Audio context as OpenAL runs it: "running", "suspended" (before the player's
// first gesture, or in a hidden tab), "closed", or "none".
EM_JS(char*, audio_context_state, (), {
  var state = "none";
  for (var id in AL.contexts) state = AL.contexts[id].audioCtx.state;
  var n = lengthBytesUTF8(state) + 1;
  var mem = _malloc(n);
  stringToUTF8(state, mem, n);
  return mem;
});

class WebFrontend;
WebFrontend* gFrontend = nullptr;  // for the page's carpark.sound()

class WebFrontend final : public Frontend {
 public:
  ~WebFrontend() override {
    if (gFrontend == this) gFrontend = nullptr;
    emscripten_html5_remove_all_event_listeners();
    if (!context_) return;
    emscripten_webgl_make_context_current(context_);
    passes_.reset();
    text_.reset();
    gpu_.reset();
    emscripten_webgl_destroy_context(context_);
  }

  bool open(std::string& error) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    // The 3D picture is drawn straight into the canvas when it is not smoothed: the canvas has
    // the depth and stencil buffer it needs. Multisampling is ours (a buffer of our own, then
    // resolved into the canvas), so the canvas itself has none.
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_TRUE;
    attrs.antialias = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    context_ = emscripten_webgl_create_context(kCanvas, &attrs);
    if (context_ <= 0) {
      error = "this browser gives the page no WebGL 2 context";
      context_ = 0;
      return false;
    }
    emscripten_webgl_make_context_current(context_);
    FrameTarget target;  // the canvas has its depth buffer (above)
    glGetIntegerv(GL_MAX_SAMPLES, &target.maxSamples);
    target.maxSamples = std::max(target.maxSamples, 1);
    // The browser names its real renderer only through this extension; without it the picture
    // is taken to have a GPU under it.
    if (emscripten_webgl_enable_extension(context_, "WEBGL_debug_renderer_info")) {
      if (const auto* renderer = reinterpret_cast<const char*>(glGetString(kUnmaskedRenderer)))
        target.softwareRasteriser = isSoftwareRasteriser(renderer);
    }
    const std::string assets = assetsRoot().string();
    gpu_ = std::make_unique<GpuResources>(assets);
    text_ = std::make_unique<TextCache>(assets);
    passes_ = std::make_unique<FramePasses>(*gpu_, *text_, target);
    std::string glError;
    if (!passes_->init(glError)) {
      error = "cannot build the shaders: " + glError;
      return false;
    }
    fitCanvas();
    input_.attach(kCanvas);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &WebFrontend::onVisibility);
    std::string audioError;
    audio_ = AudioPlayer::open(assets, audioError);
    if (!audio_) Log::error(audioError + "; the game runs without sound");
    gFrontend = this;
    return true;
  }

  // The page's sound as a JSON object: the audio context's state, the voices sounding, whether
  // the tab is hidden.
  std::string soundState() const {
    char* state = audio_context_state();
    nlohmann::json out = {{"context", state}, {"voices", audio_ ? audio_->activeVoices() : 0}, {"hidden", hidden_}};
    std::free(state);
    return out.dump();
  }

  bool pumpEvents(Input& input) override {
    input.beginFrame();
    fitCanvas();
    input_.deliver(input, pixelRatio_);
    input.screenSize = glm::vec2(size_);
    return true;  // a tab is closed by the browser, never by the game
  }

  void render(Engine& engine) override {
    engine_ = &engine;
    if (size_.x <= 0 || size_.y <= 0) return;
    emscripten_webgl_make_context_current(context_);
    // The settings' quality level, read every frame: a press of the quality button (or the
    // driver's setpref) shows from the next frame, and a reload finds it in the store.
    if (auto q = renderQualityFromSetting(PrefStore::instance().ReadInt(PrefKeys::GameQuality))) quality_ = *q;
    const double t0 = emscripten_get_now();
    draw(engine);
    stats_.frameMs = emscripten_get_now() - t0;  // the commands issued; the GPU process draws them later
    if (audio_) audio_->sync(engine, hidden_);
  }

  // The canvas's buffer is handed to the page's compositor when the frame returns to the
  // browser, and is not kept: the last frame is drawn again and read before this call returns.
  // Nothing is shown by it, and the frame's figures stay those of render().
  bool screenshot(const std::string& path, std::string& error) override {
    if (!drawnEngine_ || size_.x <= 0 || size_.y <= 0) {
      error = "no frame has been drawn yet";
      return false;
    }
    emscripten_webgl_make_context_current(context_);
    const RenderStats kept = stats_;
    draw(*drawnEngine_);
    stats_ = kept;
    std::vector<std::uint8_t> raw(std::size_t(size_.x) * std::size_t(size_.y) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    for (std::size_t i = 3; i < raw.size(); i += 4) raw[i] = 255;  // the picture is opaque
    stbi_flip_vertically_on_write(1);
    const bool ok = stbi_write_png(path.c_str(), size_.x, size_.y, 4, raw.data(), size_.x * 4) != 0;
    stbi_flip_vertically_on_write(0);
    if (!ok) error = "cannot write " + path;
    return ok;
  }

  // Passes left out from the next frame on, for measuring (the page's carpark.frameProbe).
  bool setProbe(const std::string& names, std::string& error) {
    FrameProbe probe;
    if (!parseFrameProbe(names, probe, error)) return false;
    passes_->setProbe(probe);
    return true;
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

  // One frame into the canvas's framebuffer.
  void draw(Engine& engine) {
    passes_->draw(engine, size_, featuresOf(quality_), stats_);
    drawnEngine_ = &engine;
  }

  // A hidden tab gets no animation frames, so the sound is held here, at once, and let go
  // again when the tab shows (the next frames keep it so).
  static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    auto* f = static_cast<WebFrontend*>(self);
    f->hidden_ = e->hidden != 0;
    if (f->audio_ && f->engine_) f->audio_->sync(*f->engine_, f->hidden_);
    return EM_FALSE;
  }

  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  glm::ivec2 size_{0};
  glm::ivec2 fixedSize_{0};  // set by resize(): the canvas keeps it whatever the page's size
  RenderStats stats_;
  float pixelRatio_ = 1.f;
  RenderQuality quality_ = RenderQuality::High;  // until the store says otherwise
  Engine* drawnEngine_ = nullptr;  // what the last frame drew (a screenshot draws it again)
  bool hidden_ = false;
  Engine* engine_ = nullptr;  // the one the last frame drew
  WebInput input_;
  std::unique_ptr<GpuResources> gpu_;
  std::unique_ptr<TextCache> text_;
  std::unique_ptr<FramePasses> passes_;
  std::unique_ptr<AudioPlayer> audio_;  // null: no audio in this browser, the game runs silent
};

}  // namespace

std::unique_ptr<Frontend> makeWindowFrontend(Engine&, glm::ivec2, std::string& error) {
  auto f = std::make_unique<WebFrontend>();
  if (!f->open(error)) return nullptr;
  return f;
}

}  // namespace cp

// The page's carpark.frameProbe(names) (see shell.html): "" once set, else what is wrong.
extern "C" EMSCRIPTEN_KEEPALIVE const char* carpark_frame_probe(const char* names) {
  static std::string answer;
  answer.clear();
  if (!cp::gFrontend) answer = "no frame is drawn yet";
  else cp::gFrontend->setProbe(names ? names : "", answer);
  return answer.c_str();
}

// The page's carpark.sound() (see shell.html). The answer stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* carpark_sound() {
  static std::string answer;
  answer = cp::gFrontend ? cp::gFrontend->soundState() : std::string(R"({"context":"none","voices":0,"hidden":false})");
  return answer.c_str();
}
