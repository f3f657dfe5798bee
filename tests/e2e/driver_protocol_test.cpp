// The driver commands scripts use to play whole levels, through the real binary on a small
// world: collider shapes, the contact feed, gears and keys, pointer and touches, Animator flags,
// playing sounds, time, and the journal of preference writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "DriverProcess.h"

namespace cp::test {
namespace {

using nlohmann::json;

// The tests below address these objects by path, so names, positions and sizes are part of their
// expectations. Crate stands at the centre of the trigger Pad. Block is 2 deep around z 20.5, so
// it covers z 19.5 to 21.5 and holds Bump's centre at z 20. ParkedCar is a second vehicle that
// stays inactive, and OtherRig is a second active Animator; both exist to test how a bare class
// path is resolved.
const char* kWorldScene = R"({
  "scene": "Splash",
  "assets": {"clips": [{"name": "Hum", "source": "gen:click", "length": 0.5}]},
  "objects": [
    {"name": "Canvas", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [1280, 720]}}, {"type": "Canvas"}],
     "children": [
       {"name": "Switch", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [0, -200], "sizeDelta": [200, 80]}},
                                          {"type": "Image"}, {"type": "Toggle", "fields": {"isOn": false}}]},
       {"name": "Volume", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [0, 200], "sizeDelta": [400, 40]}},
                                          {"type": "Image"}, {"type": "Slider", "fields": {"value": 0}}]}
     ]},
    {"name": "Car", "tag": "Player", "position": [0, 0, -20],
     "components": [{"type": "Rigidbody", "fields": {"drag": 0.1}}, {"type": "Collider", "fields": {"size": [1.8, 1.4, 4.4]}},
                    {"type": "VehicleController"}]},
    {"name": "ParkedCar", "active": false, "position": [0, 0, -40],
     "components": [{"type": "Rigidbody"}, {"type": "Collider", "fields": {"size": [1.8, 1.4, 4.4]}},
                    {"type": "VehicleController"}]},
    {"name": "Wall", "tag": "Wall", "position": [10, 0, 0], "rotation": [0, 90, 0],
     "components": [{"type": "Collider", "fields": {"size": [0.4, 1, 4.95]}}]},
    {"name": "Pillar", "position": [-10, 0, 0], "scale": [2, 1, 2],
     "components": [{"type": "Collider", "fields": {"shape": "Circle", "radius": 0.5}}]},
    {"name": "Ghost", "active": false, "components": [{"type": "Collider"}]},
    {"name": "Pad", "position": [20, 0, 20], "components": [{"type": "Collider", "fields": {"size": [4, 1, 4], "isTrigger": true}}]},
    {"name": "Crate", "position": [20, 0, 20], "components": [{"type": "Rigidbody"}, {"type": "Collider"}]},
    {"name": "Block", "position": [30, 0, 20.5], "components": [{"type": "Collider", "fields": {"size": [2, 1, 2]}}]},
    {"name": "Bump", "position": [30, 0, 20], "components": [{"type": "Rigidbody"}, {"type": "Collider"}]},
    {"name": "Rig", "components": [{"type": "Animator", "fields": {"parameters": ["FirstState"]}},
                                   {"type": "AnimatorTransition", "fields": {"to": "Open", "flag": "Go"}}]},
    {"name": "OtherRig", "components": [{"type": "Animator"}]},
    {"name": "Speaker", "components": [{"type": "AudioSource", "fields": {"clip": "Hum", "loop": true, "volume": 0.5}}]},
    {"name": "Silent", "components": [{"type": "AudioSource", "fields": {"clip": "Hum", "playOnAwake": false}}]},
    {"name": "Orbit", "components": [{"type": "CameraOrbit", "fields": {"dampeningX": 1, "dampeningY": 0}}]}
  ]
})";

