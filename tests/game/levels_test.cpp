// The 45 playable levels of the shipped gameplay scene, read from the scene file itself: for each
// level the car can get from its start pose to its goal on a 0.25 m grid with the car's clearance
// (obstacles grown by 1.1 m), and the level keeps the content rules: the parking trigger covers
// its bay and carries the bay's sizes, the start pose has room to move, no collider lies
// beyond 500 units, and each indoor area of Vertical Parking stands apart from every outdoor level.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <climits>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Engine.h"
#include "engine/SharedAssets.h"
#include "engine/EngineTypes.h"
#include "engine/GameObject.h"
#include "engine/PhysicsData.h"
#include "engine/Reflection.h"
#include "engine/Render.h"
#include "engine/SceneFile.h"
#include "game/GameTypes.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/BayGuide.h"
#include "game/gameplay/LevelHandler.h"
#include "game/gameplay/ParkingBay.h"
#include "platform/PlatformTypes.h"
#include "platform/VehicleController.h"
#include "platform/VehicleModel.h"
#include "ManoeuvreSearch.h"

namespace cp {
namespace {
using test::Manoeuvre;
using test::ManoeuvreProblem;
using test::searchManoeuvre;

constexpr float kCarWidth = 2.0f, kCarLength = 4.5f;

// A collider's footprint in the ground plane.
struct Shape {
  const GameObject* owner = nullptr;
  bool circle = false;
  glm::vec2 c{0.f};     // world x, z
  glm::vec2 half{0.f};  // box half extents in its own frame
  float radius = 0.f;
  float yaw = 0.f;
  float reach() const { return circle ? radius : glm::length(half); }
  // Half extents of the world-axis box around it.
  glm::vec2 extent() const {
    if (circle) return glm::vec2(radius);
    float c = std::abs(std::cos(glm::radians(yaw))), s = std::abs(std::sin(glm::radians(yaw)));
    return {c * half.x + s * half.y, s * half.x + c * half.y};
  }
  // Distance from p to the shape (0 inside).
  float distance(glm::vec2 p) const {
    glm::vec2 d = p - c;
    if (circle) return std::max(glm::length(d) - radius, 0.f);
    float r = glm::radians(yaw);
    glm::vec2 local{d.x * std::cos(r) - d.y * std::sin(r), d.x * std::sin(r) + d.y * std::cos(r)};
    glm::vec2 out = glm::max(glm::abs(local) - half, glm::vec2(0.f));
    return glm::length(out);
  }
};

Shape shapeOf(const Collider& col) {
  const GameObject& o = col.gameObject();
  glm::vec3 s = glm::abs(o.transform().lossyScale());
  glm::vec3 world = o.transform().position() + o.transform().rotation() * (col.center() * s);
  Shape sh;
  sh.owner = &o;
  sh.c = {world.x, world.z};
  sh.yaw = yawOf(o.transform().rotation());
  if (col.shape() == ColliderShape::Circle) {
    sh.circle = true;
    sh.radius = col.radius() * std::max(s.x, s.z);
  } else {
    sh.half = glm::vec2(std::abs(col.size().x) * s.x, std::abs(col.size().z) * s.z) * 0.5f;
  }
  return sh;
}

glm::vec2 plane(const GameObject& o) { return {o.transform().position().x, o.transform().position().z}; }

// Which objects GameManager and the building cutscene show or hide for one leg of a level.
using Shown = std::map<const GameObject*, bool>;
bool shownIn(const GameObject* o, const Shown& shown) {
  for (; o; o = o->parent()) {
    auto it = shown.find(o);
    if (!(it != shown.end() ? it->second : o->activeSelf())) return false;
  }
  return true;
}

struct Leg {
  glm::vec2 start{0.f};
  float yaw = 0.f;
  glm::vec2 goal{0.f};
  std::vector<Shape> solids;
};

// What a leg's manoeuvre must reach: the judge's rule in a bay, or any touch of a trigger box.
struct LegGoal {
  BayFrame area;
  bool parkInIt = true;       // false: touching the area is enough (the building's door)
  bool rearTowardEnd = false;
};

// The car the searches drive: the first player car's body collider and turning radius.
struct SearchCar {
  float halfWidth = 0.f, halfLength = 0.f, wheelbase = 0.f, turningRadius = 0.f;
};

// Searches the leg's manoeuvre over (x, z, yaw) with the car's turning radius, forward and
// reverse, to its goal.
Manoeuvre manoeuvreFor(const Leg& leg, const LegGoal& goal, const SearchCar& car) {
  ManoeuvreProblem<Shape> p;
  p.start = leg.start;
  p.startYaw = leg.yaw;
  p.halfWidth = car.halfWidth;
  p.halfLength = car.halfLength;
  p.wheelbase = car.wheelbase;
  p.turningRadius = car.turningRadius;
  p.lo = glm::min(leg.start, goal.area.centre) - glm::vec2(24.f);
  p.hi = glm::max(leg.start, goal.area.centre) + glm::vec2(24.f);
  for (const Shape& s : leg.solids) {
    const glm::vec2 e = s.extent();
    if (s.c.x + e.x < p.lo.x || s.c.x - e.x > p.hi.x || s.c.y + e.y < p.lo.y || s.c.y - e.y > p.hi.y) continue;
    p.solids.push_back(s);
  }
  p.towards = goal.area.centre;
  p.goal = [&](const CarFootprint& f) {
    return goal.parkInIt ? judgeBay(goal.area, f, 0.f, goal.rearTowardEnd) == BayRule::Parked : overlapsBay(goal.area, f);
  };
  return searchManoeuvre(p);
}

// The car at its start pose, with 3 m free ahead of it or behind it.
bool roomToStart(const Leg& leg) {
  float r = glm::radians(leg.yaw);
  glm::vec2 fwd{std::sin(r), std::cos(r)}, right{std::cos(r), -std::sin(r)};
  auto clear = [&](float from, float to) {
    for (float a = from; a <= to; a += 0.2f)
      for (float b = -kCarWidth / 2; b <= kCarWidth / 2 + 1e-3f; b += 0.2f)
        for (const Shape& s : leg.solids)
          if (s.distance(leg.start + fwd * a + right * b) <= 0.f) return false;
    return true;
  };
  float half = kCarLength / 2;
  return clear(-half, half + 3.f) || clear(-half - 3.f, half);
}

// The release build searches every level and writes docs/levels.md; the slower sanitizer build
// searches the first and the last level of each mode.
#ifdef NDEBUG
constexpr bool kSearchEveryLevel = true;
#else
constexpr bool kSearchEveryLevel = false;
#endif

struct LevelRecord {
  int mode, level;
  Manoeuvre drive, inside;  // inside: the indoor leg of Vertical Parking
  int changes() const { return drive.directionChanges + inside.directionChanges; }
  float clearance() const { return inside.found ? std::min(drive.leastClearance, inside.leastClearance) : drive.leastClearance; }
};

// Within a mode no level is easier than the one before: fewer direction changes and more room
// at once. Writes the table to docs/levels.md when every level was searched.
void checkAndWriteDifficulty(const std::vector<LevelRecord>& records, const SearchCar& car) {
  for (std::size_t k = 1; k < records.size(); ++k) {
    const LevelRecord &a = records[k - 1], &b = records[k];
    if (a.mode != b.mode || b.level != a.level + 1) continue;
    EXPECT_FALSE(b.changes() < a.changes() && b.clearance() > a.clearance() + 0.05f)
        << "mode " << b.mode << " level " << b.level << " is easier than level " << a.level << ": "
        << b.changes() << " direction changes and " << b.clearance() << " m of room against " << a.changes()
        << " and " << a.clearance();
  }
  if (!kSearchEveryLevel) return;
  // The rise: most of the later half of each mode cannot be parked without changing direction.
  for (int mode : {0, 1, 3}) {
    std::vector<const LevelRecord*> of;
    for (const LevelRecord& r : records)
      if (r.mode == mode) of.push_back(&r);
    const std::size_t from = of.size() / 2;
    std::size_t turning = 0;
    for (std::size_t k = from; k < of.size(); ++k) turning += of[k]->changes() > 0 ? 1 : 0;
    EXPECT_GT(2 * turning, of.size() - from) << "mode " << mode << ": only " << turning << " of its last "
                                             << of.size() - from << " levels need a change of direction";
  }
  std::ofstream doc(std::string(CARPARK_SOURCE_DIR) + "/docs/levels.md");
  const char* names[] = {"Parking", "Reverse Parking", "", "Vertical Parking"};
  doc << "# The levels' manoeuvres\n\n"
      << "Written by `tests/game/levels_test.cpp` (release build): for each level, a search over the car's\n"
      << "position and heading, moving forward and in reverse along arcs of the first player car's turning\n"
      << "radius (" << std::fixed << std::setprecision(2) << car.turningRadius << " m at the rear axle; body "
      << 2.f * car.halfWidth << " x " << 2.f * car.halfLength << " m), from the start pose until the parking\n"
      << "judge would accept the car (Vertical Parking: to the building's door, then from the pose indoors\n"
      << "into the bay). Direction changes are those of the manoeuvre found; the least room is the smallest\n"
      << "gap between the car and a solid along it (to 0.2 m). Within a mode no level is easier than the\n"
      << "one before (fewer direction changes and more room at once), and most of the later half of\n"
      << "each mode needs at least one change of direction.\n\n"
      << "| Mode | Level | Direction changes | Least room (m) |\n|---|---|---|---|\n";
  for (const LevelRecord& r : records)
    doc << "| " << names[r.mode] << " | " << r.level << " | " << r.changes() << " | " << std::setprecision(2)
        << r.clearance() << " |\n";
}

class Levels : public ::testing::Test {
 protected:
  void SetUp() override {
    Registry::get().reset();
    RegisterEngineTypes();
    RegisterPlatformTypes();
    RegisterGameTypes();
    std::string error;
    ASSERT_TRUE(loadSharedAssets(sharedAssetsPath(std::string(CARPARK_SOURCE_DIR) + "/assets"), shared, error)) << error;
    auto prepared = prepareSceneFile(std::string(CARPARK_SOURCE_DIR) + "/assets/scenes/Gameplay.json", error, &shared);
    ASSERT_TRUE(prepared) << error;
    ASSERT_TRUE(prepared->buildSome(engine, scene, INT_MAX));
    for (auto& o : scene.objects)
      if (auto* g = o->GetComponent<GameManager>()) gm = g;
    ASSERT_NE(gm, nullptr);
    for (auto& o : scene.objects)
      for (auto& c : o->components())
        if (auto* col = dynamic_cast<Collider*>(c.get())) colliders.push_back(col);
  }

