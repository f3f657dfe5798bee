// The picture's lighting, read back: sun shadows, sky reflections, the tone map, the ground
// textures' brightness, anti-aliased edges, and what the quality levels switch.
#include "PresentFixture.h"

#include <algorithm>

#include "present/RenderQuality.h"
#include "present/SceneRenderer.h"

namespace cp::presenttest {
namespace {

float luminance(glm::ivec3 c) { return (0.2126f * float(c.r) + 0.7152f * float(c.g) + 0.0722f * float(c.b)) / 255.f; }

// Mean luminance over [x0, x1) x [y0, y1), rows top first.
float meanLuminance(const Frame& f, int x0, int y0, int x1, int y1) {
  double sum = 0;
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++n) sum += luminance(f.at(x, y));
  return n ? float(sum / n) : 0.f;
}

class Picture : public PresentTest {
 protected:
  // Looking straight down at the origin, `size` world units from the centre to the top edge;
  // the screen's up is +z.
  GameObject& topView(float size) {
    GameObject& o = camera("Top", {0, 20, 0}, {0, 0, 0, 1});
    o.transform().setEulerAngles({90, 0, 0});
    o.GetComponent<Camera>()->orthographic = true;
    o.GetComponent<Camera>()->orthographicSize = size;
    return o;
  }
  Light& sun(glm::vec3 euler, float intensity = 1.f) {
    auto& l = engine.CreateObject("Sun").AddComponent<Light>();
    l.color = {1, 1, 1, 1};
    l.intensity = intensity;
    l.transform().setEulerAngles(euler);
    return l;
  }
};

// A unit box on a lit floor, the sun 50 degrees up shining towards +z: the shadow lies on the
// box's +z side. With the shadow map (high, medium) the ground there is darker than beside it;
// at low quality nothing darkens it (no blob asked for).
TEST_F(Picture, ALitBoxCastsItsShadowOnThePlane) {
  topView(5);
  sun({50, 0, 0});
  meshObject("Floor", "Plane", {0, 0, 0}, {3, 1, 3}, material({0.7f, 0.7f, 0.7f, 1}, "lit"));
  meshObject("Box", "Box", {0, 0.5f, 0}, {1, 1, 1}, material({0.7f, 0.2f, 0.2f, 1}, "lit"));
  const float pxPerUnit = float(kHeight) / 10.f;
  auto at = [&](const Frame& f, float x, float z) {
    return luminance(f.at(int(float(f.width) / 2 + x * pxPerUnit), int(float(f.height) / 2 - z * pxPerUnit)));
  };
  for (RenderQuality q : {RenderQuality::High, RenderQuality::Medium, RenderQuality::Low}) {
    SCOPED_TRACE(int(q));
    window().setQuality(q);
    Frame f = draw();
    const float shadowed = at(f, 0, 1.f), beside = at(f, 3, 1.f), behind = at(f, 0, -1.5f);
    EXPECT_NEAR(beside, behind, 0.02f);  // the floor is evenly lit away from the box
    if (q == RenderQuality::Low)
      EXPECT_NEAR(shadowed, beside, 0.02f);
    else
      EXPECT_LT(shadowed, beside * 0.75f);
  }
}

// Pixels of `a` and `b` that differ by more than one level in any channel.
int differingPixels(const Frame& a, const Frame& b) {
  int n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const glm::ivec3 d = glm::abs(a.at(x, y) - b.at(x, y));
      n += std::max({d.x, d.y, d.z}) > 1;
    }
  return n;
}

// Casters that stand still are drawn into the shadow map from one merged buffer: the picture
// stays what the separate draws gave; a caster that moves leaves the merge at once, and its
// shadow follows it there and after it has joined again.
TEST_F(Picture, StillCastersShareOneShadowDrawAndMovedOnesFollow) {
  window().setQuality(RenderQuality::Medium);
  topView(5).transform().setPosition({3, 20, 3});  // everything inside one square of the merge
  sun({50, 20, 0});
  meshObject("Floor", "Plane", {3, 0, 3}, {3, 1, 3}, material({0.7f, 0.7f, 0.7f, 1}, "lit"));
  auto red = material({0.7f, 0.2f, 0.2f, 1}, "lit");
  meshObject("A", "Box", {1, 0.5f, 3}, {1, 1, 1}, red);
  meshObject("B", "Box", {5, 0.5f, 3}, {1, 1, 1}, red);
  GameObject& cone = meshObject("C", "Cone", {3, 1, 1}, {2, 2, 2}, material({0.1f, 0.1f, 0.8f, 1}, "lit"));
  const auto settle = [&] {
    Frame f;
    for (int i = 0; i <= SceneRenderer::kStillFrames; ++i) f = draw();
    return f;
  };
  const Frame separate = draw();
  EXPECT_EQ(window().stats().shadowDrawCalls, 2);  // the boxes' group and the cone
  const Frame merged = settle();
  EXPECT_EQ(window().stats().shadowDrawCalls, 1);
  EXPECT_EQ(differingPixels(separate, merged), 0);

  cone.transform().setPosition({3, 1, 5.5f});
  const Frame moved = draw();
  EXPECT_EQ(window().stats().shadowDrawCalls, 2);  // the merged boxes and the cone on its own
  EXPECT_GT(differingPixels(merged, moved), 2000);  // the cone and its shadow went elsewhere
  const Frame mergedAgain = settle();
  EXPECT_EQ(window().stats().shadowDrawCalls, 1);
  EXPECT_EQ(differingPixels(moved, mergedAgain), 0);
}

