#pragma once
// Texts rendered with DejaVu Sans into textures, cached by content, size, weight, wrap width
// and alignment; entries unused for a while are dropped. The desktop rasterises with SDL2_ttf
// (TextCache.cpp), the browser with stb_truetype (src/web/StbTextCache.cpp).
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "present/Gl.h"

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

  bool ready() const { return !regularPath_.empty(); }
  // White text (tint it when drawing); nullptr when the text is empty or fonts are missing.
  // `align`: 0 left, 1 centre, 2 right (for the lines of a wrapped block).
  const TextTexture* get(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align);
  // Drops what has not been used for `maxAge` frames.
  void endFrame(int maxAge = 240);
  std::size_t size() const { return entries_.size(); }

 private:
  struct Fonts;  // the rasteriser's open fonts
  // White RGBA8 pixels of `text`, rows top first; false when nothing can be drawn.
  bool rasterise(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align, std::vector<unsigned char>& rgba,
                 int& width, int& height);
  std::string regularPath_, boldPath_;
  std::unique_ptr<Fonts> fonts_;
  std::unordered_map<std::string, TextTexture> entries_;
  std::int64_t frame_ = 0;
};

}  // namespace cp
