// The car at its normal tuning (MaxEngineTorque 1700, drag 0.1), driven through the player's
// input source on the real bridge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>

#include "TestWorld.h"
#include "engine/Input.h"
#include "platform/VehicleDashboard.h"

namespace cp::test {
namespace {

// Holds no world: each test that drives builds its own TestWorld. That constructor resets the
// shared player input, so drive() has to come after it or the command is lost.
class VehicleHandling : public ::testing::Test {
 protected:
  void SetUp() override { registerAll(); }
  // The command stays in force on later ticks until another one replaces it, so one call covers a
  // whole run.
  void drive(const DriveCommand& c) { VehicleInput::player().set(VehicleInput::Source::Driver, c); }
};

// One row of the table below: an optional change to the car, one command held throughout, and the
// ranges the final state must fall in.
struct HandlingCase {
  const char* name;
  std::function<void(VehicleController&)> setup;
  DriveCommand input;
  float seconds;
  // Checked after the run: forward speed (km/h, signed) and the car's travel along z.
  float minKmh, maxKmh;
  float minTravel, maxTravel;
  int minGear, maxGear;  // the gear at the end
};

TEST_F(VehicleHandling, StraightLineCases) {
  // The numbers after the command are seconds, km/h range, travel range and gear range. The
  // reverse row thus runs 10 s and expects -23 to -17 km/h, -60 to -20 m and gear -1. Gear 0 is
  // first, and a range of 0 to 0 demands an exact standstill.
  const HandlingCase cases[] = {
      {"full throttle from rest pulls away in first gear", nullptr, {1.f, 0.f, 0.f, false}, 2.f, 15.f, 38.f, 5.f, 20.f, 0, 0},
      {"first gear held tops out near 40 km/h", [](VehicleController& v) { v.SemiAutomaticGear = true; },
       {1.f, 0.f, 0.f, false}, 12.f, 36.f, 43.f, 80.f, 200.f, 0, 0},
      {"the automatic box shifts up beyond first", nullptr, {1.f, 0.f, 0.f, false}, 12.f, 43.f, 200.f, 80.f, 400.f, 1, 4},
      {"reverse backs up and tops out near 20 km/h", [](VehicleController& v) { v.ShiftGear(-1); },
       {1.f, 0.f, 0.f, false}, 10.f, -23.f, -17.f, -60.f, -20.f, -1, -1},
      {"a killed engine ignores the throttle", [](VehicleController& v) { v.KillEngine(); }, {1.f, 0.f, 0.f, false},
       3.f, 0.f, 0.f, 0.f, 0.f, 0, 0},
      {"neutral does not drive", [](VehicleController& v) { v.NeutralGear = true; }, {1.f, 0.f, 0.f, false}, 3.f, 0.f,
       0.f, 0.f, 0.f, 0, 0},
      {"the brake alone never backs the car up", nullptr, {0.f, 1.f, 0.f, false}, 3.f, 0.f, 0.f, 0.f, 0.f, 0, 0},
      {"at rest without throttle it stays at rest", nullptr, {0.f, 0.f, 0.f, false}, 3.f, 0.f, 0.f, 0.f, 0.f, 0, 0},
      {"the handbrake holds against the throttle in reverse", [](VehicleController& v) { v.ShiftGear(-1); },
       {0.3f, 0.f, 0.f, true}, 3.f, -10.f, 0.f, -10.f, 0.f, -1, -1},
  };
  for (const HandlingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world per row, so neither speed, gear nor input carries over from the row before.
    TestWorld w;
    VehicleController& car = w.car();
    if (c.setup) c.setup(car);
    drive(c.input);
    w.run(c.seconds);
    // Metres per second to km/h: 5 m/s reads as 18. The car starts at the origin facing +z, so its
    // z position is the signed travel.
    const float kmh = car.forwardSpeed() * 3.6f;
    const float travel = car.transform().position().z;
    EXPECT_GE(kmh, c.minKmh);
    EXPECT_LE(kmh, c.maxKmh);
    EXPECT_GE(travel, c.minTravel);
    EXPECT_LE(travel, c.maxTravel);
    EXPECT_GE(car.gear(), c.minGear);
    EXPECT_LE(car.gear(), c.maxGear);
    EXPECT_NEAR(car.transform().position().x, 0.f, 0.01f) << "a straight run stays straight";
  }
}

TEST_F(VehicleHandling, FullLeftSteerTurnsLeftAndRightSteerRight) {
  for (float steer : {-1.f, 1.f}) {
    SCOPED_TRACE(steer);
    TestWorld w;
    VehicleController& car = w.car();
    drive({0.4f, 0.f, steer, false});
    w.run(2.f);
    // Seen from above yaw grows clockwise: a left turn lowers it (Euler y wraps to near 360).
    const float eulerY = car.transform().eulerAngles().y;
    if (steer < 0.f) {
      // A left turn of 30 degrees reads as 330, so anything above 200 means left.
      EXPECT_GT(eulerY, 200.f);
      EXPECT_LT(car.transform().position().x, -0.5f);
    } else {
      EXPECT_LT(eulerY, 160.f);
      // The lower bound rules out a car that hardly turned.
      EXPECT_GT(eulerY, 10.f);
      EXPECT_GT(car.transform().position().x, 0.5f);
    }
    EXPECT_GT(car.transform().position().z, 1.f);
  }
}

TEST_F(VehicleHandling, TurningCircleIsAboutTenMetres) {
  TestWorld w;
  VehicleController& car = w.car();
  // Keeps the box in first gear, so the light throttle settles at a low, steady speed.
  car.SemiAutomaticGear = true;
  drive({0.15f, 0.f, -1.f, false});
  w.run(4.f);  // settle into the circle
  // The start values lie far outside the scene, so the first position replaces all four.
  float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
  // A 10 m circle is about 31.4 m round. At 6 km/h (1.67 m/s) 20 s cover about 33 m, a full lap,
  // so the extremes of x and z span the diameter.
  for (int i = 0; i < 50 * 20; ++i) {
    w.engine.tick(0.02f);
    glm::vec3 p = car.transform().position();
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
  }
  EXPECT_GT(car.speedKmh(), 5.f);
  EXPECT_NEAR(maxX - minX, 10.f, 1.5f);
  EXPECT_NEAR(maxZ - minZ, 10.f, 1.5f);
}

// Distance from 30 km/h to a stop with the brake fully on, at a given drag.
float brakingDistance(float drag) {
  TestWorld w;
  VehicleController& car = w.car();
  // First gear tops out near 40 km/h, so 30 is within reach without a shift on the way.
  car.SemiAutomaticGear = true;
  VehicleInput::player().set(VehicleInput::Source::Driver, {1.f, 0.f, 0.f, false});
  // Stops at the first tick that reaches 30 km/h, or after 10 s so that a car that never gets
  // there cannot hang the test. The tolerance below allows for the overshoot of that last tick.
  for (int i = 0; i < 50 * 10 && car.forwardSpeed() * 3.6f < 30.f; ++i) w.engine.tick(0.02f);
  EXPECT_NEAR(car.forwardSpeed() * 3.6f, 30.f, 1.5f);
  // Changed only now, so that both measurements accelerate under the same drag and brake from the
  // same speed.
  car.rigidbody()->drag = drag;
  const float start = car.transform().position().z;
  // Replaces the full throttle still in force from above with full brake alone.
  VehicleInput::player().set(VehicleInput::Source::Driver, {0.f, 1.f, 0.f, false});
  for (int i = 0; i < 50 * 10 && car.speedKmh() > 0.01f; ++i) w.engine.tick(0.02f);
  EXPECT_LT(car.speedKmh(), 0.01f) << "the car came to a stop";
  return car.transform().position().z - start;
}

TEST_F(VehicleHandling, FullBrakeFromThirtyStopsWithinSixMetresAndDragShortensIt) {
  const float normal = brakingDistance(0.1f);
  const float braking = brakingDistance(3.f);
  EXPECT_GT(normal, 3.f);
  EXPECT_LT(normal, 6.f);
  // The higher drag has to save at least a metre, not just a rounding difference.
  EXPECT_LT(braking, normal - 1.f);
}

TEST_F(VehicleHandling, KinematicFreezesTheCar) {
  TestWorld w;
  VehicleController& car = w.car();
  drive({1.f, 0.f, 0.f, false});
  w.run(1.f);
  car.rigidbody()->isKinematic = true;
  // Two ticks for the switch to take effect before the reference position is taken. The throttle
  // stays fully open throughout.
  w.run(0.04f);
  const glm::vec3 frozen = car.transform().position();
  w.run(2.f);
  EXPECT_EQ(car.transform().position(), frozen);
  EXPECT_EQ(car.rigidbody()->velocity(), glm::vec3(0.f));
}

TEST_F(VehicleHandling, SameInputsGiveTheSamePoseBitForBitAfterTenSeconds) {
  // Builds everything anew, world, car and wall, so the two runs share no physics state.
  auto runOnce = [&] {
    TestWorld w;
    VehicleController& car = w.car({3.f, 0.f, -2.f}, 30.f);
    w.box("Wall", {8.f, 0.f, 25.f}, {10.f, 1.f, 1.f});
    for (int i = 0; i < 500; ++i) {
      // A wandering drive that also meets the wall.
      drive({0.8f, i > 400 ? 1.f : 0.f, float((i / 60) % 3) - 1.f, false});
      w.engine.tick(0.02f);
    }
    glm::vec3 p = car.transform().position();
    glm::quat q = car.transform().rotation();
    return std::array<float, 7>{p.x, p.y, p.z, q.w, q.x, q.y, q.z};
  };
  auto a = runOnce();
  auto b = runOnce();
  // Compares the raw bytes of seven floats, which is stricter than ==: even 0 and -0 would count
  // as different.
  EXPECT_EQ(0, std::memcmp(a.data(), b.data(), sizeof(a)));
}

TEST_F(VehicleHandling, InputSourcesCombine) {
  VehicleInput& in = VehicleInput::player();
  // No TestWorld is built here to do it, and the player input outlives a single test.
  in.reset();
  in.setButtonsHeld(true, false, false, true);
  in.set(VehicleInput::Source::Keyboard, {1.f, 0.f, 0.3f, false});
  in.set(VehicleInput::Source::Driver, {0.f, 0.f, 0.5f, true});
  // Throttle comes from the keyboard, the handbrake from the driver, and the brake and full left
  // steer from the held buttons. Steer is picked by size, not summed: -1 beats 0.3 and 0.5, where
  // a sum would give -0.2.
  DriveCommand c = in.combined();
  EXPECT_EQ(c.throttle, 1.f);
  EXPECT_EQ(c.brake, 1.f);
  EXPECT_EQ(c.steer, -1.f) << "the largest steer wins";
  EXPECT_TRUE(c.handbrake);
}

TEST_F(VehicleHandling, GearSliderPositionsShiftTheActiveVehicle) {
  TestWorld w;
  VehicleController& car = w.car();
  ASSERT_EQ(VehicleController::ActivePlayerVehicle(), &car);
  GameObject& lever = w.engine.CreateObject("Lever");
  GearSlider& g = lever.AddComponent<GearSlider>();
  struct Step {
    float value;
    int gear;
    bool neutral;
    const char* label;
  };
  // Order matters: neutral leaves the gear where it was, so the second row still expects -1 from
  // the first. Moving the slider also switches the car to semi-automatic.
  const Step steps[] = {{0.9f, -1, false, "R"}, {0.4f, -1, true, "N"}, {0.f, 0, false, "1"}, {0.7f, -1, false, "R"}};
  for (const Step& s : steps) {
    g.OnGearSliderChanged(s.value);
    EXPECT_EQ(car.gear(), s.gear) << s.value;
    EXPECT_EQ(car.NeutralGear, s.neutral) << s.value;
    EXPECT_EQ(car.gearLabel(), s.label) << s.value;
    EXPECT_TRUE(car.SemiAutomaticGear);
  }
  // The upper edge of a position belongs to it: 0.5 is still the middle one.
  EXPECT_EQ(GearSlider::positionOf(0.5f), 1);
  EXPECT_EQ(GearSlider::positionOf(0.51f), 2);
  // A deactivated car must give up its place as the active vehicle, so that no one is handed a
  // hidden one.
  car.gameObject().SetActive(false);
  EXPECT_EQ(VehicleController::ActivePlayerVehicle(), nullptr);
}

TEST_F(VehicleHandling, IndicatorsBlinkTheirSideOnly) {
  TestWorld w;
  VehicleController& car = w.car();
  GameObject& left = w.engine.CreateObject("LeftLamps", &car.gameObject());
  GameObject& right = w.engine.CreateObject("RightLamps", &car.gameObject());
  car.leftIndicatorLights = &left;
  car.rightIndicatorLights = &right;
  car.Indicators = Indicator::Left;
  int litFrames = 0, frames = 0;
  for (; frames < 100; ++frames) {
    w.engine.tick(0.02f);
    litFrames += left.activeSelf();
    EXPECT_FALSE(right.activeSelf());
  }
  // Over 2 s the lamp should be lit about half the time. The wide bounds fail a lamp that stays on
  // or off but leave the blink rate open.
  EXPECT_GT(litFrames, 30);
  EXPECT_LT(litFrames, 70);
  car.Indicators = Indicator::Off;
  w.run(0.1f);
  EXPECT_FALSE(left.activeSelf());
}

}  // namespace
}  // namespace cp::test

namespace cp::test {
namespace {

TEST_F(VehicleHandling, TheReverseKeyFlipsBetweenReverseAndFirst) {
  TestWorld w;
  VehicleController& car = w.car();
  // Starts in first gear. Each press lasts two ticks, key down and then key up, yet may shift only
  // once.
  const int expected[] = {-1, 0, -1};
  for (int want : expected) {
    w.engine.input().beginFrame();
    w.engine.input().keyDown("R");
    w.engine.tick(0.02f);
    w.engine.input().beginFrame();
    w.engine.input().keyUp("R");
    w.engine.tick(0.02f);
    EXPECT_EQ(car.gear(), want);
  }
}

}  // namespace
}  // namespace cp::test