// A mirror-like metal ball in front of a black background still shows the sky: blue where it
// reflects the sky above, grey where it reflects the ground below the horizon.
TEST_F(Picture, AMetallicSphereShowsTheSky) {
  camera("Cam", {0, 0, -3}, {0, 0, 0, 1});
  auto chrome = material({1, 1, 1, 1}, "lit");
  chrome->metallic = 1.f;
  chrome->roughness = 0.05f;
  meshObject("Ball", "Sphere", {0, 0, 0}, {2, 2, 2}, chrome);
  Frame f = draw();
  // The ball's radius on screen: 1 unit at distance 3 with a 60 degree view.
  const float r = float(f.height) / 2 / std::tan(glm::radians(30.f)) / std::sqrt(8.f);
  const glm::ivec3 top = f.at(f.width / 2, int(float(f.height) / 2 - 0.8f * r));
  const glm::ivec3 bottom = f.at(f.width / 2, int(float(f.height) / 2 + 0.8f * r));
  EXPECT_GT(top.b, top.r + 25) << top.r << "," << top.g << "," << top.b;
  EXPECT_GT(top.b, 90);
  EXPECT_LT(std::abs(bottom.r - bottom.b), 25) << bottom.r << "," << bottom.g << "," << bottom.b;
  EXPECT_GT(luminance(bottom), 0.08f);  // not black: the ground's light
  EXPECT_EQ(f.at(5, 5), glm::ivec3(0, 0, 0));
}

// Mid-grey facing the sun from 0.5 to 8 times the usual light: brighter each time, never
// clipped to white nor crushed to black.
TEST_F(Picture, TheToneMapNeverClipsAMidGrey) {
  camera("Cam", {0, 0, -3}, {0, 0, 0, 1});
  auto grey = material({0.5f, 0.5f, 0.5f, 1}, "lit");
  grey->roughness = 1.f;
  meshObject("Card", "Quad", {0, 0, 0}, {4, 4, 1}, grey);
  Light& l = sun({0, 0, 0});
  int previous = 0;
  for (float intensity : {0.5f, 1.f, 2.f, 4.f, 8.f}) {
    SCOPED_TRACE(intensity);
    l.intensity = intensity;
    glm::ivec3 c = draw().at(kWidth / 2, kHeight / 2);
    EXPECT_GT(c.g, previous);
    EXPECT_LT(c.g, 250);
    EXPECT_GT(c.g, 20);
    previous = c.g;
  }
}

// The view of a level: the chase camera behind a white car on a ground texture under the
// level's sun, the on-screen steering arrows (white, as the HUD draws them) over the ground.
class GroundTexture : public Picture, public ::testing::WithParamInterface<const char*> {};

TEST_P(GroundTexture, LeavesTheWhiteCarAndArrowsReadable) {
  GameObject& cam = camera("Chase", {0, 3.2f, -7.5f}, {0, 0, 0, 1});
  cam.transform().setEulerAngles({16, 0, 0});
  cam.GetComponent<Camera>()->clearFlags = CameraClear::Skybox;
  auto& l = sun({50, -35, 0}, 1.1f);
  l.color = {1, 0.96f, 0.88f, 1};
  auto ground = material({1, 1, 1, 1}, "lit", (std::string("gen:") + GetParam()).c_str());
  ground->mainTextureScale = {40, 40};
  meshObject("Ground", "Plane", {0, 0, 0}, {40, 1, 40}, ground);
  meshObject("Car", "Box", {0, 0.75f, 0}, {2, 1.5f, 4.4f}, material({0.95f, 0.95f, 0.95f, 1}, "lit"));
  GameObject& c = canvas();
  GameObject& arrow = panel("Left", c, {-520, -260}, {150, 150}, {1, 1, 1, 0.75f});

  Frame f = draw();
  // Pure white: no more than a hundredth of the picture.
  EXPECT_LT(f.count({255, 255, 255}, 0), f.width * f.height / 100);
  // The car's back in the middle of the screen, the ground either side of it.
  const int cx = f.width / 2, cy = f.height / 2 + f.height / 8;
  const float car = meanLuminance(f, cx - 15, cy - 5, cx + 15, cy + 5);
  const float groundBeside = (meanLuminance(f, cx - 110, cy - 5, cx - 70, cy + 5) + meanLuminance(f, cx + 70, cy - 5, cx + 110, cy + 5)) / 2;
  EXPECT_LE(groundBeside, 0.75f);
  EXPECT_GE(car - groundBeside, 0.15f) << "car " << car << " ground " << groundBeside;
  // The arrow against the same ground without it.
  UiRect r = rectInWindow(*arrow.GetComponent<RectTransform>(), {float(f.width), float(f.height)});
  const int ax0 = int(r.x + r.w / 4), ay0 = int(r.y + r.h / 4), ax1 = int(r.x + 3 * r.w / 4), ay1 = int(r.y + 3 * r.h / 4);
  const float withArrow = meanLuminance(f, ax0, ay0, ax1, ay1);
  arrow.SetActive(false);
  const float without = meanLuminance(draw(), ax0, ay0, ax1, ay1);
  EXPECT_GE(withArrow - without, 0.15f) << "arrow " << withArrow << " ground " << without;
}

