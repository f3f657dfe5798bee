/*
 * Checks the conversion between JSON and typed engine values in both directions: jsonToValue reads
 * JSON against a TypeDesc, and valueToJson writes the value out again. The fixture builds a small
 * scene, and NamedRefs turns the names found in JSON into its live objects, components and assets.
 * Tests of accepted input go through convert(), while the mismatch test calls jsonToValue itself
 * to look at the error and the output. Types come from kindOf() for a bare kind or from
 * fieldType() for a registered field, so the scene test types must be registered before
 * fieldType() is called.
 */
#include <gtest/gtest.h>

#include <map>

#include "SceneTestTypes.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ValueJson.h"

namespace cp {
namespace {

using nlohmann::json;
using Gadget = sftest::SfGadget;
using Panel = sftest::SfPanel;

// Sets the kind alone, which is enough for plain values and object references. Kinds that need
// more detail, such as an element type, a component type or an option range, are taken from a real
// field with fieldType().
TypeDesc kindOf(ValueKind k) {
  TypeDesc d;
  d.kind = k;
  return d;
}
// Both lookups are dereferenced directly, so SfGadget must already be registered and the name must
// be one of its fields.
TypeDesc fieldType(const char* name) { return Registry::get().find("SfGadget")->findField(name)->type; }

// Names of a small live scene: "root" (with a Panel) and "child" (with a Gadget).
class NamedRefs final : public JsonReferences {
 public:
  // The keys are the names used in JSON and need not equal the objects' own names. The pointers
  // are borrowed from the engine.
  std::map<std::string, GameObject*> objects;
  AssetSet assets;
  bool object(const std::string& name, ObjectPtr& out, std::string& error) override {
    // A miss stores null in the output, and that same null becomes the false result. find() has
    // already filled in the error.
    out.object = find(name, error);
    return out.object;
  }
  bool component(const std::string& name, const TypeInfo& type, ComponentPtr& out, std::string& error) override {
    GameObject* o = find(name, error);
    // There are two ways to fail. An unknown name keeps the message from find(), while a known
    // object without the component gets a message of its own, such as "child has no SfPanel".
    out.component = o ? o->GetComponent(type) : nullptr;
    if (o && !out.component) error = name + " has no " + type.name;
    return out.component;
  }
  bool asset(AssetKind kind, const std::string& name, std::shared_ptr<Asset>& out, std::string& error) override {
    out = assets.find(kind, name);
    if (!out) error = "no asset " + name;
    return bool(out);
  }
  bool bindingTarget(const std::string& name, const TypeInfo&, GameObject*& out, std::string& error) override {
    // An empty name is a success that leaves the target exactly as the caller passed it, so it
    // must be tested before find(), which would report it as unknown.
    if (name.empty()) return true;
    out = find(name, error);
    return out;
  }

 private:
  // Writes the error only on a miss; on a hit the caller's error text stays as it was.
  GameObject* find(const std::string& name, std::string& error) {
    auto it = objects.find(name);
    if (it == objects.end()) {
      error = "no object " + name;
      return nullptr;
    }
    return it->second;
  }
};

class ValueJsonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sftest::registerSceneTestTypes();
    Log::setEcho(false);
    engine = std::make_unique<Engine>();
    root = &engine->CreateObject("Root");
    root->AddComponent<Panel>();
    child = &engine->CreateObject("Child", root);
    child->AddComponent<Gadget>();
    // Root stays active and Child does not, so the "active" entry of a written reference is seen
    // with both values.
    child->SetActive(false);
    // The lower-case keys differ from the object names "Root" and "Child", which lets the tests
    // tell the name looked up from the path written back.
    refs.objects = {{"root", root}, {"child", child}};
    sprite = std::make_shared<Sprite>();
    sprite->name = "Round";
    refs.assets.add(sprite);
  }
  void TearDown() override {
    // Leaves root, child and the pointers in refs dangling, so nothing may use them after this.
    // The echo comes back on afterwards, which keeps log lines from the engine's destruction
    // quiet.
    engine.reset();
    Log::setEcho(true);
  }
  // A failed conversion is recorded with its place and reason but does not stop the test; the
  // caller then receives v as jsonToValue left it.
  Value convert(const json& j, const TypeDesc& t) {
    Value v;
    JsonError e;
    EXPECT_TRUE(jsonToValue(j, t, refs, v, e)) << j.dump() << ": " << e.where << ": " << e.what;
    return v;
  }

