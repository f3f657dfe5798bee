#pragma once
// The UI's pictures on shared pages: texts and sprites placed on square RGBA8 textures, so the
// UI pass draws neighbouring quads of one page (and clip) in one draw call. Each picture keeps a
// one-texel border of its own edge texels, so linear filtering inside its rectangle samples what
// a texture of its own with clamped edges would: the picture is the same. A picture larger than
// a page, or with every page full, gets a texture of its own (drawn as before, one batch).
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "present/AtlasPacker.h"
#include "present/Gl.h"

namespace cp {

struct AtlasSlot {
  GLuint texture = 0;                // the page, or the picture's own texture
  glm::vec4 uv{0.f, 0.f, 1.f, 1.f};  // x, y, w, h of the picture in it (v = 0 at its bottom)
  int page = -1;                     // -1: a texture of its own
  AtlasRect rect;                    // on the page, the border included
};

class UiAtlas {
 public:
  static constexpr int kPageSize = 2048;
  static constexpr int kMaxPages = 8;
  // `pageSize` is capped by the context's largest texture (asked when the first page is made).
  explicit UiAtlas(int pageSize = kPageSize, int maxPages = kMaxPages) : pageSize_(pageSize), maxPages_(maxPages) {}
  ~UiAtlas();  // needs the GL context current
  UiAtlas(const UiAtlas&) = delete;
  UiAtlas& operator=(const UiAtlas&) = delete;

  // Places `w` x `h` RGBA8 texels given top row first (w, h > 0). Leaves the texture it wrote
  // bound to GL_TEXTURE_2D.
  AtlasSlot put(const unsigned char* rgbaTopFirst, int w, int h);
  // Frees a slot from put() (its own texture is deleted).
  void release(const AtlasSlot& slot);
  // A white texel on the page whose texture is `near` (page 0 when `near` is no page): plain
  // colours then join the batch drawn before them. The uv has no extent (w = h = 0).
  AtlasSlot white(GLuint near);

  int pages() const { return int(pages_.size()); }
  int pageSize() const { return pageSize_; }
  // Texels in use on `page` (its white block included).
  long long usedArea(int page) const { return pages_[std::size_t(page)].packer.usedArea(); }
  // Textures of their own in use.
  int ownTextures() const { return own_; }

 private:
  struct Page {
    GLuint texture = 0;
    AtlasPacker packer;
    glm::vec4 white{0.f};
  };
  bool addPage();
  void upload(const Page& page, const AtlasRect& at, const unsigned char* rgbaTopFirst, int w, int h);
  int pageSize_, maxPages_;
  bool sized_ = false;
  std::vector<Page> pages_;
  std::vector<unsigned char> bordered_;  // the picture with its border, bottom row first
  int own_ = 0;
};

}  // namespace cp
