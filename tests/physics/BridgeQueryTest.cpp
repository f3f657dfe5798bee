// Casts through the engine's physics query: the nearest solid collider, triggers and the
// ignored subtree passed over, a disc's sides, and nothing once the system has left; a fan of
// rays cast at once gives what each ray's own cast gives.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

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

TEST(BridgeQuery, AFanOfRaysFindsWhatEachRaysOwnCastFinds) {
  registerAll();
  TestWorld w;
  w.box("Wall", {0.f, 0.f, 6.f}, {4.f, 1.f, 1.f});  // near face at z = 5.5
  w.box("Zone", {0.f, 0.f, 3.f}, {4.f, 1.f, 1.f}, true);
  GameObject& post = w.engine.CreateObject("Post");
  post.transform().setPosition({-3.f, 0.f, 3.f});
  post.AddComponent<Collider>().setCircle(0.5f);
  GameObject& turned = w.box("Turned", {3.f, 0.f, -4.f}, {1.f, 1.f, 1.f});
  turned.transform().setRotation(quatFromYaw(45.f));
  w.box("Block", {-6.f, 0.f, -6.f}, {2.f, 1.f, 2.f});
  // Two boxes whose near faces meet a ray at the same fraction (z = 3).
  w.box("TieA", {8.f, 0.f, 4.f}, {2.f, 1.f, 2.f});
  w.box("TieB", {8.f, 0.f, 4.5f}, {2.f, 1.f, 3.f});
  w.mover("Other", {-4.f, 0.f, 8.f});
  // The own car: its body and a bumper on a child, both on its one body and both left out.
  GameObject& car = w.mover("Car", {0.f, 0.f, 0.f});
  GameObject& bumper = w.engine.CreateObject("Bumper", &car);
  bumper.transform().setLocalPosition({0.f, 0.f, 1.f});
  bumper.AddComponent<Collider>().setBox({1.6f, 1.f, 0.4f});
  w.run(0.04f);
  const PhysicsQuery* q = w.engine.physicsQuery();
  ASSERT_NE(q, nullptr);

  struct Row {
    glm::vec3 from, to;
    std::set<std::string> hit;  // what the world's cast names (empty: nothing; two: a tie)
  };
  const std::vector<Row> rows = {
      {{0, 1, 0}, {0, 1, 10}, {"Wall"}},           // out through the own bumper and the trigger
      {{0, 1, 0}, {0, 1, 5.5f}, {"Wall"}},         // ending on the face: fraction 1
      {{0, 1, 0}, {0, 1, 4}, {}},                  // short of everything solid
      {{0, 1, 0}, {-6, 1, 6}, {"Post"}},           // the circle
      {{0, 1, 0}, {-2, 1, 0}, {}},                 // beside the own car only
      {{0, 1, 0}, {5, 1, -6}, {"Turned"}},         // the turned box's corner side
      {{3, 1, -1}, {3, 1, -8}, {"Turned"}},        // onto its corner
      {{-6, 1, -6}, {-6, 1, 0}, {}},               // starting inside the block: Box2D sees no face
      {{-6, 1, -9}, {-6, 1, -3}, {"Block"}},       // into the block from outside
      {{8, 1, 0}, {8, 1, 9}, {"TieA", "TieB"}},    // a tie
      {{-4, 1, 3}, {-4, 1, 12}, {"Other"}},        // a moving body's box
      {{1, 1, 1}, {1, 1, 1.00001f}, {}},           // too short to cast
  };
  std::vector<PhysicsRay> rays;
  for (const Row& r : rows) rays.push_back({r.from, r.to});

  for (const GameObject* ignore : {static_cast<const GameObject*>(&car), static_cast<const GameObject*>(nullptr)}) {
    std::vector<std::optional<PhysicsHit>> fan(rays.size());
    q->castRays(rays, ignore, fan);  // the whole table as one fan
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE("row " + std::to_string(i) + (ignore ? " leaving out the car" : " with the car"));
      const auto own = q->cast(rows[i].from, rows[i].to, 0.f, ignore);
      if (ignore) {
        ASSERT_EQ(own.has_value(), !rows[i].hit.empty());
        if (own) {
          EXPECT_TRUE(rows[i].hit.count(own->object->name)) << own->object->name;
        }
      }
      std::array<std::optional<PhysicsHit>, 1> alone;
      q->castRays(std::span(&rays[i], 1), ignore, alone);  // and by itself
      for (const auto& got : {fan[i], alone[0]}) {
        ASSERT_EQ(got.has_value(), own.has_value());
        if (!own) continue;
        EXPECT_EQ(got->fraction, own->fraction);  // exactly: the same Box2D shape cast
        EXPECT_EQ(got->point, own->point);
        if (rows[i].hit.size() < 2) {
          EXPECT_EQ(got->object, own->object);  // a tie may name either
        }
        if (ignore) {
          EXPECT_TRUE(rows[i].hit.count(got->object->name)) << got->object->name;
        }
      }
    }
  }
  // Without leaving it out, the car's own bumper is what the first ray meets.
  std::array<std::optional<PhysicsHit>, 1> toBumper;
  q->castRays(std::span(&rays[0], 1), nullptr, toBumper);
  ASSERT_TRUE(toBumper[0]);
  EXPECT_EQ(toBumper[0]->object, &bumper);
}

}  // namespace
}  // namespace cp::test