  std::unique_ptr<Engine> engine;
  GameObject* root = nullptr;
  GameObject* child = nullptr;
  NamedRefs refs;
  std::shared_ptr<Sprite> sprite;
};

// Values without references go to JSON and back unchanged.
TEST_F(ValueJsonTest, PlainValuesRoundTrip) {
  struct Case {
    TypeDesc type;
    Value value;
    json expected;
  };
  // The float row depends on how floats are written. 0.1f widened to double is about 0.100000001,
  // which is not equal to the expected 0.1, so the row passes only if the writer picks the short
  // decimal form.
  const Case cases[] = {
      {kindOf(ValueKind::Bool), Value(true), true},
      {kindOf(ValueKind::Int), Value(-7), -7},
      {kindOf(ValueKind::Float), Value(0.1f), 0.1},
      {kindOf(ValueKind::String), Value(std::string("Level 3")), "Level 3"},
      {kindOf(ValueKind::Vec2), Value(glm::vec2(1.5f, -2.f)), json::array({1.5, -2.0})},
      {kindOf(ValueKind::Vec3), Value(glm::vec3(1.f, 2.f, 3.25f)), json::array({1.0, 2.0, 3.25})},
      {kindOf(ValueKind::Color), Value(glm::vec4(1.f, 0.5f, 0.f, 1.f)), json::array({1.0, 0.5, 0.0, 1.0})},
      {fieldType("mode"), Value(2), 2},
      {fieldType("numbers"), Value(ValueList{Value(1), Value(2)}), json::array({1, 2})},
  };
  for (const Case& c : cases) {
    json j = valueToJson(c.value);
    EXPECT_EQ(j, c.expected) << c.expected.dump();
    // The value read back is compared through its JSON, so one expected column serves every kind
    // without a typed comparison for each.
    Value back = convert(j, c.type);
    EXPECT_EQ(valueToJson(back), c.expected) << c.expected.dump();
  }
  EXPECT_EQ(valueToJson(Value(0.1f)).dump(), "0.1");  // the float's shortest form
  EXPECT_EQ(valueToJson(Value()), json(nullptr));
}

TEST_F(ValueJsonTest, ReferencesConvertByNameAndAnswerWithTheirObject) {
  Value o = convert("child", kindOf(ValueKind::ObjectRef));
  EXPECT_EQ(o.as<ObjectPtr>().object, child);
  // Reading and writing are not symmetric for references: the name "child" goes in, and the path
  // from the scene root plus the active flag comes out.
  EXPECT_EQ(valueToJson(o), json({{"object", "/Root/Child"}, {"active", false}}));

  // The JSON names only the object; the component type comes from the field's type. Written out, a
  // component reference looks the same as a reference to its object.
  Value c = convert("root", fieldType("panel"));
  EXPECT_EQ(c.as<ComponentPtr>().component, root->GetComponent<Panel>());
  EXPECT_EQ(valueToJson(c), json({{"object", "/Root"}, {"active", true}}));

  Value a = convert("Round", fieldType("sprite"));
  EXPECT_EQ(a.as<std::shared_ptr<Asset>>(), sprite);
  EXPECT_EQ(valueToJson(a), json({{"asset", "Round"}}));

  // null is the empty reference, and answers null.
  for (const char* f : {"target", "panel", "sprite"}) {
    Value empty = convert(nullptr, fieldType(f));
    EXPECT_EQ(valueToJson(empty), json(nullptr)) << f;
  }

  // Each element is converted by the list's element type, and a null element keeps its place
  // instead of being dropped.
  Value list = convert(json::array({"root", nullptr}), fieldType("items"));
  EXPECT_EQ(valueToJson(list), json::array({json({{"object", "/Root"}, {"active", true}}), nullptr}));

  // The first binding leaves out target and arg, and both come back as explicit nulls. A binding's
  // target is written as a bare path, without the active flag that an object reference carries.
  Value b = convert(json::parse(R"([{"method": "SfGadget.Press"}, {"target": "child", "method": "SfGadget.Say", "arg": "hi"}])"),
                    fieldType("onClick"));
  EXPECT_EQ(valueToJson(b), json::parse(R"([{"target": null, "method": "SfGadget.Press", "arg": null},
                                            {"target": "/Root/Child", "method": "SfGadget.Say", "arg": "hi"}])"));
}

