// The automation driver through the real binary, on a small fixture scene.
#include <gtest/gtest.h>

#include <fstream>

#include "DriverProcess.h"

namespace cp::test {
namespace {

using nlohmann::json;

// Drives the real binary as a child process over JSON commands and checks each answer. Every test
// gets its own process, started on this small scene in temporary directories, so state carries
// over between commands but not between tests. `value` hands back the result of a command expected
// to succeed, `send` the whole answer with `ok` and `error`, and `sendLine` passes raw text. The
// expected values below follow from this scene: the 1280x720 canvas, the Switch at -200, the
// Crate's two materials and its tags, so a change here must be carried into the tests.
const char* kFixtureScene = R"({
  "scene": "Splash",
  "assets": {"materials": [{"name": "Red", "color": [1, 0, 0, 1]}, {"name": "Blue", "color": [0, 0, 1, 1]}],
             "meshes": [{"name": "Box", "primitive": "Box"}]},
  "objects": [
    {"name": "Canvas", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [1280, 720]}}, {"type": "Canvas"}],
     "children": [
       {"name": "Label", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [300, 50]}},
                                         {"type": "Text", "fields": {"text": "Hello"}}]},
       {"name": "Switch", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [0, -200], "sizeDelta": [200, 80]}},
                                          {"type": "Image"}, {"type": "Toggle", "fields": {"isOn": false}}]},
       {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Toggle"}]}
     ]},
    {"name": "Crate", "tag": "Obstacle", "position": [3, 0, 4], "rotation": [0, 90, 0],
     "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "materials": ["Red", "Blue"]}}],
     "children": [{"name": "Lid"}, {"name": "Side", "tag": "Obstacle"}]}
  ]
})";

// Owns one running driver per test. Tests that need other options or a restart start further
// processes on the same two directories.
class DriverTest : public ::testing::Test {
 protected:
  // The asset tree must be complete before the process starts. The unnamed ofstream is destroyed
  // at the end of its statement, which flushes and closes the scene file before the launch below
  // it.
  void SetUp() override {
    std::filesystem::create_directories(assets.path() / "scenes");
    std::filesystem::copy_file(std::filesystem::path(CARPARK_SOURCE_DIR) / "assets/settings.json", assets.path() / "settings.json");
    std::ofstream(assets.path() / "scenes/Splash.json") << kFixtureScene;
    car = std::make_unique<DriverProcess>(std::vector<std::string>{
        "--assets", assets.path().string(), "--data-dir", data.path().string(), "--seed", "7", "--clock", "2026-12-23T08:00:00+01:00"});
  }
  // Declared before `car`, so destroyed after it: the process object is gone before its
  // directories are.
  TempDir assets, data;
  std::unique_ptr<DriverProcess> car;
};

TEST_F(DriverTest, ScenesFramesAndObjects) {
  EXPECT_EQ(car->value({{"cmd", "scene"}}), (json{{"index", 0}, {"name", "Splash"}}));
  // Half a second is 30 frames, so the driver steps 60 frames per simulated second.
  EXPECT_EQ(car->value({{"cmd", "advance"}, {"seconds", 0.5}}), 30);
  EXPECT_EQ(car->value({{"cmd", "frames"}, {"count", 3}}), 3);
  EXPECT_EQ(car->value({{"cmd", "children"}, {"path", "/Crate"}}), (json{"Lid", "Side"}));
  // Lid has neither tag nor components, and `get` leaves both keys out. The `find` entries further
  // down do list an empty `components` array for Side.
  EXPECT_EQ(car->value({{"cmd", "get"}, {"path", "/Crate/Lid"}}), (json{{"object", "/Crate/Lid"}, {"active", true}}));
  EXPECT_EQ(car->value({{"cmd", "active"}, {"path", "/Canvas/Hidden"}}), false);
  EXPECT_EQ(car->value({{"cmd", "text"}, {"path", "/Canvas/Label"}}), "Hello");

  json pose = car->value({{"cmd", "pose"}, {"path", "/Crate"}});
  EXPECT_NEAR(pose["x"].get<double>(), 3, 1e-5);
  EXPECT_NEAR(pose["z"].get<double>(), 4, 1e-5);
  EXPECT_NEAR(pose["yaw"].get<double>(), 90, 1e-3);

  // Lid is missing because it has no tag of its own: a child does not take over its parent's. The
  // comparison also fixes the order, parent before child.
  json found = car->value({{"cmd", "find"}, {"tag", "Obstacle"}});
  EXPECT_EQ(found, json::parse(R"([{"object":"/Crate","active":true,"tag":"Obstacle","components":["MeshRenderer"]},
                                  {"object":"/Crate/Side","active":true,"tag":"Obstacle","components":[]}])"));
  // The second Toggle sits on the inactive Hidden object, so the search covers inactive objects
  // too.
  EXPECT_EQ(car->value({{"cmd", "find"}, {"type", "Toggle"}}).size(), 2u);
}

