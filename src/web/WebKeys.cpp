/*
 * Fixed translation tables between the browser's key and gamepad numbering and the input model.
 * They keep no state; an unmapped key gives an empty string and an unmapped index gives false,
 * which callers use to ignore the input.
 */
#include "web/WebKeys.h"

#include <array>
#include <utility>

namespace cp {

std::string webKeyName(std::string_view code) {
  // Names need not be unique: both Enter keys give "Return". The array size must cover the rows,
  // or the build fails.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kNamed{{
      {"ArrowLeft", "Left"},        {"ArrowRight", "Right"},     {"ArrowUp", "Up"},         {"ArrowDown", "Down"},
      {"Enter", "Return"},          {"NumpadEnter", "Return"},   {"Space", "Space"},        {"Escape", "Escape"},
      {"Backspace", "Backspace"},   {"Tab", "Tab"},              {"ShiftLeft", "Left Shift"}, {"ShiftRight", "Right Shift"},
      {"ControlLeft", "Left Ctrl"}, {"ControlRight", "Right Ctrl"}, {"AltLeft", "Left Alt"}, {"AltRight", "Right Alt"},
      {"Minus", "-"},               {"Equal", "="},              {"Comma", ","},            {"Period", "."},
      {"Slash", "/"},               {"Semicolon", ";"},          {"Delete", "Delete"},      {"Home", "Home"},
  }};
  for (const auto& [from, to] : kNamed)
    if (code == from) return std::string(to);
  // "KeyA".."KeyZ" -> "A".."Z", "Digit0".."Digit9" -> "0".."9", "F1".."F12" stay.
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') return std::string(1, code[3]);
  // Only the main row matches: "Digit7" gives "7", while "Numpad7" falls through to the empty
  // result.
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') return std::string(1, code[5]);
  // "F10" builds n as 1, then 10, and is returned unchanged; "F13" gives 13 and is refused. A
  // non-digit after the F, as in "Fn", ends the search at once.
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
    int n = 0;
    for (char c : code.substr(1)) {
      if (c < '0' || c > '9') return {};
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 12) return std::string(code);
  }
  return {};
}

// `out` is written only when the result is true, so a caller may pass it uninitialised but must
// test the result first. Index 12 gives DpadUp; 10 and 11 have no button here and are refused.
bool webPadButton(int index, PadButton& out) {
  switch (index) {
    case 0: out = PadButton::A; return true;
    case 1: out = PadButton::B; return true;
    case 2: out = PadButton::X; return true;
    case 3: out = PadButton::Y; return true;
    case 4: out = PadButton::LeftShoulder; return true;
    case 5: out = PadButton::RightShoulder; return true;
    case 8: out = PadButton::Back; return true;
    case 9: out = PadButton::Start; return true;
    case 12: out = PadButton::DpadUp; return true;
    case 13: out = PadButton::DpadDown; return true;
    case 14: out = PadButton::DpadLeft; return true;
    case 15: out = PadButton::DpadRight; return true;
    default: return false;
  }
}

// Same contract as webPadButton. Indices 0 and 1 are the left stick, 2 and 3 the right; the
// trigger axes never come from here, since samplePad() fills them from analog button values.
bool webPadAxis(int index, PadAxis& out) {
  switch (index) {
    case 0: out = PadAxis::LeftX; return true;
    case 1: out = PadAxis::LeftY; return true;
    case 2: out = PadAxis::RightX; return true;
    case 3: out = PadAxis::RightY; return true;
    default: return false;
  }
}

}  // namespace cp
