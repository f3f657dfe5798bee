#pragma once
// The fonts texts are drawn with (DejaVu Sans, see TextRasteriser) and their measurements. Needs
// no window or GL context, so a headless run measures exactly what a windowed one would draw.
#include <glm/glm.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/UI.h"
#include "present/TextRasteriser.h"

namespace cp {

// How the UI draws a Text: its size in pixels and the width its lines wrap at.
int uiTextPixelSize(const Text& text, float scale);  // scale: pixels per canvas unit
int uiTextWrapWidth(const UiRect& rect);

class TextMetrics {
 public:
  // Looks for the fonts in `assetsDir`/fonts (on the desktop then in the system's DejaVu folder).
  explicit TextMetrics(const std::string& assetsDir);
  TextMetrics(const TextMetrics&) = delete;
  TextMetrics& operator=(const TextMetrics&) = delete;

  bool ready() const { return raster_.ready(); }
  // Pixels `text` covers when drawn wrapped at `wrapWidth` (0: only at line breaks); 0x0 for
  // an empty text or without fonts.
  glm::ivec2 measure(const std::string& text, int pixelSize, bool bold, int wrapWidth);
  // What the UI draws of `text` laid out at `rect` with `scale` pixels per canvas unit.
  glm::ivec2 measure(const Text& text, const UiRect& rect, float scale);
  // The pixels of `text` (see TextRasteriser::layout), exactly as large as measure() says; 0x0
  // for an empty text or without fonts.
  glm::ivec2 draw(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align, std::vector<unsigned char>& rgba);

  // The pixel sizes text is drawn at: 4..400.
  static int clampedSize(int pixelSize);

 private:
  TextRasteriser raster_;
  std::unordered_map<std::string, glm::ivec2> sizes_;
};

}  // namespace cp
