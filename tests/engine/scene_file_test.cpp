/*
 * Checks how JSON scene text becomes live objects. Text is first prepared, which validates it
 * whole, expands templates and returns either a prepared scene or a list of errors. The prepared
 * scene is then built into an engine and a Scene in batches, with references between objects
 * filled in by the last batch. Most tests go through the fixture's prepare and build helpers; the
 * last one uses real files and the scene manager. Error tests pin the wording, because the file
 * name, JSON pointer and reason are what a scene's author has to work from.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "SceneTestTypes.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneFile.h"
#include "engine/SceneTemplates.h"

namespace cp {
namespace {

using Gadget = sftest::SfGadget;
using Panel = sftest::SfPanel;

// Each test gets its own engine and its own set of built-in assets. The scene stays null until a
// test builds one.
class SceneFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sftest::registerSceneTestTypes();
    Log::setEcho(false);
    Log::clear();
    engine = std::make_unique<Engine>();
    // The only built-in asset. Scenes that name the material "Default" resolve to this very
    // object, since their own assets do not define it.
    auto def = std::make_shared<Material>();
    def->name = "Default";
    builtins.add(def);
  }
  void TearDown() override {
    // The objects were built in the engine, so the scene is released while the engine still
    // exists.
    scene.reset();
    engine.reset();
    Log::setEcho(true);
  }

  // Returns null on refusal, with the reasons in error. The name "t.json" opens each expected
  // message, although no such file is read.
  std::unique_ptr<PreparedScene> prepare(const std::string& text, std::string& error) {
    return prepareSceneText(text, "t.json", error, &builtins);
  }
  // Prepares and builds everything into `scene`; fails the test on a refusal.
  void build(const std::string& text) {
    // A failed ASSERT here leaves only this helper, not the calling test, so the caller goes on
    // with a null or partly built scene.
    std::string error;
    auto prepared = prepare(text, error);
    ASSERT_TRUE(prepared) << error;
    scene = std::make_unique<Scene>();
    // An unlimited batch must finish in one call, including the step that resolves references.
    ASSERT_TRUE(prepared->buildSome(*engine, *scene, INT_MAX));
    EXPECT_EQ(prepared->builtCount(), prepared->objectCount());
  }
  // Looks an object up by full path, such as "/Root/A", among those of the built scene, inactive
  // ones included.
  GameObject& object(const std::string& path) {
    for (auto& o : scene->objects)
      if (o->path() == path) return *o;
    ADD_FAILURE() << "no object " << path;
    // The failure is already recorded. The first object is returned only so that the reference is
    // valid, which needs a scene with at least one object.
    return *scene->objects.front();
  }
  // The object must carry a Gadget, as the result of GetComponent is dereferenced unchecked.
  Gadget& gadget(const std::string& path) { return *object(path).GetComponent<Gadget>(); }

  std::unique_ptr<Engine> engine;
  std::unique_ptr<Scene> scene;
  AssetSet builtins;
};

// The shared valid scene. Gadget A refers forward to B, which appears later in the file, and back
// to the root, so references cannot be resolved in one pass. It also gives the enum both as a name
// and as a number, leaves a null in a list, and mixes the scene's own assets with a built-in one.
const char* kGoodScene = R"({
  "scene": "Test",
  "assets": {
    "textures": [{"name": "Asphalt", "source": "gen:asphalt", "tint": [1, 0.5, 0.5, 1]}],
    "materials": [{"name": "Road", "color": [1, 0, 0, 1], "mainTexture": "Asphalt", "mainTextureOffset": [0.5, 0]}],
    "sprites": [{"name": "Round", "source": "gen:round"}],
    "meshes": [{"name": "SaloonBody", "model": "car_saloon", "node": "Body"}]
  },
  "objects": [
    {"id": "root", "name": "Root", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "components": [{"type": "SfPanel", "fields": {"width": 40}}],
     "children": [
       {"id": "a", "name": "A", "active": false, "components": [
         {"type": "SfGadget", "enabled": false, "fields": {
           "count": 3, "speed": 1.5, "label": "hi", "v2": [1, 2], "v3": [1, 2, 3], "tint": [0, 0, 1, 1],
           "mode": "Fast", "target": "b", "panel": "root", "sprite": "Round", "material": "Road",
           "builtin": "Default", "items": ["root", "b", null], "numbers": [4, 5],
           "onClick": [{"method": "SfGadget.Press"}, {"target": "b", "method": "SfGadget.Pick", "arg": 4}],
           "shared": 9}}]},
       {"id": "b", "name": "B", "components": [{"type": "SfGadget", "fields": {"mode": 1}}]}
     ]}
  ]
})";

TEST_F(SceneFileTest, GoodSceneBuildsWithEverythingResolved) {
  build(kGoodScene);
  ASSERT_EQ(scene->objects.size(), 3u);
  GameObject& root = object("/Root");
  GameObject& a = object("/Root/A");
  GameObject& b = object("/Root/B");

  // Hierarchy, tags, flags and transforms.
  EXPECT_EQ(root.parent(), nullptr);
  ASSERT_EQ(root.children().size(), 2u);
  // Children keep the order of the file.
  EXPECT_EQ(root.children()[0], &a);
  EXPECT_EQ(root.children()[1], &b);
  EXPECT_EQ(root.tag, "Player");
  EXPECT_EQ(a.tag, "Untagged");
  EXPECT_FALSE(a.activeSelf());
  EXPECT_TRUE(b.activeSelf());
  EXPECT_EQ(root.transform().localPosition(), glm::vec3(1, 2, 3));
  EXPECT_EQ(root.transform().localScale(), glm::vec3(2, 2, 2));
  glm::quat q = root.transform().localRotation(), want = quatFromEuler({0, 90, 0});
  // A quaternion and its negative describe the same rotation, so the size of the dot product is
  // compared with 1 rather than the components with each other.
  EXPECT_NEAR(std::abs(glm::dot(q, want)), 1.f, 1e-5f);
  EXPECT_EQ(root.GetComponent<Panel>()->width, 40);

  // Simple fields and the enabled flag.
  Gadget& g = gadget("/Root/A");
  EXPECT_FALSE(g.enabled());
  EXPECT_EQ(g.count, 3);
  EXPECT_EQ(g.speed, 1.5f);
  EXPECT_EQ(g.label, "hi");
  EXPECT_EQ(g.v2, glm::vec2(1, 2));
  EXPECT_EQ(g.v3, glm::vec3(1, 2, 3));
  EXPECT_EQ(g.tint, glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(g.mode, sftest::Speed::Fast);
  // B gives the number 1 where A gives a name. The values count from 0 in the order Off, Slow,
  // Fast.
  EXPECT_EQ(gadget("/Root/B").mode, sftest::Speed::Slow);
  EXPECT_EQ(g.numbers, (std::vector<int>{4, 5}));
  // A static member is set through one component's fields but holds for the whole class.
  EXPECT_EQ(Gadget::shared, 9);

  // References.
  EXPECT_EQ(g.target.get(), &b);
  // The file gives the id of an object, and the field receives the component of its own type found
  // on that object.
  EXPECT_EQ(g.panel.get(), root.GetComponent<Panel>());
  ASSERT_EQ(g.items.size(), 3u);
  EXPECT_EQ(g.items[0].get(), &root);
  EXPECT_EQ(g.items[1].get(), &b);
  // A null entry keeps its slot, so the list still has three elements and later indexes do not
  // shift.
  EXPECT_FALSE(g.items[2]);

  // Assets: the scene's (shared with the scene's set) and the built-ins.
  ASSERT_TRUE(g.sprite && g.material);
  // Pointers are compared, not contents: the component must share the asset held by the scene's
  // set, not own a copy.
  EXPECT_EQ(g.sprite, scene->assets.find<Sprite>("Round"));
  EXPECT_EQ(g.material, scene->assets.find<Material>("Road"));
  EXPECT_EQ(g.material->color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(g.material->mainTextureOffset, glm::vec2(0.5f, 0));
  EXPECT_EQ(g.material->mainTexture, scene->assets.find<Texture>("Asphalt"));
  // A modelled mesh loads without its file (only the names' shape is checked here).
  auto body = scene->assets.find<Mesh>("SaloonBody");
  ASSERT_TRUE(body);
  EXPECT_EQ(body->model, "car_saloon");
  EXPECT_EQ(body->node, "Body");
  EXPECT_EQ(g.material->mainTexture->tint, glm::vec4(1, 0.5f, 0.5f, 1));
  EXPECT_EQ(g.builtin, builtins.find<Material>("Default"));

  // Bindings.
  ASSERT_EQ(g.onClick.size(), 2u);
  // A binding without a target stays null after the build; no default object is filled in.
  EXPECT_EQ(g.onClick[0].target, nullptr);
  EXPECT_EQ(g.onClick[0].method, "SfGadget.Press");
  EXPECT_FALSE(g.onClick[0].arg);
  EXPECT_EQ(g.onClick[1].target, &b);
  ASSERT_TRUE(g.onClick[1].arg);
  EXPECT_EQ(g.onClick[1].arg->as<int>(), 4);
  // A valid scene must build without a single log line, warnings included.
  EXPECT_TRUE(Log::lines().empty());
}

TEST_F(SceneFileTest, BuildsInBatchesAndResolvesReferencesLast) {
  std::string error;
  auto prepared = prepare(kGoodScene, error);
  ASSERT_TRUE(prepared) << error;
  scene = std::make_unique<Scene>();
  EXPECT_EQ(prepared->objectCount(), 3);
  // A batch of two out of three objects returns false, meaning there is more to do and the same
  // call has to be made again.
  EXPECT_FALSE(prepared->buildSome(*engine, *scene, 2));
  EXPECT_EQ(prepared->builtCount(), 2);
  ASSERT_EQ(scene->objects.size(), 2u);
  // Objects are made parent first and then in file order, so index 1 is A.
  Gadget& g = *scene->objects[1]->GetComponent<Gadget>();
  EXPECT_EQ(g.count, 3);       // simple values are written as objects are made
  // The panel is on the root, which already exists, yet the field is still empty: resolution waits
  // for the last batch even when the target is there.
  EXPECT_FALSE(g.panel);       // references wait for the last step
  // Only one object is left for a batch of two. The call that makes it also resolves every
  // reference, including those of objects from the earlier batch.
  EXPECT_TRUE(prepared->buildSome(*engine, *scene, 2));
  EXPECT_EQ(prepared->builtCount(), 3);
  // The Gadget reference taken between the two batches must still be valid here, so finishing the
  // build may not move components already made.
  EXPECT_EQ(g.target.get(), scene->objects[2].get());
  EXPECT_TRUE(g.panel);
}

// Each bad scene is refused whole, with the file, the JSON pointer and the reason.
TEST_F(SceneFileTest, ErrorsNameFilePointerAndReason) {
  // Wraps a list of objects in the smallest valid scene, so that the fault under test is the only
  // one.
  auto objects = [](const std::string& list) { return R"({"scene": "T", "objects": )" + list + "}"; };
  // Puts the given fields on object "g" and adds "p", which has a panel but no gadget. That gives
  // the reference cases an object that exists and still lacks the wanted component.
  auto gadget = [&](const std::string& fields) {
    return objects(R"([{"id": "g", "name": "G", "components": [{"type": "SfGadget", "fields": )" + fields +
                   R"(}]}, {"id": "p", "name": "P", "components": [{"type": "SfPanel"}]}])");
  };
  struct Case {
    std::string json;
    // A part of the message, not the whole of it. Entries that begin with "t.json: " also pin the
    // file name in front of the pointer.
    std::string expected;
  };
  // Pointers lead to the exact key or element: in the first entry the stray brace is the 28th
  // character. An error inside a template points into the template and adds the copy and the place
  // of use in brackets, because the same template text can fail for one index and pass for
  // another. A repeated template whose name lacks the index gives equal siblings, and so is
  // refused.
  const Case cases[] = {
      {R"({"scene": "T", "objects": [}")", "t.json: parse error at line 1, column 28"},
      {R"({"objects": []})", "t.json: missing \"scene\""},
      {R"({"scene": "T", "objects": [], "extra": 1})", "t.json: /extra: unknown key \"extra\" in the scene"},
      {objects(R"([{"name": "A", "components": [{"type": "Nope"}]}])"),
       "t.json: /objects/0/components/0/type: unknown component type \"Nope\""},
      {objects(R"([{"name": "A", "components": [{"type": "SfPanel", "enabled": true}]}])"),
       "/objects/0/components/0/enabled: unknown field \"enabled\" of SfPanel"},
      {objects(R"([{"name": "A", "components": [{"type": "SfPanel", "feilds": {}}]}])"),
       "/objects/0/components/0/feilds: unknown key \"feilds\" in a component"},
      {objects(R"([{"name": "A", "positon": [0, 0, 0]}])"), "/objects/0/positon: unknown key \"positon\" in an object"},
      {objects(R"([{"id": "x"}])"), "t.json: /objects/0: an object needs a \"name\""},
      {objects(R"([1])"), "t.json: /objects/0: expected an object, got a number"},
      {objects(R"([{"name": "A", "children": {}}])"), "/objects/0/children: expected an array of objects, got an object"},
      {objects(R"([{"name": "A", "components": [{"type": "SfPanel", "fields": []}]}])"),
       "/objects/0/components/0/fields: expected an object of fields by name, got an array"},
      {R"({"scene": "T", "templates": [], "objects": []})", "/templates: expected an object of templates by name"},
      {objects(R"([{"name": "A/B"}])"), "/objects/0/name: an object's name cannot contain '/'"},
      {objects(R"([{"name": "A", "position": [0, 0]}])"),
       "/objects/0/position: expected a vector of 3 numbers, got 2 elements"},
      {gadget(R"({"cout": 1})"), "t.json: /objects/0/components/0/fields/cout: unknown field \"cout\" of SfGadget"},
      {gadget(R"({"count": "3"})"), "/objects/0/components/0/fields/count: expected an integer, got a string"},
      {gadget(R"({"count": 2.5})"), "/fields/count: expected an integer, got 2.5"},
      {gadget(R"({"tint": [1, 0, 0]})"), "/fields/tint: expected a colour of 4 numbers, got 3 elements"},
      {gadget(R"({"v3": [1, "a", 3]})"), "/fields/v3/1: expected a number, got a string"},
      {gadget(R"({"mode": "Medium"})"), "/fields/mode: unknown name \"Medium\" (one of Off, Slow, Fast)"},
      {gadget(R"({"mode": 3})"), "/fields/mode: value 3 is out of range 0..2"},
      {gadget(R"({"numbers": [1, true]})"), "/fields/numbers/1: expected an integer, got a boolean"},
      {gadget(R"({"target": "nobody"})"), "/objects/0/components/0/fields/target: no object with id \"nobody\""},
      {gadget(R"({"target": 3})"), "/fields/target: expected an object's name, got an integer"},
      {gadget(R"({"panel": "g"})"), "/fields/panel: object \"g\" has no SfPanel"},
      {gadget(R"({"items": ["p", "gone"]})"), "/fields/items: no object with id \"gone\""},
      {gadget(R"({"sprite": "Nope"})"), "/fields/sprite: unknown sprite \"Nope\""},
      {gadget(R"({"material": "Round"})"), "/fields/material: unknown material \"Round\""},
      {gadget(R"({"onClick": [{"method": "SfGadget.Jump"}]})"),
       "/fields/onClick/0/method: unknown method \"Jump\" of SfGadget"},
      {gadget(R"({"onClick": [{"method": "Press"}]})"), "/fields/onClick/0/method: method \"Press\" is not \"Class.Method\""},
      {gadget(R"({"onClick": [{"method": "Nope.Press"}]})"), "/fields/onClick/0/method: unknown class \"Nope\""},
      {gadget(R"({"onClick": [{"method": "SfGadget.Pick", "arg": "x"}]})"),
       "/fields/onClick/0/arg: expected an integer argument, got a string"},
      {gadget(R"({"onClick": [{"method": "SfGadget.Press", "arg": 1}]})"), "/fields/onClick/0/arg: the method takes no argument"},
      {gadget(R"({"onClick": [{"method": "SfGadget.Press", "target": "p"}]})"),
       "/fields/onClick: the binding's target (object \"p\") has no SfGadget"},
      {gadget(R"({"onClick": [{"method": "SfGadget.Press", "when": 1}]})"),
       "/fields/onClick/0/when: unknown key \"when\" in a binding"},
      {objects(R"([{"id": "x", "name": "A"}, {"id": "x", "name": "B"}])"),
       "t.json: /objects/1/id: duplicate id \"x\" (first at /objects/0/id)"},
      {objects(R"([{"name": "A"}, {"name": "A"}])"), "t.json: /objects/1: two siblings named \"A\" (the other at /objects/0)"},
      {objects(R"([{"name": "A", "children": [{"name": "C"}, {"name": "C"}]}])"),
       "/objects/0/children/1: two siblings named \"C\""},
      {R"({"scene": "T", "objects": [], "assets": {"sprites": [{"name": "R"}, {"name": "R"}]}})",
       "t.json: /assets/sprites/1/name: two sprites named \"R\""},
      {R"({"scene": "T", "objects": [], "assets": {"materials": [{"name": "M", "colour": [1, 1, 1, 1]}]}})",
       "/assets/materials/0/colour: unknown property \"colour\" of a material"},
      {R"({"scene": "T", "objects": [], "assets": {"materials": [{"name": "M", "mainTexture": "Nope"}]}})",
       "/assets/materials/0/mainTexture: unknown texture \"Nope\""},
      {R"({"scene": "T", "objects": [], "assets": {"meshes": [{"name": "M", "primitive": "Torus"}]}})",
       "/assets/meshes/0/primitive: primitive: unknown value \"Torus\""},
      {R"({"scene": "T", "objects": [], "assets": {"meshes": [{"name": "M", "model": "../x"}]}})",
       "/assets/meshes/0/model: model: \"../x\" is not a model name"},
      {R"({"scene": "T", "objects": [], "assets": {"meshes": [{"name": "M", "node": "Body"}]}})",
       "/assets/meshes/0/node: a mesh that names a node needs the \"model\" it belongs to"},
      {R"({"scene": "T", "objects": [], "assets": {"fonts": []}})", "/assets/fonts: unknown key \"fonts\" in assets"},
      {objects(R"([{"use": "Nope"}])"), "t.json: /objects/0/use: unknown template \"Nope\""},
      {R"({"scene": "T", "templates": {"L": {"name": "L", "children": [{"use": "L"}]}}, "objects": [{"use": "L"}]})",
       "/templates/L/children/0/use (copy 0 of /objects/0): template \"L\" uses itself"},
      {R"({"scene": "T", "templates": {"B": {"name": "B${i}", "components": [{"type": "SfGadget", "fields": {"cout": 1}}]}},
           "objects": [{"use": "B", "repeat": 3}]})",
       "t.json: /templates/B/components/0/fields/cout (copy 0 of /objects/0): unknown field \"cout\" of SfGadget"},
      {R"({"scene": "T", "templates": {"B": {"name": "B${i+}"}}, "objects": [{"use": "B"}]})",
       "/templates/B/name (copy 0 of /objects/0): in \"B${i+}\": unexpected end of expression"},
      {R"({"scene": "T", "templates": {"B": {"name": "B"}}, "objects": [{"use": "B", "repeat": 2}]})",
       "two siblings named \"B\""},
      {R"({"scene": "T", "templates": {"B": {"name": "B${i}"}}, "objects": [{"use": "B", "overrides": {"SfPanel": {}}}]})",
       "/objects/0/overrides/SfPanel: the copy has no SfPanel component to override"},
      {R"({"scene": "T", "templates": {"B": {"name": "B${i}"}}, "objects": [{"use": "B", "times": 2}]})",
       "/objects/0/times: unknown key \"times\" in a template use"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto prepared = prepare(c.json, error);
    EXPECT_FALSE(prepared) << c.json;
    // Searching for a part leaves room for further errors in the same message.
    EXPECT_NE(error.find(c.expected), std::string::npos) << "expected: " << c.expected << "\n got: " << error;
  }
}

// Hostile files: each limit is an error naming the file and the place, never a crash, a stack
// overflow or memory without end.
TEST_F(SceneFileTest, LimitsRefuseHostileFiles) {
  // Builds nested objects of the given depth as text. Every link adds two JSON levels, the object
  // and its children array, so 10000 links go far past the limit of 128.
  auto chain = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"name": "C", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text;
  };
  struct Case {
    std::string json;
    std::string expected;
  };
  // 1e400 overflows a double and fails in the parser, while 1e39 fits a double but not a float and
  // is caught later, with a pointer. In the last entry a row makes 10001 objects, so nine rows
  // make 90009 and the tenth row itself is number 90010. Its leaves 0 to 9989 fill the scene to
  // 100000, and leaf 9990 is the first one too many.
  const Case cases[] = {
      {R"({"scene": "T", "objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
       "t.json: at line 1, column 55: number overflow parsing '1e400'"},
      {R"({"scene": "T", "objects": [{"name": "A", "position": [1e39, 0, 0]}]})",
       "t.json: /objects/0/position/0: number out of range: 1e+39 (beyond the float range)"},
      {R"({"scene": "T", "objects": [)" + chain(10000) + "]}", "t.json: nested deeper than 128 levels"},
      {R"({"scene": "T", "templates": {"B": {"name": "B${i}"}}, "objects": [{"use": "B", "repeat": 2147483647}]})",
       "t.json: /objects/0/repeat: repeat 2147483647 is more than the 10000 copies a use may make"},
      {R"({"scene": "T", "templates": {"Leaf": {"name": "L${i}"}, "Row": {"name": "R${i}", "children": [{"use": "Leaf", "repeat": 10000}]}},
           "objects": [{"use": "Row", "repeat": 10000}]})",
       "t.json: /templates/Row/children/0 (copy 9990 of /templates/Row/children/0 (copy 9 of /objects/0)): the scene would "
       "hold more than 100000 objects"},
  };
  for (const Case& c : cases) {
    std::string error;
    // The text is cut in the failure output because the nested case runs to hundreds of kilobytes.
    EXPECT_FALSE(prepare(c.json, error)) << c.json.substr(0, 200);
    EXPECT_NE(error.find(c.expected), std::string::npos) << "expected: " << c.expected << "\n got: " << error.substr(0, 400);
  }

  // A document built in memory skips the parser's limit; the object depth still holds.
  nlohmann::json deep = {{"name", "C"}};
  // Wraps the document from the inside out. Moving the inner value avoids copying the whole nest
  // in each of the 10000 rounds.
  for (int i = 0; i < 10000; ++i) deep = {{"name", "C"}, {"children", nlohmann::json::array({std::move(deep)})}};
  std::string error;
  // Enters below the text parser, so the 128-level check on text does not apply and the limit of
  // 64 nested objects has to stop the recursion.
  EXPECT_FALSE(prepareSceneJson({{"scene", "T"}, {"objects", nlohmann::json::array({std::move(deep)})}}, "t.json", error, &builtins));
  EXPECT_NE(error.find("objects nest more than 64 deep"), std::string::npos) << error;
}

TEST_F(SceneFileTest, ReportsEveryErrorOneALine) {
  std::string error;
  auto prepared = prepare(R"({"scene": "T", "objects": [
      {"name": "A", "components": [{"type": "Nope"}]},
      {"name": "B", "components": [{"type": "SfGadget", "fields": {"count": true}}]}]})",
                          error);
  EXPECT_FALSE(prepared);
  // Compares the whole text: errors come in document order, one to a line, with no newline after
  // the last. A fault in the first object must not end the checking of the second.
  EXPECT_EQ(error,
            "t.json: /objects/0/components/0/type: unknown component type \"Nope\"\n"
            "t.json: /objects/1/components/0/fields/count: expected an integer, got a boolean");
}

TEST_F(SceneFileTest, TemplatesMakeIndexedCopiesWithExpressionsAndOverrides) {
  // In a repeated use i runs from 0, so seven copies get 0 to 6; the second use sets start to 10
  // and makes one copy. Names, ids, positions, fields and binding arguments may all hold
  // expressions. The object Ref names ids such as btn6 that exist only once the templates have
  // been expanded.
  build(R"({
    "scene": "T",
    "templates": {
      "Button": {"name": "Level${i+1}", "id": "btn${i}", "position": ["${(i%5)*150-300}", "${-(i/5)*100}", 0],
        "components": [{"type": "SfGadget", "fields": {"label": "Level ${i+1}", "count": "${i*2}", "speed": "${i/2}",
          "onClick": [{"method": "SfGadget.Pick", "arg": "${i}"}, {"method": "SfGadget.Say", "arg": "${i}"}]}}],
        "children": [{"name": "Label", "components": [{"type": "SfGadget", "fields": {"label": "${i}"}}]}]}
    },
    "objects": [
      {"name": "Grid", "children": [
        {"use": "Button", "repeat": 7, "overrides": {"SfGadget": {"mode": "Slow"}}},
        {"use": "Button", "start": 10, "name": "Special", "id": "special", "position": [5, 5, 5],
         "children": [{"name": "Extra"}]}]},
      {"name": "Ref", "components": [{"type": "SfGadget", "fields": {"target": "btn6", "items": ["btn0", "special"]}}]}
    ]
  })");
  GameObject& grid = object("/Grid");
  std::vector<std::string> names;
  for (auto* c : grid.children()) names.push_back(c->name);
  // The copies of a use take its place in the child list, in index order, ahead of whatever
  // follows that use.
  EXPECT_EQ(names, (std::vector<std::string>{"Level1", "Level2", "Level3", "Level4", "Level5", "Level6", "Level7", "Special"}));

  GameObject& seventh = object("/Grid/Level7");  // i = 6
  // With i = 6, x is (6%5)*150-300 = -150 and y is -(6/5)*100 = -100, as 6/5 is 1 in whole
  // numbers.
  EXPECT_EQ(seventh.transform().localPosition(), glm::vec3(-150, -100, 0));
  // With i = 2, x is 2*150-300 = 0 and y is 0, because 2/5 is 0.
  EXPECT_EQ(object("/Grid/Level3").transform().localPosition(), glm::vec3(0, 0, 0));
  Gadget& g = gadget("/Grid/Level7");
  EXPECT_EQ(g.label, "Level 7");
  // A text that is nothing but one expression yields a number, so an integer field accepts it: 6*2
  // = 12.
  EXPECT_EQ(g.count, 12);
  EXPECT_EQ(g.speed, 3.f);
  EXPECT_EQ(g.mode, sftest::Speed::Slow);
  ASSERT_EQ(g.onClick.size(), 2u);
  EXPECT_EQ(g.onClick[0].arg->as<int>(), 6);             // a number where the method takes one
  EXPECT_EQ(g.onClick[1].arg->as<std::string>(), "6");  // text where it takes a string
  // Children of a template see the index of the copy they belong to.
  EXPECT_EQ(gadget("/Grid/Level7/Label").label, "6");
  EXPECT_EQ(gadget("/Grid/Level6").speed, 2.f);  // integer division: 5 / 2

  // The use site's own values replace the template's; its children come after the template's.
  GameObject& special = object("/Grid/Special");
  EXPECT_EQ(special.transform().localPosition(), glm::vec3(5, 5, 5));
  // The use replaces the name but not the label, which is still worked out from i = 10.
  EXPECT_EQ(gadget("/Grid/Special").label, "Level 11");
  // The override to Slow belongs to the other use of the template and must not carry over to this
  // one.
  EXPECT_EQ(gadget("/Grid/Special").mode, sftest::Speed::Off);
  ASSERT_EQ(special.children().size(), 2u);
  EXPECT_EQ(special.children()[1]->name, "Extra");

  Gadget& ref = gadget("/Ref");
  // The id is computed for each copy: btn${i} with i = 6 is the seventh button.
  EXPECT_EQ(ref.target.get(), &seventh);
  ASSERT_EQ(ref.items.size(), 2u);
  EXPECT_EQ(ref.items[0].get(), &object("/Grid/Level1"));
  // The id given at the place of use replaces the template's, so this copy is found as "special"
  // and not as btn10.
  EXPECT_EQ(ref.items[1].get(), &special);
}

TEST(SceneTemplates, IndexExpressions) {
  struct Case {
    std::string expr;
    // The index of the copy, which the expressions read as i.
    long long i;
    nlohmann::json expected;  // null: an error
  };
  // Whole numbers give whole results, so 7/2 is 3, and a decimal operand makes the result a
  // decimal. The minus sign binds before the plus: -i+1 with i = 3 is -2. Division by zero, a
  // remainder with a decimal, leftover text and a sum beyond 64 bits are errors, not wrapped or
  // guessed values.
  const Case cases[] = {
      {"(i%5)*150-300", 7, 0},     {"(i%5)*150-300", 4, 300}, {"i/2", 7, 3},       {"-i+1", 3, -2},
      {"i*1.5", 2, 3.0},           {"i / 4.0", 2, 0.5},       {" ( i ) ", 9, 9},   {"2*(3+i)", 1, 8},
      {"i/0", 1, nullptr},         {"i%0", 1, nullptr},       {"i+", 1, nullptr},  {"(i", 1, nullptr},
      {"i%1.5", 1, nullptr},       {"x", 1, nullptr},         {"", 1, nullptr},    {"i i", 1, nullptr},
      {"9223372036854775807+i", 1, nullptr},
  };
  for (const Case& c : cases) {
    nlohmann::json out;
    std::string error;
    bool ok = scenefile::evalIndexExpression(c.expr, c.i, out, error);
    if (c.expected.is_null()) {
      EXPECT_FALSE(ok) << c.expr;
      // A refusal must come with a reason, since that text is what ends up in the scene error.
      EXPECT_FALSE(error.empty()) << c.expr;
    } else {
      ASSERT_TRUE(ok) << c.expr << ": " << error;
      EXPECT_EQ(out, c.expected) << c.expr;
      // JSON values compare 3 and 3.0 as equal, so the kind of number needs its own check. It
      // matters because integer fields refuse decimals.
      EXPECT_EQ(out.is_number_integer(), c.expected.is_number_integer()) << c.expr;
    }
  }
  std::string text, error;
  ASSERT_TRUE(scenefile::substituteText("Row ${i/3}, col ${i%3}", 7, text, error));
  // With i = 7, 7/3 is 2 and 7%3 is 1; the text around the expressions is kept as it is.
  EXPECT_EQ(text, "Row 2, col 1");
  // An expression that is never closed is an error and is not passed through as plain text.
  EXPECT_FALSE(scenefile::substituteText("open ${i", 7, text, error));
}

TEST_F(SceneFileTest, LoadsFromFilesThroughTheSceneManager) {
  // The process id keeps test runs that overlap on one machine out of each other's files.
  auto dir = std::filesystem::temp_directory_path() / ("carpark_scenefile_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "scenes");
  // The temporary stream closes at the end of the statement, so the file is fully written before
  // the loads below read it.
  std::ofstream(dir / "scenes" / "test.json") << kGoodScene;
  std::ofstream(dir / "scenes" / "bad.json") << R"({"scene": "Bad", "objects": [{"name": "A", "tag": 3}]})";
  // "Other" points at the file whose scene is called "Test", to provoke the name check. "Missing"
  // names a file that is never written. The loads below use positions in this list.
  engine->scenes().setBuildList({{"Test", "scenes/test.json"}, {"Other", "scenes/test.json"}, {"Bad", "scenes/bad.json"},
                                 {"Missing", "scenes/missing.json"}});
  // Paths in the build list are relative to the folder given here.
  engine->scenes().setPreparer(makeSceneFilePreparer(dir.string(), &builtins));

  ASSERT_TRUE(engine->scenes().LoadSceneNow(0));
  // Kept by reference so that its address can be compared after the refused loads.
  Scene& live = engine->scenes().activeScene();
  EXPECT_EQ(live.name, "Test");
  EXPECT_EQ(live.objects.size(), 3u);
  GameObject* b = engine->Find("Root/B");
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->activeInHierarchy());
  EXPECT_EQ(engine->Find("Root/A"), nullptr);  // inactive

  // Refused loads leave the live scene alone and log why.
  Log::clear();
  EXPECT_FALSE(engine->scenes().LoadSceneNow(1));
  EXPECT_FALSE(engine->scenes().LoadSceneNow(2));
  EXPECT_FALSE(engine->scenes().LoadSceneNow(3));
  // The same Scene object must still be active, which shows that a refused file is turned down
  // before the running scene is touched.
  EXPECT_EQ(&engine->scenes().activeScene(), &live);
  auto lines = Log::lines();
  // One line for each refused load, in the order of the calls; the checks below rely on that
  // order.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].text.find("scenes/test.json: /scene: the file is scene \"Test\", the build list expects \"Other\""),
            std::string::npos) << lines[0].text;
  EXPECT_NE(lines[1].text.find("scenes/bad.json: /objects/0/tag: expected a string, got a number"), std::string::npos)
      << lines[1].text;
  EXPECT_NE(lines[2].text.find("missing.json: cannot open the scene file"), std::string::npos) << lines[2].text;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cp
