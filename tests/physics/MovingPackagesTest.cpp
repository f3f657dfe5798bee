// The small moving packages: panel pops, the path follower, the rotator, the timeline director
// and the animator.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/Animator.h"
#include "engine/Director.h"
#include "platform/AutoRotator.h"
#include "platform/PanelAnimator.h"
#include "platform/PathFollower.h"

namespace cp::test {
namespace {

// Each test gets a new fixture, hence a new world. The member `w` is built before SetUp registers
// the types, so the engine exists first, but no object is created until the test body runs.
class MovingPackages : public ::testing::Test {
 protected:
  void SetUp() override { registerAll(); }
  TestWorld w;
  // Advances whole ticks of unscaled time: at the default step 50 frames are one second, and the
  // frame counts in the tests below are worked out from that.
  void frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) w.engine.tick(dt);
  }
};

TEST_F(MovingPackages, PanelPlayOutEndsHiddenAndPlayInShowsInUnscaledTime) {
  GameObject& panel = w.engine.CreateObject("Panel");
  panel.transform().setLocalScale(glm::vec3(2.f));
  auto& anim = panel.AddComponent<PanelAnimator>();
  w.engine.time().timeScale = 0.f;  // paused: the pops still run

  anim.PlayOut();
  frames(10);  // 0.2 s
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_LT(panel.transform().localScale().x, 2.f);
  frames(6);  // 0.32 s
  // The pop must end somewhere between 0.2 s and 0.32 s. Once hidden, the object has its authored
  // scale back, so a later PlayIn does not start from a shrunken size.
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(panel.transform().localScale(), glm::vec3(2.f)) << "hidden at its own size";

  anim.PlayIn();
  EXPECT_TRUE(panel.activeSelf()) << "shown at once";
  frames(16);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_FALSE(anim.playing());
  EXPECT_EQ(panel.transform().localScale(), glm::vec3(2.f));
}

TEST_F(MovingPackages, PathFollowerMovesAtItsSpeedAndStartMoveRestarts) {
  GameObject& ai = w.engine.CreateObject("AiCar");
  auto& path = ai.AddComponent<PathFollower>();
  path.points = {{0.f, 0.f, 0.f}, {10.f, 0.f, 0.f}, {10.f, 0.f, 10.f}};
  path.speed = 5.f;
  frames(10);
  EXPECT_EQ(ai.transform().position(), glm::vec3(0.f)) << "waits for StartMove";

  path.StartMove();
  // 50 frames x 0.02 s x 5 units/s = 5 units of arc length. The distance is checked tightly, x
  // more loosely, because the curve already bends towards the corner.
  frames(50);  // 1 s: 5 units along the spline
  EXPECT_NEAR(path.distance(), 5.f, 1e-3f);
  EXPECT_NEAR(ai.transform().position().x, 5.f, 0.3f);
  EXPECT_NEAR(yawOf(ai.transform().rotation()), 90.f, 10.f) << "faces along +x";
  // 300 frames in all would cover 30 units, more than the roughly 20 of the path, so the follower
  // must have stopped exactly on the last point.
  frames(250);
  EXPECT_FALSE(path.moving());
  EXPECT_NEAR(glm::distance(ai.transform().position(), glm::vec3(10.f, 0.f, 10.f)), 0.f, 1e-3f);
  EXPECT_GT(path.pathLength(), 19.f) << "a smooth corner, near the polyline's 20";
  EXPECT_LT(path.pathLength(), 20.5f);

  // Restarting after the end puts the object back on the first point at once, before any tick.
  path.StartMove();
  EXPECT_EQ(ai.transform().position(), glm::vec3(0.f));
  // Looping is switched on after StartMove and must still count: 10 s is 50 units, over two
  // lengths of the open path.
  path.loop = true;
  frames(50 * 10);
  EXPECT_TRUE(path.moving()) << "a loop goes on";
}

TEST_F(MovingPackages, AutoRotatorTurnsOnlyWhileEnabledInGameTime) {
  GameObject& wheel = w.engine.CreateObject("Wheel");
  auto& rot = wheel.AddComponent<AutoRotator>();
  // Degrees per second: 90 for one second gives a yaw of 90. The disabled second and the paused
  // second after it must add nothing.
  rot.angularSpeed = {0.f, 90.f, 0.f};
  frames(50);
  EXPECT_NEAR(yawOf(wheel.transform().rotation()), 90.f, 0.05f);
  rot.setEnabled(false);
  frames(50);
  EXPECT_NEAR(yawOf(wheel.transform().rotation()), 90.f, 0.05f);
  rot.setEnabled(true);
  w.engine.time().timeScale = 0.f;
  frames(50);
  EXPECT_NEAR(yawOf(wheel.transform().rotation()), 90.f, 0.05f);
}

