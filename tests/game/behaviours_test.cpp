// The scenes' small behaviours: typewriter, scrolling textures, spinner, self-hiding object,
// pointer lock and the bridge.
#include <functional>
#include <string>
#include <vector>

#include "GameTest.h"
#include "engine/PhysicsData.h"
#include "platform/VehicleInput.h"
#include "game/behaviours/PropMotion.h"
#include "game/behaviours/SceneHelpers.h"
#include "game/behaviours/TutorialTips.h"
#include "game/behaviours/TypingScript.h"

namespace cp::test {
namespace {

// Shared fixture for the small scene behaviours. Both helpers hang real components on objects of
// the fixture's current engine and hand back plain pointers or references. These stay usable only
// while that object and that engine live, so a test that destroys the object or replaces the
// engine has to call the helper again.
class Behaviours : public GameTest {
 protected:
  struct Typer {
    TypingScript* script;
    Text* label;
  };
  // The label starts as "before", so a row can tell a label that was never written from one that
  // was. The default delay of 0.1 s is six frames at 60 per second, which the frame counts in the
  // tables below rely on.
  Typer typer(std::vector<std::string> phrases, float delay = 0.1f) {
    GameObject& o = engine->CreateObject("Tutorial");
    Text& label = o.AddComponent<Text>();
    label.text = "before";
    auto& t = o.AddComponent<TypingScript>();
    t.chatText.reset(&label);
    t.delayInTextTyping = delay;
    t.Description_Phrases = std::move(phrases);
    return {&t, &label};
  }
  // Each slot gets a material of its own, so a test can see which slot a behaviour changed.
  MeshRenderer& renderer(GameObject& o, int materials = 1) {
    auto& r = o.AddComponent<MeshRenderer>();
    for (int i = 0; i < materials; ++i) {
      auto m = std::make_shared<Material>();
      m->name = "Mat" + std::to_string(i);
      r.materials.push_back(m);
    }
    return r;
  }
};

// The first letter appears in the call itself and the next ones follow every six frames, so frame
// 5 still shows "P" and frame 6 shows "Pa". The frames up to 60 check that the finished phrase
// stays put.
TEST_F(Behaviours, TypewriterShowsGrowingPrefixesOnRealTime) {
  struct Row {
    int frames;  // after the phrase started, at 60 per second, delay 0.1 s
    const char* label;
  };
  const std::vector<Row> rows = {{0, "P"}, {5, "P"}, {6, "Pa"}, {12, "Par"}, {18, "Park"}, {60, "Park"}};
  auto [script, label] = typer({"Park"});
  engine->time().timeScale = 0.f;  // types on while the game is paused
  tick();
  script->NextPrahse_Description();
  int done = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.frames);
    // Row frames count from the start of the phrase, so only the difference from the previous row
    // is run. The rows must therefore stay in ascending order.
    tick(r.frames - done);
    done = r.frames;
    EXPECT_EQ(label->text, r.label);
    EXPECT_EQ(script->currentText, r.label);
    EXPECT_EQ(label->layoutText, "Park") << "drawn on the whole phrase's lines";
  }
  // The typing routine has to end with its phrase; one that kept waiting after "Park" would still
  // be counted here.
  EXPECT_EQ(engine->liveRoutineCount(), 0u);
}