INSTANTIATE_TEST_SUITE_P(Levels, GroundTexture, ::testing::Values("asphalt", "concrete", "tiles", "gravel", "sand", "grass"),
                         [](const auto& p) { return std::string(p.param); });

// A white square turned 30 degrees on black: with multisampling (or FXAA standing in for it on
// a software rasteriser) its edges have in-between values; without, every pixel is either the
// square or the background.
TEST_F(Picture, MultisamplingSmoothsADiagonalEdge) {
  camera("Cam", {0, 0, -5}, {0, 0, 0, 1});
  GameObject& card = meshObject("Card", "Quad", {0, 0, 0}, {2, 2, 1}, material({1, 1, 1, 1}));
  card.transform().setEulerAngles({0, 0, 30});
  auto between = [](const Frame& f) {
    int n = 0;
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        int v = f.at(x, y).r;
        n += v > 20 && v < 235;
      }
    return n;
  };
  window().setQuality(RenderQuality::Low);
  EXPECT_EQ(between(draw()), 0);
  window().setQuality(RenderQuality::High);
  Frame f = draw();
  ASSERT_TRUE(window().stats().msaaSamples >= 2 || window().stats().fxaa) << "no edge smoothing at high quality";
  EXPECT_GT(between(f), 200);  // the square's four edges are each over 100 pixels long
}

// Low quality: no shadow-map pass, blob shadows and a single sample. Medium and high: one
// shadow draw per casting (material, mesh) pair (the flat floor only receives), no blobs.
TEST_F(Picture, QualityLevelsChangeTheDrawList) {
  topView(5);
  sun({50, 0, 0});
  meshObject("Floor", "Plane", {0, 0, 0}, {3, 1, 3}, material({0.7f, 0.7f, 0.7f, 1}, "lit"));
  auto red = material({0.8f, 0.1f, 0.1f, 1}, "lit"), blue = material({0.1f, 0.1f, 0.8f, 1}, "lit");
  meshObject("A", "Box", {-2, 0.5f, 0}, {1, 1, 1}, red);
  meshObject("B", "Box", {2, 0.5f, 0}, {1, 1, 1}, red);
  meshObject("C", "Cone", {0, 0.5f, 2}, {1, 1, 1}, blue);
  meshObject("D", "Box", {0, 0.5f, -2}, {1, 1, 1}, material({0.1f, 0.1f, 0.8f, 0.5f}, "transparent"));
  engine.CreateObject("Car").AddComponent<BlobShadow>();
  struct Row {
    RenderQuality q;
    int shadowDraws, blobs, samples;
  };
  for (const Row& row : {Row{RenderQuality::Low, 0, 1, 1}, Row{RenderQuality::Medium, 2, 0, 2}, Row{RenderQuality::High, 2, 0, 4}}) {
    SCOPED_TRACE(int(row.q));
    window().setQuality(row.q);
    draw();
    const RenderStats& s = window().stats();
    EXPECT_EQ(s.shadowDrawCalls, row.shadowDraws);
    EXPECT_EQ(s.blobShadows, row.blobs);
    // A software rasteriser smooths edges with FXAA instead of samples.
    if (s.fxaa) EXPECT_GT(row.samples, 1);
    else EXPECT_EQ(s.msaaSamples, row.samples);
    // The camera pass: the floor, the red boxes, the cone, the glass box, and the blobs when drawn.
    EXPECT_EQ(s.drawCalls - s.uiBatches - s.shadowDrawCalls - (s.fxaa ? 1 : 0), 4 + (row.blobs ? 1 : 0));
  }
}

}  // namespace
}  // namespace cp::presenttest
