// The bridge's world holds the live colliders only: hidden ones cost no body, come back with
// their settings and enter the triggers they overlap once; static bodies follow writes to
// their objects and ancestors (and reparenting) without being scanned.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "TestWorld.h"

namespace cp::test {
namespace {

class LiveWorld : public ::testing::Test {
 protected:
  void SetUp() override { registerAll(); }
};

// World (x, z) centre of a static collider's single fixture.
glm::vec2 shapeCentre(TestWorld& w, const Collider& c) {
  auto shapes = w.physics->worldShapes(c);
  if (shapes.size() != 1) return glm::vec2(1e9f);
  const auto& s = shapes[0];
  if (s.circle) return s.center;
  glm::vec2 sum(0.f);
  for (glm::vec2 p : s.points) sum += p;
  return sum / float(s.points.size());
}

TEST_F(LiveWorld, HiddenLevelsHoldNoBodiesUntilShown) {
  TestWorld w;
  GameObject& level = w.engine.CreateObject("Level");
  level.SetActive(false);
  for (int i = 0; i < 50; ++i) {
    GameObject& cone = w.engine.CreateObject("Cone", &level);
    cone.transform().setPosition({float(i), 0.f, 0.f});
    cone.AddComponent<Collider>().setCircle(0.3f);
  }
  GameObject& parked = w.engine.CreateObject("Parked", &level);
  parked.AddComponent<Rigidbody>().isKinematic = true;
  parked.AddComponent<Collider>().setBox({2.f, 1.f, 4.f});
  w.box("Live", {0.f, 0.f, 10.f}, {1.f, 1.f, 1.f});
  w.run(0.1f);
  EXPECT_EQ(w.physics->bodyCount(), 1u) << "only the live box";

  level.SetActive(true);
  EXPECT_EQ(w.physics->bodyCount(), 52u);
  w.run(0.1f);
  level.SetActive(false);
  EXPECT_EQ(w.physics->bodyCount(), 1u);
  // Disabling a shown collider drops its body too; enabling brings it back.
  Collider& live = *w.engine.Find("Live")->GetComponent<Collider>();
  live.setEnabled(false);
  EXPECT_EQ(w.physics->bodyCount(), 0u);
  live.setEnabled(true);
  EXPECT_EQ(w.physics->bodyCount(), 1u);
  EXPECT_EQ(shapeCentre(w, live), glm::vec2(0.f, 10.f));
}

TEST_F(LiveWorld, BodyShownAgainKeepsPoseDragAndKinematicFlagAndEntersItsTriggerOnce) {
  struct Case {
    const char* what;
    bool kinematic;
    int enters;  // a kinematic body meets no static collider, triggers included
  };
  for (const Case& c : {Case{"moving body", false, 1}, Case{"kinematic body", true, 0}}) {
    TestWorld w;
    GameObject& zone = w.box("Zone", {0.f, 0.f, 5.f}, {4.f, 1.f, 4.f}, true);
    auto& zoneLog = zone.AddComponent<ContactRecorder>();
    GameObject& car = w.mover("Car", {0.f, 0.f, 0.f});
    auto& log = car.AddComponent<ContactRecorder>();
    Rigidbody& rb = *car.GetComponent<Rigidbody>();
    w.run(0.1f);

    // Hidden, then moved (as a cutscene does), given new settings, and shown in the trigger.
    car.SetActive(false);
    rb.drag = 7.f;
    rb.isKinematic = c.kinematic;
    car.transform().setPositionAndRotation({0.5f, 0.f, 5.f}, quatFromYaw(30.f));
    w.run(0.1f);
    car.SetActive(true);
    w.run(0.2f);
    EXPECT_EQ(log.count("enter"), c.enters) << c.what;
    EXPECT_EQ(zoneLog.count("enter"), c.enters) << c.what;
    EXPECT_EQ(log.count("exit"), 0) << c.what;
    EXPECT_NEAR(car.transform().position().x, 0.5f, 1e-4f) << c.what << ": at rest where it was put";
    EXPECT_NEAR(car.transform().position().z, 5.f, 1e-4f) << c.what;
    EXPECT_NEAR(yawOf(car.transform().rotation()), 30.f, 1e-3f) << c.what;

    // The settings it came back with act: a kinematic body ignores velocities; a moving one
    // slows by its new drag (v / (1 + dt * drag) per step).
    rb.setVelocity({0.f, 0.f, 1.f});
    w.run(0.02f);
    if (c.kinematic) {
      EXPECT_EQ(rb.velocity(), glm::vec3(0.f)) << c.what;
    } else {
      EXPECT_NEAR(rb.velocity().z, 1.f / (1.f + 0.02f * 7.f), 1e-3f) << c.what;
    }
  }
}

TEST_F(LiveWorld, StaticBodiesFollowTheirObjectAncestorsAndNewParents) {
  TestWorld w;
  GameObject& root = w.engine.CreateObject("Root");
  GameObject& mid = w.engine.CreateObject("Mid", &root);
  GameObject& post = w.box("Post", {1.f, 0.f, 2.f}, {1.f, 1.f, 1.f});
  post.SetParent(&mid);
  Collider& c = *post.GetComponent<Collider>();
  GameObject& other = w.engine.CreateObject("Other");
  other.transform().setPosition({100.f, 0.f, 0.f});
  w.run(0.04f);
  ASSERT_EQ(shapeCentre(w, c), glm::vec2(1.f, 2.f));

  struct Step {
    const char* what;
    std::function<void()> act;
    glm::vec2 expected;
  };
  const std::vector<Step> steps = {
      {"the object itself", [&] { post.transform().setLocalPosition({2.f, 0.f, 2.f}); }, {2.f, 2.f}},
      {"its grandparent", [&] { root.transform().setPosition({10.f, 0.f, 0.f}); }, {12.f, 2.f}},
      {"its parent turned", [&] { mid.transform().setLocalRotation(quatFromYaw(90.f)); }, {12.f, -2.f}},
      {"reparented, keeping the world pose", [&] { post.SetParent(&other); }, {12.f, -2.f}},
      {"the new parent", [&] { other.transform().setPosition({101.f, 0.f, 0.f}); }, {13.f, -2.f}},
      {"the old grandparent no longer", [&] { root.transform().setPosition({50.f, 0.f, 0.f}); }, {13.f, -2.f}},
      {"back under the old one", [&] { post.SetParent(&mid); }, {13.f, -2.f}},
  };
  for (const Step& s : steps) {
    s.act();
    w.run(0.02f);
    const glm::vec2 at = shapeCentre(w, c);
    EXPECT_NEAR(at.x, s.expected.x, 1e-3f) << s.what;
    EXPECT_NEAR(at.y, s.expected.y, 1e-3f) << s.what;
  }
  // Hidden while its parent moves, it comes back where the parent took it.
  post.SetActive(false);
  mid.transform().setLocalPosition({0.f, 0.f, 10.f});
  w.run(0.02f);
  post.SetActive(true);
  const glm::vec2 at = shapeCentre(w, c);
  EXPECT_NEAR(at.x, 13.f, 1e-3f);
  EXPECT_NEAR(at.y, 8.f, 1e-3f);
  // Gone with a destroyed ancestor: nothing is left to tell of a later write.
  w.engine.Destroy(root);
  w.run(0.02f);
  EXPECT_EQ(w.physics->bodyCount(), 0u);
  other.transform().setPosition({0.f, 0.f, 0.f});
  w.run(0.02f);
}

}  // namespace
}  // namespace cp::test
