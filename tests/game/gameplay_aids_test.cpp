// The driving aids: brake, rear view, gear lever, indicators, resets, drive type, engine stop,
// the AI car trigger and the hit material.
#include <functional>
#include <string>
#include <vector>

#include "gameplay_scene.h"
#include "engine/Input.h"
#include "game/gameplay/AITrigger.h"
#include "game/gameplay/ChangeMatScript.h"
#include "game/gameplay/GearLever.h"
#include "game/gameplay/HoldButton.h"
#include "game/gameplay/LightIndicator.h"
#include "platform/AutoRotator.h"
#include "platform/PathFollower.h"

namespace cp::test {
namespace {

// Every test starts in a running parking level with car 2 as the player's car, and with a gear
// lever and indicators added to the usual gameplay scene. Tests call the button and lever handlers
// directly, or feed input and tick, then read the results from the vehicle, its body's drag, its
// light groups and the rear view objects. Several handlers act on the active player vehicle, so
// disabling the vehicle component is how the tests cover the case where there is none.
class Aids : public Gameplay {
 protected:
  void SetUp() override {
    Gameplay::SetUp();
    content[kGameplay] = [](Engine& e, Scene& s) {
      buildGameplayScene(e, s);
      GameObject& lever = addObject(e, s, "GearLever");
      Slider& slider = lever.AddComponent<Slider>();
      GearLever& gear = lever.AddComponent<GearLever>();
      // The lever reads its value from this slider, which sits on the same object.
      gear.slider.reset(&slider);
      GameObject& indicators = addObject(e, s, "Indicators");
      indicators.AddComponent<LightIndicator>().indicatorSound.reset(&addObject(e, s, "TickSound"));
      // The object added last is "TickSound", created in the line above. It starts hidden so that
      // a test can see the indicators show it. Adding another object in between would hide the
      // wrong one.
      s.objects.back()->SetActive(false);
    };
    // Mode, level and car are statics that have to be chosen before startLevel runs.
    MainMenuHandler::ModeSelected = GameMode::Parking;
    MainMenuHandler::ParkinglevelIndex = 2;
    Customization::selectedCar = 2;
    startLevel();
  }
  GearLever& lever() { return *object("GearLever").GetComponent<GearLever>(); }
  void slide(float v) {
    // The value is set silently and the handler called by hand, so each slide runs it exactly once
    // whether or not the slider has a binding.
    object("GearLever").GetComponent<Slider>()->setValueWithoutNotify(v);
    lever().OnValueChanged();
  }
  LightIndicator& indicators() { return *object("Indicators").GetComponent<LightIndicator>(); }
};

TEST_F(Aids, BrakeRaisesTheDragAndLightsTheBrakeLights) {
  // The brake lights change only while there is an active vehicle, so this has to hold before the
  // light checks mean anything.
  ASSERT_EQ(VehicleController::ActivePlayerVehicle(), &vehicle());
  gm().OnBrakeDown();
  EXPECT_EQ(body().drag, 3.f);
  EXPECT_TRUE(lights(1).activeSelf());
  gm().OnBrakeUp();
  EXPECT_EQ(body().drag, 0.1f);
  EXPECT_FALSE(lights(1).activeSelf());
  // Resetting gives 0.05, a lower drag than the 0.1 left by releasing the brake.
  gm().OnResetDrag();
  EXPECT_EQ(body().drag, 0.05f);
}

TEST_F(Aids, WithoutAnActiveVehicleTheBrakeChangesOnlyTheDragAndTheView) {
  VehicleController* others[] = {car(0).GetComponent<VehicleController>(), car(1).GetComponent<VehicleController>()};
  (void)others;
  // Disabling the component leaves the car's object and body in place, so the drag can still be
  // read and changed.
  vehicle().setEnabled(false);  // the package drives no car now
  ASSERT_EQ(VehicleController::ActivePlayerVehicle(), nullptr);
  gm().OnBrakeDown();
  EXPECT_EQ(body().drag, 3.f);
  EXPECT_FALSE(lights(1).activeSelf());
  gm().OnReverseViewCam();
  EXPECT_TRUE(rearCamera().activeSelf());
  EXPECT_TRUE(gm().ReverseViewImage->activeSelf());
  // The camera and its image come on without an active vehicle, but the reversing lights stay off.
  EXPECT_FALSE(lights(2).activeSelf());
  slide(1.f);
  EXPECT_EQ(vehicle().gear(), 0);  // the lever does nothing
  // The slider stands at 1 but the remembered position stays at Drive, so position follows the
  // gear acted on and not the slider alone.
  EXPECT_EQ(lever().position, 0);
}

TEST_F(Aids, GearLeverActsOncePerThird) {
  struct Row {
    float value;
    int position;  // remembered afterwards
    int gear;      // -1 reverse, 0 first
    bool neutral, rearView;
    float drag;
  };
  // A known starting drag, so the first rows can show that Drive and Neutral leave it alone.
  body().drag = 0.1f;
  // The rows run in order on one car, each starting from the state the previous one left. Neutral
  // is a flag beside the gear, so its rows still expect gear 0. Reverse clears the flag and raises
  // the drag to 1, and the last row still expects 1 because returning to Drive does not lower it.
  const std::vector<Row> rows = {
      {0.f, 0, 0, false, false, 0.1f},   // still Drive: nothing happens
      {0.3f, 1, 0, true, false, 0.1f},   // up to the middle: Neutral
      {0.5f, 1, 0, true, false, 0.1f},
      {0.7f, 2, -1, false, true, 1.f},   // beyond the middle: Reverse with the rear view
      {0.9f, 2, -1, false, true, 1.f},   // same third: nothing
      {0.f, 0, 0, false, false, 1.f},    // back to Drive: view off, the drag stays
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("slider " + std::to_string(r.value));
    slide(r.value);
    EXPECT_EQ(lever().position, r.position);
    EXPECT_EQ(vehicle().gear(), r.gear);
    EXPECT_EQ(vehicle().NeutralGear, r.neutral);
    EXPECT_EQ(rearCamera().activeSelf(), r.rearView);
    EXPECT_EQ(gm().ReverseViewImage->activeSelf(), r.rearView);
    EXPECT_EQ(lights(2).activeSelf(), r.rearView);
    EXPECT_EQ(body().drag, r.drag);
  }
  EXPECT_TRUE(vehicle().SemiAutomaticGear);
}

TEST_F(Aids, EveryWayOfChoosingReverseDoesWhatTheLeverDoes) {
  Slider& slider = *object("GearLever").GetComponent<Slider>();
  // Here the slider does need its binding: setValue notifies listeners, and that is how a dragged
  // lever reaches the handler.
  slider.onValueChanged.push_back({&object("GearLever"), "GearLever.OnValueChanged", nullptr});
  // The key and the pad name no lever themselves, so the test first makes sure that the lever on
  // show is the one it inspects.
  ASSERT_EQ(GearSlider::shownLever(), &lever());
  // A press is two input frames, one with the button going down and one with it coming up. The
  // release lets the next call with the same button count as a new press, which the R key and pad
  // Y need because the same press also takes the car back to Drive.
  auto press = [&](const std::function<void(Input&, bool down)>& feed) {
    engine->input().beginFrame();
    feed(engine->input(), true);
    tick();
    engine->input().beginFrame();
    feed(engine->input(), false);
    tick();
  };
  struct Way {
    const char* what;
    std::function<void()> toReverse, toDrive;
  };
  auto key = [&](Input& in, bool down) { down ? in.keyDown("R") : in.keyUp("R"); };
  auto padY = [&](Input& in, bool down) { down ? in.buttonDown(PadButton::Y) : in.buttonUp(PadButton::Y); };
  const Way ways[] = {
      {"R key", [&] { press(key); }, [&] { press(key); }},
      {"pad Y", [&] { engine->input().gamepadConnected = true; press(padY); }, [&] { press(padY); }},
      {"the lever dragged", [&] { slider.setValue(0.8f); tick(); }, [&] { slider.setValue(0.f); tick(); }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.what);
    // Going back to Drive leaves the drag at 1. Without this line the next way would pass the drag
    // check on the previous one's leftover.
    body().drag = 0.1f;
    w.toReverse();
    EXPECT_EQ(vehicle().gear(), -1);
    EXPECT_EQ(lever().position, 2);
    // The dragged way sets 0.8, yet 1 is expected: once the lever is not held, the tick moves it
    // to the Reverse notch.
    EXPECT_EQ(slider.value(), 1.f) << "the lever shows Reverse, resting in its notch";
    EXPECT_TRUE(rearCamera().activeSelf());
    EXPECT_TRUE(gm().ReverseViewImage->activeSelf());
    EXPECT_TRUE(lights(2).activeSelf());
    EXPECT_EQ(body().drag, 1.f);
    w.toDrive();
    EXPECT_EQ(vehicle().gear(), 0);
    EXPECT_EQ(lever().position, 0);
    EXPECT_EQ(slider.value(), 0.f);
    EXPECT_FALSE(rearCamera().activeSelf());
    EXPECT_FALSE(lights(2).activeSelf());
  }
}

TEST_F(Aids, TheLeverLetGoRestsInTheNotchOfItsThird) {
  Slider& slider = *object("GearLever").GetComponent<Slider>();
  slider.onValueChanged.push_back({&object("GearLever"), "GearLever.OnValueChanged", nullptr});
  struct Row {
    float dropped, rests;
    int position;
  };
  // The notches are 0, 0.5 and 1. Only a lever at 0 is in Drive: 0.01 already counts as Neutral
  // and moves up to 0.5. A lever at exactly 0.5 is still Neutral, while 0.62 is past the middle
  // and goes on to 1.
  const Row rows[] = {{0.3f, 0.5f, 1}, {0.62f, 1.f, 2}, {0.5f, 0.5f, 1}, {0.01f, 0.5f, 1}, {0.f, 0.f, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE("dropped at " + std::to_string(r.dropped));
    slider.setPressed(true);  // held: it follows the pointer
    slider.setValue(r.dropped);
    tick();
    // A tick has passed, so an unmoved value shows that the lever does not settle while it is
    // held.
    EXPECT_EQ(slider.value(), r.dropped);
    slider.setPressed(false);
    // Letting go does not move the slider by itself; the check comes after a tick, which carries
    // it to the notch.
    tick();
    EXPECT_EQ(slider.value(), r.rests);
    EXPECT_EQ(lever().position, r.position);
  }
}

TEST_F(Aids, ParkingWithTheRearViewOnKeepsTheReversingLights) {
  slide(1.f);
  park();
  EXPECT_FALSE(rearCamera().activeSelf());
  EXPECT_FALSE(gm().ReverseViewImage->activeSelf());
  // Parking switches off the camera and image but does not take the car out of Reverse's lights.
  EXPECT_TRUE(lights(2).activeSelf());
}

TEST_F(Aids, IndicatorSequences) {
  struct Step {
    // A pointer to the handler, so the table can hold presses and releases of both buttons as
    // data.
    void (LightIndicator::*action)();
    Indicator expected;
    bool sound;
  };
  // Steps build on each other. The third releases left while right is still held, and this
  // switches the right indicator off. The fourth then calls the right press again with no release
  // in between, and it still takes effect.
  const std::vector<Step> steps = {
      {&LightIndicator::LeftIndicatorBtnDown, Indicator::Left, true},
      {&LightIndicator::RightIndicatorBtnDown, Indicator::Right, true},  // left still held: switches to right
      {&LightIndicator::LeftIndicatorBtnUp, Indicator::Off, false},      // releasing either turns it off
      {&LightIndicator::RightIndicatorBtnDown, Indicator::Right, true},
      {&LightIndicator::RightIndicatorBtnUp, Indicator::Off, false},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    (indicators().*steps[i].action)();
    EXPECT_EQ(vehicle().Indicators, steps[i].expected);
    EXPECT_EQ(object("TickSound").activeSelf(), steps[i].sound);
  }
}

TEST_F(Aids, IndicatorsDoNothingWithoutAnActiveVehicle) {
  vehicle().setEnabled(false);
  indicators().LeftIndicatorBtnDown();
  // Both the vehicle's state and the sound are checked, since the sound alone could otherwise tick
  // with no lights.
  EXPECT_EQ(vehicle().Indicators, Indicator::Off);
  EXPECT_FALSE(object("TickSound").activeSelf());
}

TEST_F(Aids, DriveTypeFollowsTheMode) {
  struct Row {
    int mode;
    DriveType expected;
  };
  for (const Row& r : std::vector<Row>{{0, DriveType::RearWheelDrive}, {1, DriveType::RearWheelDrive},
                                       {3, DriveType::FrontWheelDrive}}) {
    SCOPED_TRACE("mode " + std::to_string(r.mode));
    // Put back to front-wheel drive before each row, so modes 0 and 1 must really change it to
    // rear-wheel drive.
    vehicle().DriveType = DriveType::FrontWheelDrive;
    MainMenuHandler::ModeSelected = r.mode;
    gm().PlayerSpeed();
    EXPECT_EQ(vehicle().DriveType, r.expected);
  }
}

TEST_F(Aids, EngineStopTakesTheFirstShownCar) {
  // Two cars are now shown. The engine stop goes by what is shown and by order, not by which car
  // the player drives, so car 0 stops and car 2 keeps running.
  car(0).SetActive(true);  // shown ahead of the player car in the parent's order
  // Drops earlier log lines, because the check below expects exactly one.
  Log::clear();
  gm().CarSoundDisable();
  EXPECT_FALSE(car(0).GetComponent<VehicleController>()->engineRunning());
  EXPECT_TRUE(vehicle().engineRunning());
  EXPECT_EQ(infos(), std::vector<std::string>{"Car0Sound Disable"});
}

TEST_F(Aids, HoldButtonRunsItsBindingsOnPressAndRelease) {
  GameObject& pedal = engine->CreateObject("BrakePedal");
  Button& button = pedal.AddComponent<Button>();
  HoldButton& hold = pedal.AddComponent<HoldButton>();
  // A binding names its target object and a "Component.Method" string, the same form the slider's
  // binding uses.
  hold.onDown.push_back({&gm().gameObject(), "GameManager.OnBrakeDown", nullptr});
  hold.onUp.push_back({&gm().gameObject(), "GameManager.OnBrakeUp", nullptr});
  // One frame with the button up, so that the press that follows is a change from released to
  // pressed.
  tick();
  button.setPressed(true);
  tick();
  EXPECT_EQ(body().drag, 3.f);
  // Holding on for three more frames must not run the release binding.
  tick(3);
  EXPECT_EQ(body().drag, 3.f);
  button.setPressed(false);
  tick();
  EXPECT_EQ(body().drag, 0.1f);
}

// ---- Level behaviours ----

TEST_F(GameTest, AITriggerStartsTheCarAndItsWheelsForThePlayerOnly) {
  content[kGameplay] = [](Engine& e, Scene& s) {
    GameObject& ai = addObject(e, s, "AICar");
    PathFollower& path = ai.AddComponent<PathFollower>();
    path.points = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}};
    // The wheels are children of the car in the order they are made and start switched off. There
    // are five so that one is left over to show where the trigger stops.
    for (int w = 0; w < 5; ++w)
      addObject(e, s, "Wheel" + std::to_string(w), &ai).AddComponent<AutoRotator>().setEnabled(false);
    GameObject& trigger = addObject(e, s, "Trigger");
    trigger.AddComponent<AITrigger>().aiCar.reset(&ai);
    addObject(e, s, "PlayerCollider").tag = "PlayerCollider";
    // Tagged "Player", which is not enough for this trigger: only the object tagged
    // "PlayerCollider" sets the car moving.
    addObject(e, s, "Other").tag = "Player";
  };
  loadNow(kGameplay);
  tick();
  GameObject& ai = *engine->FindAllByName("AICar").at(0);
  GameObject& trigger = *engine->FindAllByName("Trigger").at(0);
  engine->deliverTriggerEnter(trigger, *engine->FindAllByName("Other").at(0));
  EXPECT_FALSE(ai.GetComponent<PathFollower>()->moving());
  engine->deliverTriggerEnter(trigger, *engine->FindAllByName("PlayerCollider").at(0));
  EXPECT_TRUE(ai.GetComponent<PathFollower>()->moving());
  // The first four children start turning, and the fifth stays off.
  for (std::size_t w = 0; w < 5; ++w)
    EXPECT_EQ(ai.children()[w]->GetComponent<AutoRotator>()->enabled(), w < 4) << w;
  // Lets a second pass to show that the car really travels along its path, beyond reporting that
  // it is moving.
  advance(1.f);
  EXPECT_GT(ai.GetComponent<PathFollower>()->distance(), 0.f);
}

TEST_F(GameTest, ChangeMatScriptTakesItsMaterialWhenThePlayerHitsIt) {
  content[kGameplay] = [](Engine& e, Scene& s) {
    GameObject& prop = addObject(e, s, "Prop");
    prop.AddComponent<MeshRenderer>().materials = {material("plain")};
    prop.AddComponent<ChangeMatScript>().ObjectMat = material("dented");
    addObject(e, s, "Car").tag = "Player";
    addObject(e, s, "Cone").tag = "Obstacle";
  };
  loadNow(kGameplay);
  tick();
  GameObject& prop = *engine->FindAllByName("Prop").at(0);
  // The obstacle hits first, while the prop is still plain, so a script that ignored tags would
  // fail here. Unlike the trigger above, this one answers to the "Player" tag.
  engine->deliverCollisionEnter(prop, *engine->FindAllByName("Cone").at(0));
  EXPECT_EQ(prop.GetComponent<MeshRenderer>()->material()->name, "plain");
  engine->deliverCollisionEnter(prop, *engine->FindAllByName("Car").at(0));
  EXPECT_EQ(prop.GetComponent<MeshRenderer>()->material()->name, "dented");
}

}  // namespace
}  // namespace cp::test