// Each test gets its own process and its own pair of folders, because gtest builds a new fixture
// object for every test. Frame counts, preferences and held keys therefore start afresh, and a
// test may state exact frame numbers.
class DriverProtocol : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ofstream does not create missing folders, so this must come before the scene is written.
    std::filesystem::create_directories(assets.path() / "scenes");
    std::filesystem::copy_file(std::filesystem::path(CARPARK_SOURCE_DIR) / "assets/settings.json", assets.path() / "settings.json");
    // The unnamed stream is closed at the end of this statement, so the whole scene is on disk
    // before the process below is started to read it.
    std::ofstream(assets.path() / "scenes/Splash.json") << kWorldScene;
    game = std::make_unique<DriverProcess>(
        std::vector<std::string>{"--assets", assets.path().string(), "--data-dir", data.path().string(), "--seed", "5"});
  }
  json get(const std::string& path) { return game->value({{"cmd", "get"}, {"path", path}}); }
  void frames(int n) { game->value({{"cmd", "frames"}, {"count", n}}); }
  // Sends a command that has to be refused and returns its error text. Callers search that text
  // for a fragment, so a wrong reason fails the test as surely as an accepted command does.
  std::string error(const json& cmd) {
    const json a = game->send(cmd);
    EXPECT_EQ(a["ok"], false) << cmd << " -> " << a;
    // An answer without an error text gives an empty string. No fragment is found in it, so the
    // caller's check fails rather than this line throwing.
    return a.value("error", "");
  }
  TempDir assets, data;
  // Declared after the folders so that it is destroyed before them: members go in reverse order,
  // and the process handle must not outlive the folders it was given.
  std::unique_ptr<DriverProcess> game;
};

// The smallest box around a polygon's points: {minX, maxX, minZ, maxZ}.
std::array<double, 4> extent(const json& polygon) {
  // Each minimum starts high and each maximum low, so the first point replaces all four. A polygon
  // without points would leave them inverted, which is why the caller checks the point count
  // first.
  std::array<double, 4> e = {1e9, -1e9, 1e9, -1e9};
  for (const json& p : polygon) {
    e[0] = std::min(e[0], p[0].get<double>());
    e[1] = std::max(e[1], p[0].get<double>());
    // The second number of a polygon point is world z, not height: the shapes lie flat on the
    // ground plane.
    e[2] = std::min(e[2], p[1].get<double>());
    e[3] = std::max(e[3], p[1].get<double>());
  }
  return e;
}

TEST_F(DriverProtocol, ShapesAreTheCollidersAsTheWorldHoldsThem) {
  frames(1);
  // A 0.4 x 4.95 wall turned to face +x lies 4.95 along x and 0.4 along z.
  const json wall = game->value({{"cmd", "shape"}, {"path", "/Wall"}});
  EXPECT_EQ(wall["scale"], json({1, 1, 1}));
  // An ASSERT, not an EXPECT: indexing a const json array past its end is undefined, so the test
  // has to stop here if the list is empty.
  ASSERT_EQ(wall["colliders"].size(), 1u);
  const json& c = wall["colliders"][0];
  EXPECT_EQ(c["object"], "/Wall");
  EXPECT_EQ(c["shape"], "Box");
  EXPECT_EQ(c["trigger"], false);
  EXPECT_EQ(c["inWorld"], true);
  ASSERT_EQ(c["polygons"].size(), 1u);
  EXPECT_EQ(c["polygons"][0].size(), 4u);
  const auto e = extent(c["polygons"][0]);
  // Half of 4.95 is 2.475, so x runs from 7.525 to 12.475 around the wall's centre at 10, and z
  // from -0.2 to 0.2. If the rotation were ignored, x would run only from 9.8 to 10.2.
  const double expected[4] = {10 - 2.475, 10 + 2.475, -0.2, 0.2};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(e[i], expected[i], 1e-3) << i;

  // The object's scale reaches the circle.
  const json pillar = game->value({{"cmd", "shape"}, {"path", "/Pillar"}});
  EXPECT_EQ(pillar["scale"], json({2, 1, 2}));
  ASSERT_EQ(pillar["colliders"][0]["circles"].size(), 1u);
  const json& circle = pillar["colliders"][0]["circles"][0];
  // The scene gives radius 0.5 and scale 2 on x and z, so the world radius is 0.5 * 2 = 1.0.
  EXPECT_NEAR(circle["radius"].get<double>(), 1.0, 1e-4);
  EXPECT_NEAR(circle["center"][0].get<double>(), -10.0, 1e-4);
  EXPECT_NEAR(circle["center"][1].get<double>(), 0.0, 1e-4);

  // A hidden collider is not in the world.
  const json ghost = game->value({{"cmd", "shape"}, {"path", "/Ghost"}});
  // An inactive object's collider is still listed, with an empty polygon array rather than no
  // array, so scripts can read the same keys for it.
  EXPECT_EQ(ghost["colliders"][0]["inWorld"], false);
  EXPECT_EQ(ghost["colliders"][0]["polygons"], json::array());
}

