// A load's warming draws: while an asynchronous load builds its scene, the window draws that
// scene's parts ahead into a corner of its targets, which the frame then clears: the picture and
// every figure of the frame stay those of the scene shown.
#include <chrono>
#include <glm/gtc/quaternion.hpp>
#include <thread>

#include "PresentFixture.h"
#include "engine/Scene.h"

namespace cp::presenttest {
namespace {

// Parts in every pass: lit, textured, unlit and see-through boxes and spheres, a floor, and a
// canvas with a label and a rounded image; a few objects a call, as a scene file builds.
class PartsScene final : public PreparedScene {
 public:
  static constexpr int kObjects = 12;
  int objectCount() const override { return kObjects; }
  int builtCount() const override { return built_; }
  bool buildSome(Engine& engine, Scene& target, int maxObjects) override {
    for (int n = 0; n < maxObjects && built_ < kObjects; ++n, ++built_) {
      target.objects.push_back(std::make_unique<GameObject>(engine, &target, "Part" + std::to_string(built_)));
      GameObject& o = *target.objects.back();
      o.transform().setLocalPosition({float(built_ % 4) - 1.5f, 0.5f, float(built_ / 4)});
      if (built_ == kObjects - 2) {
        o.AddComponent<RectTransform>();
        o.AddComponent<Canvas>();
        continue;
      }
      if (built_ == kObjects - 1) {
        o.SetParent(target.objects[std::size_t(kObjects - 2)].get(), false);
        auto& rt = o.AddComponent<RectTransform>();
        rt.sizeDelta = {300.f, 60.f};
        auto& label = o.AddComponent<Text>();
        label.text = "WARMED AHEAD";
        label.fontSize = 30;
        auto& sprite = o.AddComponent<Image>();
        sprite.sprite = std::make_shared<Sprite>();
        sprite.sprite->source = "gen:round";
        continue;
      }
      auto& r = o.AddComponent<MeshRenderer>();
      r.mesh = std::make_shared<Mesh>();
      r.mesh->primitive = built_ == 0 ? "Plane" : built_ % 2 ? "Cube" : "Sphere";
      auto m = std::make_shared<Material>();
      static const char* const kShaders[] = {"standard", "unlit", "transparent", "emissive"};
      m->shader = kShaders[built_ % 4];
      m->color = {0.2f + 0.07f * float(built_), 0.5f, 0.8f, built_ % 4 == 2 ? 0.5f : 1.f};
      if (built_ % 3 == 0) {
        m->mainTexture = std::make_shared<Texture>();
        m->mainTexture->source = "gen:checker";
      }
      r.materials = {m};
    }
    return built_ == kObjects;
  }

