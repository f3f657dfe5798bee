#include "present/Window.h"

#include <SDL2/SDL.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "present/AppIcon.h"
#include "present/FramePasses.h"
#include "present/Gl.h"
#include "present/GpuResources.h"
#include "present/InputMapper.h"
#include "present/Smoothing.h"
#include "present/TextCache.h"
#include "present/WarmBudget.h"

namespace cp {
namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;
// What a build frame of a load may spend drawing the new scene's parts ahead (a first use may
// take longer: one shader variant's compile is not split).
constexpr double kDefaultWarmBudgetMs = 4.0;

// The window icon (AppIcon.h) at 64 px.
SDL_Surface* makeIcon() {
  const int S = 64;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, S, S, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  const std::vector<std::uint8_t> px = drawAppIcon(S);
  for (int y = 0; y < S; ++y)
    std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch, &px[std::size_t(y) * S * 4], std::size_t(S) * 4);
  return s;
}

}  // namespace

struct Window::Impl {
  WindowOptions options;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // Measured once at the start: what the frame's passes draw into (the last pass writes straight
  // into the window's back buffer; a window without a depth buffer gets the 3D picture copied).
  FrameTarget target;
  RenderQuality quality = RenderQuality::High;
  std::optional<QualityFeatures> featureOverride;
  // What the last render() drew: a screenshot draws it again into the back buffer and reads it
  // there, before any swap (the presented buffer cannot be read back reliably).
  Engine* lastEngine = nullptr;
  bool finishEachFrame = false;
  double warmBudgetMs = kDefaultWarmBudgetMs;
  RenderStats stats;
  InputMapper mapper;
  std::unique_ptr<GpuResources> gpu;
  std::unique_ptr<TextCache> text;
  std::unique_ptr<FramePasses> passes;

  ~Impl() {
    if (context) {
      SDL_GL_MakeCurrent(window, context);
      passes.reset();
      text.reset();
      gpu.reset();
      SDL_GL_DeleteContext(context);
    }
    if (window) SDL_DestroyWindow(window);
    // The video subsystem stays up until the process ends: quitting it unloads the X11 client
    // libraries SDL opened, stranding their caches (which leak checkers then report).
  }

  glm::ivec2 drawable() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {w, h};
  }

  QualityFeatures features() const { return featureOverride ? *featureOverride : featuresOf(quality); }

  // While a load builds its scene: a few milliseconds of its parts drawn ahead into the targets
  // this frame draws into (FramePasses::warm); draw() then clears them.
  // The scene manager hears whether parts are left, so the free-running game switches once none are.
  int warmLoad(Engine& engine, glm::ivec2 size) {
    const double budget = engine.scenes().waitsForPreparation() ? WarmBudget::kUnlimited : warmBudgetMs;
    const int draws = passes->warm(engine, size, features(), budget);
    engine.scenes().setPresenterWarming(passes->stillWarming(engine));
    return draws;
  }

  // One frame into the window's back buffer (not presented).
  void draw(Engine& engine, glm::ivec2 size) {
    passes->draw(engine, size, features(), stats);
    lastEngine = &engine;
  }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError() + " (no display? run with --headless to play without one)";
    SDL_QuitSubSystem(kSubsystems);
    return nullptr;
  }
  // Without a display SDL falls back to drawing off screen: nobody would see the game. That
  // fallback only counts when asked for by name (SDL_VIDEODRIVER).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    error = "cannot open a window: no display found (DISPLAY and WAYLAND_DISPLAY are unset); run with --headless to play without one";
    SDL_QuitSubSystem(kSubsystems);
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(options.width, 64),
                                  std::max(options.height, 64), flags);
  if (!impl->window) {
    error = std::string("cannot open a window: ") + SDL_GetError() + " (run with --headless to play without one)";
    return nullptr;
  }
  if (SDL_Surface* icon = makeIcon()) {
    SDL_SetWindowIcon(impl->window, icon);
    SDL_FreeSurface(icon);
  }
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context) {
    error = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError() + " (run with --headless to play without a window)";
    return nullptr;
  }
  SDL_GL_MakeCurrent(impl->window, impl->context);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  glGetIntegerv(GL_MAX_SAMPLES, &impl->target.maxSamples);
  impl->target.maxSamples = std::max(impl->target.maxSamples, 1);
  GLint depthBits = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
  impl->target.hasDepth = depthBits >= 16;
  if (const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER)))
    impl->target.softwareRasteriser = isSoftwareRasteriser(renderer);
  impl->gpu = std::make_unique<GpuResources>(options.assetsDir);
  impl->text = std::make_unique<TextCache>(options.assetsDir);
  impl->passes = std::make_unique<FramePasses>(*impl->gpu, *impl->text, impl->target);
  std::string glError;
  if (!impl->passes->init(glError)) {
    error = "cannot build the shaders: " + glError;
    return nullptr;
  }
  // For measuring what each pass costs (bench/web_pass_table.py): passes to leave out.
  if (const char* probeText = SDL_getenv("CARPARK_FRAME_PROBE")) {
    FrameProbe probe;
    if (!parseFrameProbe(probeText, probe, error)) {
      error = "CARPARK_FRAME_PROBE: " + error;
      return nullptr;
    }
    if (probe.any()) Log::info(std::string("measuring: the frame leaves out ") + probeText);
    impl->passes->setProbe(probe);
  }
  // Controllers plugged in before start arrive as device-added events too.
  SDL_GameControllerEventState(SDL_ENABLE);
  return std::unique_ptr<Window>(new Window(std::move(impl)));
}