TEST_F(DriverProtocol, ContactsFeedTellsWhoTouchedWhomSinceAFrame) {
  // At 60 frames and 50 physics steps a second, one frame (16.7 ms) is shorter than one step (20
  // ms). Two frames last 33.3 ms, which is more than a whole step.
  frames(2);
  const json first = game->value({{"cmd", "contacts"}});
  EXPECT_NEAR(first["stepRate"].get<double>(), 50.0, 1e-3);
  // Which object is reported as a and which as b is left open, so both orders match. Event and
  // trigger flag must match exactly, which keeps a trigger overlap apart from a solid contact.
  auto has = [](const json& list, const char* event, bool trigger, const std::string& x, const std::string& y) {
    return std::any_of(list.begin(), list.end(), [&](const json& c) {
      return c["event"] == event && c["trigger"] == trigger &&
             ((c["a"] == x && c["b"] == y) || (c["a"] == y && c["b"] == x));
    });
  };
  EXPECT_TRUE(has(first["contacts"], "enter", true, "/Crate", "/Pad")) << first;
  EXPECT_TRUE(has(first["contacts"], "enter", false, "/Bump", "/Block")) << first;
  EXPECT_FALSE(has(first["contacts"], "exit", true, "/Crate", "/Pad")) << first;

  // The enters above happened no later than this frame. Asking from now + 1 must therefore leave
  // them out, while anything in the next frame is included.
  const int now = game->value({{"cmd", "time"}})["frame"];
  // Switching the trigger's collider off ends the overlap without moving either object, so the
  // exit does not depend on how the crate travels.
  game->value({{"cmd", "set"}, {"path", "/Pad.Collider.enabled"}, {"value", false}});
  frames(1);
  const json later = game->value({{"cmd", "contacts"}, {"since", now + 1}});
  EXPECT_TRUE(has(later["contacts"], "exit", true, "/Crate", "/Pad")) << later;
  EXPECT_FALSE(has(later["contacts"], "enter", true, "/Crate", "/Pad")) << "only contacts since the frame asked for";
  for (const json& c : later["contacts"]) EXPECT_GE(c["frame"].get<int>(), now + 1);
  EXPECT_NE(error({{"cmd", "contacts"}, {"since", -1}}).find("frame number"), std::string::npos);
}