TEST_F(DriverTest, FieldsAssetsAndUi) {
  EXPECT_EQ(car->value({{"cmd", "get"}, {"path", "/Crate.MeshRenderer.material"}}), (json{{"asset", "Red"}}));
  // Puts Blue in both slots. The colour check below needs this: `material` is slot 0, and a colour
  // written through it shows up in `materials[1]` only because both slots now name the same asset.
  car->value({{"cmd", "set"}, {"path", "/Crate.MeshRenderer.materials[0]"}, {"value", "Blue"}});
  EXPECT_EQ(car->value({{"cmd", "get"}, {"path", "/Crate.MeshRenderer.materials"}}),
            (json{{{"asset", "Blue"}}, {{"asset", "Blue"}}}));
  car->value({{"cmd", "set"}, {"path", "/Crate.MeshRenderer.material.color"}, {"value", {0, 1, 0, 1}}});
  EXPECT_EQ(car->value({{"cmd", "get"}, {"path", "/Crate.MeshRenderer.materials[1].color"}}), (json{0, 1, 0, 1}));

  car->value({{"cmd", "set"}, {"path", "/Canvas/Label.Text.text"}, {"value", "Bye"}});
  EXPECT_EQ(car->value({{"cmd", "text"}, {"path", "/Canvas/Label.Text"}}), "Bye");

  json r = car->value({{"cmd", "rect"}, {"path", "/Canvas/Switch"}});
  // Pixels from the top left, y downwards. The centre is at 640 and 360 + 200 = 560; less half the
  // size that gives x = 640 - 100 = 540 and y = 560 - 40 = 520.
  EXPECT_EQ(r, (json{{"x", 540}, {"y", 520}, {"w", 200}, {"h", 80}}));
  car->value({{"cmd", "click"}, {"path", "/Canvas/Switch"}});
  EXPECT_EQ(car->value({{"cmd", "get"}, {"path", "/Canvas/Switch.Toggle.isOn"}}), true);
  // Uses `send` because a refusal is expected. The search for lower-case "hidden" is
  // case-sensitive, so the object's name echoed in the message would not satisfy it.
  json hidden = car->send({{"cmd", "click"}, {"path", "/Canvas/Hidden"}});
  EXPECT_FALSE(hidden["ok"]);
  EXPECT_NE(hidden["error"].get<std::string>().find("hidden"), std::string::npos) << hidden;

  // Switches off one component only; the Image on the same object has to stay enabled.
  car->value({{"cmd", "set"}, {"path", "/Canvas/Switch.Toggle.enabled"}, {"value", false}});
  EXPECT_EQ(car->value({{"cmd", "get"}, {"path", "/Canvas/Switch.Toggle.enabled"}}), false);
  EXPECT_EQ(car->value({{"cmd", "get"}, {"path", "/Canvas/Switch.Image.enabled"}}), true);
}

