// Blob shadows, particle bursts and a whole small scene (the picture to look at).
#include <cstdlib>

#include "PresentFixture.h"

namespace cp::presenttest {
namespace {

// Returns an orthographic camera 20 units up that looks straight down on the origin. Size is half
// the view's height, so 5 fits ten world units from top to bottom. The clear colour is black, so a
// pixel that isn't black was drawn by something in the scene.
GameObject& topCamera(PresentTest& t, Engine& engine, float size) {
  (void)t;
  GameObject& o = engine.CreateObject("Top");
  o.transform().setPosition({0, 20, 0});
  o.transform().setEulerAngles({90, 0, 0});  // looking down
  auto& c = o.AddComponent<Camera>();
  c.orthographic = true;
  c.orthographicSize = size;
  c.clearFlags = CameraClear::SolidColor;
  c.clearColor = {0, 0, 0, 1};
  return o;
}

TEST_F(PresentTest, BlobShadowDarkensTheGroundUnderIt) {
  topCamera(*this, engine, 5);
  // A grey of 0.8 comes out as 0.8 * 255 = 204, which is the value expected below wherever no
  // shadow falls.
  meshObject("Ground", "Plane", {0, 0, 0}, {2, 1, 2}, material({0.8f, 0.8f, 0.8f, 1}));
  GameObject& car = engine.CreateObject("Car");
  car.AddComponent<BlobShadow>().size = {2, 4};
  Frame f = draw();
  // The shadow is centred on the origin and reaches 1 unit to either side. With ten units over the
  // frame's height, 100 pixels are 1000 / height units, so the side sample stays clear of the
  // shadow while the frame is under 1000 pixels high.
  int centre = f.at(f.width / 2, f.height / 2).r, side = f.at(f.width / 2 + 100, f.height / 2).r;
  EXPECT_NEAR(side, 204, 2);
  EXPECT_LT(centre, side - 60);
  // Only the component is switched off and the car stays active, so the return to 204 pins the
  // darkening on the shadow.
  car.GetComponent<BlobShadow>()->setEnabled(false);
  EXPECT_NEAR(draw().at(f.width / 2, f.height / 2).r, 204, 2);
}

TEST_F(PresentTest, ParticleBurstShowsWhilePlayingOnly) {
  topCamera(*this, engine, 5);
  GameObject& fx = engine.CreateObject("Confetti");
  // Deactivated before the particle system is added, so that the burst doesn't start until the
  // object is shown.
  fx.SetActive(false);
  auto& ps = fx.AddComponent<ParticleSystem>();
  ps.color = {0, 1, 0, 1};
  ps.size = 0.6f;
  ps.lifetime = 1.f;
  // Counts every pixel off the black background, whatever its hue; 20 is the tolerance for black.
  auto green = [](const Frame& f) { return f.count({0, 0, 0}, 20) < f.width * f.height ? f.width * f.height - f.count({0, 0, 0}, 20) : 0; };
  EXPECT_EQ(green(draw()), 0);
  fx.SetActive(true);  // shown: plays on awake
  engine.tick(0.1f);
  EXPECT_GT(green(draw()), 50);
  // Twelve more steps bring the total to 1.3 s, past the 1 s lifetime, so the burst must be gone
  // and must not have restarted by itself.
  for (int i = 0; i < 12; ++i) engine.tick(0.1f);
  EXPECT_EQ(green(draw()), 0);
  ps.Play();
  EXPECT_GT(green(draw()), 50);
}

// A parking lot with a composed car, its shadow, cones, a rear-view inset and some UI. Writes
// the picture to $CARPARK_SCENE_PNG when set.
TEST_F(PresentTest, ShowcaseScene) {
  GameObject& cam = engine.CreateObject("Main");
  cam.transform().setPosition({-7, 6, -9});
  cam.transform().setEulerAngles({25, 38, 0});
  cam.AddComponent<Camera>();
  auto& sun = engine.CreateObject("Sun").AddComponent<Light>();
  sun.transform().setEulerAngles({50, 30, 0});

  auto ground = material({1, 1, 1, 1}, "lit", "gen:asphalt");
  ground->mainTextureScale = {6, 6};
  meshObject("Ground", "Plane", {0, 0, 0}, {6, 1, 6}, ground);
  // Lies 0.01 below the asphalt, because two planes at the same height would flicker through each
  // other.
  meshObject("Grass", "Plane", {0, -0.01f, 0}, {20, 1, 20}, material({1, 1, 1, 1}, "lit", "gen:grass"))
      .GetComponent<MeshRenderer>()->material()->mainTextureScale = {30, 30};
  auto bay = material({1, 1, 1, 1}, "transparent", "gen:lines");
  GameObject& bayQuad = meshObject("Bay", "Quad", {4, 0.01f, 2}, {3, 5.5f, 1}, bay);
  // A quad stands upright; this lays it flat, so its 5.5 height runs along the ground.
  bayQuad.transform().setEulerAngles({90, 0, 0});

  // The car: a body, a cabin, four wheels and a sticker, all children of one object.
  GameObject& car = engine.CreateObject("Car");
  car.transform().setPosition({0, 0, 0});
  car.transform().setEulerAngles({0, 20, 0});
  car.AddComponent<BlobShadow>();
  auto paint = material({0.85f, 0.1f, 0.1f, 1}, "lit");
  // Hangs a part on the car and then places it in the car's space, which replaces the empty
  // position passed to meshObject. The parts therefore follow the car's 20 degree turn.
  auto parent = [&](GameObject& o, glm::vec3 local) -> GameObject& {
    o.SetParent(&car, false);
    o.transform().setLocalPosition(local);
    return o;
  };
  parent(meshObject("Body", "Box", {}, {1.8f, 0.6f, 4}, paint), {0, 0.65f, 0});
  parent(meshObject("Cabin", "Box", {}, {1.6f, 0.5f, 2}, material({0.2f, 0.25f, 0.3f, 1}, "lit")), {0, 1.2f, -0.3f});
  auto rim = material({1, 1, 1, 1}, "lit", "gen:rim2");
  for (glm::vec3 w : {glm::vec3(-0.9f, 0.4f, 1.3f), glm::vec3(0.9f, 0.4f, 1.3f), glm::vec3(-0.9f, 0.4f, -1.3f), glm::vec3(0.9f, 0.4f, -1.3f)})
    parent(meshObject("Wheel", "Wheel", {}, {0.8f, 0.8f, 0.8f}, rim), w);
  // The body is 1.8 wide, so its side is at x = -0.9; the sticker sits 0.01 outside it to stay
  // visible.
  GameObject& sticker = parent(meshObject("Sticker", "Quad", {}, {0.9f, 0.9f, 1}, material({1, 1, 1, 1}, "transparent", "gen:sticker1")),
                               {-0.91f, 0.7f, 0.3f});
  sticker.transform().setLocalEulerAngles({0, 90, 0});

  auto cone = material({1, 0.45f, 0.05f, 1}, "lit");
  for (int i = 0; i < 5; ++i) meshObject("Cone", "Cone", {-3.f + 1.5f * float(i), 0.4f, 5}, {0.5f, 0.8f, 0.5f}, cone);
  meshObject("Pillar", "Cylinder", {5, 1, 6}, {0.6f, 1, 0.6f}, material({1, 1, 1, 1}, "lit", "gen:hazard"));
  meshObject("Ball", "Sphere", {-4, 0.5f, 2}, {1, 1, 1}, material({0.2f, 0.5f, 1, 1}, "lit"));
  GameObject& fx = engine.CreateObject("Confetti");
  fx.transform().setPosition({4, 0.2f, 2});
  auto& ps = fx.AddComponent<ParticleSystem>();
  ps.count = 60;
  ps.color = {1, 0.9f, 0.2f, 1};

  // Rear view: an inset in the top right.
  GameObject& rear = engine.CreateObject("Rear");
  rear.SetParent(&car, false);
  rear.transform().setLocalPosition({0, 1.6f, -2.2f});
  rear.transform().setLocalEulerAngles({10, 180, 0});
  auto& rc = rear.AddComponent<Camera>();
  rc.depth = 1;
  // Fractions of the window: the inset ends at 0.97 across and 0.95 up, which leaves a small
  // margin.
  rc.rect = {0.72f, 0.7f, 0.25f, 0.25f};

  GameObject& c = canvas();
  GameObject& top = uiBox("TopBar", c, {0, 320}, {1280, 80});
  top.AddComponent<Image>().color = {0, 0, 0, 0.45f};
  // Placed relative to the bar's centre: 400 wide at -420 spans -620 to -220, inside the bar's
  // left edge at -640.
  GameObject& coins = uiBox("Coins", top, {-420, 0}, {400, 70});
  auto& ct = coins.AddComponent<Text>();
  ct.text = "Coins 12500";
  ct.fontSize = 44;
  ct.bold = true;
  ct.color = {1, 0.85f, 0.2f, 1};
  ct.alignment = TextAlignment::MiddleLeft;
  auto round = std::make_shared<Sprite>();
  round->source = "gen:round";
  GameObject& play = uiBox("Play", c, {0, -280}, {360, 110});
  auto& pi = play.AddComponent<Image>();
  pi.sprite = round;
  pi.color = {0.15f, 0.7f, 0.3f, 1};
  play.AddComponent<Button>();
  auto& pt = uiBox("Label", play, {0, 0}, {360, 110}).AddComponent<Text>();
  pt.text = "PARK";
  pt.fontSize = 56;
  pt.bold = true;
  pt.color = {1, 1, 1, 1};
  pt.alignment = TextAlignment::MiddleCenter;
  auto circle = std::make_shared<Sprite>();
  circle->source = "gen:circle";
  auto& timer = uiBox("Timer", c, {-560, -280}, {120, 120}).AddComponent<Image>();
  timer.sprite = circle;
  timer.color = {1, 1, 1, 0.9f};
  timer.fillMethod = FillMethod::Radial360;
  timer.fillAmount = 0.7f;
  auto& bar = uiBox("Fuel", c, {480, -300}, {260, 30}).AddComponent<Image>();
  bar.color = {0.95f, 0.3f, 0.2f, 1};
  bar.fillMethod = FillMethod::Horizontal;
  // Shows 0.6 of the 260 width, a bar 156 long.
  bar.fillAmount = 0.6f;

  engine.tick(0.3f);  // the burst has spread a little
  Frame f = draw();
  EXPECT_EQ(window().stats().cameras, 2);
  // Ten materials are made above, the wheels sharing one and the cones another, so the bound
  // leaves room for one fewer.
  EXPECT_GE(window().stats().materials, 9);
  EXPECT_EQ(window().stats().uiBatches, 1) << "the bars, sprites and texts share one atlas page";
  if (const char* path = std::getenv("CARPARK_SCENE_PNG")) {
    std::string error;
    EXPECT_TRUE(window().saveScreenshot(path, error)) << error;
  }
}

}  // namespace
}  // namespace cp::presenttest
