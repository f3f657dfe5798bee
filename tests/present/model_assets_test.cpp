// The shipped models: every file in assets/models reads through the game's loader and agrees with
// the manifest the model build wrote (nodes, transforms, triangles, materials, bounds), keeps its
// budget, and keeps the names and wheel positions the game relies on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "present/ModelFile.h"

namespace cp {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The folder comes from a path fixed at compile time, so finding the models does not depend on the
// directory the tests are started from.
const fs::path kModels = fs::path(CARPARK_SOURCE_DIR) / "assets" / "models";

// Triangles per file by kind: the figures the game's frame budget is planned on.
const std::map<std::string, int> kBudget = {{"player_car", 15000}, {"traffic_car", 5000}, {"prop", 1500}};

// A missing manifest gives a null value. Text that is not JSON gives a discarded one, because the
// false argument turns parse exceptions off. Neither is an object, so the is_object() assertion in
// each test stops it with a readable message.
json manifest() {
  std::ifstream f(kModels / "manifest.json");
  if (!f) return json();
  return json::parse(f, nullptr, false);
}

// at() and get() throw on a short array or a value that is not a number, so a malformed manifest
// entry fails the test instead of yielding zeros.
glm::vec3 vec3(const json& j) { return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()}; }

// A manifest node's own transform (glTF space), turned into the game's axes as the loader does.
glm::mat4 gameLocal(const json& n) {
  // glTF stores a quaternion as x, y, z, w while this glm constructor takes w first, hence index 3
  // in front: [0, 0, 0, 1] becomes quat(1, 0, 0, 0), no rotation.
  const json& r = n.at("rotation");
  glm::mat4 m = glm::translate(glm::mat4(1.f), vec3(n.at("translation")));
  m *= glm::mat4_cast(glm::quat(r.at(3).get<float>(), r.at(0).get<float>(), r.at(1).get<float>(), r.at(2).get<float>()));
  m = glm::scale(m, vec3(n.at("scale")));
  const glm::mat4 mirror = glm::scale(glm::mat4(1.f), glm::vec3(1, 1, -1));
  // Mirroring on both sides changes the basis: a translation of (1, 2, 3) becomes (1, 2, -3), and
  // the determinant keeps its sign. The mirror is its own inverse, so converted parent and child
  // matrices still multiply to the converted product.
  return mirror * m * mirror;
}

// Gives one name per primitive, in the mesh's order and with repeats kept, since material slots go
// by position. A primitive without a material holds its place with an empty name.
std::vector<std::string> primitiveMaterials(const ModelData& d, const ModelNode& n) {
  std::vector<std::string> out;
  if (n.mesh < 0) return out;
  for (const ModelPrimitive& p : d.meshes[std::size_t(n.mesh)]) out.push_back(p.material >= 0 ? d.materials[std::size_t(p.material)].name : "");
  return out;
}

TEST(ModelAssets, EveryFileReadsAndAgreesWithTheManifest) {
  json man = manifest();
  ASSERT_TRUE(man.is_object() && man.contains("models")) << "assets/models/manifest.json is missing or not JSON";
  std::set<std::string> files;
  for (const auto& e : fs::directory_iterator(kModels))
    if (e.path().extension() == ".glb") files.insert(e.path().stem().string());
  std::set<std::string> listed;
  for (const auto& [name, entry] : man["models"].items()) listed.insert(name);
  EXPECT_EQ(files, listed) << "every .glb has a manifest entry and every entry a file";

  for (const auto& [name, entry] : man["models"].items()) {
    SCOPED_TRACE(name);
    ModelData d;
    std::string error;
    // An assertion returns from the whole test, so the models after an unreadable one are not
    // checked in that run.
    ASSERT_TRUE(readModelFile((kModels / (name + ".glb")).string(), d, error)) << error;
    const json& nodes = entry.at("nodes");
    // This must stop the test on a mismatch, because the loop below uses the manifest's index to
    // reach into d.nodes.
    ASSERT_EQ(d.nodes.size(), nodes.size());
    std::set<std::string> names;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const json& n = nodes[i];
      const ModelNode& got = d.nodes[i];
      SCOPED_TRACE(got.name);
      EXPECT_EQ(got.name, n.at("name").get<std::string>());
      EXPECT_TRUE(names.insert(got.name).second) << "node names are unique in a file";
      // A root has parent -1 here and null in the manifest; both become an empty name so they
      // compare equal.
      std::string parent = got.parent < 0 ? "" : d.nodes[std::size_t(got.parent)].name;
      EXPECT_EQ(parent, n.at("parent").is_null() ? "" : n.at("parent").get<std::string>());
      glm::mat4 want = gameLocal(n);
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(got.local[c][r], want[c][r], 2e-3f);
      // The manifest may leave out triangles and materials for a node that draws nothing; the
      // defaults then demand zero triangles and an empty list.
      EXPECT_EQ(d.nodeTriangles(int(i)), n.value("triangles", 0));
      EXPECT_EQ(primitiveMaterials(d, got), n.value("materials", std::vector<std::string>{}));
    }
    EXPECT_EQ(d.triangles(), entry.at("triangles").get<int>());
    // The bounds are compared without the mirror used for nodes, because the loader leaves them in
    // glTF space.
    glm::vec3 lo = vec3(entry.at("bounds").at("min")), hi = vec3(entry.at("bounds").at("max"));
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(d.boundsMin[k], lo[k], 2e-3f);
      EXPECT_NEAR(d.boundsMax[k], hi[k], 2e-3f);
    }
    const std::string kind = entry.at("kind").get<std::string>();
    EXPECT_LE(d.triangles(), entry.at("budget").get<int>());
    // The manifest's own budget could be raised along with a model, so the fixed table caps the
    // known kinds as well. Other kinds answer only to their own budget.
    if (auto b = kBudget.find(kind); b != kBudget.end()) {
      EXPECT_LE(d.triangles(), b->second) << kind;
    }
  }
}

