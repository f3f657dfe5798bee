#pragma once
// The fonts texts are drawn with (DejaVu Sans through SDL2_ttf) and their measurements. Needs
// no window or GL context, so a headless run measures exactly what a windowed one would draw.
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/UI.h"

typedef struct _TTF_Font TTF_Font;

namespace cp {

// How the UI draws a Text: its size in pixels and the width its lines wrap at.
int uiTextPixelSize(const Text& text, float scale);  // scale: pixels per canvas unit
int uiTextWrapWidth(const UiRect& rect);

class TextMetrics {
 public:
  // Looks for the fonts in `assetsDir`/fonts, then in the system's DejaVu folder.
  explicit TextMetrics(const std::string& assetsDir);
  ~TextMetrics();
  TextMetrics(const TextMetrics&) = delete;
  TextMetrics& operator=(const TextMetrics&) = delete;

  bool ready() const { return !regularPath_.empty(); }
  // The font at a pixel size (clamped to 4..400); null when it cannot be opened.
  TTF_Font* font(int pixelSize, bool bold);
  // Pixels `text` covers when drawn wrapped at `wrapWidth` (0: only at line breaks); 0x0 for
  // an empty text or without fonts.
  glm::ivec2 measure(const std::string& text, int pixelSize, bool bold, int wrapWidth);
  // What the UI draws of `text` laid out at `rect` with `scale` pixels per canvas unit.
  glm::ivec2 measure(const Text& text, const UiRect& rect, float scale);

  static int clampedSize(int pixelSize);

 private:
  std::string regularPath_, boldPath_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::unordered_map<std::string, glm::ivec2> sizes_;
  bool ttfInit_ = false;
};

}  // namespace cp
