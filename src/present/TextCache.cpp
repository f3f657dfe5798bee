#include "present/TextCache.h"

#include <algorithm>
#include <vector>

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
  std::vector<unsigned char> rgba;
  const glm::ivec2 size = metrics_.draw(text, pixelSize, bold, wrapWidth, align, rgba);
  if (size.x <= 0 || size.y <= 0) return nullptr;
  TextTexture t;
  t.width = size.x;
  t.height = size.y;
  t.id = gl::uploadTexture(rgba.data(), t.width, t.height, false, false);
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