TEST_F(Behaviours, NextPhraseRules) {
  struct Row {
    const char* what;
    std::vector<std::string> phrases;
    std::vector<int> callsAtFrame;  // NextPrahse_Description, at these frames
    int framesAfter;
    const char* label;
    int curphrase;
  };
  // In the racing rows the first routine shows "a" at frame 0 and "ab" at frame 6. The call at
  // frame 9 moves on to the second phrase and shows "A". At frame 12 the older routine is due its
  // third letter, but now takes it from the newer phrase, hence "ABC". The empty phrase writes
  // nothing, yet still uses up its turn in curphrase.
  const std::vector<Row> rows = {
      // after the last phrase nothing changes and curphrase stays one past the last index
      {"past the last", {"Go"}, {0, 30, 60}, 30, "Go", 1},
      {"no phrases", {}, {0}, 30, "before", 0},
      // both routines type the newer phrase from their own positions: the label jumps ahead
      {"two racing", {"abcdef", "ABCDEF"}, {0, 9}, 0, "A", 2},
      {"two racing, the older one jumps ahead", {"abcdef", "ABCDEF"}, {0, 9}, 3, "ABC", 2},
      {"two racing, finished", {"abcdef", "ABCDEF"}, {0, 9}, 60, "ABCDEF", 2},
      {"empty phrase", {""}, {0}, 30, "before", 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    auto [script, label] = typer(r.phrases);
    tick();
    int frame = 0;
    for (int at : r.callsAtFrame) {
      tick(at - frame);
      frame = at;
      script->NextPrahse_Description();
    }
    tick(r.framesAfter);
    EXPECT_EQ(label->text, r.label);
    EXPECT_EQ(script->curphrase, r.curphrase);
    engine->Destroy(script->gameObject());
    tick();
  }
}

TEST_F(Behaviours, AnimationEventsDriveTheParentsTypewriter) {
  auto [script, label] = typer({"Hi"}, 0.f);
  GameObject& child = engine->CreateObject("Character", &script->gameObject());
  auto& handler = child.AddComponent<AnimationEvent_Handler>();
  tick();
  // The test never assigns _typingscript: the handler has to find the script on its parent by
  // itself, by the end of this tick.
  EXPECT_EQ(handler._typingscript.get(), script);
  handler.nextPhrase();
  tick(3);
  EXPECT_EQ(label->text, "Hi");
  EXPECT_EQ(script->curphrase, 1);
}

TEST_F(Behaviours, TheTipPanelShowsOneTipAtATimeAndLeavesAtNextDrivingOrAnEndScreen) {
  struct Case {
    const char* what;
    std::function<void(TutorialTips&, GameObject& endPanel)> leave;  // empty: NEXT through every tip
  };
  // An empty function tests as false, which sends the last case down the NEXT branch.
  const std::vector<Case> cases = {
      {"throttle", [](TutorialTips&, GameObject&) { VehicleInput::player().setButtonsHeld(false, false, true, false); }},
      {"steering", [](TutorialTips&, GameObject&) { VehicleInput::player().setWheel(-0.3f, false, false); }},
      {"an end screen", [](TutorialTips&, GameObject& end) { end.SetActive(true); }},
      {"NEXT after the last tip", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The input is shared by all the cases. A throttle still held from the case before would close
    // this panel before its first tip could be checked.
    VehicleInput::player().reset();
    auto [script, label] = typer({"One", "Two"}, 0.f);
    GameObject& panel = script->gameObject();
    GameObject& end = engine->CreateObject("CompletePanel");
    end.SetActive(false);
    auto& tips = panel.AddComponent<TutorialTips>();
    tips.coveringPanels.push_back(Ref<GameObject>(&end));
    script->NextPrahse_Description();
    tick(3);
    EXPECT_EQ(label->text, "One");
    EXPECT_TRUE(panel.activeSelf()) << "no input yet: the tip stays";
    if (c.leave) {
      c.leave(tips, end);
      tick();
      EXPECT_FALSE(panel.activeSelf());
    } else {
      tips.Next();
      tick(3);
      EXPECT_EQ(label->text, "Two") << "one tip at a time";
      EXPECT_TRUE(panel.activeSelf());
      // No tick follows here: Next past the last tip closes the panel within the call, while the
      // input and the end screen are given a frame to take effect.
      tips.Next();
      EXPECT_FALSE(panel.activeSelf());
    }
    engine->Destroy(panel);
    engine->Destroy(end);
    tick();
  }
  VehicleInput::player().reset();
}

TEST_F(Behaviours, OffsetMoveScrollsAlongOneAxis) {
  struct Row {
    bool x, y;
    glm::vec2 expected;  // after 2 s of game time at scroll speed 0.5
  };
  // Two seconds at 0.5 make an offset of 1. With both axes switched on only x moves, as the third
  // row shows.
  const std::vector<Row> rows = {{true, false, {1.f, 0.f}}, {false, true, {0.f, 1.f}}, {true, true, {1.f, 0.f}}, {false, false, {0.f, 0.f}}};
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string("x ") + (r.x ? "on" : "off") + ", y " + (r.y ? "on" : "off"));
    // A new engine for each row drops the last row's objects and starts its clock afresh; it has
    // to be made current before objects are created in it.
    engine = std::make_unique<Engine>();
    engine->makeCurrent();
    GameObject& o = engine->CreateObject("Road");
    MeshRenderer& rend = renderer(o, 2);
    // Held from before the first frame, so that the original can be compared with whatever the
    // renderer's slot holds after scrolling.
    auto shared = rend.materials[1];
    auto& m = o.AddComponent<OffsetMove>();
    m.OffsetX = r.x;
    m.OffsetY = r.y;
    m.materialno = 1;
    advance(2.f);
    const glm::vec2 got = rend.materials[1]->mainTextureOffset;
    EXPECT_NEAR(got.x, r.expected.x, 0.02f);
    EXPECT_NEAR(got.y, r.expected.y, 0.02f);
    EXPECT_EQ(rend.materials[0]->mainTextureOffset, glm::vec2(0.f)) << "the other material stays";
    EXPECT_EQ(shared->mainTextureOffset, glm::vec2(0.f)) << "the shared asset stays";
  }
}

