// The player's control settings as saved: the bindings, the steering feel and the on-screen
// controls' places come back as written, and a bad saved value costs only that one setting
// (its default), with one log line that names the key, however often the scenes load them.
#include <string>
#include <vector>

#include "GameTest.h"
#include "game/state/ControlPrefs.h"
#include "game/state/PrefKeys.h"
#include "platform/KeyBindings.h"
#include "platform/VehicleInput.h"

namespace cp::test {
namespace {

using A = DriveAction;
using S = BindingSlot;

class ControlPrefsTest : public GameTest {
 protected:
  void TearDown() override {
    KeyBindings::player().resetToDefaults();
    VehicleInput::player().steering = {};
    GameTest::TearDown();
  }
  PrefStore& store() { return Prefs::store(); }
  int errorsMentioning(const std::string& key) {
    int n = 0;
    for (const std::string& e : errors()) n += e.find(key) != std::string::npos;
    return n;
  }
};

TEST_F(ControlPrefsTest, SavedBindingsComeBackAndBadOnesFallBackWithOneLineEach) {
  KeyBindings& b = KeyBindings::player();
  b.bind(A::Throttle, S::Key2, "T");
  ControlPrefs::saveBinding(A::Throttle, S::Key2);
  EXPECT_EQ(store().ReadString("Bind_Throttle_Key2"), "T");
  // Bad saved values, each in its own slot.
  store().WriteString("Bind_Brake_Key1", "Banana");      // no such key
  store().WriteString("Bind_SteerLeft_Key1", "T");       // the throttle's already
  store().WriteInt("Bind_SteerRight_Key1", 7);           // a number, not a name
  store().WriteString("Bind_Handbrake_Pad", "Space");    // a key in the pad slot
  store().WriteString("Bind_ReverseGear_Key2", "F6");    // fine
  b.resetToDefaults();
  for (int load = 0; load < 3; ++load) ControlPrefs::loadBindings();  // every scene start loads them
  EXPECT_EQ(b.name(A::Throttle, S::Key2), "T");
  EXPECT_EQ(b.name(A::ReverseGear, S::Key2), "F6");
  EXPECT_EQ(b.name(A::Brake, S::Key1), "Down");
  EXPECT_EQ(b.name(A::SteerLeft, S::Key1), "Left");
  EXPECT_EQ(b.name(A::SteerRight, S::Key1), "Right");
  EXPECT_EQ(b.name(A::Handbrake, S::Pad), "A");
  for (const char* key : {"Bind_Brake_Key1", "Bind_SteerLeft_Key1", "Bind_SteerRight_Key1", "Bind_Handbrake_Pad"})
    EXPECT_EQ(errorsMentioning(key), 1) << key;
  EXPECT_EQ(errors().size(), 4u);
  // Nothing saved is rewritten by a load.
  EXPECT_EQ(store().ReadString("Bind_Brake_Key1"), "Banana");
  // The reset drops the saved keys.
  ControlPrefs::resetBindings();
  EXPECT_FALSE(store().Contains("Bind_Throttle_Key2"));
  EXPECT_EQ(b.name(A::Throttle, S::Key2), "W");
}

TEST_F(ControlPrefsTest, AClearedSlotStaysClearedAndAnActionLeftWithNothingGetsTheDefaults) {
  KeyBindings& b = KeyBindings::player();
  ASSERT_EQ(b.clear(A::Throttle, S::Key2), KeyBindings::ClearResult::Cleared);
  ControlPrefs::saveBinding(A::Throttle, S::Key2);
  EXPECT_EQ(store().ReadString("Bind_Throttle_Key2"), "");
  b.resetToDefaults();
  ControlPrefs::loadBindings();
  EXPECT_EQ(b.name(A::Throttle, S::Key2), "");
  EXPECT_EQ(b.name(A::Throttle, S::Key1), "Up");
  EXPECT_TRUE(errors().empty());

  // Every slot of the brake cleared in the store, each a valid value: the defaults drive.
  store().WriteString("Bind_Brake_Key1", "");
  store().WriteString("Bind_Brake_Key2", "");
  store().WriteString("Bind_Brake_Pad", "");
  for (int load = 0; load < 3; ++load) ControlPrefs::loadBindings();
  for (int a = 0; a < kDriveActionCount; ++a)
    for (int s = 0; s < kBindingSlotCount; ++s)
      EXPECT_EQ(b.name(A(a), S(s)), KeyBindings::defaultName(A(a), S(s))) << ControlPrefs::actionKeyName(A(a));
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("Brake with no key or pad button"), std::string::npos) << errors()[0];
  EXPECT_EQ(store().ReadString("Bind_Brake_Key1"), "");  // nothing saved is rewritten
}

TEST_F(ControlPrefsTest, SteeringFeelIsSavedInPercentAndBadValuesAreTheTunedRates) {
  ControlPrefs::loadSteering();
  EXPECT_EQ(VehicleInput::player().steering.sensitivity, 1.f);
  EXPECT_EQ(VehicleInput::player().steering.returnSpeed, 1.f);
  ControlPrefs::saveSteering(150, 500);  // clamped to 200
  EXPECT_EQ(store().ReadInt(PrefKeys::SteerSensitivity), 150);
  EXPECT_EQ(store().ReadInt(PrefKeys::SteerReturn), 200);
  EXPECT_FLOAT_EQ(VehicleInput::player().steering.sensitivity, 1.5f);
  EXPECT_FLOAT_EQ(VehicleInput::player().steering.returnSpeed, 2.f);
  store().WriteInt(PrefKeys::SteerSensitivity, 20);
  store().WriteString(PrefKeys::SteerReturn, "fast");
  ControlPrefs::loadSteering();
  ControlPrefs::loadSteering();
  EXPECT_EQ(VehicleInput::player().steering.sensitivity, 1.f);
  EXPECT_EQ(VehicleInput::player().steering.returnSpeed, 1.f);
  EXPECT_EQ(errorsMentioning(PrefKeys::SteerSensitivity), 1);
  EXPECT_EQ(errorsMentioning(PrefKeys::SteerReturn), 1);
}

TEST_F(ControlPrefsTest, TouchPlacesRoundTripAndBadOnesAreTheDefaultPlace) {
  ControlPrefs::saveTouchPlace("Gas", {-180.f, 220.5f, 1.25f});
  const ControlPrefs::TouchPlace p = ControlPrefs::loadTouchPlace("Gas");
  EXPECT_FLOAT_EQ(p.dx, -180.f);
  EXPECT_FLOAT_EQ(p.dy, 220.5f);
  EXPECT_FLOAT_EQ(p.scale, 1.25f);
  for (const char* bad : {"", "1 2", "1 2 3 4", "x 2 1", "1 2 9", "1 2 0.1", "5000 0 1", "nan 0 1", "1,2,1"}) {
    store().WriteString("Touch_Brake", bad);
    const ControlPrefs::TouchPlace q = ControlPrefs::loadTouchPlace("Brake");
    EXPECT_EQ(q.dx, 0.f) << bad;
    EXPECT_EQ(q.dy, 0.f) << bad;
    EXPECT_EQ(q.scale, 1.f) << bad;
  }
  EXPECT_EQ(errorsMentioning("Touch_Brake"), 9);  // one per distinct bad value
  store().WriteInt("Touch_Wheel", 3);
  EXPECT_EQ(ControlPrefs::loadTouchPlace("Wheel").scale, 1.f);
  EXPECT_EQ(errorsMentioning("Touch_Wheel"), 1);
}

}  // namespace
}  // namespace cp::test
