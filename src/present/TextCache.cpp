#include "present/TextCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>


namespace cp {

TextCache::TextCache(std::string assetsDir) : metrics_(assetsDir) {}

TextCache::~TextCache() {
  for (auto& [k, e] : entries_) glDeleteTextures(1, &e.id);
}

const TextTexture* TextCache::get(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align) {
  if (text.empty() || !ready()) return nullptr;
  pixelSize = TextMetrics::clampedSize(pixelSize);
  wrapWidth = std::max(wrapWidth, 0);
  const TextKeyView key{text, pixelSize, bold, wrapWidth, align};
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TTF_Font* f = metrics_.font(pixelSize, bold);
  if (!f) return nullptr;
  TTF_SetFontWrappedAlign(f, align == 1 ? TTF_WRAPPED_ALIGN_CENTER : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT : TTF_WRAPPED_ALIGN_LEFT);
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, Uint32(wrapWidth));
  if (!s) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return nullptr;
  TextTexture t;
  t.width = rgba->w;
  t.height = rgba->h;
  std::vector<unsigned char> tight(std::size_t(t.width) * std::size_t(t.height) * 4);
  for (int y = 0; y < t.height; ++y)
    std::copy_n(static_cast<const unsigned char*>(rgba->pixels) + std::size_t(y) * std::size_t(rgba->pitch), std::size_t(t.width) * 4,
                tight.begin() + std::ptrdiff_t(std::size_t(y) * std::size_t(t.width) * 4));
  SDL_FreeSurface(rgba);
  t.id = gl::uploadTexture(tight.data(), t.width, t.height, false, false);
  t.lastUsed = frame_;
  return &entries_.emplace(TextKey(key), t).first->second;
}

void TextCache::endFrame(int maxAge) {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > maxAge) {
      glDeleteTextures(1, &it->second.id);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace cp