  std::vector<Shape> solidsShown(const Shown& shown) const {
    std::vector<Shape> out;
    for (Collider* c : colliders)
      if (c->enabled() && !c->isTrigger() && shownIn(&c->gameObject(), shown)) out.push_back(shapeOf(*c));
    return out;
  }
  std::vector<Collider*> triggersShown(const Shown& shown, const char* tag) const {
    std::vector<Collider*> out;
    for (Collider* c : colliders)
      if (c->isTrigger() && c->gameObject().tag == tag && shownIn(&c->gameObject(), shown)) out.push_back(c);
    return out;
  }

  AssetSet shared;  // the run-long assets, as the app loads them at boot
  Engine engine;
  Scene scene;
  GameManager* gm = nullptr;
  std::vector<Collider*> colliders;
};

// The parking spot: a box trigger over the whole bay at its own pivot, halfway between its two
// side lines (children 0 and 1), which leave room for the car; its ParkingBay sizes agree with
// the painted lines and the judge can read it; child 3 the hidden celebration effect.
void expectParkingSpot(const GameObject& spot) {
  EXPECT_EQ(spot.tag, "ParkingTrigger");
  const Collider* col = spot.GetComponent<Collider>();
  ASSERT_NE(col, nullptr);
  EXPECT_TRUE(col->isTrigger());
  EXPECT_EQ(col->shape(), ColliderShape::Box);
  EXPECT_EQ(col->center(), glm::vec3(0.f));
  Shape s = shapeOf(*col);
  ASSERT_GE(spot.children().size(), 4u);
  glm::vec2 left = plane(*spot.children()[0]), right = plane(*spot.children()[1]);
  EXPECT_LT(glm::distance((left + right) * 0.5f, s.c), 0.05f) << "the trigger is not at the centre of the bay";
  EXPECT_GE(glm::distance(left, right), kCarWidth + 0.5f) << "the bay is narrower than the car";
  EXPECT_GE(spot.children()[0]->transform().lossyScale().z, kCarLength) << "the bay is shorter than the car";
  const ParkingBay* sizes = spot.GetComponent<ParkingBay>();
  ASSERT_NE(sizes, nullptr) << "the bay has no sizes from the level table";
  EXPECT_NEAR(sizes->width, glm::distance(left, right), 0.01f);
  EXPECT_NEAR(sizes->length, spot.children()[0]->transform().lossyScale().z, 0.01f);
  EXPECT_GE(sizes->tolerance, 0.f);
  EXPECT_LE(sizes->tolerance, ParkingBay::kDefaultTolerance);
  EXPECT_NEAR(s.half.x * 2.f, sizes->width, 0.01f) << "the trigger does not cover the bay";
  EXPECT_NEAR(s.half.y * 2.f, sizes->length, 0.01f) << "the trigger does not cover the bay";
  BayFrame frame;
  std::string why;
  EXPECT_TRUE(readBay(spot, frame, why)) << why;
  EXPECT_NEAR(frame.halfWidth * 2.f, sizes->width, 0.01f);
  EXPECT_NE(spot.GetComponent<BayGuide>(), nullptr);
  const GameObject& effect = *spot.children()[3];
  EXPECT_NE(effect.GetComponent<ParticleSystem>(), nullptr);
  EXPECT_FALSE(effect.activeSelf());
}

TEST_F(Levels, EveryPlayableLevelIsDrivableAndKeepsTheContentRules) {
  // Nothing solid or tagged beyond 500 units from the origin; a tagged volume's pivot is its centre.
  for (Collider* c : colliders) {
    Shape s = shapeOf(*c);
    EXPECT_LE(glm::length(s.c) + s.reach(), 500.f) << c->gameObject().path();
    if (c->gameObject().tag != "Untagged") {
      EXPECT_EQ(c->center(), glm::vec3(0.f)) << c->gameObject().path();
    }
  }

  struct Mode {
    int mode;
    std::vector<Ref<GameObject>>* levels;
    std::size_t count;
    GameObject* world;
  } modes[] = {{0, &gm->ParkingLevels, 25, gm->ParkingWorld.get()},
               {1, &gm->ReverseParkingLevels, 10, gm->ReverseParkingWorld.get()},
               {3, &gm->VerticalParkingLevels, 10, gm->VerticalParkingWorld.get()}};

  struct Box { glm::vec2 lo, hi; std::string what; };
  std::vector<Box> outdoor, indoor;
  auto bounds = [](const std::vector<Shape>& solids, const GameObject& under, std::string what) {
    Box b{glm::vec2(1e9f), glm::vec2(-1e9f), std::move(what)};
    for (const Shape& s : solids)
      for (const GameObject* o = s.owner; o; o = o->parent())
        if (o == &under) {
          b.lo = glm::min(b.lo, s.c - s.extent());
          b.hi = glm::max(b.hi, s.c + s.extent());
          break;
        }
    return b;
  };

  // The searches drive the first player car: its body collider and its turning radius at full lock.
  ASSERT_FALSE(gm->playerCars.empty());
  SearchCar car;
  {
    CarFootprint f;
    ASSERT_TRUE(readFootprint(*gm->playerCars[0], f));
    const auto* v = gm->playerCars[0]->GetComponent<VehicleController>();
    ASSERT_NE(v, nullptr);
    car = {f.halfWidth, f.halfLength, v->wheelbase,
           v->wheelbase / std::tan(glm::radians(VehicleModel::maxSteerFor(0.f, v->wheelbase)))};
  }
  std::vector<LevelRecord> records;

  for (const Mode& m : modes) {
    ASSERT_NE(m.world, nullptr);
    ASSERT_EQ(m.levels->size(), m.count) << "mode " << m.mode;
    std::set<std::tuple<int, int, std::size_t>> layouts;
    std::vector<std::size_t> obstacleCounts;
    for (std::size_t i = 0; i < m.count; ++i) {
      SCOPED_TRACE("mode " + std::to_string(m.mode) + " level index " + std::to_string(i));
      GameObject* level = (*m.levels)[i].get();
      ASSERT_NE(level, nullptr);
      EXPECT_FALSE(level->activeSelf()) << "levels start hidden";
      const LevelHandler* handler = level->GetComponent<LevelHandler>();
      ASSERT_NE(handler, nullptr);
      ASSERT_TRUE(handler->carStartPos && handler->CarSecondPos && handler->ParkingPoint);
      GameObject& spot = *handler->ParkingPoint;
      expectParkingSpot(spot);

      // As GameManager shows it: the mode's world and this level only.
      Shown shown{{m.world, true}};
      for (auto& other : *m.levels) shown[other.get()] = false;
      shown[level] = true;

      Leg drive;
      drive.start = plane(*handler->carStartPos);
      drive.yaw = yawOf(handler->carStartPos->transform().rotation());
      drive.solids = solidsShown(shown);
      if (m.mode == 3) {
        auto doors = triggersShown(shown, "PlayCutscene");
        ASSERT_EQ(doors.size(), 1u) << "one building entrance";
        drive.goal = shapeOf(*doors[0]).c;
        EXPECT_FALSE(shownIn(&spot, shown)) << "the indoor bay is hidden until the cutscene";
      } else {
        EXPECT_TRUE(shownIn(&spot, shown));
        EXPECT_EQ(handler->CarSecondPos.get(), handler->carStartPos.get());
        drive.goal = plane(spot);
      }
      EXPECT_EQ(triggersShown(shown, "ParkingTrigger").size(), m.mode == 3 ? 0u : 1u);
      LegGoal driveGoal;
      if (m.mode == 3) {
        // Any touch of the door's trigger starts the cutscene.
        auto doors = triggersShown(shown, "PlayCutscene");
        const Shape door = shapeOf(*doors[0]);
        driveGoal.area.centre = door.c;
        const float r = glm::radians(door.yaw);
        driveGoal.area.axis = {std::sin(r), std::cos(r)};
        driveGoal.area.right = {driveGoal.area.axis.y, -driveGoal.area.axis.x};
        driveGoal.area.halfWidth = door.half.x;
        driveGoal.area.halfLength = door.half.y;
        driveGoal.parkInIt = false;
      } else {
        std::string why;
        ASSERT_TRUE(readBay(spot, driveGoal.area, why)) << why;
        driveGoal.rearTowardEnd = m.mode == 1;
      }
      const bool searched = kSearchEveryLevel || i == 0 || i + 1 == m.count;
      LevelRecord record{m.mode, int(i) + 1, {}, {}};
      if (searched) {
        record.drive = manoeuvreFor(drive, driveGoal, car);
        EXPECT_TRUE(record.drive.found) << "no manoeuvre from the start to the goal";
      }
      EXPECT_TRUE(roomToStart(drive)) << "the car has no room to start moving";
      outdoor.push_back(bounds(drive.solids, *level, level->path()));
      std::size_t count = drive.solids.size();

      if (m.mode == 3) {
        // After the building cutscene: indoors, from the second pose to the bay.
        ASSERT_LT(i, gm->VerticalParkingInteriorLevels.size());
        GameObject* interior = gm->VerticalParkingInteriorLevels[i].get();
        ASSERT_NE(interior, nullptr);
        ASSERT_FALSE(level->children().empty());
        shown[level->children()[0]] = false;
        shown[gm->PlaneEnv.get()] = false;
        shown[gm->VerticalBuilding.get()] = false;
        shown[gm->BuildingLevelsEnvironment.get()] = true;
        for (auto& other : gm->VerticalParkingInteriorLevels) shown[other.get()] = false;
        shown[interior] = true;
        Leg inside;
        inside.start = plane(*handler->CarSecondPos);
        inside.yaw = yawOf(handler->CarSecondPos->transform().rotation());
        inside.goal = plane(spot);
        inside.solids = solidsShown(shown);
        EXPECT_TRUE(shownIn(&spot, shown));
        EXPECT_EQ(triggersShown(shown, "ParkingTrigger").size(), 1u);
        LegGoal insideGoal;
        std::string why;
        ASSERT_TRUE(readBay(spot, insideGoal.area, why)) << why;
        if (searched) {
          record.inside = manoeuvreFor(inside, insideGoal, car);
          EXPECT_TRUE(record.inside.found) << "indoors: no manoeuvre from the second pose into the bay";
        }
        EXPECT_TRUE(roomToStart(inside)) << "indoors: the car has no room to start moving";
        indoor.push_back(bounds(inside.solids, *interior, interior->path()));
        count += inside.solids.size();
      }
      if (searched) records.push_back(record);
      glm::vec2 offset = plane(spot) - drive.start;
      layouts.insert({int(std::lround(offset.x)), int(std::lround(offset.y)), count});
      obstacleCounts.push_back(count);
    }
    EXPECT_EQ(layouts.size(), m.count) << "mode " << m.mode << ": two levels share a layout";
    // Harder as the index grows: the last three levels hold more obstacles than the first three.
    auto sum = [&](std::size_t from) { return obstacleCounts[from] + obstacleCounts[from + 1] + obstacleCounts[from + 2]; };
    EXPECT_GT(sum(m.count - 3), sum(0)) << "mode " << m.mode;
  }

  checkAndWriteDifficulty(records, car);

  // Each indoor area in its own place: 20 m clear of every outdoor level, 5 m of the other indoor areas.
  auto apart = [](const Box& a, const Box& b, float gap) {
    return a.hi.x + gap < b.lo.x || b.hi.x + gap < a.lo.x || a.hi.y + gap < b.lo.y || b.hi.y + gap < a.lo.y;
  };
  for (std::size_t k = 0; k < indoor.size(); ++k) {
    for (const Box& o : outdoor) EXPECT_TRUE(apart(indoor[k], o, 20.f)) << indoor[k].what << " near " << o.what;
    for (std::size_t j = k + 1; j < indoor.size(); ++j)
      EXPECT_TRUE(apart(indoor[k], indoor[j], 5.f)) << indoor[k].what << " near " << indoor[j].what;
  }

  // Spiral Parking: ten records with their anchors, and an empty world.
  ASSERT_EQ(gm->SpiralParkingLevels.size(), 10u);
  for (auto& level : gm->SpiralParkingLevels) {
    ASSERT_TRUE(level);
    const LevelHandler* handler = level->GetComponent<LevelHandler>();
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(handler->carStartPos && handler->CarSecondPos && handler->ParkingPoint);
    if (handler->ParkingPoint) {
      EXPECT_GE(handler->ParkingPoint->children().size(), 4u);
    }
  }
  ASSERT_TRUE(gm->SpiralParkingWorld);
  EXPECT_TRUE(gm->SpiralParkingWorld->children().empty());
}

}  // namespace
}  // namespace cp
