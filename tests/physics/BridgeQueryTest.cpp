// Casts through the engine's physics query: the nearest solid collider, triggers and the
// ignored subtree passed over, a disc's sides, and nothing once the system has left; a fan of
// rays cast at once gives what each ray's own cast gives; the colliders gathered near a region,
// and casts among them answering as the whole world's cast.
// The revision that says when a kept answer still holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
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

TEST(BridgeQuery, CastsAmongGatheredCollidersAnswerAsTheWorldsCast) {
  registerAll();
  TestWorld w;
  w.box("Near", {0.f, 0.f, 6.f}, {4.f, 1.f, 1.f});
  w.box("Far", {0.f, 0.f, 9.f}, {4.f, 1.f, 1.f});
  w.box("Zone", {0.f, 0.f, 3.f}, {4.f, 1.f, 1.f}, true);
  w.box("Aside", {1.4f, 0.f, 2.f}, {1.f, 1.f, 1.f});
  GameObject& tilted = w.box("Tilted", {-4.f, 0.f, 3.f}, {1.f, 1.f, 3.f});
  tilted.transform().setRotation(quatFromYaw(35.f));
  GameObject& cone = w.engine.CreateObject("Cone");
  cone.transform().setPosition({-1.5f, 0.f, 4.f});
  cone.AddComponent<Collider>().setShape(ColliderShape::Circle);
  cone.GetComponent<Collider>()->setRadius(0.3f);
  GameObject& car = w.mover("Car", {0.f, 0.f, 0.f});
  w.run(0.04f);
  const PhysicsQuery* q = w.engine.physicsQuery();
  ASSERT_NE(q, nullptr);

  // Gathering leaves out triggers and the ignored subtree, and a box away from all is empty.
  CastCandidates near;
  q->gather({-10, 0, -10}, {10, 0, 10}, &car, near);
  std::vector<std::string> names;
  for (auto& item : near.items) names.push_back(item.object->name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Aside", "Cone", "Far", "Near", "Tilted"}));
  q->gather({20, 0, 20}, {30, 0, 30}, &car, near);
  EXPECT_TRUE(near.empty());
  EXPECT_FALSE(q->castAmong(near, {20, 1, 20}, {30, 1, 30}, 0.5f));

  struct Row {
    const char* what;
    glm::vec3 from, to;
    float radius;
  };
  const Row rows[] = {
      {"through the trigger and the car", {0, 1, 0}, {0, 1, 10}, 0.f},
      {"from the other side", {0, 1, 10}, {0, 1, 0}, 0.f},
      {"short of everything", {0, 1, 0}, {0, 1, 4}, 0.f},
      {"a disc's side on the box beside", {0, 1, 0}, {0, 1, 4}, 1.f},
      {"along x", {-5, 1, 6}, {5, 1, 6}, 0.f},
      {"starting inside a box", {0, 1, 6}, {0, 1, 12}, 0.f},
      {"starting inside a box, a disc", {0, 1, 6}, {0, 1, 12}, 0.3f},
      {"starting inside the cone", {-1.5f, 1, 4}, {-1.5f, 1, 12}, 0.f},
      {"ending inside a box", {0, 1, 4}, {0, 1, 6}, 0.f},
      {"onto the cone", {-1.5f, 1, 0}, {-1.5f, 1, 8}, 0.f},
      {"grazing the cone with a disc", {-2.1f, 1, 0}, {-2.1f, 1, 8}, 0.35f},
      {"across the tilted box", {-8, 1, 3}, {2, 1, 3}, 0.f},
      {"a slant past the tilted box", {-6, 1, -2}, {-6, 1, 8}, 0.2f},
      {"a slant into everything", {-5, 1, -1}, {3, 1, 10}, 0.3f},
      {"a miss between the boxes", {-5, 1, 7.5f}, {5, 1, 7.5f}, 0.f},
      {"too short to cast", {1, 1, 1}, {1, 1, 1.00001f}, 0.f},
  };
  // Gathered round the cast alone, or over a box reaching far past it (a caller that gathers
  // once for several casts): the colliders that meet no ray of the cast change nothing.
  for (const bool wide : {false, true})
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.what) + (wide ? ", gathered wide" : ""));
      const glm::vec3 reach(wide ? 10.f : r.radius + 0.1f);
      q->gather(glm::min(r.from, r.to) - reach, glm::max(r.from, r.to) + reach, &car, near);
      auto among = q->castAmong(near, r.from, r.to, r.radius);
      auto whole = q->cast(r.from, r.to, r.radius, &car);
      ASSERT_EQ(among.has_value(), whole.has_value());
      if (!whole) continue;
      EXPECT_EQ(among->object, whole->object);
      EXPECT_EQ(among->fraction, whole->fraction);
      EXPECT_EQ(among->point, whole->point);
    }
  // With nothing left out the car is met too.
  auto intoCar = q->cast({0, 1, -5}, {0, 1, 0}, 0.f, nullptr);
  q->gather({-1, 0, -6}, {1, 0, 1}, nullptr, near);
  auto amongIntoCar = q->castAmong(near, {0, 1, -5}, {0, 1, 0}, 0.f);
  ASSERT_TRUE(intoCar && amongIntoCar);
  EXPECT_EQ(amongIntoCar->object, &car);
  EXPECT_EQ(amongIntoCar->fraction, intoCar->fraction);
}

}  // namespace
}  // namespace cp::test

