// The driving bindings: today's keys by default, remapping that never leaves a key on two
// actions, the names a slot accepts, and what the car's input reads through them.
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "platform/KeyBindings.h"
#include "platform/VehicleInput.h"

namespace cp {
namespace {

using A = DriveAction;
using S = BindingSlot;

TEST(KeyBindings, DefaultsAreTheGamesKeys) {
  const KeyBindings b;
  struct Row {
    A action;
    const char *key1, *key2, *pad;
  };
  for (const Row& r : {Row{A::Throttle, "Up", "W", ""}, Row{A::Brake, "Down", "S", ""}, Row{A::SteerLeft, "Left", "A", ""},
                       Row{A::SteerRight, "Right", "D", ""}, Row{A::Handbrake, "Space", "", "A"},
                       Row{A::ReverseGear, "R", "", "Y"}}) {
    EXPECT_EQ(b.name(r.action, S::Key1), r.key1) << KeyBindings::actionLabel(r.action);
    EXPECT_EQ(b.name(r.action, S::Key2), r.key2) << KeyBindings::actionLabel(r.action);
    EXPECT_EQ(b.name(r.action, S::Pad), r.pad) << KeyBindings::actionLabel(r.action);
  }
}

TEST(KeyBindings, AcceptsKeyNamesForKeysAndButtonNamesForThePad) {
  struct Row {
    S slot;
    const char* name;
    bool accepted;
  };
  for (const Row& r : {Row{S::Key1, "T", true}, Row{S::Key2, "7", true}, Row{S::Key1, "Left Shift", true},
                       Row{S::Key1, "F5", true}, Row{S::Key1, "", true},
                       // The menus' keys and the fullscreen key stay theirs.
                       Row{S::Key1, "Escape", false}, Row{S::Key2, "Return", false}, Row{S::Key1, "F11", false},
                       Row{S::Key1, "F13", false}, Row{S::Key1, "F0", false}, Row{S::Key1, "t", false},
                       Row{S::Key1, "Banana", false}, Row{S::Key1, "A", true}, Row{S::Pad, "A", true},
                       Row{S::Pad, "LeftShoulder", true}, Row{S::Pad, "B", false}, Row{S::Pad, "Up", false},
                       Row{S::Key1, "RightShoulder", false},
                       // The controls page's clear keys.
                       Row{S::Key1, "Delete", false}, Row{S::Key2, "Backspace", false}})
    EXPECT_EQ(KeyBindings::accepts(r.slot, r.name), r.accepted) << KeyBindings::slotName(r.slot) << " " << r.name;
}

TEST(KeyBindings, BindingATakenNameSwapsSoNoNameIsOnTwoSlots) {
  KeyBindings b;
  // A free key: just bound, the old one goes.
  auto r = b.bind(A::Throttle, S::Key2, "T");
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.swapped);
  EXPECT_EQ(b.name(A::Throttle, S::Key2), "T");
  // W is free now; Brake's key 1 takes it and Down is unbound.
  EXPECT_FALSE(b.bind(A::Brake, S::Key1, "W").swapped);
  // S is Brake's key 2: throttle key 1 takes it, brake key 2 gets "Up".
  r = b.bind(A::Throttle, S::Key1, "S");
  ASSERT_TRUE(r.ok && r.swapped);
  EXPECT_EQ(r.otherAction, A::Brake);
  EXPECT_EQ(r.otherSlot, S::Key2);
  EXPECT_EQ(b.name(A::Throttle, S::Key1), "S");
  EXPECT_EQ(b.name(A::Brake, S::Key2), "Up");
  // Pad buttons swap among themselves: pad A is not the key A (steer left's key 2).
  r = b.bind(A::ReverseGear, S::Pad, "A");
  ASSERT_TRUE(r.swapped);
  EXPECT_EQ(b.name(A::Handbrake, S::Pad), "Y");
  EXPECT_EQ(b.name(A::SteerLeft, S::Key2), "A");
  // Binding a slot to what it holds changes nothing.
  EXPECT_FALSE(b.bind(A::ReverseGear, S::Pad, "A").swapped);
  // Refused names change nothing.
  const KeyBindings before = b;
  EXPECT_FALSE(b.bind(A::Brake, S::Key1, "Escape").ok);
  EXPECT_FALSE(b.bind(A::Brake, S::Pad, "Space").ok);
  for (int a = 0; a < kDriveActionCount; ++a)
    for (int s = 0; s < kBindingSlotCount; ++s) EXPECT_EQ(b.name(A(a), S(s)), before.name(A(a), S(s)));
  // Never a name on two slots of one kind.
  for (int a = 0; a < kDriveActionCount; ++a)
    for (int s = 0; s < kBindingSlotCount; ++s) {
      const std::string& n = b.name(A(a), S(s));
      A fa;
      S fs;
      if (!n.empty()) {
        ASSERT_TRUE(b.find(S(s), n, fa, fs) && fa == A(a) && fs == S(s)) << n;
      }
    }
}

TEST(KeyBindings, ASlotClearsButAnActionKeepsItsLastKeyOrButton) {
  KeyBindings b;
  // The handbrake has Space and pad A: one goes, the last one stays.
  EXPECT_EQ(b.clear(A::Handbrake, S::Key1), KeyBindings::ClearResult::Cleared);
  EXPECT_EQ(b.name(A::Handbrake, S::Key1), "");
  EXPECT_TRUE(b.isBound(A::Handbrake));
  EXPECT_EQ(b.clear(A::Handbrake, S::Key1), KeyBindings::ClearResult::AlreadyClear);
  EXPECT_EQ(b.clear(A::Handbrake, S::Pad), KeyBindings::ClearResult::LastBinding);
  EXPECT_EQ(b.name(A::Handbrake, S::Pad), "A");
  // A freed key binds elsewhere as any free key does.
  EXPECT_FALSE(b.bind(A::Brake, S::Pad, "X").swapped);
  EXPECT_TRUE(b.bind(A::ReverseGear, S::Key2, "Space").ok);

  // A swap that would hand an action an empty slot in place of its only control is refused.
  EXPECT_EQ(b.clear(A::Throttle, S::Key2), KeyBindings::ClearResult::Cleared);  // the throttle: Up only
  const KeyBindings before = b;
  const auto r = b.bind(A::SteerLeft, S::Pad, "A");  // pad A is the handbrake's only control
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.leavesUnbound);
  EXPECT_EQ(r.otherAction, A::Handbrake);
  const auto r2 = b.bind(A::Handbrake, S::Key1, "Up");  // Up is the throttle's only key
  EXPECT_FALSE(r2.ok);
  EXPECT_TRUE(r2.leavesUnbound);
  EXPECT_EQ(r2.otherAction, A::Throttle);
  for (int a = 0; a < kDriveActionCount; ++a)
    for (int s = 0; s < kBindingSlotCount; ++s) EXPECT_EQ(b.name(A(a), S(s)), before.name(A(a), S(s)));
  // Swapping a name between two bound slots still works, and within one action too.
  EXPECT_TRUE(b.bind(A::Brake, S::Key1, "Up").swapped);
  EXPECT_EQ(b.name(A::Throttle, S::Key1), "Down");
  EXPECT_TRUE(b.bind(A::Throttle, S::Key2, "Down").swapped);
  EXPECT_EQ(b.name(A::Throttle, S::Key1), "");
  EXPECT_EQ(b.name(A::Throttle, S::Key2), "Down");
  for (int a = 0; a < kDriveActionCount; ++a) EXPECT_TRUE(b.isBound(A(a))) << KeyBindings::actionLabel(A(a));
}

