/*
 * Checks how assets take and give back properties by name, and how an AssetSet keeps them apart.
 * Tables of kind, property and value drive the first two tests: makeAsset builds a new asset for
 * each row, setProperty writes to it, and getProperty shows whether the write landed or, for a
 * refused one, left no trace. The asset's version serves as a second witness, rising with an
 * accepted write and staying put with a refused one. The remaining tests cover a material's
 * defaults, emptying a texture slot and the set's rule on names.
 */
#include <gtest/gtest.h>

#include "engine/Asset.h"

namespace cp {
namespace {

// Assets hold only scalars, vectors, strings and textures.
bool same(const Value& a, const Value& b) {
  // The held types must match before the visit: std::get below throws std::bad_variant_access when
  // b holds another alternative than a.
  if (a.v.index() != b.v.index()) return false;
  return std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        // Lists and bindings count as different even when they are equal, so a row that used one
        // would fail loudly. Because the branch is chosen at compile time, those types need no ==
        // of their own.
        if constexpr (std::is_same_v<T, ValueList> || std::is_same_v<T, BindingList>) return false;
        else return x == std::get<T>(b.v);
      },
      a.v);
}

// Every property of every asset kind reads back what was written, and each write bumps the version.
TEST(Asset, PropertiesReadBackAndBumpTheVersion) {
  // One texture serves all the rows that need one, since they only read it.
  auto tex = std::make_shared<Texture>();
  tex->name = "Asphalt";
  struct Case {
    AssetKind kind;
    const char* prop;
    Value value;
  };
  const Case cases[] = {
      {AssetKind::Material, "color", Value(glm::vec4(1, 0, 0, 1))},
      {AssetKind::Material, "mainTexture", Value(std::shared_ptr<Asset>(tex))},
      {AssetKind::Material, "mainTextureOffset", Value(glm::vec2(0.5f, 0.25f))},
      {AssetKind::Material, "mainTextureScale", Value(glm::vec2(2, 3))},
      {AssetKind::Material, "shader", Value(std::string("unlit"))},
      {AssetKind::Material, "metallic", Value(0.9f)},
      {AssetKind::Material, "roughness", Value(0.25f)},
      {AssetKind::Material, "emissive", Value(glm::vec4(1, 0.2f, 0, 1))},
      {AssetKind::Material, "normalTexture", Value(std::shared_ptr<Asset>(tex))},
      {AssetKind::Texture, "source", Value(std::string("gen:grass"))},
      {AssetKind::Texture, "tint", Value(glm::vec4(0.5f))},
      {AssetKind::Sprite, "texture", Value(std::shared_ptr<Asset>(tex))},
      {AssetKind::Sprite, "source", Value(std::string("gen:round"))},
      {AssetKind::Sprite, "uv", Value(glm::vec4(0, 0, 0.5f, 0.5f))},
      {AssetKind::AudioClip, "source", Value(std::string("gen:click"))},
      {AssetKind::AudioClip, "length", Value(0.25f)},
      {AssetKind::Mesh, "primitive", Value(std::string("Wheel"))},
      {AssetKind::Mesh, "model", Value(std::string("car_saloon"))},
      {AssetKind::Mesh, "node", Value(std::string("car_saloon/Wheel_FL/Rim_FL"))},
  };
  // Each row gets its own asset, so the version afterwards counts this row's write alone: 0
  // before, 1 after.
  for (const Case& c : cases) {
    auto a = makeAsset(c.kind);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->kind(), c.kind);
    auto names = a->propertyNames();
    // The name must also be listed, so that code walking propertyNames finds each property that
    // setProperty takes here.
    EXPECT_NE(std::find(names.begin(), names.end(), c.prop), names.end()) << c.prop;
    std::string error;
    ASSERT_TRUE(a->setProperty(c.prop, c.value, error)) << c.prop << ": " << error;
    EXPECT_EQ(a->version, 1u) << c.prop;
    Value back;
    ASSERT_TRUE(a->getProperty(c.prop, back)) << c.prop;
    EXPECT_TRUE(same(back, c.value)) << c.prop;
  }
}

