#pragma once
// Texts rendered with DejaVu Sans through SDL2_ttf into textures, cached by content, size,
// weight, wrap width and alignment; entries unused for a while are dropped.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "present/Gl.h"
#include "present/TextMetrics.h"

namespace cp {

struct TextTexture {
  GLuint id = 0;
  int width = 0, height = 0;
  std::int64_t lastUsed = 0;
};

class TextCache {
 public:
  // Looks for the fonts in `assetsDir`/fonts, then in the system's DejaVu folder.
  explicit TextCache(std::string assetsDir);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  bool ready() const { return metrics_.ready(); }
  // White text (tint it when drawing); nullptr when the text is empty or fonts are missing.
  // `align`: 0 left, 1 centre, 2 right (for the lines of a wrapped block).
  const TextTexture* get(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align);
  // Drops what has not been used for `maxAge` frames.
  void endFrame(int maxAge = 240);
  std::size_t size() const { return entries_.size(); }

 private:
  TextMetrics metrics_;  // the fonts
  std::unordered_map<std::string, TextTexture> entries_;
  std::int64_t frame_ = 0;
};

}  // namespace cp