TEST_F(ValueJsonTest, MismatchesSayWhatAndWhere) {
  struct Case {
    TypeDesc type;
    json j;
    std::string where, what;
  };
  // An empty "where" means the value as a whole; otherwise it is the path to the offending part,
  // so "/1/arg" is the argument of the second binding. The numeric rows go past their type's
  // limits: 3000000000 is above the largest 32-bit int, 2147483647, and 1e300 is far above the
  // largest float, about 3.4e38.
  const Case cases[] = {
      {kindOf(ValueKind::Bool), 1, "", "expected true or false, got an integer"},
      {kindOf(ValueKind::Int), 1e12, "", "expected an integer, got 1000000000000.0"},
      {kindOf(ValueKind::Int), 3000000000u, "", "integer out of range: 3000000000"},
      {kindOf(ValueKind::Float), 1e300, "", "number out of range"},
      {kindOf(ValueKind::String), json::array(), "", "expected a string, got an array"},
      {kindOf(ValueKind::Vec2), json::array({1, 2, 3}), "", "expected a vector of 2 numbers, got 3 elements"},
      {kindOf(ValueKind::Color), json::array({1, 1, 1, "x"}), "/3", "expected a number, got a string"},
      {fieldType("mode"), -1, "", "value -1 is out of range 0..2"},
      {fieldType("numbers"), json::array({1, 2.5}), "/1", "expected an integer"},
      {kindOf(ValueKind::ObjectRef), "nobody", "", "no object nobody"},
      {fieldType("panel"), "child", "", "child has no SfPanel"},
      {fieldType("sprite"), "Square", "", "no asset Square"},
      {fieldType("onClick"), json::parse(R"([{"method": "SfGadget.Press"}, {"method": "SfGadget.Pick", "arg": 1.5}])"), "/1/arg",
       "expected an integer argument, got a number"},
      {fieldType("onClick"), json::parse(R"([{"target": "", "method": "SfGadget.Press"}])"), "/0/target", "empty target name"},
      {fieldType("onClick"), json::parse(R"([{"target": "x"}])"), "/0", "a binding needs \"method\""},
  };
  for (const Case& c : cases) {
    // Starts from a recognisable value, so the last check of the loop can tell an untouched output
    // from one that was cleared or half written.
    Value v(42);
    JsonError e;
    EXPECT_FALSE(jsonToValue(c.j, c.type, refs, v, e)) << c.j.dump();
    EXPECT_EQ(e.where, c.where) << c.j.dump();
    // The place must match exactly, but the message only has to contain the expected text, so it
    // may say more.
    EXPECT_NE(e.what.find(c.what), std::string::npos) << c.j.dump() << ": " << e.what;
    EXPECT_EQ(v.as<int>(), 42) << "a refused value leaves the output alone";
  }
}

TEST_F(ValueJsonTest, IntegralNumbersAreIntegers) {
  // A JSON number with a fraction point still counts as an integer when its value is whole; 2.5 in
  // the mismatch table does not. The next lines cover an integer read as a float and an option
  // given by name instead of number.
  EXPECT_EQ(convert(3.0, kindOf(ValueKind::Int)).as<int>(), 3);
  EXPECT_EQ(convert(2, kindOf(ValueKind::Float)).as<float>(), 2.f);
  EXPECT_EQ(convert("Slow", fieldType("mode")).as<int>(), 1);
}

TEST(ValueJsonKinds, OnlyReferencesToObjectsWaitForObjects) {
  sftest::registerSceneTestTypes();
  const TypeInfo& g = *Registry::get().find("SfGadget");
  // Lists and bindings count too, because their elements can refer to objects. A sprite is also a
  // reference, but to an asset, so it belongs to the second group.
  for (const char* f : {"target", "panel", "items", "onClick"}) EXPECT_TRUE(typeNamesObjects(g.findField(f)->type)) << f;
  for (const char* f : {"count", "sprite", "numbers", "mode", "tint"}) EXPECT_FALSE(typeNamesObjects(g.findField(f)->type)) << f;
}

}  // namespace
}  // namespace cp
