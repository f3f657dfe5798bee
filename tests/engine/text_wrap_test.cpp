// Line breaks of wrapped text, and a typed-out prefix kept on the whole text's lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/TextWrap.h"

namespace cp {
namespace {

// 10 pixels a character (UTF-8 continuation bytes add nothing).
int tenPerCharacter(std::string_view s) {
  int n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n * 10;
}

std::vector<std::string> linesOf(const std::string& text, int wrapWidth) {
  std::vector<std::string> out;
  for (const TextLine& l : wrapTextLines(text, wrapWidth, tenPerCharacter)) out.push_back(text.substr(l.begin, l.end - l.begin));
  return out;
}

std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out{""};
  for (char c : s) {
    if (c == '\n') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

TEST(TextWrap, BreaksAtTheSpaceBeforeTheWordThatWouldNotFit) {
  struct Row {
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  const std::vector<Row> rows = {
      {"Park inside the bay", 100, {"Park", "inside the", "bay"}},
      {"Park inside the bay", 190, {"Park inside the bay"}},
      {"Park inside the bay", 0, {"Park inside the bay"}},
      {"one  two", 40, {"one", "two"}},                     // a run of spaces breaks as one
      {"GAS\nBRAKE and steer", 90, {"GAS", "BRAKE and", "steer"}},
      {"a\n\nb", 50, {"a", "", "b"}},
      {"abcdefghij xy", 40, {"abcd", "efgh", "ij", "xy"}},  // a word wider than the line is cut
      {"\xC3\xA9t\xC3\xA9 ok", 20, {"\xC3\xA9t", "\xC3\xA9", "ok"}},  // never inside a character
      {"", 50, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(linesOf(r.text, r.width), r.lines);
  }
}

// Every prefix, laid out on the whole text's lines, shows each line as a prefix of that line of
// the whole text: a growing word never jumps from one line to the next.
TEST(TextWrap, EveryTypedPrefixStaysOnTheWholeTextsLines) {
  const std::vector<std::pair<std::string, int>> texts = {
      {"Hold GAS to drive, BRAKE to slow down and steer with the arrows.", 200},
      {"Every hit costs a life:\nthree hits and the level is lost.", 120},
      {"Supercalifragilistic words wrap too", 80},
  };
  for (const auto& [text, width] : texts) {
    const std::vector<TextLine> lines = wrapTextLines(text, width, tenPerCharacter);
    const std::vector<std::string> full = linesOf(text, width);
    std::string shown;
    for (std::size_t typed = 0; typed <= text.size(); ++typed) {
      SCOPED_TRACE(text.substr(0, typed));
      typedTextOnLines(text, lines, typed, shown);
      const std::vector<std::string> got = typed == 0 ? std::vector<std::string>{} : split(shown);
      ASSERT_LE(got.size(), full.size());
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(full[i].compare(0, got[i].size(), got[i]), 0) << "line " << i << ": " << got[i];
        if (i + 1 < got.size()) {
          EXPECT_EQ(got[i], full[i]) << "an earlier line is complete";
        }
      }
      // What is shown is the prefix itself, with breaks only where the whole text breaks.
      std::string letters, prefixLetters;
      for (char c : shown) {
        if (c != '\n' && c != ' ') letters += c;
      }
      for (char c : text.substr(0, typed)) {
        if (c != '\n' && c != ' ') prefixLetters += c;
      }
      EXPECT_EQ(letters, prefixLetters);
    }
    typedTextOnLines(text, lines, text.size(), shown);
    EXPECT_EQ(split(shown), full);
  }
}

// The fault this guards against: a word laid out with the prefix alone fits at the end of a line
// while it is short, then jumps to the next line once it grows.
TEST(TextWrap, AWordThatWillNotFitStartsOnTheNextLineFromItsFirstLetter) {
  const std::string text = "Park inside";  // "Park i" fits in 60 px, "Park inside" does not
  const std::vector<TextLine> lines = wrapTextLines(text, 60, tenPerCharacter);
  std::string shown;
  typedTextOnLines(text, lines, 6, shown);
  EXPECT_EQ(shown, "Park\ni");
  EXPECT_EQ(linesOf(text.substr(0, 6), 60), (std::vector<std::string>{"Park i"})) << "the prefix alone would keep it";
}

}  // namespace
}  // namespace cp
