/*
 * Hands out textures for texts, drawing each on its first request and finding it by key
 * afterwards. Each lookup stamps the entry with the current frame, and the drop methods compare
 * that stamp with the frame counter, which endFrame() advances. Erasing an entry does not free its
 * atlas place, so a release goes before each erase.
 */
#include "present/TextCache.h"

#include <algorithm>
#include <vector>

namespace cp {

TextCache::TextCache(std::string assetsDir) : metrics_(assetsDir) {}

TextCache::~TextCache() {
  for (auto& [k, e] : entries_) atlas_.release(e.slot);
}

const TextTexture* TextCache::get(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align) {
  return lookUp(text, pixelSize, bold, wrapWidth, align);
}

const TextTexture* TextCache::getForNextScene(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align) {
  TextTexture* t = lookUp(text, pixelSize, bold, wrapWidth, align);
  if (t) t->warmedForNextScene = true;
  return t;
}

TextTexture* TextCache::lookUp(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align) {
  if (text.empty() || !ready()) return nullptr;
  // Normalised before the key is built, so requests that draw alike share one entry.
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
  t.slot = atlas_.put(rgba.data(), t.width, t.height);
  t.lastUsed = frame_;
  // Map nodes do not move when others are added, so the pointer holds until this entry is dropped.
  return &entries_.emplace(TextKey(key), t).first->second;
}

void TextCache::dropUnusedBefore(std::int64_t frame) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.lastUsed < frame && !it->second.warmedForNextScene) {
      atlas_.release(it->second.slot);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextCache::dropAtSwitch() {
  dropUnusedBefore(frame_);
  // The mark spares a text for one switch; from here on it ages like the others.
  for (auto& [k, e] : entries_) e.warmedForNextScene = false;
}

// With frame_ at 10, texts last used in frame 9 or 10 stay.
void TextCache::dropAtWarmStart() { dropUnusedBefore(frame_ - 1); }

void TextCache::endFrame(int maxAge) {
  // Counted first, so a text used in the frame just ended has age 1.
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > maxAge) {
      atlas_.release(it->second.slot);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace cp
