/*
 * Packs UI pictures into a few shared texture pages, so that draws using the same page need no
 * texture change. put tries the pages in order, opens another when they are full, and gives a
 * picture a texture of its own when no page can take it. The slot it returns must go back to
 * release, which frees the area or deletes the separate texture. These paths issue GL calls, so a
 * context must be current, also when the atlas is destroyed.
 */
#include "present/UiAtlas.h"

#include <algorithm>
#include <cstring>

namespace cp {
namespace {

constexpr int kBorder = 1;     // texels of edge copies around every picture
constexpr int kWhiteSize = 4;  // the white block each page keeps for plain colours

}  // namespace

// Deletes the pages; a picture with its own texture is deleted by release.
UiAtlas::~UiAtlas() {
  for (const Page& p : pages_) glDeleteTextures(1, &p.texture);
}

bool UiAtlas::addPage() {
  if (int(pages_.size()) >= maxPages_) return false;
  // The driver's limit is asked for once, before the first page, so the pages made here share one
  // size.
  if (!sized_) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (largest > 0) pageSize_ = std::min(pageSize_, int(largest));
    sized_ = true;
  }
  Page page{0, AtlasPacker(pageSize_), {}};
  glGenTextures(1, &page.texture);
  glBindTexture(GL_TEXTURE_2D, page.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pageSize_, pageSize_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Linear without mipmaps: GL's default minifying filter expects mip levels, and a texture
  // lacking them would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The white block: sampled at its middle, where all four texels the filter reads are white.
  const auto at = page.packer.allocate(kWhiteSize, kWhiteSize);
  const std::vector<unsigned char> white(std::size_t(kWhiteSize * kWhiteSize * 4), 255);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, at->x, at->y, kWhiteSize, kWhiteSize, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
  const float s = float(pageSize_);
  // The zero width and height make every corner of a quad sample the same point. A block at 0, 0
  // on a 1024 page gives 2/1024 for both coordinates.
  page.white = {(float(at->x) + kWhiteSize * 0.5f) / s, (float(at->y) + kWhiteSize * 0.5f) / s, 0.f, 0.f};
  pages_.push_back(std::move(page));
  return true;
}

void UiAtlas::upload(const Page& page, const AtlasRect& at, const unsigned char* rgbaTopFirst, int w, int h) {
  // GL's rows go bottom first; the border repeats the nearest edge texel (what clamping reads).
  const int bw = w + 2 * kBorder, bh = h + 2 * kBorder;
  // The buffer is reused between uploads and needs no clearing, as every texel is written below.
  bordered_.resize(std::size_t(bw) * std::size_t(bh) * 4);
  for (int j = 0; j < bh; ++j) {
    // Flips and clamps in one step; for h = 3, the five values of j give rows 2, 2, 1, 0, 0. `w`
    // and `h` must be at least 1.
    const int row = std::clamp(h - 1 - (j - kBorder), 0, h - 1);  // the picture's row, top first
    const unsigned char* src = rgbaTopFirst + std::size_t(row) * std::size_t(w) * 4;
    unsigned char* dst = &bordered_[std::size_t(j) * std::size_t(bw) * 4];
    std::memcpy(dst + kBorder * 4, src, std::size_t(w) * 4);
    for (int b = 0; b < kBorder; ++b) {
      std::memcpy(dst + b * 4, src, 4);
      std::memcpy(dst + std::size_t(kBorder + w + b) * 4, src + std::size_t(w - 1) * 4, 4);
    }
  }
  glBindTexture(GL_TEXTURE_2D, page.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, at.x, at.y, bw, bh, GL_RGBA, GL_UNSIGNED_BYTE, bordered_.data());
}

AtlasSlot UiAtlas::put(const unsigned char* rgbaTopFirst, int w, int h) {
  const int bw = w + 2 * kBorder, bh = h + 2 * kBorder;
  for (std::size_t i = 0;; ++i) {
    if (i == pages_.size() && !addPage()) break;
    Page& page = pages_[i];
    // Too large for this page means too large for the others as well, so the search ends.
    if (bw > page.packer.size() || bh > page.packer.size()) break;
    const auto at = page.packer.allocate(bw, bh);
    if (!at) continue;
    upload(page, *at, rgbaTopFirst, w, h);
    const float s = float(page.packer.size());
    // The texture coordinates leave the border out, while the stored rectangle includes it,
    // because release must hand back the whole area.
    return {page.texture, {float(at->x + kBorder) / s, float(at->y + kBorder) / s, float(w) / s, float(h) / s}, int(i), *at};
  }
  ++own_;
  // Page -1 marks a texture owned by this slot alone, and release tells the two kinds apart by it.
  return {gl::uploadTexture(rgbaTopFirst, w, h, false, false), {0.f, 0.f, 1.f, 1.f}, -1, {}};
}

void UiAtlas::release(const AtlasSlot& slot) {
  if (slot.page < 0) {
    if (slot.texture) {
      glDeleteTextures(1, &slot.texture);
      --own_;
    }
    return;
  }
  if (std::size_t(slot.page) < pages_.size()) pages_[std::size_t(slot.page)].packer.release(slot.rect);
}

// Prefers the white block on the page `near` already names, so a plain colour can be drawn without
// changing texture. Otherwise it uses the first page, creating it if needed; the slot is empty
// when that fails.
AtlasSlot UiAtlas::white(GLuint near) {
  for (std::size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i].texture == near) return {near, pages_[i].white, int(i), {}};
  if (pages_.empty() && !addPage()) return {};
  return {pages_[0].texture, pages_[0].white, 0, {}};
}

}  // namespace cp
