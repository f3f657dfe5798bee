// The browser's key codes and standard gamepad indices in the input model's names: the game
// reads the same names on the desktop and in the browser.
#include <gtest/gtest.h>

#include "web/WebKeys.h"

namespace cp {
namespace {

TEST(WebKeys, BrowserCodesReadAsTheDesktopsKeyNames) {
  // Letter and digit codes lose their prefix, so "KeyW" reads "W" and "Digit1" reads "1", while
  // function keys pass through unchanged. Enter and NumpadEnter share "Return", so a name can't be
  // turned back into one code.
  const std::pair<const char*, const char*> cases[] = {
      {"ArrowLeft", "Left"}, {"ArrowRight", "Right"}, {"ArrowUp", "Up"},   {"ArrowDown", "Down"}, {"KeyW", "W"},
      {"KeyA", "A"},         {"KeyR", "R"},           {"Space", "Space"},  {"Enter", "Return"},   {"NumpadEnter", "Return"},
      {"Escape", "Escape"},  {"Digit1", "1"},         {"F11", "F11"},      {"F1", "F1"},          {"ShiftLeft", "Left Shift"},
  };
  for (auto [code, name] : cases) EXPECT_EQ(webKeyName(code), name) << code;
}

TEST(WebKeys, CodesWithoutANameReadEmpty) {
  // Near misses: a bare prefix, a lowercase letter, one character too many, a non-digit, and F0
  // and F13 on either side of F1 to F12. A match on the prefix alone would let several through.
  for (const char* code : {"", "Key", "Keya", "KeyAB", "Digit", "DigitX", "F0", "F13", "F1x", "IntlBackslash", "MediaPlayPause"})
    EXPECT_EQ(webKeyName(code), "") << code;
}

TEST(WebKeys, StandardPadLayoutMapsToTheModel) {
  const std::pair<int, PadButton> buttons[] = {
      {0, PadButton::A},           {1, PadButton::B},        {2, PadButton::X},          {3, PadButton::Y},
      {4, PadButton::LeftShoulder}, {5, PadButton::RightShoulder}, {8, PadButton::Back}, {9, PadButton::Start},
      {12, PadButton::DpadUp},     {13, PadButton::DpadDown}, {14, PadButton::DpadLeft}, {15, PadButton::DpadRight},
  };
  for (auto [index, want] : buttons) {
    PadButton b{};
    // ASSERT ends the test on a refused index, so the comparison below only sees a button the call
    // reported as mapped.
    ASSERT_TRUE(webPadButton(index, b)) << index;
    EXPECT_EQ(b, want) << index;
  }
  PadButton unused{};
  // Refusal is by index, not just by range: 10 and 11 sit between mapped buttons, while -1 and 16
  // fall outside 0 to 15.
  for (int index : {-1, 6, 7, 10, 11, 16}) EXPECT_FALSE(webPadButton(index, unused)) << index;  // 6, 7: triggers are axes

  const std::pair<int, PadAxis> axes[] = {{0, PadAxis::LeftX}, {1, PadAxis::LeftY}, {2, PadAxis::RightX}, {3, PadAxis::RightY}};
  for (auto [index, want] : axes) {
    PadAxis a{};
    ASSERT_TRUE(webPadAxis(index, a)) << index;
    EXPECT_EQ(a, want) << index;
  }
  PadAxis none{};
  // 4 is the first index past the two sticks' axes, 0 to 3.
  EXPECT_FALSE(webPadAxis(4, none));
}

}  // namespace
}  // namespace cp
