/*
 * Opens one window per test suite, lets each test build a scene in its own engine, then renders
 * that scene and reads the pixels back for checking. A test makes a camera and some objects
 * through the helpers, calls draw(), and examines the returned Frame by pixel or by colour count.
 * The window is static and outlives the single test, so its settings are put back before each one,
 * while the engine starts fresh with every fixture object.
 */
#pragma once
// A window shared by the render tests, and helpers to build small scenes in code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/UI.h"
#include "present/Window.h"
#include "TestTypes.h"

namespace cp::presenttest {

struct Frame {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  glm::ivec3 at(int x, int y) const {
    // Rows are packed without padding, four bytes a pixel: in a 640-wide frame, (10, 2) starts at
    // byte (2 * 640 + 10) * 4 = 5160. There is no range check, so x and y must lie inside the
    // frame.
    const std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    return {p[0], p[1], p[2]};
  }
  // Pixels within `tol` of `rgb` inside [x0, x1) x [y0, y1) (rows top first).
  int count(glm::ivec3 rgb, int tol, int x0, int y0, int x1, int y1) const {
    int n = 0;
    // Clamping keeps at() in range; a rectangle wholly outside the frame, or an inverted one,
    // counts 0.
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
        glm::ivec3 d = glm::abs(at(x, y) - rgb);
        // Each channel is held to the tolerance separately: with tol 2, differences of (2, 2, 2)
        // match but (3, 0, 0) does not.
        if (d.x <= tol && d.y <= tol && d.z <= tol) ++n;
      }
    return n;
  }
  int count(glm::ivec3 rgb, int tol) const { return count(rgb, tol, 0, 0, width, height); }
};

class PresentTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 640, kHeight = 360;

  static void SetUpTestSuite() {
    Log::setEcho(false);
    registerTypesOnce();
    WindowOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.vsync = false;
    o.title = "carpark tests";
    o.assetsDir = CARPARK_SOURCE_DIR "/tests/present/assets";  // the test models
    window_ = Window::open(o, openError_);
  }
  static void TearDownTestSuite() {
    window_.reset();
    Log::setEcho(true);
  }
  // Undoes what an earlier test set on the shared window. Without a window the test body never
  // runs, as gtest skips it after a fatal failure or a skip here, so window() may dereference the
  // pointer unchecked.
  void SetUp() override {
    if (window_) {
      window_->setQuality(RenderQuality::High);  // what the game starts with; a test may change it
      window_->overrideFeatures(std::nullopt);
      return;
    }
    // CI promises a display (Xvfb): there a missing window is a failure, elsewhere a skip.
    if (std::getenv("CI")) FAIL() << "no window under CI: " << openError_;
    GTEST_SKIP() << "no display: " << openError_;
  }

  Window& window() { return *window_; }

  // The pixels are copied out, so a Frame stays valid after later draws and two can be compared.
  Frame draw() {
    window().pumpEvents(engine.input());
    window().render(engine);
    Frame f;
    window().readPixels(f.rgba, f.width, f.height);
    return f;
  }

  GameObject& camera(const char* name, glm::vec3 pos, glm::vec4 clear, glm::vec4 rect = {0, 0, 1, 1}, float depth = 0) {
    GameObject& o = engine.CreateObject(name);
    o.transform().setPosition(pos);
    auto& c = o.AddComponent<Camera>();
    c.clearFlags = CameraClear::SolidColor;
    c.clearColor = clear;
    c.rect = rect;
    c.depth = depth;
    return o;
  }
  std::shared_ptr<Material> material(glm::vec4 color, const char* shader = "unlit", const char* texture = nullptr) {
    auto m = std::make_shared<Material>();
    m->color = color;
    m->shader = shader;
    if (texture) {
      m->mainTexture = std::make_shared<Texture>();
      m->mainTexture->source = texture;
    }
    return m;
  }
  GameObject& meshObject(const char* name, const char* primitive, glm::vec3 pos, glm::vec3 scale, std::shared_ptr<Material> mat) {
    GameObject& o = engine.CreateObject(name);
    o.transform().setPosition(pos);
    o.transform().setLocalScale(scale);
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = std::make_shared<Mesh>();
    r.mesh->primitive = primitive;
    // The material is shared, not cloned: objects given the same pointer all see a later change to
    // it.
    r.materials = {std::move(mat)};
    return o;
  }
  GameObject& canvas() {
    GameObject& o = engine.CreateObject("Canvas");
    o.AddComponent<RectTransform>();
    o.AddComponent<Canvas>();
    return o;
  }
  // A rect of `size` canvas units centred at `pos` from the parent's centre.
  GameObject& uiBox(const char* name, GameObject& parent, glm::vec2 pos, glm::vec2 size) {
    GameObject& o = engine.CreateObject(name, &parent);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return o;
  }
  GameObject& panel(const char* name, GameObject& parent, glm::vec2 pos, glm::vec2 size, glm::vec4 color) {
    GameObject& o = uiBox(name, parent, pos, size);
    o.AddComponent<Image>().color = color;
    return o;
  }

  Engine engine;
  static inline std::unique_ptr<Window> window_;
  static inline std::string openError_;
};

}  // namespace cp::presenttest
