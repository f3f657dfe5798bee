#include "present/TextCache.h"

#include <algorithm>

namespace cp {

const TextTexture* TextCache::get(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align) {
  if (text.empty() || !ready()) return nullptr;
  pixelSize = std::clamp(pixelSize, 4, 400);
  wrapWidth = std::max(wrapWidth, 0);
  std::string key = std::to_string(pixelSize) + (bold ? "b" : "r") + std::to_string(wrapWidth) + ":" + std::to_string(align) + ":" + text;
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TextTexture t;
  std::vector<unsigned char> tight;
  if (!rasterise(text, pixelSize, bold, wrapWidth, align, tight, t.width, t.height)) return nullptr;
  t.id = gl::uploadTexture(tight.data(), t.width, t.height, false, false);
  t.lastUsed = frame_;
  return &entries_.emplace(std::move(key), t).first->second;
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
