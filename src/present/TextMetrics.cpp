#include "present/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace cp {
namespace {

// Measured results kept per text; a UI has a few hundred.
constexpr std::size_t kMaxCachedSizes = 4096;

}  // namespace

int uiTextPixelSize(const Text& text, float scale) { return int(std::lround(float(text.fontSize) * scale)); }
int uiTextWrapWidth(const UiRect& rect) { return std::max(0, int(std::floor(rect.w))); }

TextMetrics::TextMetrics(const std::string& assetsDir) : raster_(assetsDir) {}

int TextMetrics::clampedSize(int pixelSize) { return std::clamp(pixelSize, 4, 400); }

glm::ivec2 TextMetrics::measure(const std::string& text, int pixelSize, bool bold, int wrapWidth) {
  if (text.empty() || !ready()) return {0, 0};
  pixelSize = clampedSize(pixelSize);
  wrapWidth = std::max(wrapWidth, 0);
  std::string key = std::to_string(pixelSize) + (bold ? "b" : "r") + std::to_string(wrapWidth) + ":" + text;
  if (auto it = sizes_.find(key); it != sizes_.end()) return it->second;
  // The drawing's own layout: a measured text is exactly as large as its pixels.
  const glm::ivec2 size = raster_.layout(text, pixelSize, bold, wrapWidth, 0, nullptr);
  if (size == glm::ivec2(0)) return size;  // not drawable now: asked again next time
  if (sizes_.size() >= kMaxCachedSizes) sizes_.clear();
  sizes_.emplace(std::move(key), size);
  return size;
}

glm::ivec2 TextMetrics::measure(const Text& text, const UiRect& rect, float scale) {
  return measure(text.text, uiTextPixelSize(text, scale), text.bold, uiTextWrapWidth(rect));
}

glm::ivec2 TextMetrics::draw(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align, std::vector<unsigned char>& rgba) {
  rgba.clear();
  if (text.empty() || !ready()) return {0, 0};
  return raster_.layout(text, clampedSize(pixelSize), bold, std::max(wrapWidth, 0), align, &rgba);
}

}  // namespace cp
