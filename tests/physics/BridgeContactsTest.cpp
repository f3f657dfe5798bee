// The bridge: contacts reach the behaviours of both sides after the step, with the right
// other object; disabled and hidden colliders leave the world; transform writes move bodies.
#include <gtest/gtest.h>

#include "TestWorld.h"

namespace cp::test {
namespace {

class Bridge : public ::testing::Test {
 protected:
  void SetUp() override { registerAll(); }
  // Pushes `o` along z at `speed` for `seconds`, keeping its velocity up against drag and hits.
  void push(TestWorld& w, GameObject& o, float speed, float seconds) {
    for (int i = 0; i < int(seconds * 50.f + 0.5f); ++i) {
      o.GetComponent<Rigidbody>()->setVelocity({0.f, 0.f, speed});
      w.engine.tick(0.02f);
    }
  }
};

TEST_F(Bridge, TriggerFiresEnterOncePerEntryAndExitOncePerExit) {
  TestWorld w;
  GameObject& zone = w.box("Zone", {0.f, 0.f, 5.f}, {4.f, 1.f, 2.f}, true);
  zone.tag = "ParkingTrigger";
  auto& zoneLog = zone.AddComponent<ContactRecorder>();
  GameObject& car = w.mover("Car", {0.f, 0.f, 0.f});
  auto& carLog = car.AddComponent<ContactRecorder>();

  push(w, car, 5.f, 2.f);   // through it: z 0 -> 10
  push(w, car, -5.f, 2.f);  // and back
  ASSERT_EQ(carLog.count("enter"), 2);
  EXPECT_EQ(carLog.count("exit"), 2);
  EXPECT_EQ(carLog.count("collision"), 0);
  EXPECT_EQ(carLog.log[0].other, "Zone");
  EXPECT_EQ(carLog.log[0].tag, "ParkingTrigger");
  EXPECT_EQ(carLog.log[0].kind, "enter");
  EXPECT_EQ(carLog.log[1].kind, "exit");
  // The trigger's side hears of the car's collider object.
  ASSERT_EQ(zoneLog.count("enter"), 2);
  EXPECT_EQ(zoneLog.count("exit"), 2);
  EXPECT_EQ(zoneLog.log[0].other, "Car");
}

TEST_F(Bridge, SolidBoxFiresOneCollisionPerContactStartOnBothSides) {
  TestWorld w;
  GameObject& wall = w.box("Wall", {0.f, 0.f, 3.f}, {6.f, 1.f, 1.f});
  wall.tag = "Obstacle";
  auto& wallLog = wall.AddComponent<ContactRecorder>();
  // The car's collider sits on a child: both the child and the body's object hear the hit.
  GameObject& car = w.engine.CreateObject("Car");
  car.AddComponent<Rigidbody>().mass = 10.f;
  auto& carLog = car.AddComponent<ContactRecorder>();
  carLog.retagObstacles = true;
  GameObject& shell = w.engine.CreateObject("Shell", &car);
  shell.AddComponent<Collider>().setBox({1.f, 1.f, 1.f});
  auto& shellLog = shell.AddComponent<ContactRecorder>();

  push(w, car, 4.f, 2.f);  // drives into the wall and keeps pressing against it
  EXPECT_EQ(carLog.count("collision"), 1);
  EXPECT_EQ(shellLog.count("collision"), 1);
  ASSERT_EQ(wallLog.count("collision"), 1);
  EXPECT_EQ(wallLog.log[0].other, "Car") << "the other side is the object of the rigid body";
  EXPECT_EQ(carLog.log[0].other, "Wall");
  EXPECT_LT(car.transform().position().z, 2.1f) << "the wall stops it";

  push(w, car, -4.f, 0.5f);  // back off, then hit again: a second contact start
  push(w, car, 4.f, 1.f);
  ASSERT_EQ(carLog.count("collision"), 2);
  EXPECT_EQ(carLog.log[0].tag, "Obstacle");
  EXPECT_EQ(carLog.log[1].tag, "Untagged") << "a retag between two contacts counts";
}

TEST_F(Bridge, DisabledOrHiddenColliderMakesNoContactUntilBack) {
  TestWorld w;
  GameObject& zone = w.box("Zone", {0.f, 0.f, 5.f}, {4.f, 1.f, 2.f}, true);
  GameObject& wall = w.box("Wall", {0.f, 0.f, 10.f}, {6.f, 1.f, 1.f});
  GameObject& car = w.mover("Car", {0.f, 0.f, 0.f});
  auto& log = car.AddComponent<ContactRecorder>();
  zone.GetComponent<Collider>()->setEnabled(false);
  wall.SetActive(false);
  push(w, car, 5.f, 3.f);  // through both places
  EXPECT_TRUE(log.log.empty());
  EXPECT_GT(car.transform().position().z, 13.f);

  zone.GetComponent<Collider>()->setEnabled(true);
  wall.SetActive(true);
  car.GetComponent<Rigidbody>()->Teleport({0.f, 0.f, 0.f}, 0.f);
  push(w, car, 5.f, 3.f);  // into the zone, then against the wall
  EXPECT_EQ(log.count("enter"), 1);
  EXPECT_EQ(log.count("collision"), 1);
  EXPECT_LT(car.transform().position().z, 9.1f);
}

TEST_F(Bridge, WritingTransformsMovesBodiesAndChangesInsideDeliveriesAreSafe) {
  TestWorld w;
  GameObject& car = w.mover("Car", {0.f, 0.f, 0.f});
  auto& log = car.AddComponent<ContactRecorder>();
  log.hideOtherOnHit = true;
  GameObject& zone = w.box("Zone", {20.f, 0.f, 0.f}, {2.f, 1.f, 2.f}, true);
  w.run(0.1f);
  EXPECT_TRUE(log.log.empty());
  zone.transform().setPosition({0.f, 0.f, 0.f});  // a static trigger moved onto the resting body
  w.run(0.1f);
  EXPECT_EQ(log.count("enter"), 1);

  GameObject& wall = w.box("Wall", {0.f, 0.f, 3.f}, {6.f, 1.f, 1.f});
  push(w, car, 5.f, 2.f);  // the hit hides the wall from inside its delivery; the car goes on
  EXPECT_EQ(log.count("collision"), 1);
  EXPECT_FALSE(wall.activeSelf());
  EXPECT_GT(car.transform().position().z, 5.f);

  // Moving a body by its transform: it goes there and keeps going from there.
  car.transform().setPosition({50.f, 0.f, 50.f});
  w.run(0.02f);
  EXPECT_NEAR(car.transform().position().x, 50.f, 1e-4f);
  car.GetComponent<Rigidbody>()->Teleport({-5.f, 0.f, -5.f}, 90.f);
  w.run(0.5f);
  EXPECT_EQ(car.transform().position(), glm::vec3(-5.f, 0.f, -5.f)) << "a teleport leaves it at rest";
  EXPECT_NEAR(yawOf(car.transform().rotation()), 90.f, 1e-3f);
}

TEST_F(Bridge, LiftedBodySettlesBackToItsHeightWithinAShortDrop) {
  TestWorld w;
  GameObject& car = w.mover("Car", {0.f, 0.25f, 0.f});
  w.run(0.1f);
  car.transform().setPosition({0.f, 1.25f, 0.f});
  w.run(0.1f);
  EXPECT_GT(car.transform().position().y, 0.9f) << "a drop, not a snap";
  w.run(0.22f);
  EXPECT_EQ(car.transform().position().y, 0.25f);
}

TEST_F(Bridge, PlaneMappingKeepsTheYawConventionAndInterpolatesPoses) {
  TestWorld w;
  GameObject& o = w.mover("Spinner", {0.f, 0.f, 0.f});
  Rigidbody& rb = *o.GetComponent<Rigidbody>();
  rb.angularDrag = 0.f;
  rb.setVelocity({1.f, 0.f, 0.f});
  rb.setAngularVelocity(90.f);  // clockwise from above
  w.run(0.5f);
  EXPECT_NEAR(o.transform().position().x, 0.5f, 1e-3f);
  EXPECT_NEAR(yawOf(o.transform().rotation()), 45.f, 0.1f);
  EXPECT_NEAR(rb.angularVelocity(), 90.f, 1e-3f);
  // Halfway between the last two steps.
  EXPECT_NEAR(rb.interpolatedPosition(0.5f).x, 0.49f, 1e-3f);
  // A point ahead of the centre moves right as the body turns clockwise.
  EXPECT_GT(rb.GetPointVelocity(o.transform().position() + o.transform().forward()).x, 1.5f);
}

TEST_F(Bridge, DestroyedAndDeactivatedBodiesLeaveTheWorld) {
  TestWorld w;
  GameObject& a = w.mover("A", {0.f, 0.f, 0.f});
  w.box("Wall", {5.f, 0.f, 0.f}, {1.f, 1.f, 1.f});
  EXPECT_EQ(w.physics->bodyCount(), 2u);
  a.SetActive(false);
  a.GetComponent<Rigidbody>()->setVelocity({1.f, 0.f, 0.f});
  w.run(0.5f);
  EXPECT_EQ(a.transform().position(), glm::vec3(0.f)) << "hidden: out of the world";
  a.SetActive(true);
  w.run(0.5f);
  EXPECT_EQ(a.transform().position(), glm::vec3(0.f)) << "back at rest";
  w.engine.Destroy(a);
  w.run(0.02f);
  EXPECT_EQ(w.physics->bodyCount(), 1u);
}

}  // namespace
}  // namespace cp::test
