// The player aids: the sensors' fan, bars and beep rate, the guide path's geometry, and both
// behaviours on the gameplay fixture with walls given by a small stand-in for the physics query.
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "gameplay_scene.h"
#include "engine/PhysicsQuery.h"
#include "game/aids/AidMarks.h"
#include "game/aids/AidToggle.h"
#include "game/aids/GuideLines.h"
#include "game/aids/GuidePath.h"
#include "game/aids/ParkingSensors.h"
#include "game/aids/SensorFan.h"
#include "game/gameplay/ParkingBay.h"
#include "game/state/PrefKeys.h"
#include "game/state/Prefs.h"
#include "platform/VehicleInput.h"

namespace cp::test {
namespace {

// ---- the rules, free of the engine ----

TEST(SensorFanRules, BarsAndBeepFollowTheGap) {
  struct Row {
    float gap;
    int bars;
    float interval;  // SensorFan::kSilent, kSteady or the period
  };
  const float mid = SensorFan::kFastest + (SensorFan::kSlowest - SensorFan::kFastest) * (1.0f - 0.3f) / 1.7f;
  const std::vector<Row> rows = {
      {0.1f, 3, SensorFan::kSteady},    {0.29f, 3, SensorFan::kSteady},        {0.31f, 3, 0.1246f},
      {0.59f, 3, -2.f},                 {0.6f, 2, -2.f},                       {1.0f, 2, mid},
      {1.19f, 2, -2.f},                 {1.2f, 1, -2.f},                       {2.0f, 1, SensorFan::kSlowest},
      {2.01f, 0, SensorFan::kSilent},   {SensorFan::kRange, 0, SensorFan::kSilent},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.gap);
    EXPECT_EQ(SensorFan::barsFor(r.gap), r.bars);
    if (r.interval != -2.f) {
      EXPECT_NEAR(SensorFan::beepInterval(r.gap), r.interval, 1e-3f);
    }
  }
  // Faster as the gap closes, all the way from 2 m down to the steady tone.
  float last = 10.f;
  for (float gap = 2.f; gap > SensorFan::kContinuous; gap -= 0.05f) {
    const float interval = SensorFan::beepInterval(gap);
    EXPECT_LT(interval, last) << gap;
    EXPECT_GT(interval, 0.f) << gap;
    last = interval;
  }
}

TEST(SensorFanRules, EachEndFansOutFromCornerToCornerAcrossItsBumper) {
  for (bool front : {true, false}) {
    SCOPED_TRACE(front);
    const float bumper = front ? 2.2f : -2.1f, along = front ? 1.f : -1.f;
    const auto rays = SensorFan::fan(front, 0.95f, bumper);
    for (std::size_t i = 0; i < rays.size(); ++i) {
      const auto& r = rays[i];
      EXPECT_NEAR(glm::length(r.direction), 1.f, 1e-5f);
      EXPECT_GT(r.direction.y * along, 0.6f);                     // outward from that end
      EXPECT_NEAR(r.origin.y, bumper - along * SensorFan::kInset, 1e-5f);  // just inside the bumper
      // The inset is the part of the ray behind the bumper line.
      EXPECT_NEAR((r.origin + r.direction * r.inset).y, bumper, 1e-5f);
      if (i > 0) {
        EXPECT_GT(r.origin.x, rays[i - 1].origin.x);
        EXPECT_GT(r.direction.x, rays[i - 1].direction.x);
      }
    }
    EXPECT_LT(rays.front().origin.x, -0.7f);
    EXPECT_NEAR(rays[2].direction.x, 0.f, 1e-6f);
  }
}

TEST(GuidePathGeometry, BackingUpFollowsTheTurningCircleOfTheRearAxle) {
  const float wheelbase = 2.6f, axle = -1.3f;
  const glm::vec2 corner(0.95f, -2.2f);
  struct Row {
    float steer;
    float side;  // which way the tail swings backing up: + right, - left, 0 straight
  };
  for (const Row& r : std::vector<Row>{{0.f, 0.f}, {12.f, 1.f}, {-12.f, -1.f}, {30.f, 1.f}, {-35.f, -1.f}}) {
    SCOPED_TRACE(r.steer);
    const float radius = GuidePath::turningRadius(wheelbase, r.steer);
    EXPECT_EQ(GuidePath::backedUp(corner, 0.f, wheelbase, r.steer), corner);
    glm::vec2 last = corner;
    for (float d : {1.f, 2.f, 3.f}) {
      const glm::vec2 p = GuidePath::backedUp(corner, d, wheelbase, r.steer);
      EXPECT_LT(p.y, last.y);  // further back
      if (r.side == 0.f) {
        EXPECT_NEAR(p.x, corner.x, 1e-5f);
        EXPECT_NEAR(p.y, corner.y - d, 1e-5f);
      } else {
        EXPECT_NEAR(radius, wheelbase / std::tan(glm::radians(r.steer)), 1e-4f);
        // Every point of the body turns about the same centre, level with the rear axle.
        const glm::vec2 centre(radius, axle);
        EXPECT_NEAR(glm::length(p - centre), glm::length(corner - centre), 1e-3f);
        EXPECT_GT((p.x - corner.x) * r.side, 0.f);
        // The rear axle's centre has travelled d along its circle.
        const glm::vec2 hub = GuidePath::backedUp({0.f, axle}, d, wheelbase, r.steer);
        const float angle = std::acos(std::clamp(glm::dot(glm::normalize(hub - centre), glm::normalize(glm::vec2(0.f, axle) - centre)), -1.f, 1.f));
        EXPECT_NEAR(angle * std::abs(radius), d, 1e-3f);
      }
      last = p;
    }
  }
  EXPECT_EQ(GuidePath::turningRadius(wheelbase, 0.01f), 0.f);
}

// ---- the behaviours on the gameplay fixture ----

// Axis-aligned walls in the ground plane: a ray meets the nearest one (slab test).
class Walls final : public PhysicsQuery {
 public:
  struct Box {
    glm::vec2 min, max;
  };
  std::vector<Box> boxes;
  std::uint64_t revisionNow = 0;  // 0: keeps no count (the aids keep nothing)
  std::uint64_t revision() const override { return revisionNow; }
  std::optional<PhysicsHit> cast(const glm::vec3& from, const glm::vec3& to, float, const GameObject*) const override {
    const glm::vec2 a(from.x, from.z), d = glm::vec2(to.x, to.z) - a;
    std::optional<PhysicsHit> best;
    for (const Box& b : boxes) {
      float t0 = 0.f, t1 = 1.f;
      bool miss = false;
      for (int k = 0; k < 2; ++k) {
        if (std::abs(d[k]) < 1e-9f) {
          if (a[k] < b.min[k] || a[k] > b.max[k]) miss = true;
          continue;
        }
        float ta = (b.min[k] - a[k]) / d[k], tb = (b.max[k] - a[k]) / d[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
      }
      if (miss || t0 > t1 || (best && best->fraction <= t0)) continue;
      PhysicsHit h;
      h.fraction = t0;
      h.point = from + (to - from) * t0;
      best = h;
    }
    return best;
  }
};

class PlayerAids : public Gameplay {
 protected:
  void SetUp() override {
    Gameplay::SetUp();
    content[kGameplay] = [](Engine& e, Scene& s) {
      buildGameplayScene(e, s);
      GameObject& aids = addObject(e, s, "ParkingAids");
      ParkingSensors& sensors = aids.AddComponent<ParkingSensors>();
      aids.AddComponent<GuideLines>();
      AudioSource& beep = addSource(e, s, "SensorBeep", &aids);
      beep.clip->length = 0.07f;
      AudioSource& tone = addSource(e, s, "SensorTone", &aids);
      tone.loop = true;
      sensors.beepSound.reset(&beep);
      sensors.toneSound.reset(&tone);
      GameObject& label = addObject(e, s, "SensorLabel");
      label.SetActive(false);
      sensors.distanceLabel.reset(&label.AddComponent<Text>());
    };
    engine->setPhysicsQuery(&walls);
  }
  void TearDown() override {
    engine->setPhysicsQuery(nullptr);
    Gameplay::TearDown();
  }
  ParkingSensors& sensors() { return *object("ParkingAids").GetComponent<ParkingSensors>(); }
  GuideLines& guide() { return *object("ParkingAids").GetComponent<GuideLines>(); }
  AudioSource& beep() { return *object("SensorBeep").GetComponent<AudioSource>(); }
  AudioSource& tone() { return *object("SensorTone").GetComponent<AudioSource>(); }