TEST_F(DriverProtocol, GearsAndKeysReachTheActivePlayerCar) {
  frames(1);
  // Two objects carry a VehicleController; the class path means the active one.
  struct Step {
    const char* gear;
    int expectedGear;
    bool neutral;
  };
  // Reverse and neutral both read gear -1, and only the NeutralGear flag tells them apart. Drive
  // comes last and leaves the car in gear 0 with the flag cleared, which the throttle and key
  // checks below start from.
  const Step steps[] = {{"reverse", -1, false}, {"neutral", -1, true}, {"drive", 0, false}};
  for (const Step& s : steps) {
    game->value({{"cmd", "input"}, {"gear", s.gear}});
    // No frame runs between the command and this read: a gear set by input shows at once, unlike
    // the key press further down.
    EXPECT_EQ(get("VehicleController.gear"), s.expectedGear) << s.gear;
    EXPECT_EQ(get("VehicleController.NeutralGear"), s.neutral) << s.gear;
  }
  // Both refused commands also carry a valid throttle of 1. The pose check after them shows that a
  // command with one bad field is refused whole, with none of its other fields applied.
  EXPECT_NE(error({{"cmd", "input"}, {"gear", "park"}, {"throttle", 1}}).find("gear must be"), std::string::npos);
  EXPECT_NE(error({{"cmd", "input"}, {"throttle", 1}, {"steer", 5}}).find("steer"), std::string::npos);
  const json before = game->value({{"cmd", "pose"}, {"path", "/Car"}});
  // Half a second in gear 0: long enough for a throttle that had slipped through to move the car
  // by more than the 1e-3 allowed.
  frames(30);
  const json still = game->value({{"cmd", "pose"}, {"path", "/Car"}});
  EXPECT_NEAR(still["z"].get<double>(), before["z"].get<double>(), 1e-3) << "a refused input changed the throttle";

  // R flips between reverse and first gear, on the frame it goes down.
  game->value({{"cmd", "key"}, {"key", "R"}, {"action", "tap"}});
  EXPECT_EQ(get("VehicleController.gear"), 0) << "a key waits for the next frame";
  frames(1);
  EXPECT_EQ(get("VehicleController.gear"), -1);
  frames(1);
  game->value({{"cmd", "key"}, {"key", "R"}, {"action", "tap"}});
  // Two frames rather than one, so that a tap acting on both would flip the gear twice and leave
  // it at -1.
  frames(2);
  EXPECT_EQ(get("VehicleController.gear"), 0);

  // A held Up drives the car forward until it is released.
  game->value({{"cmd", "key"}, {"key", "Up"}, {"action", "press"}});
  // One second of driving. It needs the forward gear restored by the second R tap, since the check
  // below expects z to grow.
  frames(60);
  game->value({{"cmd", "key"}, {"key", "Up"}, {"action", "release"}});
  const json moved = game->value({{"cmd", "pose"}, {"path", "/Car"}});
  EXPECT_GT(moved["z"].get<double>(), still["z"].get<double>() + 0.5);

  // Up was already released above, so a second release has nothing to let go of.
  EXPECT_NE(error({{"cmd", "key"}, {"key", "Up"}, {"action", "release"}}).find("not held"), std::string::npos);
  EXPECT_NE(error({{"cmd", "key"}, {"key", ""}, {"action", "press"}}).find("key name"), std::string::npos);
  EXPECT_NE(error({{"cmd", "key"}, {"key", "A"}, {"action", "hold"}}).find("action must be"), std::string::npos);
}

