#include "engine/TextWrap.h"

#include <algorithm>

namespace cp {
namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The end of the UTF-8 character that starts at `i`.
std::size_t nextCharacter(std::string_view s, std::size_t i) {
  ++i;
  while (i < s.size() && isContinuationByte(s[i])) ++i;
  return i;
}

// Appends the lines of one paragraph [begin, end) (no '\n' inside).
void wrapParagraph(std::string_view text, std::size_t begin, std::size_t end, int wrapWidth, const TextWidth& width,
                   std::vector<TextLine>& lines) {
  std::size_t start = begin;
  while (wrapWidth > 0 && start < end && width(text.substr(start, end - start)) > wrapWidth) {
    // The last space that leaves the line before it within the width.
    std::size_t cut = std::string_view::npos;
    for (std::size_t i = start + 1; i < end; ++i) {
      if (text[i] != ' ' || text[i - 1] == ' ') continue;
      if (width(text.substr(start, i - start)) > wrapWidth) break;
      cut = i;
    }
    std::size_t next;
    if (cut != std::string_view::npos) {
      next = cut;
      while (next < end && text[next] == ' ') ++next;
    } else {
      // One word wider than the line: as many characters as fit, at least one.
      cut = nextCharacter(text, start);
      while (cut < end && text[cut] != ' ' && width(text.substr(start, nextCharacter(text, cut) - start)) <= wrapWidth)
        cut = nextCharacter(text, cut);
      next = cut;
      while (next < end && text[next] == ' ') ++next;
    }
    lines.push_back({start, cut});
    start = next;
  }
  lines.push_back({start, end});
}

}  // namespace

std::vector<TextLine> wrapTextLines(std::string_view text, int wrapWidth, const TextWidth& width) {
  std::vector<TextLine> lines;
  if (text.empty()) return lines;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t nl = text.find('\n', begin);
    const std::size_t end = nl == std::string_view::npos ? text.size() : nl;
    wrapParagraph(text, begin, end, wrapWidth, width, lines);
    if (nl == std::string_view::npos) break;
    begin = nl + 1;
  }
  return lines;
}

void typedTextOnLines(std::string_view text, const std::vector<TextLine>& lines, std::size_t typed, std::string& out) {
  out.clear();
  typed = std::min(typed, text.size());
  for (std::size_t i = 0; i < lines.size() && lines[i].begin < typed; ++i) {
    if (i > 0) out += '\n';
    out.append(text.substr(lines[i].begin, std::min(lines[i].end, typed) - lines[i].begin));
  }
}

}  // namespace cp