namespace cp::test {
namespace {

// The revision a caller keeps a cast's answer by: it grows with every change a cast could see
// and holds while nothing changes, so a kept answer is always the one a new cast would give.
TEST(BridgeQuery, TheRevisionGrowsWithEveryChangeACastCouldSee) {
  registerAll();
  TestWorld w;
  GameObject& wall = w.box("Wall", {0.f, 0.f, 6.f}, {4.f, 1.f, 1.f});
  GameObject& car = w.mover("Car", {0.f, 0.f, 0.f});
  w.run(0.04f);
  const PhysicsQuery& q = *w.engine.physicsQuery();
  const auto gapAhead = [&] {
    auto hit = q.cast({0, 1, 0}, {0, 1, 10}, 0.f, &car);
    return hit ? hit->fraction : 1.f;
  };

  std::uint64_t seen = q.revision();
  EXPECT_NE(seen, 0u);
  // Reading changes nothing: casts, gathers, frames without a step.
  CastCandidates near;
  q.gather({-5, 0, -5}, {5, 0, 10}, &car, near);
  (void)gapAhead();
  w.engine.tick(0.001f);
  EXPECT_EQ(q.revision(), seen);

  struct Change {
    const char* what;
    std::function<void()> make;
    float gapAfter;  // what a cast straight ahead meets once the change is in
  };
  GameObject* added = nullptr;
  const Change changes[] = {
      {"a step", [&] { w.run(0.02f); }, 0.55f},
      {"a static body moved (seen from the next step)", [&] { wall.transform().setPosition({0.f, 0.f, 4.f}); }, 0.55f},
      {"the step that moves it", [&] { w.run(0.02f); }, 0.35f},
      {"a collider switched off", [&] { wall.GetComponent<Collider>()->setEnabled(false); }, 1.f},
      {"and on", [&] { wall.GetComponent<Collider>()->setEnabled(true); }, 0.35f},
      {"its size", [&] { wall.GetComponent<Collider>()->setBox({4.f, 1.f, 3.f}); }, 0.25f},
      {"a collider added", [&] { added = &w.box("Post", {0.f, 0.f, 2.f}, {1.f, 1.f, 1.f}); }, 0.15f},
      {"an object hidden", [&] { added->SetActive(false); }, 0.25f},
      {"a body pushed", [&] { car.GetComponent<Rigidbody>()->setVelocity({1.f, 0.f, 0.f}); }, 0.25f},
      {"a body teleported", [&] { car.GetComponent<Rigidbody>()->Teleport({0.f, 0.f, 0.f}, 0.f); }, 0.25f},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.make();
    EXPECT_GT(q.revision(), seen);
    seen = q.revision();
    EXPECT_NEAR(gapAhead(), c.gapAfter, 0.01f);
    EXPECT_EQ(q.revision(), seen);
  }
}

}  // namespace
}  // namespace cp::test
