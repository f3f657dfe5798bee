// The stripes of scrolling arrows on the ground (the guided levels' stripe into the bay, the
// showroom's stripe in front of the garage car), each built as its shipped scene builds it (mesh,
// scale and material read from the scene file) and scrolled the way its behaviour scrolls it:
// seen from above, arrows come in and go out without a cut sliver at either end of the stripe,
// while whole arrows show along its middle and move the way they point.
#include "PresentFixture.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

namespace cp::presenttest {
namespace {

using nlohmann::json;

const json* findObject(const json& objects, const std::string& name) {
  for (const json& o : objects) {
    if (o.value("name", "") == name) return &o;
    if (o.contains("children"))
      if (const json* found = findObject(o["children"], name)) return found;
  }
  return nullptr;
}

const json* component(const json& object, const std::string& type) {
  for (const json& c : object.at("components"))
    if (c.at("type") == type) return &c.at("fields");
  return nullptr;
}

const json& asset(const json& scene, const char* kind, const std::string& name) {
  for (const json& a : scene.at("assets").at(kind))
    if (a.at("name") == name) return a;
  throw std::runtime_error(std::string("no ") + kind + " named " + name);
}

glm::vec3 vec3(const json& j) { return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()}; }

int channelGap(glm::ivec3 a, glm::ivec3 b) {
  const glm::ivec3 d = glm::abs(a - b);
  return std::max({d.x, d.y, d.z});
}

struct Stripe {
  const char* scene;      // under assets/scenes
  const char* object;     // the stripe's name there
  const char* behaviour;  // what scrolls it, and its speed field: the sign says which way the
  const char* speed;      // offset grows (per frame for Arrow, per second for OffsetMover)
};

class ScrollingStripe : public PresentTest, public ::testing::WithParamInterface<Stripe> {};

TEST_P(ScrollingStripe, ArrowsComeInAndGoOutWithoutACutSliver) {
  const Stripe& c = GetParam();
  std::ifstream file(std::string(CARPARK_SOURCE_DIR "/assets/scenes/") + c.scene);
  ASSERT_TRUE(file) << "no scene " << c.scene;
  const json scene = json::parse(file);
  const json* stripe = findObject(scene.at("objects"), c.object);
  ASSERT_NE(stripe, nullptr) << "no " << c.object << " in " << c.scene;
  const json* renderer = component(*stripe, "MeshRenderer");
  const json* mover = component(*stripe, c.behaviour);
  ASSERT_TRUE(renderer && mover);
  const json& meshAsset = asset(scene, "meshes", renderer->at("mesh"));
  const json& matAsset = asset(scene, "materials", renderer->at("materials").at(0));

  auto mat = std::make_shared<Material>();
  for (const auto& [prop, value] : matAsset.items()) {
    if (prop == "name") continue;
    else if (prop == "mainTexture") {
      mat->mainTexture = std::make_shared<Texture>();
      mat->mainTexture->source = asset(scene, "textures", value).at("source");
    } else if (prop == "mainTextureScale") mat->mainTextureScale = {value.at(0).get<float>(), value.at(1).get<float>()};
    else if (prop == "color") mat->color = glm::vec4(vec3(value), value.at(3).get<float>());
    else if (prop == "shader") mat->shader = value;
    else if (prop == "metallic") mat->metallic = value;
    else if (prop == "roughness") mat->roughness = value;
    else FAIL() << "the stripe's material sets " << prop << ", which this test does not copy";
  }
  ASSERT_TRUE(mover->contains(c.speed));
  const float speed = mover->at(c.speed).get<float>();
  ASSERT_NE(speed, 0.f);
  const glm::vec3 scale = vec3(stripe->at("scale"));

  // Seen from above, the stripe's length along the screen's x on a plain dark floor in sunlight.
  GameObject& cam = camera("Top", {0, 20, 0}, {0, 0, 0, 1});
  cam.transform().setEulerAngles({90, 0, 0});
  cam.GetComponent<Camera>()->orthographic = true;
  const float length = 10.f * scale.x, width = 10.f * scale.z;
  cam.GetComponent<Camera>()->orthographicSize = length * 0.3f;
  auto& sun = engine.CreateObject("Sun").AddComponent<Light>();
  sun.intensity = 1.f;
  sun.transform().setEulerAngles({50, -35, 0});
  meshObject("Floor", "Plane", {0, -0.01f, 0}, {2 * scale.x, 1, 2 * scale.x}, material({0.2f, 0.2f, 0.22f, 1}, "lit"));
  meshObject("Stripe", meshAsset.value("primitive", "Box").c_str(), {0, 0, 0}, scale, mat);

  const float pxPerUnit = float(kHeight) / (2 * length * 0.3f);
  const int x0 = int(float(kWidth) / 2 - length / 2 * pxPerUnit), x1 = int(float(kWidth) / 2 + length / 2 * pxPerUnit);
  const int y0 = int(float(kHeight) / 2 - width / 2 * pxPerUnit) + 2, y1 = int(float(kHeight) / 2 + width / 2 * pxPerUnit) - 2;
  const int band = std::max(2, int(0.02f * float(x1 - x0)));  // the outer 2 % of the length
  // The largest step from the bare floor over the columns [c0, c1).
  auto strongest = [&](const Frame& f, int c0, int c1) {
    const glm::ivec3 floor = f.at(kWidth / 2, y0 - 12);
    int most = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = c0; x < c1; ++x) most = std::max(most, channelGap(f.at(x, y), floor));
    return most;
  };
  // Which columns of row y show the arrow picture (clearly off the bare floor).
  auto painted = [&](const Frame& f, int y) {
    const glm::ivec3 floor = f.at(kWidth / 2, y0 - 12);
    std::vector<bool> on(std::size_t(kWidth), false);
    for (int x = x0; x < x1; ++x) on[std::size_t(x)] = channelGap(f.at(x, y), floor) > 60;
    return on;
  };
  const int period = int(float(x1 - x0) / std::abs(mat->mainTextureScale.x));
  const int middle0 = x0 + (x1 - x0) * 3 / 8, middle1 = x0 + (x1 - x0) * 5 / 8;
  const int centreRow = (y0 + y1) / 2, headRow = centreRow - int(0.23f * width * pxPerUnit);
  // +1 when the arrows in the middle point towards +x on the screen, -1 towards -x: the head
  // (all that row `headRow` crosses) lies on the tip's side of the whole arrow's middle.
  auto pointing = [&](const Frame& f) {
    const std::vector<bool> head = painted(f, headRow), whole = painted(f, centreRow);
    for (int x = middle0; x < middle1; ++x) {
      if (!head[std::size_t(x)]) continue;
      int h1 = x;
      while (h1 < x1 && head[std::size_t(h1)]) ++h1;
      int w0 = x, w1 = x;
      while (w0 > x0 && whole[std::size_t(w0 - 1)]) --w0;
      while (w1 < x1 && whole[std::size_t(w1)]) ++w1;
      return (x + h1) > (w0 + w1) ? 1 : -1;
    }
    return 0;
  };
  // How far the picture along the centre row moved from `a` to `b`, in pixels (+ towards +x).
  auto shift = [&](const Frame& a, const Frame& b) {
    const std::vector<bool> pa = painted(a, centreRow), pb = painted(b, centreRow);
    int best = 0, bestMatch = -1;
    for (int s = -period / 3; s <= period / 3; ++s) {
      int match = 0;
      for (int x = middle0; x < middle1; ++x) match += pa[std::size_t(x)] == pb[std::size_t(x + s)];
      if (match > bestMatch) bestMatch = match, best = s;
    }
    return best;
  };