// What the game binds by name: the paint and rim slots come first, the lamps the game switches,
// the sticker anchor, and wheels where the vehicle model puts them (left-handed: front +z).
TEST(ModelAssets, CarsKeepTheNamesAndWheelPositionsTheGameUses) {
  json man = manifest();
  ASSERT_TRUE(man.is_object() && man.contains("models")) << "assets/models/manifest.json is missing or not JSON";
  int cars = 0;
  for (const auto& [name, entry] : man["models"].items()) {
    const std::string kind = entry.value("kind", "");
    if (kind != "player_car" && kind != "traffic_car") continue;
    ++cars;
    SCOPED_TRACE(name);
    ModelData d;
    std::string error;
    ASSERT_TRUE(readModelFile((kModels / (name + ".glb")).string(), d, error)) << error;
    ASSERT_GE(d.findNode(name), 0) << "the root is named like the file";
    // A missing node, or one without primitives, yields "(none)", so the comparison fails with a
    // clear text and index -1 is never used.
    auto first = [&](const char* node) {
      int n = d.findNode(node);
      auto mats = n < 0 ? std::vector<std::string>{} : primitiveMaterials(d, d.nodes[std::size_t(n)]);
      return mats.empty() ? std::string("(none)") : mats.front();
    };
    EXPECT_EQ(first("Body"), "Paint");
    std::vector<const char*> lamps = {"HeadLights", "TailLights"};
    if (kind == "player_car") {
      lamps.insert(lamps.end(), {"BrakeLights", "ReverseLights", "IndicatorLeft", "IndicatorRight"});
      EXPECT_GE(d.findNode("StickerAnchor"), 0);
      EXPECT_EQ(first("Glass"), "Glass");
    }
    for (const char* lamp : lamps) EXPECT_EQ(first(lamp), lamp);
    const json& v = entry.at("vehicle");
    const float track = v.at("track").get<float>(), base = v.at("wheelbase").get<float>();
    struct Wheel {
      const char* suffix;
      float x, z;
    };
    // x and z are signs that pick the corner. With a track of 1.6 and a wheelbase of 2.6, FL is
    // expected at x = -0.8, z = 1.3.
    for (const Wheel& w : {Wheel{"FL", -1, 1}, Wheel{"FR", 1, 1}, Wheel{"RL", -1, -1}, Wheel{"RR", 1, -1}}) {
      SCOPED_TRACE(w.suffix);
      int n = d.findNode(std::string("Wheel_") + w.suffix);
      ASSERT_GE(n, 0);
      // Column 3 of a glm transform is its translation, here the wheel's origin in the model.
      glm::vec3 at(d.modelMatrix(n)[3]);
      EXPECT_NEAR(at.x, w.x * track / 2, 2e-3f);
      EXPECT_NEAR(at.y, 0.32f, 2e-3f);
      EXPECT_NEAR(at.z, w.z * base / 2, 2e-3f);
      EXPECT_EQ(first((std::string("Rim_") + w.suffix).c_str()), "Rim");
      EXPECT_EQ(first((std::string("Tyre_") + w.suffix).c_str()), "Tyre");
    }
  }
  // Without this count the test would pass with no cars at all, for example if the kind names
  // changed.
  EXPECT_GE(cars, 10) << "six player cars and four traffic cars";
}

}  // namespace
}  // namespace cp