TEST_F(DriverTest, TextsAnswerTheirMeasuredSizeAndTheWindowCanBeResized) {
  auto rect = [&](const char* path) { return car->value({{"cmd", "rect"}, {"path", path}}); };
  json label = rect("/Canvas/Label");  // "Hello" at 24 canvas units in a 300x50 rect
  // Has to stop the test here: a missing key would read as null, and converting that to double
  // throws.
  ASSERT_TRUE(label.contains("textW")) << label;
  // Kept as the one-line baseline for both the wrapping and the doubled window checks.
  const double w = label["textW"], h = label["textH"];
  EXPECT_GT(w, 40);
  EXPECT_LT(w, 100);
  EXPECT_GT(h, 20);
  EXPECT_LT(h, 40);
  EXPECT_FALSE(rect("/Canvas/Switch").contains("textW")) << "only texts are measured";

  // A longer text wraps at its rect's width: as wide as the rect at most, taller than a line.
  car->value({{"cmd", "set"}, {"path", "/Canvas/Label.Text.text"}, {"value", "Hello there, this sentence needs two lines at least"}});
  json wrapped = rect("/Canvas/Label");
  EXPECT_LE(wrapped["textW"].get<double>(), 300);
  EXPECT_GE(wrapped["textH"].get<double>(), 2 * h - 2);
  EXPECT_GT(wrapped["textH"].get<double>(), wrapped["h"].get<double>()) << "it no longer fits its rect";

  // Twice the window, twice the canvas scale: the rect and the text both double.
  EXPECT_EQ(car->value({{"cmd", "window"}, {"w", 2560}, {"h", 1440}}), (json{{"w", 2560}, {"h", 1440}}));
  // Back to the text that `w` and `h` were measured with, otherwise the doubled sizes could not be
  // compared.
  car->value({{"cmd", "set"}, {"path", "/Canvas/Label.Text.text"}, {"value", "Hello"}});
  json big = rect("/Canvas/Label");
  EXPECT_EQ(big["w"], 600);
  EXPECT_NEAR(big["textW"].get<double>(), 2 * w, 4);
  EXPECT_NEAR(big["textH"].get<double>(), 2 * h, 4);
  EXPECT_EQ(rect("/Canvas/Switch"), (json{{"x", 1080}, {"y", 1040}, {"w", 400}, {"h", 160}}));
  car->value({{"cmd", "click"}, {"path", "/Canvas/Switch"}});
  EXPECT_EQ(car->value({{"cmd", "get"}, {"path", "/Canvas/Switch.Toggle.isOn"}}), true) << "clicks follow the new size";

  // Refused in turn: a width that is too small, a width that is not a whole number, and a missing
  // height.
  for (const json& bad : {json{{"cmd", "window"}, {"w", 100}, {"h", 720}}, json{{"cmd", "window"}, {"w", 1280.5}, {"h", 720}},
                          json{{"cmd", "window"}, {"w", 1280}}}) {
    json answer = car->send(bad);
    EXPECT_FALSE(answer["ok"]) << bad;
  }
  EXPECT_EQ(rect("/Canvas/Switch")["w"], 400) << "a refused size changes nothing";
}

TEST_F(DriverTest, TheWindowOptionSizesTheHeadlessWindow) {
  DriverProcess wide({"--assets", assets.path().string(), "--data-dir", data.path().string(), "--window", "2560x1080"});
  // The window is 2 times the canvas width but 1.5 times its height, and the scale is 1.5. So the
  // size is 300x120, x = 1280 - 150 = 1130 and y = 540 + 200 * 1.5 - 60 = 780.
  EXPECT_EQ(wide.value({{"cmd", "rect"}, {"path", "/Canvas/Switch"}}), (json{{"x", 1130}, {"y", 780}, {"w", 300}, {"h", 120}}));
}

