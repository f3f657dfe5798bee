// Casts through the engine's physics query: the nearest solid collider, triggers and the
// ignored subtree passed over, a disc's sides, and nothing once the system has left.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/PhysicsQuery.h"

namespace cp::test {
namespace {

TEST(BridgeQuery, CastsFindTheNearestSolidColliderOnly) {
  registerAll();
  TestWorld w;
  w.box("Near", {0.f, 0.f, 6.f}, {4.f, 1.f, 1.f});
  w.box("Far", {0.f, 0.f, 9.f}, {4.f, 1.f, 1.f});
  w.box("Zone", {0.f, 0.f, 3.f}, {4.f, 1.f, 1.f}, true);
  w.box("Aside", {1.4f, 0.f, 2.f}, {1.f, 1.f, 1.f});  // 0.9 m off the line
  GameObject& car = w.mover("Car", {0.f, 0.f, 0.f});
  w.run(0.04f);
  const PhysicsQuery* q = w.engine.physicsQuery();
  ASSERT_NE(q, nullptr);

  struct Row {
    glm::vec3 from, to;
    float radius;
    const char* hit;  // null: nothing
    float fraction;
  };
  const Row rows[] = {
      {{0, 1, 0}, {0, 1, 10}, 0.f, "Near", 0.55f},    // through the trigger and the car itself
      {{0, 1, 10}, {0, 1, 0}, 0.f, "Far", 0.05f},      // from the other side
      {{0, 1, 0}, {0, 1, 4}, 0.f, nullptr, 1.f},       // short of everything solid
      {{0, 1, 0}, {0, 1, 4}, 1.f, "Aside", 0.375f},   // the disc's side meets the box beside the line
      {{-5, 1, 6}, {5, 1, 6}, 0.f, "Near", 0.3f},     // along x
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string("to ") + (r.hit ? r.hit : "nothing"));
    auto hit = q->cast(r.from, r.to, r.radius, &car);
    ASSERT_EQ(hit.has_value(), r.hit != nullptr);
    if (!hit) continue;
    EXPECT_EQ(hit->object->name, r.hit);
    EXPECT_NEAR(hit->fraction, r.fraction, 0.01f);
    EXPECT_FLOAT_EQ(hit->point.y, r.from.y);
  }
  // The car itself counts unless it is left out.
  auto toCar = q->cast({0, 1, -5}, {0, 1, 0}, 0.f, nullptr);
  ASSERT_TRUE(toCar);
  EXPECT_EQ(toCar->object->name, "Car");
  EXPECT_FALSE(q->cast({0, 1, -5}, {0, 1, 0}, 0.f, &car));

  w.physics->detach();
  EXPECT_EQ(w.engine.physicsQuery(), nullptr);
}

}  // namespace
}  // namespace cp::test
