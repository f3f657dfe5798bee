// TextRasteriser in the browser: stb_truetype on the bundled DejaVu fonts (the page's data).
// Lines break at '\n' and, with a wrap width, between words (a word longer than the width gets
// a line of its own); each line sits left, centred or right in the block's width. Measuring and
// drawing share one layout, so a measured text is exactly as large as its texture.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/Log.h"
#include "present/TextRasteriser.h"

namespace cp {
namespace {

struct Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  bool ok = false;
  bool load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), {});
    ok = !data.empty() && stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)) != 0;
    return ok;
  }
};

// The two faces, read once for the page.
Face& face(bool bold) {
  static Face regular, boldFace;
  return bold ? boldFace : regular;
}

// Code points of UTF-8 text; a broken byte reads as U+FFFD.
std::vector<int> decode(const std::string& s) {
  std::vector<int> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + std::size_t(len) > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    int cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + std::size_t(k)]) & 0x3F);
    out.push_back(cp);
    i += std::size_t(len);
  }
  return out;
}


// Lays out (and, with `rgba`, draws) `text`: white pixels, alpha = coverage, rows top first.
glm::ivec2 layoutText(const stbtt_fontinfo* info, int pixelSize, const std::string& text, int wrapWidth, int align,
                      std::vector<unsigned char>* rgba) {
  const float scale = stbtt_ScaleForMappingEmToPixels(info, float(pixelSize));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(info, &ascent, &descent, &gap);
  const int lineHeight = int(std::ceil(float(ascent - descent + gap) * scale));
  const float baseline = std::round(float(ascent) * scale);

  auto advance = [&](int a, int b) {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(info, a, &adv, &lsb);
    return (float(adv) + (b ? float(stbtt_GetCodepointKernAdvance(info, a, b)) : 0.f)) * scale;
  };
  auto widthOf = [&](const std::vector<int>& cps, std::size_t from, std::size_t to) {
    float w = 0.f;
    for (std::size_t i = from; i < to; ++i) w += advance(cps[i], i + 1 < to ? cps[i + 1] : 0);
    return w;
  };

  // Lines as [from, to) ranges of code points.
  const std::vector<int> cps = decode(text);
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  std::size_t start = 0;
  while (start <= cps.size()) {
    std::size_t end = start;
    while (end < cps.size() && cps[end] != '\n') ++end;
    std::size_t from = start;
    while (wrapWidth > 0 && widthOf(cps, from, end) > float(wrapWidth)) {
      std::size_t cut = end;  // the last space that keeps the line inside the width
      for (std::size_t i = from + 1; i < end; ++i)
        if (cps[i] == ' ' && widthOf(cps, from, i) <= float(wrapWidth)) cut = i;
      if (cut == end) {  // no such space: break after the first word
        cut = from;
        while (cut < end && cps[cut] != ' ') ++cut;
        if (cut == end) break;
      }
      lines.emplace_back(from, cut);
      from = cut + 1;
    }
    lines.emplace_back(from, end);
    start = end + 1;
  }

  float widest = 0.f;
  for (auto [a, b] : lines) widest = std::max(widest, widthOf(cps, a, b));
  const int width = std::max(1, int(std::ceil(widest)));
  const int height = std::max(1, lineHeight * int(lines.size()));
  if (!rgba) return {width, height};
  std::vector<unsigned char> coverage(std::size_t(width) * std::size_t(height), 0);

  for (std::size_t l = 0; l < lines.size(); ++l) {
    auto [a, b] = lines[l];
    const float lineW = widthOf(cps, a, b);
    float x = align == 1 ? (float(width) - lineW) * 0.5f : align == 2 ? float(width) - lineW : 0.f;
    const float y = baseline + float(l) * float(lineHeight);
    for (std::size_t i = a; i < b; ++i) {
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      const float fx = x - std::floor(x);
      stbtt_GetCodepointBitmapBoxSubpixel(info, cps[i], scale, scale, fx, 0.f, &x0, &y0, &x1, &y1);
      const int gw = x1 - x0, gh = y1 - y0;
      if (gw > 0 && gh > 0) {
        std::vector<unsigned char> glyph(std::size_t(gw) * std::size_t(gh));
        stbtt_MakeCodepointBitmapSubpixel(info, glyph.data(), gw, gh, gw, scale, scale, fx, 0.f, cps[i]);
        const int ox = int(std::floor(x)) + x0, oy = int(y) + y0;
        for (int gy = 0; gy < gh; ++gy)
          for (int gx = 0; gx < gw; ++gx) {
            const int px = ox + gx, py = oy + gy;
            if (px < 0 || py < 0 || px >= width || py >= height) continue;
            unsigned char& dst = coverage[std::size_t(py) * std::size_t(width) + std::size_t(px)];
            dst = std::max(dst, glyph[std::size_t(gy) * std::size_t(gw) + std::size_t(gx)]);
          }
      }
      x += advance(cps[i], i + 1 < b ? cps[i + 1] : 0);
    }
  }
  rgba->assign(coverage.size() * 4, 255);
  for (std::size_t i = 0; i < coverage.size(); ++i) (*rgba)[i * 4 + 3] = coverage[i];
  return {width, height};
}

}  // namespace

struct TextRasteriser::Impl {};

TextRasteriser::TextRasteriser(const std::string& assetsDir) {
  const std::string regular = assetsDir + "/fonts/DejaVuSans.ttf", bold = assetsDir + "/fonts/DejaVuSans-Bold.ttf";
  if (!face(false).ok && !face(false).load(regular)) Log::error("text disabled: " + regular + " is not in the page's data");
  if (!face(true).ok) face(true).load(bold);
}

TextRasteriser::~TextRasteriser() = default;

bool TextRasteriser::ready() const { return face(false).ok; }

glm::ivec2 TextRasteriser::layout(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align,
                                  std::vector<unsigned char>* rgba) {
  if (!ready()) return {0, 0};
  return layoutText(bold && face(true).ok ? &face(true).info : &face(false).info, pixelSize, text, wrapWidth, align, rgba);
}

}  // namespace cp
