#pragma once
// Where a text's lines break when it wraps at a width: at each '\n', and at the space before a
// word that would run past the width, so that word starts the next line from its first letter;
// a word wider than a whole line is cut where it overflows (between UTF-8 characters). The
// widths come from the caller, who has the fonts.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cp {

// Bytes [begin, end) of the text: one line, without the '\n' or the spaces it broke at.
struct TextLine {
  std::size_t begin = 0, end = 0;
  bool operator==(const TextLine&) const = default;
};

// Pixels a run of text (no line breaks) covers.
using TextWidth = std::function<int(std::string_view)>;

// The lines of `text` wrapped at `wrapWidth` pixels (0 or less: only at '\n'). An empty text
// has no lines.
std::vector<TextLine> wrapTextLines(std::string_view text, int wrapWidth, const TextWidth& width);

// The first `typed` bytes of `text`, written on the lines the whole text has (`lines`, from
// wrapTextLines): a text typed out letter by letter keeps every word on the line it ends on.
// `out` is overwritten (its storage kept, for a caller that builds this every frame).
void typedTextOnLines(std::string_view text, const std::vector<TextLine>& lines, std::size_t typed, std::string& out);

}  // namespace cp