// Each row is a write that must fail: a misspelt name, a wrong type, a number out of range, or an
// asset of the wrong kind. The property is read before and after the attempt, so a setter that
// stores first and checks later would be caught.
TEST(Asset, RefusedWritesChangeNothing) {
  auto tex = std::make_shared<Texture>();
  struct Case {
    AssetKind kind;
    const char* prop;
    Value value;
    // Only a fragment of the message, looked up anywhere in it; some rows therefore leave out the
    // property's name or the refused value.
    const char* expected;
  };
  const Case cases[] = {
      {AssetKind::Material, "colour", Value(glm::vec4(1)), "unknown property \"colour\" of material"},
      {AssetKind::Material, "color", Value(glm::vec3(1)), "color: expected a vector of 4 numbers"},
      {AssetKind::Material, "mainTexture", Value(std::shared_ptr<Asset>(std::make_shared<Sprite>())), "expected a texture asset"},
      {AssetKind::Material, "shader", Value(std::string("toon")), "shader: unknown value \"toon\""},
      {AssetKind::Material, "metallic", Value(1.5f), "metallic: must lie between 0 and 1"},
      {AssetKind::Material, "roughness", Value(-0.1f), "roughness: must lie between 0 and 1"},
      {AssetKind::Sprite, "uv", Value(1.f), "uv: expected a vector of 4 numbers"},
      {AssetKind::AudioClip, "length", Value(-1.f), "length: must be a finite number of seconds"},
      {AssetKind::AudioClip, "source", Value(3), "source: expected a string"},
      {AssetKind::Mesh, "primitive", Value(std::string("Torus")), "primitive: unknown value \"Torus\""},
      // A model name is a file stem: never a path out of the models folder.
      {AssetKind::Mesh, "model", Value(std::string("../scenes/Gameplay")), "model: \"../scenes/Gameplay\" is not a model name"},
      {AssetKind::Mesh, "model", Value(std::string("car saloon")), "is not a model name"},
      {AssetKind::Mesh, "model", Value(std::string("car.glb")), "is not a model name"},
      {AssetKind::Mesh, "model", Value(3), "model: expected a string"},
      {AssetKind::Mesh, "node", Value(std::string("Wheel_FL//Rim")), "is not a node name or a path"},
      {AssetKind::Mesh, "node", Value(std::string("/Body")), "is not a node name or a path"},
      {AssetKind::Texture, "size", Value(3), "unknown property \"size\" of texture"},
  };
  for (const Case& c : cases) {
    auto a = makeAsset(c.kind);
    Value before;
    // For a name the asset does not have, such as "colour", this read fails as well. The second
    // read must then fail in the same way, and there are no values to compare.
    bool known = a->getProperty(c.prop, before);
    std::string error;
    EXPECT_FALSE(a->setProperty(c.prop, c.value, error)) << c.prop;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    // Compared apart from the value, because a version that moved would announce a change that
    // never happened.
    EXPECT_EQ(a->version, 0u) << c.prop;
    Value after;
    EXPECT_EQ(a->getProperty(c.prop, after), known);
    if (known) {
      EXPECT_TRUE(same(after, before)) << c.prop;
    }
  }
}

TEST(Asset, MaterialDefaultsAreADielectricMidRoughSurface) {
  Material m;
  EXPECT_EQ(m.metallic, 0.f);
  EXPECT_EQ(m.roughness, 0.5f);
  EXPECT_EQ(m.emissive, glm::vec4(0, 0, 0, 1));
  EXPECT_FALSE(m.normalTexture);
}

// A default-constructed Value stands for null. The slot is filled directly first, so that the
// write has something to remove, and emptying it counts as a success, not as a type error.
TEST(Asset, ClearingATextureTakesNull) {
  Material m;
  m.mainTexture = std::make_shared<Texture>();
  std::string error;
  ASSERT_TRUE(m.setProperty("mainTexture", Value(), error)) << error;
  EXPECT_FALSE(m.mainTexture);
}

TEST(AssetSet, OneNamePerKind) {
  AssetSet set;
  auto make = [](AssetKind k, const char* name) {
    auto a = makeAsset(k);
    a->name = name;
    return a;
  };
  auto red = make(AssetKind::Material, "Red");
  EXPECT_TRUE(set.add(red));
  EXPECT_TRUE(set.add(make(AssetKind::Texture, "Red")));      // another kind may share the name
  EXPECT_FALSE(set.add(make(AssetKind::Material, "Red")));    // the same kind may not
  EXPECT_FALSE(set.add(nullptr));
  // Two remain out of four attempts: the red material and the red texture. The second red material
  // and the null pointer were refused without taking a place.
  EXPECT_EQ(set.all().size(), 2u);
  // Comparing with the first pointer shows that the refused duplicate did not replace it.
  EXPECT_EQ(set.find(AssetKind::Material, "Red"), red);
  EXPECT_EQ(set.find<Material>("Red"), red);
  EXPECT_EQ(set.find(AssetKind::Sprite, "Red"), nullptr);
  EXPECT_EQ(set.find(AssetKind::Material, "Blue"), nullptr);
  // The local variable red still owns the material, so the null found afterwards comes from the
  // set forgetting it and not from the asset's end.
  set.clear();
  EXPECT_EQ(set.find(AssetKind::Material, "Red"), nullptr);
}

}  // namespace
}  // namespace cp