TEST(KeyBindings, RestoringABadSavedNameFallsBackToTheDefault) {
  struct Row {
    A action;
    S slot;
    const char* saved;
    bool kept;
    const char* after;  // the slot afterwards
  };
  for (const Row& r : {Row{A::Throttle, S::Key1, "T", true, "T"}, Row{A::Throttle, S::Key1, "Banana", false, "Up"},
                       Row{A::Brake, S::Key1, "Escape", false, "Down"},
                       // W is throttle's key 2: a duplicate.
                       Row{A::Brake, S::Key1, "W", false, "Down"}, Row{A::Handbrake, S::Pad, "Q", false, "A"},
                       Row{A::Handbrake, S::Key2, "", true, ""}}) {
    KeyBindings b;
    std::string why;
    EXPECT_EQ(b.restore(r.action, r.slot, r.saved, why), r.kept) << r.saved;
    EXPECT_EQ(b.name(r.action, r.slot), r.after) << r.saved;
    EXPECT_EQ(why.empty(), r.kept) << r.saved << ": " << why;
  }
  // Its default taken by another slot meanwhile: the slot is left unbound, never doubled.
  KeyBindings b;
  b.bind(A::Brake, S::Key1, "W");  // throttle's key 2 gets Down
  std::string why;
  EXPECT_FALSE(b.restore(A::Throttle, S::Key2, "Banana", why));
  EXPECT_EQ(b.name(A::Throttle, S::Key2), "");
  EXPECT_NE(why.find("left unbound"), std::string::npos) << why;
}

TEST(KeyBindings, TheCarReadsTheBoundKeysAndButtons) {
  KeyBindings& b = KeyBindings::player();
  VehicleInput vi;
  Input in;
  b.resetToDefaults();
  in.keyDown("W");
  vi.readDevices(in);
  EXPECT_EQ(vi.get(VehicleInput::Source::Keyboard).throttle, 1.f);
  // Remapped: T drives, W is the brake now.
  b.bind(A::Throttle, S::Key2, "T");
  b.bind(A::Brake, S::Key2, "W");
  vi.readDevices(in);
  EXPECT_EQ(vi.get(VehicleInput::Source::Keyboard).throttle, 0.f);
  EXPECT_EQ(vi.get(VehicleInput::Source::Keyboard).brake, 1.f);
  in.keyUp("W");
  in.keyDown("T");
  vi.readDevices(in);
  EXPECT_EQ(vi.get(VehicleInput::Source::Keyboard).throttle, 1.f);
  // A pad button on steering acts as the full stick; the pad's A handbrake only while connected.
  b.bind(A::SteerLeft, S::Pad, "DpadLeft");
  in.buttonDown(PadButton::DpadLeft);
  in.buttonDown(PadButton::A);
  vi.readDevices(in);
  EXPECT_EQ(vi.get(VehicleInput::Source::Gamepad).steer, 0.f);
  EXPECT_FALSE(vi.get(VehicleInput::Source::Gamepad).handbrake);
  in.gamepadConnected = true;
  in.setAxis(PadAxis::LeftX, 0.5f);
  vi.readDevices(in);
  EXPECT_EQ(vi.get(VehicleInput::Source::Gamepad).steer, -1.f);
  EXPECT_TRUE(vi.get(VehicleInput::Source::Gamepad).handbrake);
  EXPECT_FALSE(vi.get(VehicleInput::Source::Keyboard).handbrake);  // the keyboard channel reads keys only
  // The reverse binding's press: R by default, a pad Y as well.
  in.beginFrame();
  EXPECT_FALSE(b.pressed(in, A::ReverseGear));
  in.keyDown("R");
  EXPECT_TRUE(b.pressed(in, A::ReverseGear));
  in.beginFrame();
  in.buttonDown(PadButton::Y);
  EXPECT_TRUE(b.pressed(in, A::ReverseGear));
  b.resetToDefaults();
}

}  // namespace
}  // namespace cp