bool Window::pumpEvents(Input& input) {
  input.beginFrame();
  bool keepGoing = true;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(impl_->window, &ww, &wh);
  glm::vec2 pixels(impl_->drawable());
  glm::vec2 scale = ww > 0 && wh > 0 ? pixels / glm::vec2(float(ww), float(wh)) : glm::vec2(1.f);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) keepGoing = false;
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) setFullscreen(!fullscreen());
    impl_->mapper.handle(e, input, scale, pixels);
  }
  input.screenSize = glm::vec2(impl_->drawable());
  return keepGoing;
}

void Window::render(Engine& engine) {
  auto t0 = std::chrono::steady_clock::now();
  glm::ivec2 size = impl_->drawable();
  if (size.x <= 0 || size.y <= 0) return;  // minimised to nothing
  const int warmed = impl_->warmLoad(engine, size);
  impl_->draw(engine, size);
  impl_->stats.warmDraws = warmed;
  impl_->stats.picturesNotReady = impl_->gpu->picturesNotReady();
  if (impl_->finishEachFrame) glFinish();
  SDL_GL_SwapWindow(impl_->window);
  impl_->stats.frameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void Window::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  const glm::ivec2 size = impl_->drawable();
  width = std::max(size.x, 0);
  height = std::max(size.y, 0);
  rgba.assign(std::size_t(width) * std::size_t(height) * 4, 0);
  if (!impl_->lastEngine || width == 0 || height == 0) return;
  // The presented buffer is gone after the swap: the same frame is drawn again into the back
  // buffer and read there. Nothing is presented, and the frame's figures stay those of render()
  // but for the warm draws, which add those this warming made (a load's warming goes on here).
  RenderStats kept = impl_->stats;
  kept.warmDraws += impl_->warmLoad(*impl_->lastEngine, size);  // as render() does: none of it may show
  impl_->draw(*impl_->lastEngine, size);
  kept.picturesNotReady = impl_->gpu->picturesNotReady();
  impl_->stats = kept;
  std::vector<std::uint8_t> raw(rgba.size());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  const std::size_t row = std::size_t(width) * 4;
  for (int y = 0; y < height; ++y) std::memcpy(&rgba[std::size_t(y) * row], &raw[std::size_t(height - 1 - y) * row], row);
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the picture is opaque
}

bool Window::saveScreenshot(const std::string& path, std::string& error) {
  if (!impl_->lastEngine) {
    error = "no frame has been drawn yet";
    return false;
  }
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  readPixels(rgba, w, h);
  if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

glm::ivec2 Window::size() const { return impl_->drawable(); }
bool Window::minimized() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_MINIMIZED) != 0; }
bool Window::fullscreen() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }
void Window::setFullscreen(bool on) { SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }
void Window::resize(glm::ivec2 size) { SDL_SetWindowSize(impl_->window, std::max(size.x, 64), std::max(size.y, 64)); }
const RenderStats& Window::stats() const { return impl_->stats; }
void Window::setQuality(RenderQuality q) { impl_->quality = q; }
RenderQuality Window::quality() const { return impl_->quality; }
void Window::overrideFeatures(std::optional<QualityFeatures> f) { impl_->featureOverride = f; }
void Window::setFinishEachFrame(bool on) { impl_->finishEachFrame = on; }
void Window::setWarmBudget(double ms) { impl_->warmBudgetMs = ms < 0 ? kDefaultWarmBudgetMs : ms; }

}  // namespace cp