TEST_F(DriverTest, PrefsSurviveARestart) {
  // An unset key reads as 0, so only `haspref` tells it apart from a stored 0.
  EXPECT_EQ(car->value({{"cmd", "pref"}, {"key", "Coins"}}), 0);
  EXPECT_EQ(car->value({{"cmd", "haspref"}, {"key", "Coins"}}), false);
  car->value({{"cmd", "setpref"}, {"key", "Coins"}, {"value", 1234}});
  // Must come back character for character, with all seven fractional digits and the offset.
  car->value({{"cmd", "setpref"}, {"key", "LastRewardTime"}, {"value", "2026-12-23T08:49:26.1234567+01:00"}});
  car->value({{"cmd", "setpref"}, {"key", "Gone"}, {"value", 1}});
  car->value({{"cmd", "delpref"}, {"key", "Gone"}});
  // The first process has to exit before the second starts, so that what is read back comes from
  // the data directory. `quit` answers with a null value.
  EXPECT_EQ(car->value({{"cmd", "quit"}}), nullptr);
  EXPECT_EQ(car->wait(), 0);

  DriverProcess again({"--assets", assets.path().string(), "--data-dir", data.path().string()});
  EXPECT_EQ(again.value({{"cmd", "pref"}, {"key", "Coins"}}), 1234);
  EXPECT_EQ(again.value({{"cmd", "pref"}, {"key", "LastRewardTime"}}), "2026-12-23T08:49:26.1234567+01:00");
  EXPECT_EQ(again.value({{"cmd", "haspref"}, {"key", "Gone"}}), false);
}

// Bad commands get an error answer naming the problem, and the driver goes on.
TEST_F(DriverTest, BadCommandsAreAnsweredAndTheDriverGoesOn) {
  struct Case {
    std::string line;
    std::string fragment;
  };
  // Raw lines, since text such as `not json` or 1e400 could not be built as a json value. The
  // teleport to 400, 400 has both coordinates under 500 but lies about 566 from the origin, so the
  // limit is on distance. 4294967296 is 2^32, just past any 32-bit value.
  const Case cases[] = {
      {"not json", "bad command"},
      {"[1,2]", "JSON object"},
      {R"({"cmd":"fly"})", "unknown command"},
      {R"({"cmd":"get"})", "missing field \"path\""},
      {R"({"cmd":"get","path":"/Nowhere"})", "no object /Nowhere"},
      {R"({"cmd":"get","path":"/Crate.Rigidbody"})", "no component Rigidbody"},
      {R"({"cmd":"get","path":"NoSuchClass.x"})", "unknown class NoSuchClass"},
      {R"({"cmd":"get","path":"/Crate.MeshRenderer.materials[9]"})", "out of range"},
      {R"({"cmd":"set","path":"/Canvas/Label.Text.text","value":5})", "string"},
      {R"({"cmd":"advance","seconds":"x"})", "must be a number"},
      {R"({"cmd":"frames","count":-1})", "whole number"},
      {R"({"cmd":"setpref","key":"Coins","value":4294967296})", "32-bit"},
      {R"({"cmd":"screenshot","path":"/tmp/x.png"})", "window"},
      {R"({"cmd":"teleport","x":1,"z":2})", "car"},
      {R"({"cmd":"get","path":"/Crate","value":1})", "unknown field \"value\""},
      {R"({"cmd":"scene","index":1})", "takes no fields"},
      {R"({"cmd":"input","throtle":1})", "unknown field \"throtle\""},
      {R"({"cmd":"input","throttle":1.5})", "throttle must be a number from 0 to 1"},
      {R"({"cmd":"input","steer":"left"})", "steer must be a number"},
      {R"({"cmd":"input","handbrake":1})", "handbrake must be true or false"},
      // Out of range: refused before anything turns infinite, wraps or is cast out of range.
      {R"({"cmd":"teleport","x":1e39,"z":0})", "within 500 units of the origin"},
      {R"({"cmd":"teleport","x":400,"z":400})", "within 500 units of the origin"},
      {R"({"cmd":"teleport","x":0,"z":0,"yaw":1e9})", "from -3600 to 3600 degrees"},
      {R"({"cmd":"log","from":1e300})", "line number"},
      {R"({"cmd":"setpref","key":"Coins","value":18446744073709551615})", "32-bit"},
      {R"({"cmd":"set","path":"/Canvas/Switch.RectTransform.sizeDelta","value":[1e39, 1]})", "beyond the float range"},
      {R"({"cmd":"advance","seconds":1e400})", "number overflow parsing '1e400'"},
      {R"({"cmd":"get","path":)" + std::string(100000, '[') + std::string(100000, ']') + "}", "nested deeper than 128 levels"},
  };
  // All lines go to the same process, so each answer also shows that the line before did not stop
  // it. Messages are cut short because the last case is over 200000 characters long.
  for (const Case& c : cases) {
    json a = car->sendLine(c.line);
    EXPECT_EQ(a["ok"], false) << c.line.substr(0, 100);
    // A missing `error` reads as an empty string, which fails the check instead of throwing.
    EXPECT_NE(a.value("error", "").find(c.fragment), std::string::npos) << c.line.substr(0, 100) << " -> " << a.dump().substr(0, 300);
  }
  EXPECT_EQ(car->value({{"cmd", "scene"}})["name"], "Splash");
}

