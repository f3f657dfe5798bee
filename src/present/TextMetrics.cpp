#include "present/TextMetrics.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/Log.h"

namespace cp {
namespace {

std::string firstExisting(std::initializer_list<std::string> paths) {
  for (const auto& p : paths) {
    std::error_code ec;
    if (std::filesystem::exists(p, ec)) return p;
  }
  return {};
}

// Measured results kept per text; a UI has a few hundred.
constexpr std::size_t kMaxCachedSizes = 4096;

}  // namespace

int uiTextPixelSize(const Text& text, float scale) { return int(std::lround(float(text.fontSize) * scale)); }
int uiTextWrapWidth(const UiRect& rect) { return std::max(0, int(std::floor(rect.w))); }

TextMetrics::TextMetrics(const std::string& assetsDir) {
  if (TTF_Init() != 0) {  // counted: each user pairs its own init and quit
    Log::error(std::string("text disabled: ") + TTF_GetError());
    return;
  }
  ttfInit_ = true;
  const std::string sys = "/usr/share/fonts/truetype/dejavu/";
  regularPath_ = firstExisting({assetsDir + "/fonts/DejaVuSans.ttf", sys + "DejaVuSans.ttf"});
  boldPath_ = firstExisting({assetsDir + "/fonts/DejaVuSans-Bold.ttf", sys + "DejaVuSans-Bold.ttf"});
  if (boldPath_.empty()) boldPath_ = regularPath_;
  if (regularPath_.empty()) Log::error("text disabled: DejaVuSans.ttf not found (install fonts-dejavu-core)");
}

TextMetrics::~TextMetrics() {
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (ttfInit_) TTF_Quit();
}

int TextMetrics::clampedSize(int pixelSize) { return std::clamp(pixelSize, 4, 400); }

TTF_Font* TextMetrics::font(int pixelSize, bool bold) {
  if (!ready()) return nullptr;
  auto key = std::make_pair(clampedSize(pixelSize), bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), key.first);
  if (!f) Log::error(std::string("cannot open font: ") + TTF_GetError());
  fonts_[key] = f;
  return f;
}

glm::ivec2 TextMetrics::measure(const std::string& text, int pixelSize, bool bold, int wrapWidth) {
  if (text.empty()) return {0, 0};
  pixelSize = clampedSize(pixelSize);
  wrapWidth = std::max(wrapWidth, 0);
  std::string key = std::to_string(pixelSize) + (bold ? "b" : "r") + std::to_string(wrapWidth) + ":" + text;
  if (auto it = sizes_.find(key); it != sizes_.end()) return it->second;
  TTF_Font* f = font(pixelSize, bold);
  if (!f) return {0, 0};
  // The renderer's own call: its surface is exactly what gets drawn.
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, Uint32(wrapWidth));
  if (!s) return {0, 0};
  glm::ivec2 size{s->w, s->h};
  SDL_FreeSurface(s);
  if (sizes_.size() >= kMaxCachedSizes) sizes_.clear();
  sizes_.emplace(std::move(key), size);
  return size;
}

glm::ivec2 TextMetrics::measure(const Text& text, const UiRect& rect, float scale) {
  return measure(text.text, uiTextPixelSize(text, scale), text.bold, uiTextWrapWidth(rect));
}

}  // namespace cp