// Adds one keyframe track to `o`, which may carry several. Times and values pair up by index, and
// an Active track reads x as 0 for hidden and 1 for shown.
KeyframeTrack& track(GameObject& o, std::string clip, std::string target, TrackProperty p, std::vector<float> times,
                     std::vector<glm::vec3> values) {
  auto& k = o.AddComponent<KeyframeTrack>();
  k.clip = std::move(clip);
  k.target = std::move(target);
  k.property = p;
  k.times = std::move(times);
  k.values = std::move(values);
  return k;
}

TEST_F(MovingPackages, TimelineDurationAndTracksAtGivenTimes) {
  GameObject& scene = w.engine.CreateObject("Cutscene");
  // Hidden before the director is added, so the 25 ticks below must not move its time.
  scene.SetActive(false);
  GameObject& camera = w.engine.CreateObject("Camera", &scene);
  GameObject& door = w.engine.CreateObject("Door", &scene);
  GameObject& sign = w.engine.CreateObject("Sign");
  track(scene, "", "Camera", TrackProperty::Position, {0.f, 4.f}, {{0.f, 0.f, 0.f}, {8.f, 0.f, 0.f}});
  track(scene, "", "Door", TrackProperty::Rotation, {1.f, 2.f}, {{0.f, 0.f, 0.f}, {0.f, 90.f, 0.f}});
  track(scene, "", "/Sign", TrackProperty::Active, {0.f, 2.5f}, {{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}});
  auto& director = scene.AddComponent<PlayableDirector>();
  frames(25);
  EXPECT_EQ(director.time, 0.0) << "not shown yet";

  scene.SetActive(true);  // showing it plays the timeline
  EXPECT_EQ(director.duration, 4.f) << "from the last key";
  // Activation alone has to apply the keys at time 0: no tick has run yet, and the sign was active
  // until now.
  EXPECT_FALSE(sign.activeSelf());
  struct At {
    int frames;  // 50 per second
    float cameraX, doorYaw;
    bool signShown;
  };
  // Frame counts are totals since the start. At 75 frames (1.5 s) the camera is at 8 x 1.5 / 4 = 3
  // and the door halfway between its keys at 1 s and 2 s, so 45 degrees. The last row, 5 s, lies
  // past the end and expects the final keys.
  const At checks[] = {{25, 1.f, 0.f, false}, {50, 2.f, 0.f, false}, {75, 3.f, 45.f, false},
                       {100, 4.f, 90.f, false}, {150, 6.f, 90.f, true}, {250, 8.f, 90.f, true}};
  int done = 0;
  for (const At& c : checks) {
    frames(c.frames - done);
    done = c.frames;
    SCOPED_TRACE(c.frames);
    EXPECT_NEAR(camera.transform().localPosition().x, c.cameraX, 1e-3f);
    EXPECT_NEAR(yawOf(door.transform().localRotation()), c.doorYaw, 0.01f);
    EXPECT_EQ(sign.activeSelf(), c.signShown);
  }
  EXPECT_EQ(director.time, 4.0) << "held at the end";

  scene.SetActive(false);
  EXPECT_EQ(director.time, 0.0);
}

TEST_F(MovingPackages, AnimatorPlaysStatesByNameAndByFlags) {
  GameObject& gate = w.engine.CreateObject("Gate");
  GameObject& bar = w.engine.CreateObject("Bar", &gate);
  track(gate, "reverse_Gate", "Bar", TrackProperty::Rotation, {0.f, 0.5f}, {{0.f, 0.f, 0.f}, {0.f, 0.f, 80.f}});
  track(gate, "Open", "Bar", TrackProperty::Position, {0.f, 1.f}, {{0.f, 0.f, 0.f}, {0.f, 2.f, 0.f}});
  auto& t = gate.AddComponent<AnimatorTransition>();
  t.to = "Open";
  t.flag = "RimTrigger";
  auto& anim = gate.AddComponent<Animator>();

  anim.Play("reverse_Gate");
  // One second on a half-second clip: the bar holds the last key, and the state counts as
  // finished.
  frames(50);
  EXPECT_NEAR(bar.transform().localEulerAngles().z, 80.f, 0.01f);
  EXPECT_TRUE(anim.stateFinished());

  EXPECT_FALSE(anim.GetBool("RimTrigger"));
  anim.SetBool("RimTrigger", true);
  // A single tick is enough for the set flag to change the state.
  frames(1);
  EXPECT_EQ(anim.currentState(), "Open");
  frames(25);
  // Half of the one-second clip gives half of the 2 unit rise. The tolerance leaves room for one
  // frame more, which is 0.04 units.
  EXPECT_NEAR(bar.transform().localPosition().y, 1.f, 0.05f);
  // Taking the transition does not use up the flag.
  EXPECT_TRUE(anim.GetBool("RimTrigger"));
}

}  // namespace
}  // namespace cp::test
