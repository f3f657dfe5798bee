/*
 * Runs the UI layer headlessly against a real Engine: each test builds a small canvas hierarchy,
 * then compares layout, draw order, hit testing, controls or scrolling with hand-computed window
 * pixels. Layout values use canvas units with y up, while expected rects and pointer positions use
 * window pixels with y down, so signs flip between the two. Tests that simulate input feed events
 * and then tick the engine, which lets the UiSystem update the controls and run their bindings.
 * Clicks and value changes end up in one shared ClickCounter, whose running total tells whether a
 * binding ran. Pure queries such as rectInWindow, collectUi, hitTest and safeArea are checked
 * without a tick after the hierarchy changes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/CameraInset.h"
#include "engine/EngineTypes.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/UI.h"

namespace cp {
namespace {

// A behaviour the controls' bindings call.
class ClickCounter final : public Behaviour {
  CP_TYPE(ClickCounter, Behaviour)
 public:
  int clicks = 0;
  void Count() { ++clicks; }
  // Bindings name their target method as a string, "ClickCounter.Count", so the method has to be
  // registered under exactly this name for a control to reach it.
  static void Reflect(TypeBuilder<ClickCounter>& t) { t.method("Count", &ClickCounter::Count); }
};

// Holds the RectTransform inputs in canvas units, y up. The aggregate order matters because the
// tests fill it with nested braces: anchor min, anchor max, pivot, position, size.
struct Layout {
  glm::vec2 anchorMin, anchorMax, pivot, position, size;
};

// Gives each test a fresh engine with one canvas at the default settings and one click counter.
// Buttons made through the helpers share that counter, so a test reads a total, not a count per
// button.
class Ui : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    // The registry is reached through a static accessor and outlives a single fixture, so the
    // engine types are registered only if an earlier test has not done it already.
    if (!Registry::get().find("Button")) RegisterEngineTypes();
    Registry::get().add<ClickCounter>();
    // At 1280x720 the canvas scale is 1, so one canvas unit equals one pixel and the window's
    // centre is (640, 360). Most expected numbers below rest on this.
    engine.input().screenSize = {1280, 720};
    engine.addSystem(&ui);
    canvasObject = &engine.CreateObject("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvas = &canvasObject->AddComponent<Canvas>();
    counter = &engine.CreateObject("Counter").AddComponent<ClickCounter>();
  }
  void TearDown() override {
    // The engine was given a plain pointer to ui. Members are destroyed in reverse order, so ui
    // dies before engine and has to be unhooked first.
    engine.removeSystem(&ui);
    Log::setEcho(true);
  }

  // Size is the anchor span times the parent's size plus sizeDelta, so a stretched axis takes a
  // margin as a negative size: anchors 0 to 1 with -20 in a 1280 wide parent give 1260.
  GameObject& make(const char* name, GameObject& parent, const Layout& l) {
    GameObject& o = engine.CreateObject(name, &parent);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = l.anchorMin;
    rt.anchorMax = l.anchorMax;
    rt.pivot = l.pivot;
    rt.anchoredPosition = l.position;
    rt.sizeDelta = l.size;
    return o;
  }
  // A centred box of `size` at `position` (canvas units from the parent's centre).
  GameObject& box(const char* name, GameObject& parent, glm::vec2 position, glm::vec2 size) {
    return make(name, parent, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size});
  }
  // The Image gives the button something to hit and to tint. The binding points at the counter's
  // object, so SetUp must have created the counter before this runs.
  GameObject& button(const char* name, GameObject& parent, glm::vec2 position, glm::vec2 size) {
    GameObject& o = box(name, parent, position, size);
    o.AddComponent<Image>();
    o.AddComponent<Button>().onClick.push_back({&counter->gameObject(), "ClickCounter.Count", nullptr});
    return o;
  }
  // Simulates one frame. The events are fed after beginFrame and before tick, so the UI system
  // handles them in that same tick; a test can check the result as soon as this returns.
  void frame(const std::function<void(Input&)>& feed) {
    engine.input().beginFrame();
    feed(engine.input());
    engine.tick(1.f / 60.f);
  }
  // Press and release go into separate frames, so the control passes through its held state before
  // the click.
  void tap(glm::vec2 p) {
    frame([&](Input& in) { in.pointerDown(p); });
    frame([&](Input& in) { in.pointerUp(p); });
  }
  // Uses the input's current screenSize, so a test that changes the window size also changes what
  // this hits.
  UiHit hit(glm::vec2 p) { return hitTest(engine, p, engine.input().screenSize); }
  // Returns an empty string when nothing is hit, which lets a test compare a miss the same way as
  // a hit.
  std::string pathOfHit(glm::vec2 p) {
    UiHit h = hit(p);
    return h.graphic ? h.graphic->gameObject().path() : "";
  }

  // Declared before ui, and therefore destroyed after it; TearDown depends on knowing this order.
  Engine engine;
  UiSystem ui;
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
  ClickCounter* counter = nullptr;
};

// One layout with its expected rect at two window sizes. The scale is the smaller of width / 1280
// and height / 720: for 2560x1080 that is min(2, 1.5) = 1.5.
struct LayoutCase {
  const char* what;
  Layout layout;
  UiRect at720p, atWide;  // 1280x720 and 2560x1080 (scale 1.5, the canvas grows wider)
};

// Compares with a tolerance of a thousandth of a pixel, since scaling and anchoring go through
// float arithmetic.
void expectRect(const UiRect& got, const UiRect& want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.w, want.w, 1e-3f);
  EXPECT_NEAR(got.h, want.h, 1e-3f);
}

TEST_F(Ui, AnchorsAndPivotsPlaceRectsInWindowPixelsAtAnyWindowSize) {
  // The bottom right case at scale 1.5: the offset of 10 becomes 15, so the right edge is 2560 -
  // 15 = 2545 and the bottom edge 1080 - 15 = 1065. Taking off the 150x75 size gives (2395, 990).
  const LayoutCase cases[] = {
      {"centred", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}}, {540, 310, 200, 100}, {1130, 465, 300, 150}},
      {"stretched with a margin", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}}, {10, 10, 1260, 700}, {15, 15, 2530, 1050}},
      {"top left corner, y up", {{0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}}, {10, 20, 100, 50}, {15, 30, 150, 75}},
      {"bottom right corner", {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50}}, {1170, 660, 100, 50}, {2395, 990, 150, 75}},
      {"top strip", {{0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 80}}, {0, 0, 1280, 80}, {0, 0, 2560, 120}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Rects from earlier cases stay on the canvas; they do not disturb later ones because a rect
    // depends on its ancestors, not on its siblings.
    GameObject& o = make(c.what, *canvasObject, c.layout);
    const auto& rt = *o.GetComponent<RectTransform>();
    expectRect(rectInWindow(rt, {1280, 720}), c.at720p);
    expectRect(rectInWindow(rt, {2560, 1080}), c.atWide);
  }
}

TEST_F(Ui, ChildrenLayOutInsideTheirParentAndFollowItsScale) {
  GameObject& corner = make("Corner", *canvasObject, {{0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}});
  // Hangs off the parent's bottom right corner, growing right and down.
  GameObject& tab = make("Tab", corner, {{1, 0}, {1, 0}, {0, 1}, {0, 0}, {20, 20}});
  // Corner covers x 10..110 and y 20..70, so its bottom right is (110, 70). The tab's pivot is its
  // own top left, which lands exactly there.
  expectRect(rectInWindow(*tab.GetComponent<RectTransform>(), {1280, 720}), {110, 70, 20, 20});
  expectRect(rectInWindow(*tab.GetComponent<RectTransform>(), {2560, 1080}), {165, 105, 30, 30});

  GameObject& panel = box("Panel", *canvasObject, {0, 0}, {200, 100});
  GameObject& fill = make("Fill", panel, {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}});
  GameObject& leftHalf = make("LeftHalf", panel, {{0, 0}, {.5f, 1}, {.5f, .5f}, {0, 0}, {0, 0}});
  panel.transform().setLocalScale({0.5f, 0.5f, 1.f});  // halfway through a pop-in, say
  // Scaling works about the pivot, here the centre: 200x100 becomes 100x50 around (640, 360), so
  // the left edge is 640 - 50 = 590 and the top 360 - 25 = 335.
  expectRect(rectInWindow(*panel.GetComponent<RectTransform>(), {1280, 720}), {590, 335, 100, 50});
  expectRect(rectInWindow(*fill.GetComponent<RectTransform>(), {1280, 720}), {590, 335, 100, 50});
  // The anchors take half of the parent's unscaled width, 100 units, and the parent's scale then
  // halves that to 50 pixels.
  expectRect(rectInWindow(*leftHalf.GetComponent<RectTransform>(), {1280, 720}), {590, 335, 50, 50});
}

TEST_F(Ui, DrawListKeepsCanvasAndHierarchyOrderAndSkipsHiddenGraphics) {
  GameObject& back = box("Back", *canvasObject, {0, 0}, {100, 100});
  back.AddComponent<Image>();
  GameObject& label = box("Label", back, {0, 0}, {50, 20});
  label.AddComponent<Text>().text = "Play";
  // Two ways to leave the draw list: Hidden has its whole object inactive, while Off stays active
  // but has its Image disabled.
  GameObject& hidden = box("Hidden", *canvasObject, {0, 0}, {100, 100});
  hidden.AddComponent<Image>();
  hidden.SetActive(false);
  GameObject& off = box("Off", *canvasObject, {0, 0}, {100, 100});
  off.AddComponent<Image>().setEnabled(false);

  GameObject& overlayObject = engine.CreateObject("Overlay");  // made later, drawn first: lower sorting order
  auto& overlay = overlayObject.AddComponent<Canvas>();
  overlay.sortingOrder = -1;
  box("Under", overlayObject, {0, 0}, {10, 10}).AddComponent<Image>();

  // A draw item carries either an image or a text, so the name comes from whichever is set.
  // Parents come before their children, which puts Label on top of Back.
  std::vector<std::string> order;
  for (const auto& item : collectUi(engine, {1280, 720}))
    order.push_back(item.image ? item.image->gameObject().name : item.text->gameObject().name);
  EXPECT_EQ(order, (std::vector<std::string>{"Under", "Back", "Label"}));

  // Disabling the canvas component drops its whole subtree from the list, which leaves just Under
  // from the other canvas.
  canvas->setEnabled(false);
  EXPECT_EQ(collectUi(engine, {1280, 720}).size(), 1u);
}

TEST_F(Ui, HitTestFindsTheTopmostTargetAndItsControl) {
  button("Left", *canvasObject, {-50, 0}, {200, 100});
  GameObject& right = button("Right", *canvasObject, {50, 0}, {200, 100});  // later sibling: on top
  box("Label", right, {0, 0}, {200, 100}).AddComponent<Text>().text = "labels let clicks through";
  // Left covers x 490..690 and Right x 590..790, so 560 lies on Left alone and 640 on both, where
  // the later sibling wins.
  EXPECT_EQ(pathOfHit({560, 360}), "/Canvas/Left");
  EXPECT_EQ(pathOfHit({640, 360}), "/Canvas/Right");
  EXPECT_EQ(hit({640, 360}).control, right.GetComponent<Button>());
  EXPECT_FALSE(hit({100, 100}));
  EXPECT_FALSE(isPointerOverUi(engine, {100, 100}, {1280, 720}));
  EXPECT_TRUE(isPointerOverUi(engine, {640, 360}, {1280, 720}));

  GameObject& popupCanvas = engine.CreateObject("Popup");
  // The higher sorting order puts this canvas above the first one, whatever the hierarchy order
  // inside either of them.
  popupCanvas.AddComponent<Canvas>().sortingOrder = 5;
  GameObject& panel = box("Panel", popupCanvas, {0, 0}, {400, 300});
  panel.AddComponent<Image>();
  EXPECT_EQ(pathOfHit({640, 360}), "/Popup/Panel");
  EXPECT_EQ(hit({640, 360}).control, nullptr);  // a plain panel blocks without a control
  panel.SetActive(false);
  EXPECT_EQ(pathOfHit({640, 360}), "/Canvas/Right");
  // Without raycastTarget the image is passed over, and the hit falls through to the overlapped
  // sibling, not to nothing.
  right.GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(pathOfHit({640, 360}), "/Canvas/Left");
}

TEST_F(Ui, MasksClipHitsToTheirRect) {
  GameObject& view = box("View", *canvasObject, {0, 0}, {100, 100});  // x 590..690
  view.AddComponent<Image>();
  view.AddComponent<Mask>().showMaskGraphic = false;
  GameObject& content = box("Content", view, {0, 0}, {400, 50});
  content.AddComponent<Image>();
  // Content covers x 440..840 and y 335..385, far wider than the mask. The point (600, 360) is
  // inside both, (600, 320) is above Content but inside View, and (500, 360) is in Content but
  // outside the mask.
  EXPECT_EQ(pathOfHit({600, 360}), "/Canvas/View/Content");
  EXPECT_EQ(pathOfHit({600, 320}), "/Canvas/View");  // the hidden mask graphic still takes clicks
  EXPECT_FALSE(hit({500, 360}));                        // content outside the mask
  auto items = collectUi(engine, {1280, 720});
  // Only Content is drawn, because showMaskGraphic is off for the View image. Its clip is the
  // mask's rect, not its own.
  ASSERT_EQ(items.size(), 1u);
  expectRect(items[0].clip, {590, 310, 100, 100});
  // A disabled mask stops clipping, so the point that missed before now reaches Content.
  view.GetComponent<Mask>()->setEnabled(false);
  EXPECT_EQ(pathOfHit({500, 360}), "/Canvas/View/Content");
}

TEST_F(Ui, ClickControlRunsTheBindingOrSaysWhyNot) {
  GameObject& play = button("Play", *canvasObject, {0, 0}, {200, 100});
  std::string error;
  EXPECT_TRUE(clickControl(engine, play, error)) << error;
  EXPECT_EQ(counter->clicks, 1);

  play.GetComponent<Button>()->interactable = false;
  EXPECT_FALSE(clickControl(engine, play, error));
  EXPECT_EQ(error, "/Canvas/Play is not interactable");
  play.GetComponent<Button>()->interactable = true;

  // Cover spans x 640..740, so its left edge lies on Play's centre. The left half of Play is still
  // free, yet the click is refused.
  GameObject& cover = box("Cover", *canvasObject, {50, 0}, {100, 100});
  cover.AddComponent<Image>();
  EXPECT_FALSE(clickControl(engine, play, error));
  EXPECT_EQ(error, "/Canvas/Play is covered by /Canvas/Cover");
  cover.SetActive(false);

  // Play itself stays active; being under an inactive ancestor is enough to count as hidden.
  canvasObject->SetActive(false);
  EXPECT_FALSE(clickControl(engine, play, error));
  EXPECT_EQ(error, "/Canvas/Play is hidden");
  canvasObject->SetActive(true);

  EXPECT_FALSE(clickControl(engine, *canvasObject, error));
  EXPECT_EQ(error, "/Canvas has no Button, Toggle or Slider");
  // The four refusals above ran no binding, so the total is still the one from the first click.
  EXPECT_EQ(counter->clicks, 1);

  play.GetComponent<Button>()->onClick.push_back({nullptr, "ClickCounter.Missing", nullptr});
  // The log is shared and may already hold lines, so the test looks only at what is added after
  // this count.
  std::size_t logged = Log::count();
  // A binding that cannot be resolved does not fail the click: the first binding still runs and
  // takes the total to 2, and the second only adds one error line.
  EXPECT_TRUE(clickControl(engine, play, error));
  EXPECT_EQ(counter->clicks, 2);
  ASSERT_EQ(Log::count(), logged + 1);
  EXPECT_EQ(Log::lines(logged)[0].level, LogLine::Level::Error);
}

TEST_F(Ui, PressAndReleaseOverTheSameButtonClicksAndShowsPressedWhileHeld) {
  GameObject& play = button("Play", *canvasObject, {0, 0}, {200, 100});
  // Pure red keeps the exact comparisons below valid: multiplying by 1 or 0 yields the tint
  // factors without rounding.
  play.GetComponent<Image>()->color = {1, 0, 0, 1};
  // Reads the colour as drawn, after the button's tint. The -1 fallback cannot equal a real
  // colour, so an image missing from the draw list fails the comparison.
  auto tint = [&] {
    for (const auto& item : collectUi(engine, {1280, 720}))
      if (item.image == play.GetComponent<Image>()) return item.color;
    return glm::vec4(-1);
  };
  GameObject& caption = box("Caption", play, {0, 0}, {100, 40});
  caption.AddComponent<Text>().text = "PLAY";
  // Reads the rect as drawn, which can differ from rectInWindow while a button is held. A graphic
  // that is not drawn yields an empty rect.
  auto drawnRect = [&](const Behaviour* graphic) {
    for (const auto& item : collectUi(engine, {1280, 720}))
      if (item.image == graphic || item.text == graphic) return item.rect;
    return UiRect{};
  };
  frame([](Input& in) { in.pointerDown({640, 360}); });
  EXPECT_EQ(tint(), glm::vec4(0.78f, 0, 0, 1));
  // Held down: drawn 6 % smaller about its centre with its content; the hit rect stays.
  expectRect(drawnRect(play.GetComponent<Image>()), {546, 313, 188, 94});
  // The caption shrinks about the button's centre along with it: 100x40 times 0.94 is 94x37.6, so
  // the left edge is 640 - 47 = 593 and the top 360 - 18.8 = 341.2.
  expectRect(drawnRect(caption.GetComponent<Text>()), {593, 341.2f, 94, 37.6f});
  // This point is inside the full rect, which starts at (540, 310), but outside the drawn one,
  // which starts at (546, 313). Keeping the full rect stops a press near the edge from losing its
  // button.
  EXPECT_EQ(pathOfHit({542, 311}), "/Canvas/Play");
  // A small move within the button, here 5 and 2 pixels, keeps the press alive.
  frame([](Input& in) { in.setPointer({645, 362}); });
  EXPECT_TRUE(play.GetComponent<Button>()->pressed());
  frame([](Input& in) { in.pointerUp({645, 362}); });
  EXPECT_EQ(counter->clicks, 1);
  EXPECT_EQ(tint(), glm::vec4(1, 0, 0, 1));
  expectRect(drawnRect(play.GetComponent<Image>()), {540, 310, 200, 100});  // sprung back

  frame([](Input& in) { in.pointerDown({640, 360}); });
  frame([](Input& in) { in.pointerUp({100, 100}); });  // released elsewhere: no click
  EXPECT_EQ(counter->clicks, 1);

  play.GetComponent<Button>()->interactable = false;
  tap({640, 360});
  EXPECT_EQ(counter->clicks, 1);
  // A button that is not interactable is drawn darker and at half opacity, and the tap leaves no
  // pressed state behind.
  EXPECT_EQ(tint(), glm::vec4(0.78f, 0, 0, 0.5f));
}

TEST_F(Ui, EachFingerHoldsAButtonOfItsOwnAndClicksItWhenLiftedOverIt) {
  Button& gas = *button("Gas", *canvasObject, {400, -200}, {120, 160}).GetComponent<Button>();
  Button& right = *button("Right", *canvasObject, {-400, -200}, {150, 150}).GetComponent<Button>();
  Button& left = *button("Left", *canvasObject, {-200, -200}, {150, 150}).GetComponent<Button>();
  // The buttons' centres in window pixels: Gas at (400, -200) from the canvas centre is (640 +
  // 400, 360 + 200) = (1040, 560).
  const glm::vec2 gasAt{1040, 560}, rightAt{240, 560}, leftAt{440, 560};
  frame([&](Input& in) { in.touchDown(1, gasAt); });  // the pointer's finger
  frame([&](Input& in) { in.touchDown(2, rightAt); });
  EXPECT_TRUE(gas.pressed());
  EXPECT_TRUE(right.pressed());
  frame([](Input&) {});  // held on: both stay pressed
  EXPECT_TRUE(gas.pressed());
  EXPECT_TRUE(right.pressed());

  // A finger stays tied to the button it first touched. Sliding onto Left releases Right visually
  // without pressing Left, and sliding back presses Right again.
  frame([&](Input& in) { in.touchMove(2, leftAt); });  // slid off onto another button: not pressed
  EXPECT_FALSE(right.pressed());
  EXPECT_FALSE(left.pressed());
  frame([&](Input& in) { in.touchMove(2, rightAt); });
  EXPECT_TRUE(right.pressed());
  frame([&](Input& in) { in.touchUp(2, rightAt); });
  EXPECT_FALSE(right.pressed());
  EXPECT_TRUE(gas.pressed());
  EXPECT_EQ(counter->clicks, 1);  // the second finger's tap on Right

  // This finger starts on Left, so only a lift over Left would click it.
  frame([&](Input& in) { in.touchDown(3, leftAt); });
  frame([&](Input& in) { in.touchUp(3, {640, 100}); });  // lifted elsewhere: no click
  EXPECT_EQ(counter->clicks, 1);
  // The first finger has been down through the other touches, and its click still counts when it
  // lifts.
  frame([&](Input& in) { in.touchUp(1, gasAt); });
  EXPECT_FALSE(gas.pressed());
  EXPECT_EQ(counter->clicks, 2);  // the pointer's own click
}

TEST_F(Ui, ToggleFlipsShowsItsGraphicAndNotifies) {
  GameObject& t = box("Music", *canvasObject, {0, 0}, {100, 100});
  t.AddComponent<Image>();
  GameObject& check = box("Check", t, {0, 0}, {50, 50});
  auto& toggle = t.AddComponent<Toggle>();
  // The toggle shows its state by switching this object active or inactive, so the object needs no
  // graphic of its own here.
  toggle.graphic.reset(&check);
  toggle.onValueChanged.push_back({&counter->gameObject(), "ClickCounter.Count", nullptr});

  // A new toggle starts on, so the first tap turns it off.
  tap({640, 360});
  EXPECT_FALSE(toggle.isOn());
  EXPECT_FALSE(check.activeSelf());
  std::string error;
  EXPECT_TRUE(clickControl(engine, t, error)) << error;
  EXPECT_TRUE(toggle.isOn());
  EXPECT_TRUE(check.activeSelf());
  EXPECT_EQ(counter->clicks, 2);

  // Set by name (the driver, the scene): a change notifies, the same value does not.
  const FieldInfo* isOn = Toggle::StaticType().findField("isOn");
  ASSERT_NE(isOn, nullptr);
  // Setting through reflection goes through the same change handling as a click. The toggle is
  // already on, so setting true leaves the total at 2, and setting false raises it to 3.
  EXPECT_TRUE(isOn->set(&toggle, Value(true), error));
  EXPECT_EQ(counter->clicks, 2);
  EXPECT_TRUE(isOn->set(&toggle, Value(false), error));
  EXPECT_EQ(counter->clicks, 3);
  EXPECT_FALSE(check.activeSelf());
}

TEST_F(Ui, SliderFollowsTheDraggedPointer) {
  GameObject& s = box("Gear", *canvasObject, {0, 0}, {200, 40});  // x 540..740
  s.AddComponent<Image>();
  GameObject& handle = box("Handle", s, {0, 0}, {20, 40});
  auto& slider = s.AddComponent<Slider>();
  slider.handleRect.reset(handle.GetComponent<RectTransform>());
  slider.onValueChanged.push_back({&counter->gameObject(), "ClickCounter.Count", nullptr});

  frame([](Input& in) { in.pointerDown({590, 360}); });
  // The value is the pointer's share of the slider's width: (590 - 540) / 200 = 0.25. A press
  // already moves the slider, without waiting for a drag.
  EXPECT_FLOAT_EQ(slider.value(), 0.25f);
  frame([](Input& in) { in.setPointer({700, 300}); });  // leaving the rect vertically keeps the drag
  EXPECT_FLOAT_EQ(slider.value(), 0.8f);
  EXPECT_FLOAT_EQ(handle.GetComponent<RectTransform>()->anchorMin.x, 0.8f);
  // x 900 is past the right end at 740, so the share of 1.8 is clamped to 1.
  frame([](Input& in) { in.setPointer({900, 300}); });
  EXPECT_FLOAT_EQ(slider.value(), 1.f);
  frame([](Input& in) { in.pointerUp({900, 300}); });
  // One notification for each of the three changes, 0.25, 0.8 and 1; the release changes nothing
  // and does not notify.
  EXPECT_EQ(counter->clicks, 3);

  slider.maxValue = 2.f;
  // Rounding applies after scaling to the range: at x 680 the share is 0.7, and 0.7 times 2 is
  // 1.4.
  slider.wholeNumbers = true;
  frame([](Input& in) { in.pointerDown({680, 360}); });  // 0.7 of the way: 1.4 rounds to 1
  EXPECT_FLOAT_EQ(slider.value(), 1.f);
  frame([](Input& in) { in.setPointer({720, 360}); });  // 1.8 rounds to 2
  EXPECT_FLOAT_EQ(slider.value(), 2.f);
  frame([](Input& in) { in.pointerUp({720, 360}); });
}

TEST_F(Ui, AVerticalSliderFollowsThePointerAlongItsDirection) {
  GameObject& s = box("Lever", *canvasObject, {0, 0}, {40, 200});  // y 260..460
  s.AddComponent<Image>();
  GameObject& handle = box("Handle", s, {0, 0}, {40, 20});
  auto& slider = s.AddComponent<Slider>();
  slider.handleRect.reset(handle.GetComponent<RectTransform>());
  struct Case {
    SliderDirection direction;
    float atY;          // window pixels
    float value;        // what a press there gives
    float handleAnchorY;  // anchor space, y up
  };
  // At y 310 the pointer is 50 of 200 pixels below the top. TopToBottom reads that as 0.25 and
  // BottomToTop as 0.75, but the handle sits at anchor 0.75 in both, because anchors count
  // upwards.
  const Case cases[] = {
      {SliderDirection::TopToBottom, 310, 0.25f, 0.75f},
      {SliderDirection::TopToBottom, 500, 1.f, 0.f},  // below the rect: clamped
      {SliderDirection::BottomToTop, 310, 0.75f, 0.75f},
  };
  for (const Case& c : cases) {
    slider.direction = c.direction;
    // Puts each case back to the same start, so a value left by the previous case cannot pass for
    // a result.
    slider.setValueWithoutNotify(0.5f);
    frame([&](Input& in) { in.pointerDown({900, c.atY}); });  // sideways off the rect: only y counts
    frame([&](Input& in) { in.pointerUp({900, c.atY}); });
    EXPECT_EQ(slider.value(), 0.5f) << "a press outside the lever does not move it";
    // The press has to begin on the lever to take hold of it. After that the drag may leave the
    // rect sideways, to x 700, and still sets the value from y.
    frame([&](Input& in) { in.pointerDown({640, 300}); });
    frame([&](Input& in) { in.setPointer({700, c.atY}); });
    frame([&](Input& in) { in.pointerUp({700, c.atY}); });
    EXPECT_FLOAT_EQ(slider.value(), c.value);
    EXPECT_FLOAT_EQ(handle.GetComponent<RectTransform>()->anchorMin.y, c.handleAnchorY);
    EXPECT_FLOAT_EQ(handle.GetComponent<RectTransform>()->anchorMin.x, 0.5f) << "the cross axis stays";
  }
}

TEST_F(Ui, AShownReservedStripKeepsTheOtherCanvasesClearOfIt) {
  // The banner's own canvas, as the ad service builds it.
  GameObject& adsObject = engine.CreateObject("Ads");
  adsObject.AddComponent<RectTransform>();
  auto& adsCanvas = adsObject.AddComponent<Canvas>();
  // The banner's canvas must not avoid the area it reserves itself; this is what lets the banner
  // sit on the window's very edge.
  adsCanvas.keepClearOfReserved = false;
  adsCanvas.sortingOrder = 1000;
  GameObject& banner = make("Banner", adsObject, {{.5f, 0}, {.5f, 0}, {.5f, 0}, {0, 0}, {468, 60}});
  banner.AddComponent<Image>();
  banner.AddComponent<ReservedArea>();
  GameObject& bottomBar = make("BottomBar", *canvasObject, {{0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 90}});
  bottomBar.AddComponent<Image>();
  bottomBar.AddComponent<Button>();
  GameObject& topBar = make("TopBar", *canvasObject, {{0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 80}});
  auto rectOf = [](GameObject& o, glm::vec2 w) { return rectInWindow(*o.GetComponent<RectTransform>(), w); };

  struct Case {
    glm::vec2 window;
    float strip;  // the banner's height in pixels
  };
  // The strip is 60 units times the canvas scale: for 1024x768 the scale is min(0.8, 1.067) = 0.8,
  // which gives 48 pixels.
  const Case sizes[] = {{{1280, 720}, 60}, {{1920, 1080}, 90}, {{1024, 768}, 48}, {{2560, 1080}, 90}};
  for (const Case& c : sizes) {
    SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y);
    banner.SetActive(true);
    const UiRect safe = safeArea(engine, c.window);
    expectRect(safe, {0, 0, c.window.x, c.window.y - c.strip});
    const UiRect b = rectOf(banner, c.window), bar = rectOf(bottomBar, c.window), top = rectOf(topBar, c.window);
    EXPECT_NEAR(b.y + b.h, c.window.y, 1e-3f) << "the banner itself stays on the window's edge";
    EXPECT_LE(bar.y + bar.h, b.y + 1e-3f) << "the bottom bar sits above the banner";
    EXPECT_GE(top.y, 0.f);
    EXPECT_LE(top.y + top.h, bar.y) << "the reference layout still fits, scaled down if need be";
    EXPECT_NEAR(bar.w, c.window.x, 1e-3f) << "stretched rects still span the window";
    // Hiding the banner gives the strip back at once, without a tick, and the bottom bar returns
    // to the window's edge.
    banner.SetActive(false);
    expectRect(safeArea(engine, c.window), {0, 0, c.window.x, c.window.y});
    EXPECT_NEAR(rectOf(bottomBar, c.window).y + rectOf(bottomBar, c.window).h, c.window.y, 1e-3f);
  }

  // Nothing interactive under the shown banner; the hit test and the draw list agree with rects.
  banner.SetActive(true);
  banner.GetComponent<Image>()->raycastTarget = false;
  // The banner spans x 406..874 and the bottom bar now ends at y 660, so (100, 700) lies on
  // neither.
  EXPECT_EQ(pathOfHit({100, 700}), "") << "the strip is empty beside the banner";
  EXPECT_EQ(pathOfHit({100, 640}), "/Canvas/BottomBar");
  for (const UiDrawItem& item : collectUi(engine, {1280, 720})) {
    if (item.image == bottomBar.GetComponent<Image>()) {
      EXPECT_LE(item.rect.y + item.rect.h, 660.f + 1e-3f);
    }
  }
  std::string error;
  EXPECT_TRUE(clickControl(engine, bottomBar, error)) << error;

  // A rect in a corner takes the side that leaves more of the window: a 300x250 medium rectangle
  // at the bottom left keeps the left 300 pixels, not the bottom 250.
  GameObject& corner = make("RectBanner", adsObject, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 250}});
  corner.AddComponent<Image>();
  corner.AddComponent<ReservedArea>();
  // With the banner's strip also taken, keeping clear of the left side leaves 980x660 = 646800
  // square pixels, against 1280x470 = 601600 for the bottom, so the left side is chosen.
  expectRect(safeArea(engine, {1280, 720}), {300, 0, 980, 660});
  corner.SetActive(false);

  // A reserved area on a keep-clear canvas would depend on itself: it reserves nothing.
  adsCanvas.keepClearOfReserved = true;
  expectRect(safeArea(engine, {1280, 720}), {0, 0, 1280, 720});
  adsCanvas.keepClearOfReserved = false;
  // The corner rect is already inactive, so the full window after this shows that a destroyed area
  // no longer reserves anything.
  engine.Destroy(banner);
  engine.tick(1.f / 60.f);
  expectRect(safeArea(engine, {1280, 720}), {0, 0, 1280, 720});
}

TEST_F(Ui, ACameraInsetKeepsItsCamerasInsideTheFrameAtAnyWindowSize) {
  // A 320x160 frame at the top centre with a 5-unit border.
  GameObject& frame = make("Frame", *canvasObject, {{.5f, 1}, {.5f, 1}, {.5f, 1}, {0, -12}, {320, 160}});
  auto& cam = engine.CreateObject("RearCamera").AddComponent<Camera>();
  auto& inset = frame.AddComponent<CameraInset>();
  inset.cameras.push_back(Ref<Camera>(&cam));
  // The border shrinks the viewport on each side: 320x160 becomes 310x150.
  inset.border = 5.f;
  struct Case {
    glm::vec2 window;
    glm::vec4 viewport;  // x, y, w, h as window fractions, y up
  };
  // At scale 1 the inner rect starts at x 640 - 160 + 5 = 485 and 12 + 5 = 17 pixels from the top.
  // Viewports count from the bottom, so y is (720 - 17 - 150) / 720. At scale 1.5 the offsets
  // become 232.5 and 25.5.
  const Case cases[] = {
      {{1280, 720}, {485.f / 1280, (720.f - 17 - 150) / 720, 310.f / 1280, 150.f / 720}},
      {{2560, 1080}, {(1280.f - 232.5f) / 2560, (1080.f - 25.5f - 225) / 1080, 465.f / 2560, 225.f / 1080}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window.x);
    // The inset takes the window size from the input and writes the camera's rect during the tick,
    // so both steps are needed before the check.
    engine.input().screenSize = c.window;
    engine.tick(1.f / 60.f);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(cam.rect[i], c.viewport[i], 1e-4f) << i;
  }
}

TEST_F(Ui, DraggingInsideAScrollViewScrollsInsteadOfClicking) {
  GameObject& view = box("List", *canvasObject, {0, 0}, {300, 100});  // y 310..410
  view.AddComponent<Image>();
  view.AddComponent<Mask>();
  auto& scroll = view.AddComponent<ScrollView>();
  // The content is 400 tall and hangs from the view's top, so it starts at y 310 and can scroll by
  // 400 - 100 = 300 pixels.
  GameObject& content = make("Content", view, {{0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 400}});
  scroll.content.reset(content.GetComponent<RectTransform>());
  button("Item", content, {0, 0}, {100, 100});  // centred in the content: y 460..560, below the view

  auto contentTop = [&] { return rectInWindow(*content.GetComponent<RectTransform>(), {1280, 720}).y; };
  // The item is still below the view here, so this press lands on the view's own image and starts
  // the scroll from there.
  frame([](Input& in) { in.pointerDown({640, 400}); });
  frame([](Input& in) { in.setPointer({640, 250}); });  // drag up by 150
  frame([](Input& in) { in.pointerUp({640, 250}); });
  // The content follows the pointer one to one: 310 - 150 = 160. That is half of the 300 pixel
  // range, and normalizedPosition.y falls to 0 at the end of the content.
  EXPECT_FLOAT_EQ(contentTop(), 160.f);
  EXPECT_NEAR(scroll.normalizedPosition.y, 0.5f, 1e-4f);

  // A press on the item that moves becomes a scroll, clamped at the end of the content.
  frame([](Input& in) { in.pointerDown({640, 360}); });
  // After the first scroll the item has moved up by 150 to y 310..410 and fills the view's height,
  // so this press does start on a button.
  EXPECT_EQ(hit({640, 360}).graphic->gameObject().name, "Item");
  frame([](Input& in) { in.setPointer({640, 0}); });
  frame([](Input& in) { in.pointerUp({640, 0}); });
  EXPECT_EQ(counter->clicks, 0);
  // The drag of 360 would put the top at -200, but it stops at 310 - 300 = 10, where the content's
  // bottom meets the view's bottom.
  EXPECT_FLOAT_EQ(contentTop(), 10.f);
  EXPECT_NEAR(scroll.normalizedPosition.y, 0.f, 1e-4f);

  // With scrolling off, a drag of 340 pixels down, which would otherwise have room to move the
  // content, leaves it in place.
  scroll.scrollEnabled = false;
  frame([](Input& in) { in.pointerDown({640, 360}); });
  frame([](Input& in) { in.setPointer({640, 700}); });
  frame([](Input& in) { in.pointerUp({640, 700}); });
  EXPECT_FLOAT_EQ(contentTop(), 10.f);
}

}  // namespace
}  // namespace cp