// The ad stand-in's availability and outcome: fields left out keep their value, and a command
// with one wrong field changes nothing.
TEST_F(DriverTest, AdsSetsAvailabilityAndRefusesWrongFieldsWhole) {
  struct Row {
    const char* command;
    bool ok;
    bool interstitial, rewarded;
    const char* outcome;  // the state afterwards
  };
  // The order matters: each row starts from the state the row before left. The fourth has a valid
  // `interstitialReady` beside a bad outcome, and the flag must stay false.
  const Row rows[] = {
      {R"({"cmd":"ads"})", true, true, true, "earned"},
      {R"({"cmd":"ads","rewardedReady":false})", true, true, false, "earned"},
      {R"({"cmd":"ads","rewardedOutcome":"closed","interstitialReady":false})", true, false, false, "closed"},
      {R"({"cmd":"ads","interstitialReady":true,"rewardedOutcome":"maybe"})", false, false, false, "closed"},
      {R"({"cmd":"ads","rewardedReady":1})", false, false, false, "closed"},
      {R"({"cmd":"ads","rewardedOutcome":"earned","rewardedReady":true})", true, false, true, "earned"},
  };
  // Setting availability must not count as a call or a reward, so these stay zero after every row.
  const json zeroCounters = {{"ShowInterstitial", 0}, {"IsRewardedAvailable", 0}, {"ShowRewarded", 0},
                             {"RequestBanner", 0},    {"ShowBanner", 0},          {"ShowRectBanner", 0},
                             {"HideRectBanner", 0},   {"noticeShown", 0},         {"rewardEarned", 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.command);
    const json a = car->sendLine(r.command);
    EXPECT_EQ(a["ok"], r.ok) << a;
    // Without fields the command only reads, so the state can be checked after a refusal as well.
    const json state = car->value({{"cmd", "ads"}});
    if (r.ok) {
      EXPECT_EQ(a["value"], state);
    }
    for (const auto& [name, count] : zeroCounters.items()) EXPECT_EQ(state[name], count) << name;
    EXPECT_EQ(state["interstitialReady"], r.interstitial);
    EXPECT_EQ(state["rewardedReady"], r.rewarded);
    EXPECT_EQ(state["rewardedOutcome"], r.outcome);
  }
}

TEST_F(DriverTest, LogAndUrls) {
  json lines = car->value({{"cmd", "log"}});
  ASSERT_TRUE(lines.is_array());
  // The line count serves as the next `from`, which then returns only lines added since. The
  // failing call in between must add none.
  std::size_t n = lines.size();
  car->send({{"cmd", "call"}, {"target", "/Crate.MeshRenderer.NoSuchMethod"}});
  EXPECT_EQ(car->value({{"cmd", "log"}, {"from", n}}).size(), 0u);
  // An empty array is expected, not null, which is what a default json would be.
  EXPECT_EQ(car->value({{"cmd", "urls"}}), json::array());
}

}  // namespace
}  // namespace cp::test