TEST_F(Behaviours, OffsetMoverAndArrowScroll) {
  GameObject& road = engine->CreateObject("Road");
  MeshRenderer& roadRend = renderer(road);
  road.AddComponent<OffsetMover>().scrollSpeed = 0.25f;
  GameObject& arrow = engine->CreateObject("Arrow");
  MeshRenderer& arrowRend = renderer(arrow);
  arrow.AddComponent<Arrow>();
  // The road moves by time, 4 s at 0.25, and the arrow by frames. One frame too many would put the
  // arrow 0.1 off, ten times its tolerance. Neither offset is wrapped back into 0 to 1.
  advance(4.f);
  EXPECT_NEAR(roadRend.material()->mainTextureOffset.x, 1.f, 0.01f);
  EXPECT_EQ(roadRend.material()->mainTextureOffset.y, 0.f);
  // Per frame: 240 frames at 0.1.
  EXPECT_NEAR(arrowRend.material()->mainTextureOffset.x, 24.f, 0.01f);
}

TEST_F(Behaviours, ArrowScrollsTwiceAsFastAtSixtyFramesAsAtThirty) {
  struct Row {
    float dt;
    float offsetAfterOneSecond;
  };
  const std::vector<Row> rows = {{1.f / 60.f, 6.f}, {1.f / 30.f, 3.f}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.dt);
    engine = std::make_unique<Engine>();
    engine->makeCurrent();
    GameObject& arrow = engine->CreateObject("Arrow");
    MeshRenderer& rend = renderer(arrow);
    arrow.AddComponent<Arrow>();
    engine->tick(r.dt);  // Start, and the first step
    // Measured after the first tick, so the result doesn't depend on whether that tick already
    // scrolled.
    const float before = rend.material()->mainTextureOffset.x;
    // Adding 0.5 rounds to the nearest whole count, giving 60 or 30 frames even if the division
    // lands just below.
    for (int i = 0; i < int(1.f / r.dt + 0.5f); ++i) engine->tick(r.dt);
    EXPECT_NEAR(rend.material()->mainTextureOffset.x - before, r.offsetAfterOneSecond, 0.001f);
  }
}