  // One period of the texture in ten steps, each moving the offset the way the behaviour does.
  const float step = speed > 0 ? 0.1f : -0.1f;
  Frame previous;
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE("offset " + std::to_string(mat->mainTextureOffset.x));
    const Frame f = draw();
    EXPECT_LE(strongest(f, x0 + 1, x0 + band), 16) << "a cut arrow shows at the stripe's start";
    EXPECT_LE(strongest(f, x1 - band, x1 - 1), 16) << "a cut arrow shows at the stripe's end";
    EXPECT_GE(strongest(f, middle0, middle1), 80) << "no arrow along the middle";
    if (k > 0) {
      const int moved = shift(previous, f), towards = pointing(f);
      ASSERT_NE(towards, 0) << "no arrow head in the middle";
      EXPECT_GT(moved * towards, 0) << "the arrows move " << moved << " px, pointing " << towards;
      EXPECT_NEAR(std::abs(moved), std::abs(step) * float(period), 3.f);
    }
    previous = f;
    mat->mainTextureOffset.x += step;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, ScrollingStripe,
                         ::testing::Values(Stripe{"Gameplay.json", "GuideArrow", "Arrow", "arrowSpeed"},
                                           Stripe{"MainMenu.json", "EntranceStripe", "OffsetMover", "scrollSpeed"}),
                         [](const auto& p) { return std::string(p.param.object); });

}  // namespace
}  // namespace cp::presenttest