TEST_F(DriverProtocol, PointerAndFingersPressDragAndRelease) {
  frames(1);
  // Gives the middle of a control in the same coordinates that the pointer command takes, so the
  // test does not depend on where the canvas places it.
  auto centre = [&](const char* path) {
    const json r = game->value({{"cmd", "rect"}, {"path", path}});
    return std::pair<double, double>{r["x"].get<double>() + r["w"].get<double>() / 2, r["y"].get<double>() + r["h"].get<double>() / 2};
  };
  auto [sx, sy] = centre("/Canvas/Switch");
  game->value({{"cmd", "pointer"}, {"action", "press"}, {"x", sx}, {"y", sy}});
  // The press gets a frame of its own before the release, so the game sees the button down and
  // then up. The slider drag below is spaced out the same way.
  frames(1);
  game->value({{"cmd", "pointer"}, {"action", "release"}, {"x", sx}, {"y", sy}});
  frames(1);
  EXPECT_EQ(get("/Canvas/Switch.Toggle.isOn"), true);

  // A drag along the slider from its left end to three quarters.
  const json r = game->value({{"cmd", "rect"}, {"path", "/Canvas/Volume"}});
  // One pixel inside the left edge, so that the press lands on the slider itself.
  const double left = r["x"].get<double>() + 1, y = r["y"].get<double>() + r["h"].get<double>() / 2;
  const double three = r["x"].get<double>() + 0.75 * r["w"].get<double>();
  game->value({{"cmd", "pointer"}, {"action", "press"}, {"x", left}, {"y", y}});
  frames(1);
  game->value({{"cmd", "pointer"}, {"action", "move"}, {"x", three}, {"y", y}});
  frames(1);
  game->value({{"cmd", "pointer"}, {"action", "release"}, {"x", three}, {"y", y}});
  frames(1);
  EXPECT_NEAR(get("/Canvas/Volume.Slider.value").get<double>(), 0.75, 0.01);

  // Two fingers moving in one frame: the orbit takes the first finger's move once per moving finger.
  game->value({{"cmd", "touch"}, {"finger", 1}, {"action", "press"}, {"x", 100}, {"y", 100}});
  game->value({{"cmd", "touch"}, {"finger", 2}, {"action", "press"}, {"x", 1100}, {"y", 100}});
  frames(1);
  game->value({{"cmd", "touch"}, {"finger", 1}, {"action", "move"}, {"x", 120}, {"y", 100}});
  game->value({{"cmd", "touch"}, {"finger", 2}, {"action", "move"}, {"x", 1150}, {"y", 100}});
  frames(1);
  // Finger 1 moved 20 and finger 2 moved 50. The first finger's 20 counts twice, giving 2 * 20 *
  // 0.05 = 2.0; if each finger's own move counted, it would be (20 + 50) * 0.05 = 3.5.
  EXPECT_NEAR(get("/Orbit.CameraOrbit.xVelocity").get<double>(), 2 * 20 * 0.05, 1e-4);
  game->value({{"cmd", "touch"}, {"finger", 2}, {"action", "move"}, {"x", 1180}, {"y", 100}});
  frames(1);
  // Finger 2 moved 30 more, but what is added is finger 1's move, now 0. The velocity stays at 2.0
  // from the frame before, as the scene's dampeningX of 1 does not reduce it.
  EXPECT_NEAR(get("/Orbit.CameraOrbit.xVelocity").get<double>(), 2 * 20 * 0.05, 1e-4) << "finger 1 did not move";
  game->value({{"cmd", "touch"}, {"finger", 1}, {"action", "release"}, {"x", 120}, {"y", 100}});
  game->value({{"cmd", "touch"}, {"finger", 2}, {"action", "release"}, {"x", 1180}, {"y", 100}});
  frames(1);

  // Each entry has one fault. The first and last depend on the state left above: the pointer was
  // released after the drag, and finger 3 was never pressed.
  const std::pair<json, const char*> refused[] = {
      {{{"cmd", "pointer"}, {"action", "release"}, {"x", 1}, {"y", 1}}, "not pressed"},
      {{{"cmd", "pointer"}, {"action", "press"}, {"x", 5000}, {"y", 1}}, "in the window"},
      {{{"cmd", "touch"}, {"finger", 0}, {"action", "press"}, {"x", 1}, {"y", 1}}, "finger must be"},
      {{{"cmd", "touch"}, {"finger", 3}, {"action", "move"}, {"x", 1}, {"y", 1}}, "not down"},
  };
  for (const auto& [cmd, fragment] : refused) EXPECT_NE(error(cmd).find(fragment), std::string::npos) << cmd;
}