  // The car at the origin facing +z (nose at z 2.2, tail at z -2.2); walls across its path at
  // `ahead` metres beyond the nose and `behind` metres beyond the tail (none when negative).
  void standBetween(float ahead, float behind) {
    walls.boxes.clear();
    const float half = kCarLength / 2;
    if (ahead >= 0.f) walls.boxes.push_back({{-6.f, half + ahead}, {6.f, half + ahead + 0.3f}});
    if (behind >= 0.f) walls.boxes.push_back({{-6.f, -half - behind - 0.3f}, {6.f, -half - behind}});
    player().transform().setPosition({0.f, 0.5f, 0.f});
    player().transform().setRotation(quatFromYaw(0.f));
    tick();
  }
  // The lit bars of one end's sectors, and the colour they share.
  std::vector<GameObject*> litBars() {
    std::vector<GameObject*> out;
    for (GameObject* o : engine->FindAllByName("SensorBar", false))
      if (o->activeInHierarchy()) out.push_back(o);
    return out;
  }

  // The player car's body box (every car of the fixture has one of that name).
  GameObject& bodyBox() {
    for (GameObject* c : player().children())
      if (c->name == "PlayerCollider") return *c;
    throw std::runtime_error("no body box");
  }

  Walls walls;
};

TEST_F(PlayerAids, SensorsReadTheGapAtEachEndAndLightBarsToMatch) {
  startLevel();
  struct Row {
    float ahead, behind;
    int frontBars, rearBars;
    const char* label;  // the gap ahead (in drive), "" when hidden
  };
  for (const Row& r : std::vector<Row>{{1.0f, -1.f, 2, 0, "FRONT 1.0 m"}, {0.44f, 1.5f, 3, 1, "FRONT 0.4 m"},
                                       {2.3f, 0.2f, 0, 3, ""}, {-1.f, -1.f, 0, 0, ""}}) {
    SCOPED_TRACE(testing::Message() << r.ahead << " / " << r.behind);
    standBetween(r.ahead, r.behind);
    ASSERT_TRUE(sensors().active());
    EXPECT_NEAR(sensors().frontDistance(), r.ahead >= 0.f ? std::min(r.ahead, SensorFan::kRange) : SensorFan::kRange, 1e-3f);
    EXPECT_NEAR(sensors().rearDistance(), r.behind >= 0.f ? r.behind : SensorFan::kRange, 1e-3f);
    // A wall square across the path: the middle ray reads the gap, the turned ones further.
    if (r.ahead >= 0.f && r.ahead < 2.f) {
      EXPECT_NEAR(sensors().frontRays()[2], r.ahead, 1e-3f);
      EXPECT_GT(sensors().frontRays()[0], r.ahead);
    }
    // Each sector of an end lights as many bars as its own ray reads, in that count's colour.
    std::array<std::array<int, SensorFan::kRays>, 2> lit{};
    for (GameObject* bar : litBars()) {
      const glm::vec3 p = bar->transform().localPosition();
      const bool front = p.z > 0.f;
      const float centre = front ? kCarLength / 2 - kCarWidth / 2 : -kCarLength / 2 + kCarWidth / 2;
      const float angle = glm::degrees(std::atan2(p.x, std::abs(p.z - centre)));
      const int sector = int(std::lround((angle / SensorFan::kFanHalfAngle + 1.f) * 2.f));
      ASSERT_GE(sector, 0);
      ASSERT_LT(sector, SensorFan::kRays);
      const auto& rays = front ? sensors().frontRays() : sensors().rearRays();
      const int bars = SensorFan::barsFor(rays[std::size_t(sector)]);
      ++lit[front ? 0 : 1][std::size_t(sector)];
      EXPECT_EQ(bar->GetComponent<MeshRenderer>()->material()->name,
                bars == 3 ? "SensorRed" : bars == 2 ? "SensorYellow" : "SensorGreen");
    }
    for (int end = 0; end < 2; ++end)
      for (int i = 0; i < SensorFan::kRays; ++i) {
        const auto& rays = end == 0 ? sensors().frontRays() : sensors().rearRays();
        EXPECT_EQ(lit[std::size_t(end)][std::size_t(i)], SensorFan::barsFor(rays[std::size_t(i)])) << end << " " << i;
      }
    EXPECT_EQ(lit[0][2], r.frontBars);
    EXPECT_EQ(lit[1][2], r.rearBars);
    // The HUD label: the gap ahead, in its bars' colour.
    Text& label = *object("SensorLabel").GetComponent<Text>();
    EXPECT_EQ(label.gameObject().activeSelf(), r.label[0] != 0);
    if (r.label[0] != 0) {
      EXPECT_EQ(label.text, r.label);
      const glm::vec4 bars = r.frontBars == 3 ? glm::vec4(1.f, 0.18f, 0.12f, 1.f) : glm::vec4(1.f, 0.8f, 0.1f, 1.f);
      EXPECT_NEAR(glm::length(label.color - glm::mix(bars, glm::vec4(1.f), 0.3f)), 0.f, 1e-5f);
    }
  }
}

TEST_F(PlayerAids, TheBeepQuickensAsTheGapClosesAndTurnsSteadyUnderAThirdOfAMetre) {
  startLevel();
  struct Row {
    float ahead;
    int leastBeeps, mostBeeps;
    bool steady;
  };
  // Three seconds at each gap (its first beep sounds as the car stands there): one per period.
  for (const Row& r : std::vector<Row>{{2.4f, 0, 0, false}, {1.8f, 3, 4, false}, {1.0f, 6, 7, false},
                                       {0.45f, 15, 16, false}, {0.2f, 0, 0, true}}) {
    SCOPED_TRACE(r.ahead);
    standBetween(r.ahead, -1.f);
    const std::uint32_t before = beep().playCount();
    advance(3.f);
    const int beeps = int(beep().playCount() - before);
    EXPECT_GE(beeps, r.leastBeeps);
    EXPECT_LE(beeps, r.mostBeeps);
    EXPECT_EQ(tone().isPlaying(), r.steady);
  }
  // In reverse gear the beep follows the tail: near behind, far ahead.
  standBetween(1.8f, 0.2f);
  EXPECT_FALSE(tone().isPlaying());
  vehicle().ShiftGear(-1);
  tick();
  EXPECT_TRUE(tone().isPlaying());
  EXPECT_EQ(sensors().beepInterval(), SensorFan::kSteady);
  EXPECT_EQ(object("SensorLabel").GetComponent<Text>()->text, "REAR 0.2 m");
}

TEST_F(PlayerAids, SensorsAndGuideLinesHoldBackOutsideDrivingAndWhenSwitchedOff) {
  startLevel();
  vehicle().ShiftGear(-1);
  struct Row {
    const char* what;
    std::function<void()> hold, release;
  };
  const std::vector<Row> rows = {
      {"setting off", [] { Prefs::writeInt(PrefKeys::AidSensors, 0); }, [] { Prefs::writeInt(PrefKeys::AidSensors, 1); }},
      {"cutscene", [&] { gm().AlCutscenesParent->SetActive(true); }, [&] { gm().AlCutscenesParent->SetActive(false); }},
      {"paused", [&] { engine->time().timeScale = 0.f; }, [&] { engine->time().timeScale = 1.f; }},
      {"failed panel", [&] { gm().levelFailedPannel->SetActive(true); }, [&] { gm().levelFailedPannel->SetActive(false); }},
      {"switched off", [&] { sensors().setEnabled(false); }, [&] { sensors().setEnabled(true); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    standBetween(-1.f, 0.2f);
    ASSERT_TRUE(sensors().active());
    ASSERT_TRUE(tone().isPlaying());
    ASSERT_FALSE(litBars().empty());
    r.hold();
    tick();
    EXPECT_FALSE(sensors().active());
    EXPECT_EQ(sensors().rearDistance(), SensorFan::kRange);
    EXPECT_FALSE(tone().isPlaying());
    EXPECT_TRUE(litBars().empty());
    // The guide lines have no setting of their own; the rest holds them back too.
    const bool linesStay = std::string(r.what) == "setting off" || std::string(r.what) == "switched off";
    EXPECT_EQ(guide().shown(), linesStay);
    r.release();
    tick();
    EXPECT_TRUE(sensors().active());
  }
}

TEST_F(PlayerAids, GuideLinesShowInReverseWithMarksOneTwoAndThreeMetresBack) {
  startLevel();
  standBetween(-1.f, -1.f);
  EXPECT_FALSE(guide().shown());
  EXPECT_TRUE(engine->FindAllByName("GuideMark", false).empty());
  vehicle().ShiftGear(-1);
  tick();
  ASSERT_TRUE(guide().shown());
  const auto marks = engine->FindAllByName("GuideMark", false);
  ASSERT_EQ(marks.size(), 3u);
  for (std::size_t m = 0; m < 3; ++m) {
    SCOPED_TRACE(m);
    // Straight wheels: across the tail's path, 1, 2 and 3 m behind the bumper, as wide as the car.
    EXPECT_NEAR(guide().markCentres()[m].x, 0.f, 1e-4f);
    EXPECT_NEAR(guide().markCentres()[m].y, -kCarLength / 2 - float(m + 1), 1e-4f);
    const glm::vec3 local = marks[m]->transform().localPosition();
    EXPECT_NEAR(local.z, -kCarLength / 2 - float(m + 1), 1e-4f);
    EXPECT_NEAR(marks[m]->transform().localScale().z, kCarWidth, 1e-3f);
  }
  // The lines lie under the car as it is drawn, turned with it.
  const glm::vec3 root = marks[0]->parent()->transform().position();
  EXPECT_NEAR(root.x, 0.f, 1e-4f);
  EXPECT_NEAR(root.z, 0.f, 1e-4f);
  vehicle().ShiftGear(0);
  tick();
  EXPECT_FALSE(guide().shown());
  EXPECT_TRUE(engine->FindAllByName("GuideMark", false).empty());
}

TEST_F(PlayerAids, TheKeptFootprintFollowsEveryChangeToTheCarsBoxes) {
  startLevel();
  AidMarks::FootprintCache kept;
  Collider& body = *bodyBox().GetComponent<Collider>();
  struct Row {
    const char* what;
    std::function<void()> change;
    float halfWidth, front;
  };
  Collider* root = nullptr;
  const std::vector<Row> rows = {
      {"as built", [] {}, kCarWidth / 2, kCarLength / 2},
      {"body resized", [&] { body.setBox({2.3f, 1.4f, 5.f}); }, 1.15f, 2.5f},
      {"a box on the car's root comes first", [&] { root = &player().AddComponent<Collider>(); root->setBox({1.f, 1.f, 3.f}); }, 0.5f, 1.5f},
      {"that box turned trigger", [&] { root->setTrigger(true); }, 1.15f, 2.5f},
      {"and solid again, then removed", [&] { root->setTrigger(false); engine->Destroy(*root); engine->tick(0.02f); }, 1.15f, 2.5f},
      {"the body moved along the car", [&] { bodyBox().transform().setLocalPosition({0.f, 0.f, 0.4f}); }, 1.15f, 2.9f},
  };
  FootprintBodyCache keptBody;  // the camera's: the judge's body box, the named one first
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    r.change();
    const AidMarks::Footprint f = kept.of(vehicle());
    EXPECT_EQ(f, AidMarks::footprintOf(vehicle()));
    EXPECT_NEAR(f.halfWidth, r.halfWidth, 1e-5f);
    EXPECT_NEAR(f.front, r.front, 1e-5f);
    EXPECT_EQ(keptBody.of(player()), footprintBody(player()));
    EXPECT_EQ(keptBody.of(player()), &body);
  }
  // Without its name the body box is found by the walk over the car's parts, and a box added
  // first to the car's root is then the one; renamed back, the named box wins again.
  bodyBox().name = "Body";
  EXPECT_EQ(keptBody.of(player()), footprintBody(player()));
  Collider& first = player().AddComponent<Collider>();
  first.setBox({1.f, 1.f, 3.f});
  EXPECT_EQ(keptBody.of(player()), &first);
  EXPECT_EQ(footprintBody(player()), &first);
  for (GameObject* c : player().children())
    if (c->name == "Body") c->name = "PlayerCollider";
  EXPECT_EQ(keptBody.of(player()), &body);
}

// The sensors cast again only when the cast could find something else: the world's revision,
// the scene's structure or the car's transform changed (or the query keeps no revision).
TEST_F(PlayerAids, SensorsKeepTheirReadingOnlyWhileNothingACastSeesHasChanged) {
  startLevel();
  walls.revisionNow = 1;
  standBetween(1.0f, -1.f);
  ASSERT_NEAR(sensors().frontDistance(), 1.0f, 1e-3f);
  struct Row {
    const char* what;
    std::function<void()> change;  // after the walls moved to `ahead`
    float ahead;
    bool castAgain;
  };
  const std::vector<Row> rows = {
      {"nothing the sensors can see", [] {}, 0.5f, false},
      {"the world's revision", [&] { ++walls.revisionNow; }, 0.5f, true},
      {"the car's transform", [&] { player().transform().setPosition(player().transform().position()); }, 0.8f, true},
      {"the scene's structure", [&] { engine->CreateObject("Anything", &player()); }, 1.2f, true},
      {"still nothing", [] {}, 0.3f, false},
      {"a query that keeps no revision", [&] { walls.revisionNow = 0; }, 0.6f, true},
      {"and keeps none from then on", [] {}, 0.9f, true},
  };
  float reading = sensors().frontDistance();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const float half = kCarLength / 2;
    walls.boxes = {{{-6.f, half + r.ahead}, {6.f, half + r.ahead + 0.3f}}};
    r.change();
    tick();
    ASSERT_TRUE(sensors().active());
    if (r.castAgain) reading = r.ahead;
    EXPECT_NEAR(sensors().frontDistance(), reading, 1e-3f);
  }
}

TEST_F(PlayerAids, BarsAndGuideLinesAreLaidAgainWhenTheCarOrTheSteeringChanges) {
  startLevel();
  standBetween(1.0f, 0.8f);
  vehicle().ShiftGear(-1);
  tick();
  ASSERT_TRUE(guide().shown());
  // The middle sector's bars of each end lie on the arc about a point half the car's width
  // inside its bumper, as far out as their bar's radius.
  const auto checkBars = [&](float halfWidth, float bumper) {
    const float half = glm::radians(SensorFan::kFanHalfAngle * 2.f / float(SensorFan::kRays - 1) * 0.8f * 0.5f);
    int seen = 0;
    for (GameObject* bar : litBars()) {
      const glm::vec3 p = bar->transform().localPosition();
      if (std::abs(p.x) > 1e-4f) continue;  // an outer sector
      const float out = std::abs(p.z) - (bumper - halfWidth);
      const float k = (out / std::cos(half) - halfWidth - 0.22f) / 0.16f;  // the bar's place on the arc
      EXPECT_NEAR(k, std::round(k), 1e-3f) << p.z;
      ++seen;
    }
    EXPECT_GT(seen, 1);
  };
  const auto checkMarks = [&](float halfWidth) {
    const auto marks = engine->FindAllByName("GuideMark", false);
    ASSERT_EQ(marks.size(), 3u);
    for (std::size_t m = 0; m < 3; ++m) {
      const glm::vec3 at = marks[m]->transform().localPosition();
      EXPECT_NEAR(at.x, guide().markCentres()[m].x, 1e-4f);
      EXPECT_NEAR(at.z, guide().markCentres()[m].y, 1e-4f);
      EXPECT_GT(marks[m]->transform().localScale().z, 2.f * halfWidth - 0.05f);
    }
  };
  checkBars(kCarWidth / 2, kCarLength / 2);
  checkMarks(kCarWidth / 2);
  EXPECT_NEAR(guide().markCentres()[0].y, -kCarLength / 2 - 1.f, 1e-4f);

  bodyBox().GetComponent<Collider>()->setBox({2.3f, 1.4f, 5.f});
  tick();
  checkBars(1.15f, 2.5f);
  checkMarks(1.15f);
  EXPECT_NEAR(guide().markCentres()[0].y, -2.5f - 1.f, 1e-4f);

  DriveCommand steer;
  steer.steer = 1.f;
  VehicleInput::player().set(VehicleInput::Source::Driver, steer);
  advance(0.5f);
  ASSERT_GT(guide().steerAngle(), 5.f);
  EXPECT_GT(guide().markCentres()[2].x, 0.1f);  // the marks bend with the wheels
  checkMarks(1.15f);
}

TEST_F(PlayerAids, TheSettingsToggleFlipsItsKeyAndShowsWhichWay) {
  startLevel();
  GameObject& row = addObject(*engine, engine->scenes().activeScene(), "SensorsRow");
  GameObject& on = addObject(*engine, engine->scenes().activeScene(), "On", &row);
  GameObject& off = addObject(*engine, engine->scenes().activeScene(), "Off", &row);
  AidToggle& toggle = row.AddComponent<AidToggle>();
  toggle.key = PrefKeys::AidSensors;
  toggle.onIndicator.reset(&on);
  toggle.offIndicator.reset(&off);
  toggle.Refresh();
  EXPECT_FALSE(Prefs::contains(PrefKeys::AidSensors));  // absent reads as on, and stays absent
  EXPECT_TRUE(on.activeSelf());
  EXPECT_FALSE(off.activeSelf());
  toggle.Toggle();
  EXPECT_EQ(Prefs::readInt(PrefKeys::AidSensors), 0);
  EXPECT_FALSE(on.activeSelf());
  EXPECT_TRUE(off.activeSelf());
  toggle.Toggle();
  EXPECT_EQ(Prefs::readInt(PrefKeys::AidSensors), 1);
  EXPECT_TRUE(on.activeSelf());
  EXPECT_FALSE(off.activeSelf());
}

TEST_F(PlayerAids, AnAidSettingReadsOnUnlessSavedOffAndSaysDamageOnce) {
  struct Row {
    const char* name;
    std::function<void()> save;
    bool on;
    bool damaged;
  };
  const char* key = PrefKeys::AidGhost;
  for (const Row& r : {Row{"absent", [] {}, true, false},
                       Row{"on", [&] { Prefs::writeInt(key, 1); }, true, false},
                       Row{"off", [&] { Prefs::writeInt(key, 0); }, false, false},
                       Row{"another number", [&] { Prefs::writeInt(key, 7); }, true, true},
                       Row{"a text", [&] { Prefs::store().WriteString(key, "off"); }, true, true}}) {
    SCOPED_TRACE(r.name);
    if (Prefs::contains(key)) Prefs::store().Delete(key);
    r.save();
    const std::size_t before = errors().size();
    for (int read = 0; read < 3; ++read) EXPECT_EQ(AidToggle::settingOn(key), r.on);
    ASSERT_EQ(errors().size(), before + (r.damaged ? 1 : 0));  // each damaged value said once
    if (r.damaged) {
      EXPECT_NE(errors().back().find("\"AidGhost\" is "), std::string::npos) << errors().back();
    }
  }
  EXPECT_NE(errors()[0].find("\"AidGhost\" is 7, not 0 or 1; using on"), std::string::npos) << errors()[0];
}

}  // namespace
}  // namespace cp::test
