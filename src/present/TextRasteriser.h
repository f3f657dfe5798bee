#pragma once
// What the shared text pieces (TextMetrics, TextCache) ask of a font rasteriser: one text laid
// out in a face at a pixel size, measured or drawn. Sizes, caches, keys and textures are theirs;
// a rasteriser only opens fonts and draws. The desktop's is SDL2_ttf (TextRasteriserTtf.cpp),
// the browser's stb_truetype (src/web/StbText.cpp); both read the bundled DejaVu faces.
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace cp {

class TextRasteriser {
 public:
  // Finds the faces in `assetsDir`/fonts (the desktop also in the system's DejaVu folder); says
  // once why when there are none, and is then not ready().
  explicit TextRasteriser(const std::string& assetsDir);
  ~TextRasteriser();
  TextRasteriser(const TextRasteriser&) = delete;
  TextRasteriser& operator=(const TextRasteriser&) = delete;

  bool ready() const;
  // `text` at `pixelSize` (already clamped by the caller), its lines broken at '\n' and, when
  // `wrapWidth` > 0, between words; `align` places each line in the block (0 left, 1 centre,
  // 2 right). Returns the block's size; with `rgba`, also its pixels: white, alpha = coverage,
  // rows top first, tightly packed. 0x0 when it cannot be drawn.
  glm::ivec2 layout(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align, std::vector<unsigned char>* rgba);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace cp