TEST_F(Behaviours, RotateSpinsInGameTimeAndStopsAtTimeScaleZeroWhileTheTypewriterGoesOn) {
  struct Row {
    float timeScale;
    float yaw;     // after 1 s of real time and one frame, starting from 30
    const char* label;  // typing "abc" with 0.25 s per character
  };
  const float frame = 100.f / 60.f;
  // The spin is 100 degrees per second of game time. At half speed that is 30 + 50, plus half of
  // one frame's 1.67 degrees. The letters come at 0, 0.25 and 0.5 s of real time, so "abc" is
  // complete in every row; on game time the last row would still read "a".
  const std::vector<Row> rows = {{1.f, 130.f + frame, "abc"}, {0.5f, 80.f + frame / 2.f, "abc"}, {0.f, 30.f, "abc"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.timeScale);
    engine = std::make_unique<Engine>();
    engine->makeCurrent();
    GameObject& prop = engine->CreateObject("Car");
    // Pitch and roll start away from zero to show that the spin leaves them alone.
    prop.transform().setEulerAngles({10.f, 30.f, 5.f});
    auto& spin = prop.AddComponent<Rotate>();
    auto [script, label] = typer({"abc"}, 0.25f);
    engine->time().timeScale = r.timeScale;
    tick();
    script->NextPrahse_Description();
    advance(1.f);
    const glm::vec3 e = prop.transform().eulerAngles();
    EXPECT_NEAR(e.y, r.yaw, 0.5f);
    EXPECT_NEAR(e.x, 10.f, 0.01f);
    EXPECT_NEAR(e.z, 5.f, 0.01f);
    // The test never sets angle, so it must have started from the object's own yaw of 30.
    EXPECT_NEAR(spin.angle.y, r.yaw, 0.5f);
    EXPECT_EQ(label->text, r.label);
  }
}

TEST_F(Behaviours, HideAfterTimeHidesEachTimeItIsShown) {
  GameObject& hint = engine->CreateObject("Hint");
  // Hidden before the component is added, so the first count starts with the first row's
  // SetActive.
  hint.SetActive(false);
  hint.AddComponent<HideAfterTime>().delay = 2.f;
  struct Row {
    float advance;
    bool showFirst;
    bool shownAfter;
  };
  // The rows continue one timeline: 1.9 + 0.2 s passes the delay of 2 and hides the hint. Shown
  // again, it lasts through 1 s and goes by 2.1 s, so each showing gets a full count of its own.
  const std::vector<Row> rows = {{1.9f, true, true}, {0.2f, false, false}, {1.f, true, true}, {1.1f, false, false}};
  for (const auto& r : rows) {
    if (r.showFirst) hint.SetActive(true);
    advance(r.advance);
    EXPECT_EQ(hint.activeSelf(), r.shownAfter);
  }
  // Game time: a paused game keeps it up.
  hint.SetActive(true);
  engine->time().timeScale = 0.f;
  advance(5.f);
  EXPECT_TRUE(hint.activeSelf());
}

TEST_F(Behaviours, CursorLockHideHidesThenLocksThePointer) {
  // Both flags are static and start opposite to the expected result, so only the component can
  // have changed them. They are put back at the end because they outlive this test's engine.
  CursorLockHide::pointerVisible = true;
  CursorLockHide::pointerLocked = false;
  engine->CreateObject("Cursor").AddComponent<CursorLockHide>();
  tick();
  EXPECT_FALSE(CursorLockHide::pointerVisible);
  EXPECT_TRUE(CursorLockHide::pointerLocked);
  CursorLockHide::pointerVisible = true;
  CursorLockHide::pointerLocked = false;
}

TEST_F(Behaviours, TheBridgeCollidesOnlyAfterAllEnable) {
  GameObject& level = engine->CreateObject("Level6");
  level.SetActive(false);
  GameObject& bridge = engine->CreateObject("Bridge", &level);
  auto& deck = bridge.AddComponent<Collider>();
  GameObject& rails = engine->CreateObject("BridgeCollider", &level);
  auto& b = level.AddComponent<ParkingLevel6>();
  // Both references are set while the level is still hidden, so they are in place when it is first
  // shown.
  b.bridge.reset(&bridge);
  b.bridgeCollider.reset(&rails);
  struct Row {
    const char* step;
    bool deckOn, railsOn;
  };
  // The steps build on each other and must run in this order: the last one shows that showing the
  // level again undoes AllEnable. The deck is switched through its collider, the rails as a whole
  // object.
  const std::vector<Row> rows = {{"shown", false, false}, {"AllEnable", true, true}, {"hidden and shown", false, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.step);
    const std::string step = r.step;
    if (step == "shown") level.SetActive(true);
    if (step == "AllEnable") b.AllEnable();
    if (step == "hidden and shown") {
      level.SetActive(false);
      level.SetActive(true);
    }
    EXPECT_EQ(deck.enabled(), r.deckOn);
    EXPECT_EQ(rails.activeSelf(), r.railsOn);
  }
}

}  // namespace
}  // namespace cp::test
