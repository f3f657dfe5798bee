// The window's picture, read back: 3D, cameras, textures and UI.
#include <SDL2/SDL.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "PresentFixture.h"

namespace cp::presenttest {
namespace {

const glm::ivec3 kBlack{0, 0, 0};

struct BoxCase {
  const char* name;
  const char* shader;
  int minRed;  // a lit box facing the light must come out bright: only its front faces may draw
};

class BoxInFront : public PresentTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxInFront, ShowsInTheMiddleOnly) {
  camera("Cam", {0, 1, -5}, {0, 0, 0, 1});
  auto red = material({1, 0, 0, 1}, GetParam().shader);
  red->roughness = 1.f;  // matte: a head-on sun would put the whole face in its highlight
  meshObject("Box", "Box", {0, 1, 0}, {1, 1, 1}, red);
  auto& sun = engine.CreateObject("Sun").AddComponent<Light>();
  sun.color = {1, 1, 1, 1};
  sun.transform().setRotation(quatFromYaw(0));  // shining along +z, onto the box's camera side
  Frame f = draw();
  glm::ivec3 mid = f.at(f.width / 2, f.height / 2);
  EXPECT_GE(mid.r, GetParam().minRed);
  EXPECT_LE(mid.g, 40);
  EXPECT_EQ(f.at(5, 5), kBlack);
  EXPECT_EQ(f.at(f.width - 5, f.height - 5), kBlack);
  EXPECT_GE(window().stats().drawCalls, 1);
  EXPECT_EQ(window().stats().triangles, 12);
}

INSTANTIATE_TEST_SUITE_P(Shaders, BoxInFront,
                         ::testing::Values(BoxCase{"unlit", "unlit", 250}, BoxCase{"lit", "lit", 220}),
                         [](const auto& p) { return std::string(p.param.name); });

// A green box in front of a red one: opaque it hides the red, faded the red shows through in
// proportion, fully faded it is not drawn; its faces behind stay culled (no double green).
TEST_F(PresentTest, AFadedRendererLetsWhatIsBehindItShowThrough) {
  camera("Cam", {0, 1, -5}, {0, 0, 0, 1});
  meshObject("Back", "Box", {0, 1, 2}, {3, 3, 1}, material({1, 0, 0, 1}));
  MeshRenderer* front = meshObject("Front", "Box", {0, 1, 0}, {1, 1, 1}, material({0, 1, 0, 1})).GetComponent<MeshRenderer>();
  struct Row {
    float fade;
    int redLo, redHi, greenLo, greenHi;
  };
  for (const Row& r : {Row{1.f, 0, 10, 245, 255}, Row{0.3f, 160, 195, 60, 95}, Row{0.f, 245, 255, 0, 10}}) {
    SCOPED_TRACE(r.fade);
    front->fade = r.fade;
    const glm::ivec3 mid = draw().at(kWidth / 2, kHeight / 2);
    EXPECT_GE(mid.r, r.redLo);
    EXPECT_LE(mid.r, r.redHi);
    EXPECT_GE(mid.g, r.greenLo);
    EXPECT_LE(mid.g, r.greenHi);
  }
}

TEST_F(PresentTest, InsetCameraDrawsInsideItsViewportOnly) {
  // The main camera sees a red wall; the rear view (higher depth) clears to green in the
  // top-right corner. Pixel-exact counts: no edge smoothing blending the inset's border.
  window().setQuality(RenderQuality::Low);
  camera("Main", {0, 0, -5}, {0, 0, 1, 1});
  meshObject("Wall", "Box", {0, 0, 0}, {40, 40, 1}, material({1, 0, 0, 1}));
  camera("Rear", {0, 0, 500}, {0, 1, 0, 1}, {0.6f, 0.6f, 0.3f, 0.3f}, 1);
  Frame f = draw();
  const glm::ivec3 red{255, 0, 0}, green{0, 255, 0};
  int x0 = int(0.6f * float(f.width)), x1 = int(0.9f * float(f.width));
  int y0 = f.height - int(0.9f * float(f.height)), y1 = f.height - int(0.6f * float(f.height));  // rows top first
  int area = (x1 - x0) * (y1 - y0);
  EXPECT_GE(f.count(green, 2, x0 + 1, y0 + 1, x1 - 1, y1 - 1), (x1 - x0 - 2) * (y1 - y0 - 2));
  EXPECT_EQ(f.count(green, 2), f.count(green, 2, x0, y0, x1, y1));
  EXPECT_LE(f.count(green, 2), area);
  EXPECT_EQ(f.count(red, 2), f.width * f.height - f.count(green, 2));
  EXPECT_EQ(window().stats().cameras, 2);
}

TEST_F(PresentTest, ScrolledTextureOffsetMovesThePattern) {
  // An orthographic view of a checker quad twice as wide as the screen's height is tall.
  GameObject& cam = camera("Cam", {0, 0, -1}, {0, 0, 0, 1});
  cam.GetComponent<Camera>()->orthographic = true;
  cam.GetComponent<Camera>()->orthographicSize = 0.5f;
  auto mat = material({1, 1, 1, 1}, "unlit", "gen:checker");
  meshObject("Quad", "Quad", {0, 0, 0}, {2, 1, 1}, mat);
  // First dark-to-light edge along a row through the middle of a checker row (the screen's
  // middle row is a boundary between two, where filtering blends them).
  auto edge = [&](const Frame& f) {
    int y = f.height / 2 + f.height / 16;
    for (int x = 1; x < f.width; ++x)
      if (f.at(x - 1, y).r < 128 && f.at(x, y).r >= 128) return x;
    return -1;
  };
  int before = edge(draw());
  mat->mainTextureOffset = {0.03f, 0.f};
  int after = edge(draw());
  ASSERT_GT(before, 0);
  ASSERT_GT(after, 0);
  // uv' = uv + offset: the pattern slides left by offset x the pixels per texture width.
  const float pixelsPerU = 2.f * float(kWidth) / (float(kWidth) / float(kHeight));
  float shift = float(before - after);
  float expected = 0.03f * pixelsPerU;
  if (shift < 0) shift += pixelsPerU / 8.f;  // the edge before may have left the screen
  EXPECT_NEAR(shift, expected, 3.f);
}

struct PanelCase {
  const char* name;
  bool panelShown;
  bool parentShown;
};

class HiddenPanel : public PresentTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(HiddenPanel, ColourShowsOnlyWhenActiveInHierarchy) {
  camera("Cam", {0, 0, -5}, {0, 0, 0, 1});
  GameObject& c = canvas();
  GameObject& holder = uiBox("Holder", c, {0, 0}, {1280, 720});
  GameObject& p = panel("Panel", holder, {0, 0}, {400, 300}, {1, 0, 1, 1});
  p.SetActive(GetParam().panelShown);
  holder.SetActive(GetParam().parentShown);
  Frame f = draw();
  int magenta = f.count({255, 0, 255}, 3);
  if (GetParam().panelShown && GetParam().parentShown) {
    // 400 x 300 canvas units at half scale.
    EXPECT_NEAR(magenta, 200 * 150, 400);
    EXPECT_EQ(f.at(f.width / 2, f.height / 2), glm::ivec3(255, 0, 255));
  } else {
    EXPECT_EQ(magenta, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(States, HiddenPanel,
                         ::testing::Values(PanelCase{"shown", true, true}, PanelCase{"hidden", false, true},
                                           PanelCase{"parentHidden", true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PresentTest, TextDrawsInsideItsRect) {
  camera("Cam", {0, 0, -5}, {1, 1, 1, 1});
  GameObject& c = canvas();
  GameObject& label = uiBox("Label", c, {-200, 100}, {500, 120});
  auto& t = label.AddComponent<Text>();
  t.text = "Parking";
  t.fontSize = 60;
  t.color = {0, 0, 0, 1};
  t.alignment = TextAlignment::MiddleCenter;
  Frame f = draw();
  UiRect r = rectInWindow(*label.GetComponent<RectTransform>(), {float(f.width), float(f.height)});
  int inside = f.count(kBlack, 60, int(r.x), int(r.y), int(r.x + r.w), int(r.y + r.h));
  int all = f.count(kBlack, 60);
  EXPECT_GT(inside, 300);
  EXPECT_EQ(all, inside);
  // Centred: ink on both halves of the rect.
  int left = f.count(kBlack, 60, int(r.x), int(r.y), int(r.x + r.w / 2), int(r.y + r.h));
  EXPECT_GT(left, inside / 4);
  EXPECT_LT(left, inside * 3 / 4);
}

// A rounded box's corner radius is a quarter of its short side up to 36 canvas units: a button
// keeps its pill ends, a big panel gets corners that leave its rows standing inside it. Measured
// by the background left in each corner square: r * r * (1 - pi / 4) pixels for radius r.
TEST_F(PresentTest, RoundedBoxCornersStopGrowingOnBigPanels) {
  camera("Cam", {0, 0, -5}, {0, 0, 0, 1});
  GameObject& c = canvas();
  auto round = std::make_shared<Sprite>();
  round->source = "gen:round";
  const struct {
    const char* name;
    glm::vec2 pos, size;
    float radiusPx;  // at the window's half scale
  } boxes[] = {{"Button", {-400, 0}, {200, 80}, 10.f}, {"Panel", {150, 0}, {800, 560}, 18.f}};
  std::vector<GameObject*> shown;
  for (const auto& b : boxes) {
    shown.push_back(&panel(b.name, c, b.pos, b.size, {1, 1, 1, 1}));
    shown.back()->GetComponent<Image>()->sprite = round;
  }
  Frame f = draw();
  for (std::size_t i = 0; i < std::size(boxes); ++i) {
    const auto& b = boxes[i];
    const UiRect r = rectInWindow(*shown[i]->GetComponent<RectTransform>(), {float(f.width), float(f.height)});
    const int x0 = int(std::lround(r.x)), y0 = int(std::lround(r.y)), side = 30;
    const float outside = float(f.count({0, 0, 0}, 60, x0, y0, x0 + side, y0 + side));
    const float expected = b.radiusPx * b.radiusPx * (1.f - std::numbers::pi_v<float> / 4.f);
    EXPECT_GT(outside, 0.5f * expected) << b.name << ": corner too square";
    EXPECT_LT(outside, 1.8f * expected) << b.name << ": corner radius beyond " << b.radiusPx << " px";
    // The middle of the box is filled.
    EXPECT_EQ(f.at(int(r.x + r.w / 2), int(r.y + r.h / 2)), glm::ivec3(255, 255, 255)) << b.name;
  }
}

TEST_F(PresentTest, ScrollViewMaskClipsItsContent) {
  camera("Cam", {0, 0, -5}, {0, 0, 0, 1});
  GameObject& c = canvas();
  GameObject& view = panel("View", c, {0, 0}, {200, 200}, {0, 0, 1, 1});
  view.AddComponent<Mask>();
  panel("Content", view, {0, 0}, {600, 100}, {0, 1, 0, 1});
  Frame f = draw();
  // 200 x 100 units of the strip show (half scale): the rest lies outside the mask.
  EXPECT_NEAR(f.count({0, 255, 0}, 3), 100 * 50, 200);
}

// A click goes SDL event -> input model -> UI system -> the button's binding.
class PresentCounter final : public Behaviour {
  CP_TYPE(PresentCounter, Behaviour)
 public:
  int clicks = 0;
  void Count() { ++clicks; }
  static void Reflect(TypeBuilder<PresentCounter>& t) { t.method("Count", &PresentCounter::Count); }
};

// The X pointer of the test display sits over the window's centre, so the server may report
// real motion there at any time. Park it outside the window and drop what it already sent, so
// only the events a test pushes move the pointer.
void parkRealPointer() {
  SDL_WarpMouseGlobal(0, 0);
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_MOUSEMOTION, SDL_MOUSEWHEEL);
}

void pushMouse(Uint32 type, glm::vec2 p) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = int(p.x);
  e.button.y = int(p.y);
  e.button.clicks = 1;
  SDL_PushEvent(&e);
}

TEST_F(PresentTest, ClickReachesOnlyAnUncoveredInteractableButton) {
  parkRealPointer();
  if (!Registry::get().find("PresentCounter")) Registry::get().add<PresentCounter>();
  UiSystem ui;
  engine.addSystem(&ui);
  camera("Cam", {0, 0, -5}, {0, 0, 0, 1});
  auto& counter = engine.CreateObject("Counter").AddComponent<PresentCounter>();
  GameObject& c = canvas();
  auto button = [&](const char* name, glm::vec2 pos) -> GameObject& {
    GameObject& b = panel(name, c, pos, {200, 100}, {1, 1, 1, 1});
    b.AddComponent<Button>().onClick.push_back({&counter.gameObject(), "PresentCounter.Count", nullptr});
    return b;
  };
  GameObject& open = button("Open", {-400, 0});
  GameObject& covered = button("Covered", {0, 0});
  GameObject& locked = button("Locked", {400, 0});
  locked.GetComponent<Button>()->interactable = false;
  panel("Cover", c, {0, 0}, {300, 200}, {0, 0, 0, 0.5f});  // later sibling: on top

  struct Case {
    GameObject* target;
    int clicks;
  };
  for (Case k : {Case{&open, 1}, Case{&covered, 0}, Case{&locked, 0}}) {
    SCOPED_TRACE(k.target->name);
    counter.clicks = 0;
    draw();  // window size into the input model
    glm::vec2 at = rectInWindow(*k.target->GetComponent<RectTransform>(), engine.input().screenSize).center();
    pushMouse(SDL_MOUSEBUTTONDOWN, at);
    window().pumpEvents(engine.input());
    engine.tick(1.f / 60.f);
    pushMouse(SDL_MOUSEBUTTONUP, at);
    window().pumpEvents(engine.input());
    engine.tick(1.f / 60.f);
    EXPECT_EQ(counter.clicks, k.clicks);
  }
  engine.removeSystem(&ui);
}

TEST_F(PresentTest, KeysAndPointerReachTheInputModel) {
  parkRealPointer();
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_SPACE;
  SDL_PushEvent(&e);
  e.key.keysym.sym = SDLK_KP_ENTER;
  SDL_PushEvent(&e);
  pushMouse(SDL_MOUSEBUTTONDOWN, {100, 50});
  window().pumpEvents(engine.input());
  Input& in = engine.input();
  EXPECT_TRUE(in.keyPressed("Space"));
  EXPECT_TRUE(in.key("Return"));
  EXPECT_TRUE(in.pointerPressedThisFrame());
  EXPECT_EQ(in.pointerPosition(), glm::vec2(100, 50));
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.touches()[0].fingerId, 0);
  EXPECT_EQ(in.screenSize, glm::vec2(kWidth, kHeight));
  e.type = SDL_KEYUP;
  e.key.keysym.sym = SDLK_SPACE;
  SDL_PushEvent(&e);
  pushMouse(SDL_MOUSEBUTTONUP, {110, 50});
  window().pumpEvents(engine.input());
  EXPECT_FALSE(in.key("Space"));
  EXPECT_TRUE(in.keyReleased("Space"));
  EXPECT_TRUE(in.pointerReleasedThisFrame());
}

TEST_F(PresentTest, ScreenshotWritesThePng) {
  camera("Cam", {0, 0, -5}, {0.2f, 0.4f, 0.6f, 1});
  draw();
  std::string path = ::testing::TempDir() + "present_shot.png", error;
  ASSERT_TRUE(window().saveScreenshot(path, error)) << error;
  FILE* fp = std::fopen(path.c_str(), "rb");
  ASSERT_NE(fp, nullptr);
  unsigned char sig[8] = {};
  EXPECT_EQ(std::fread(sig, 1, 8, fp), 8u);
  std::fclose(fp);
  EXPECT_EQ(sig[1], 'P');
  EXPECT_EQ(sig[2], 'N');
  EXPECT_FALSE(window().saveScreenshot("/nonexistent-dir/x.png", error));
}

}  // namespace
}  // namespace cp::presenttest