 private:
  int built_ = 0;
};

class LoadWarm : public PresentTest {
 protected:
  void SetUp() override {
    PresentTest::SetUp();
    engine.scenes().setBuildList({{"Next", "next.json"}});
    engine.scenes().setPreparer([](const SceneEntry&, std::string&) -> std::unique_ptr<PreparedScene> {
      return std::make_unique<PartsScene>();
    });
    engine.scenes().setWaitForPreparation(false);  // as the free-running window plays
    // What is shown while loading: lit and shadowed under a sun, and a label. It survives the
    // loads, so each quality level can load again.
    GameObject& cam = camera("Cam", {0.f, 2.f, -6.f}, {0.2f, 0.3f, 0.4f, 1.f});
    cam.transform().setRotation(glm::angleAxis(glm::radians(15.f), glm::vec3(1, 0, 0)));
    GameObject& sun = engine.CreateObject("Sun");
    sun.transform().setRotation(glm::angleAxis(glm::radians(60.f), glm::vec3(1, 0, 0)));
    sun.AddComponent<Light>();
    GameObject& floor = meshObject("Floor", "Plane", {0.f, 0.f, 0.f}, {10.f, 1.f, 10.f}, material({0.7f, 0.7f, 0.7f, 1.f}, "standard"));
    GameObject& box = meshObject("Box", "Cube", {0.f, 0.5f, 0.f}, {1.f, 1.f, 1.f}, material({0.8f, 0.3f, 0.2f, 1.f}, "standard"));
    GameObject& ui = canvas();
    GameObject& label = uiBox("Label", ui, {0.f, 200.f}, {400.f, 60.f});
    label.AddComponent<Text>().text = "SHOWN";
    for (GameObject* o : {&cam, &sun, &floor, &box, &ui}) engine.DontDestroyOnLoad(*o);
  }
};

TEST_F(LoadWarm, TheShownFrameAndItsFiguresStayAsTheyWereWhileTheNextSceneIsWarmed) {
  // Without a time limit every part is warmed within a few build frames (one shader variant
  // compiled a frame).
  window().setWarmBudget(1e9);
  struct Case {
    RenderQuality quality;
    int warmDraws;
  };
  // Ten parts in the camera's pass; the seven solid ones besides the floor once more faded (as
  // the chase camera draws what it looks through), and they cast where there is a shadow map;
  // the sky, blob and burst quads; the label and the image.
  for (const Case& c : {Case{RenderQuality::High, 10 + 7 + 7 + 3 + 2}, Case{RenderQuality::Medium, 10 + 7 + 7 + 3 + 2},
                        Case{RenderQuality::Low, 10 + 7 + 3 + 2}}) {
    SCOPED_TRACE(int(c.quality));
    window().setQuality(c.quality);
    draw();
    const Frame before = draw();
    const RenderStats shown = window().stats();
    EXPECT_EQ(shown.warmDraws, 0) << "no load, nothing warmed";

    auto op = engine.scenes().LoadSceneAsync("Next");
    // Held until every part is warmed: the pictures are drawn on low-priority workers, which a
    // busy machine may keep waiting for more than the few frames of so small a build.
    op->allowSceneActivation = false;
    int warmed = 0, buildFrames = 0;
    for (int i = 0; i < 200 && !op->isDone; ++i) {
      if (warmed >= c.warmDraws || i >= 100) op->allowSceneActivation = true;
      const int switches = engine.scenes().switchCount();
      window().pumpEvents(engine.input());
      engine.tick(1.f / 60.f);
      if (engine.scenes().switchCount() != switches) break;  // the switch frame is not shown
      const bool building = engine.scenes().sceneBeingBuilt() != nullptr;
      window().render(engine);
      const RenderStats& s = window().stats();
      buildFrames += building ? 1 : 0;
      EXPECT_EQ(s.drawCalls, shown.drawCalls) << "frame " << i;
      EXPECT_EQ(s.triangles, shown.triangles) << "frame " << i;
      EXPECT_EQ(s.shadowDrawCalls, shown.shadowDrawCalls) << "frame " << i;
      EXPECT_EQ(s.uiBatches, shown.uiBatches) << "frame " << i;
      EXPECT_EQ(s.materials, shown.materials) << "frame " << i;
      Frame during;
      window().readPixels(during.rgba, during.width, during.height);
      warmed += window().stats().warmDraws;  // the readback's warming goes on with the load
      ASSERT_EQ(during.rgba.size(), before.rgba.size());
      EXPECT_TRUE(during.rgba == before.rgba) << "frame " << i << " shows what was warmed";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_GT(buildFrames, 0);
    EXPECT_EQ(warmed, c.warmDraws) << "each of the new scene's parts drawn ahead once";
    draw();
    EXPECT_EQ(window().stats().warmDraws, 0) << "the load is over";
    // The parts' textures (not among the scene's assets, as a script's ground) and the image
    // were drawn on workers ahead and taken when done: no frame drew one or waited for it.
    EXPECT_EQ(window().stats().picturesNotReady, shown.picturesNotReady);
  }
  window().setWarmBudget(-1);
}

// At the switch the screen left behind gives its texts' places on the atlas back at once (not
// 240 frames on), while what the new scene draws and what kept objects show stays: the atlas's
// use in the new scene's first frame is already what it settles at.
TEST_F(LoadWarm, TheScreenLeftBehindGivesItsAtlasPlacesBackAtTheSwitch) {
  window().setWarmBudget(1e9);
  window().setQuality(RenderQuality::Low);
  const int allWarmDraws = 10 + 7 + 3 + 2;  // as counted above at low quality
  GameObject& left = canvas();
  auto& big = uiBox("LeftBehind", left, {0.f, -100.f}, {1000.f, 200.f}).AddComponent<Text>();
  big.text = "LEFT BEHIND";
  big.fontSize = 90;
  draw();
  draw();
  const long long shownTexels = window().stats().uiAtlasTexels;

  auto op = engine.scenes().LoadSceneAsync("Next");
  op->allowSceneActivation = false;
  int warmed = 0;
  for (int i = 0; i < 200 && !op->isDone; ++i) {
    if (warmed >= allWarmDraws || i >= 100) op->allowSceneActivation = true;
    const int switches = engine.scenes().switchCount();
    window().pumpEvents(engine.input());
    engine.tick(1.f / 60.f);
    if (engine.scenes().switchCount() != switches) break;
    window().render(engine);
    warmed += window().stats().warmDraws;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(op->isDone);
  draw();
  const long long atSwitch = window().stats().uiAtlasTexels;
  for (int i = 0; i < 300; ++i) window().render(engine);
  const long long settled = window().stats().uiAtlasTexels;
  EXPECT_GT(shownTexels, 0);
  EXPECT_EQ(atSwitch, settled) << "the left screen's text still held its place, or the switch dropped something still drawn";
  EXPECT_GT(settled, 0);
  window().setWarmBudget(-1);
}

}  // namespace
}  // namespace cp::presenttest