TEST_F(DriverProtocol, AnimatorFlagsSoundsTimeAndFind) {
  // These are the only frames this test runs. The checks on frame 2 and on 2/60 seconds further
  // down rely on that, so another frames call before them would break them.
  frames(2);
  EXPECT_EQ(get("/Rig.Animator.FirstState"), false);
  game->value({{"cmd", "set"}, {"path", "/Rig.Animator.FirstState"}, {"value", true}});
  EXPECT_EQ(get("/Rig.Animator.FirstState"), true);
  EXPECT_EQ(get("/Rig.Animator.Go"), false) << "a flag named by a transition";
  // Flags take only JSON booleans; the number 1 is refused rather than converted to true.
  EXPECT_NE(error({{"cmd", "set"}, {"path", "/Rig.Animator.Go"}, {"value", 1}}).find("true or false"), std::string::npos);
  EXPECT_NE(error({{"cmd", "get"}, {"path", "/Rig.Animator.Nope"}}).find("flag"), std::string::npos);
  // Rig and OtherRig are both active, so the bare class name is ambiguous and is refused.
  // VehicleController works as a class path because only one of its two objects is active.
  EXPECT_NE(error({{"cmd", "get"}, {"path", "Animator.speed"}}).find("2 of them active"), std::string::npos);

  const json playing = game->value({{"cmd", "audio"}});
  // Silent has the same clip but playOnAwake false, so Speaker's is the only sound playing. The
  // ASSERT also protects the index 0 used below.
  ASSERT_EQ(playing.size(), 1u) << playing;
  EXPECT_EQ(playing[0]["object"], "/Speaker");
  EXPECT_EQ(playing[0]["clip"], "Hum");
  EXPECT_EQ(playing[0]["loop"], true);
  EXPECT_NEAR(playing[0]["volume"].get<double>(), 0.5, 1e-6);
  game->value({{"cmd", "set"}, {"path", "/Speaker.AudioSource.isPlaying"}, {"value", false}});
  EXPECT_EQ(game->value({{"cmd", "audio"}}), json::array());

  const json t = game->value({{"cmd", "time"}});
  EXPECT_EQ(t["frame"], 2);
  EXPECT_EQ(t["timeScale"], 1.0);
  // Frames are 1/60 second long while physics runs at 50 steps a second; the two rates are
  // separate, and the time command reports both.
  EXPECT_NEAR(t["unscaledTime"].get<double>(), 2.0 / 60.0, 1e-6);
  EXPECT_NEAR(t["stepRate"].get<double>(), 50.0, 1e-3);

  const json found = game->value({{"cmd", "find"}, {"tag", "Player"}});
  // The whole answer is compared, so an extra object, an extra field or a different component
  // order fails. ParkedCar has the same components but no Player tag, so it must not appear.
  EXPECT_EQ(found, json::parse(R"([{"object":"/Car","active":true,"tag":"Player",
                                     "components":["Rigidbody","Collider","VehicleController"]}])"));
  EXPECT_NE(error({{"cmd", "find"}, {"tag", "Player"}, {"name", "Car"}}).find("one of"), std::string::npos);
}

TEST_F(DriverProtocol, PreferenceWritesAreJournalledInOrder) {
  // Start-up may already have written preferences, so the test counts those first and then reads
  // only from that index on.
  const std::size_t start = game->value({{"cmd", "prefwrites"}}).size();
  game->value({{"cmd", "setpref"}, {"key", "Coins"}, {"value", 10}});
  // Moves the frame count from 0 to 1, so the journal has to show the first write in frame 0 and
  // the two after it in frame 1.
  frames(1);
  game->value({{"cmd", "setpref"}, {"key", "Name"}, {"value", "Ann"}});
  game->value({{"cmd", "delpref"}, {"key", "Coins"}});
  const json writes = game->value({{"cmd", "prefwrites"}, {"from", start}});
  const json expected = json::parse(R"([
    {"op":"set","key":"Coins","value":10,"frame":0},
    {"op":"set","key":"Name","value":"Ann","frame":1},
    {"op":"delete","key":"Coins","frame":1}])");
  ASSERT_EQ(writes.size(), expected.size()) << writes;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    json w = writes[i];
    EXPECT_EQ(w["index"], start + i);
    // The index depends on how many writes came before the test, so it is checked on its own and
    // removed from the copy. What is left must equal the expected entry exactly, so a delete that
    // carried a value would fail.
    w.erase("index");
    EXPECT_EQ(w, expected[i]);
  }
}

}  // namespace
}  // namespace cp::test
