// TextCache's rasteriser on the desktop: SDL2_ttf.
#include "present/TextCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <vector>
#include <filesystem>
#include <map>

#include "engine/Log.h"

namespace cp {

// Returns the first path that exists, so the list runs from most to least preferred; an empty
// string means none was found. The error_code overload makes a failed query count as absent
// instead of throwing.
static std::string firstExisting(std::initializer_list<std::string> paths) {
  for (const auto& p : paths) {
    std::error_code ec;
    if (std::filesystem::exists(p, ec)) return p;
  }
  return {};
}

struct TextCache::Fonts {
  std::map<std::pair<int, bool>, TTF_Font*> open;
  bool ttfInit = false;
  ~Fonts() {
    for (auto& [k, f] : open) TTF_CloseFont(f);
    if (ttfInit) TTF_Quit();
  }
  // Opens a size and weight on first use and reuses it afterwards. `path` is not part of the key,
  // which works because each weight keeps one path once the constructor is done. A failed open is
  // stored as null, so it is logged once and not retried.
  TTF_Font* font(const std::string& path, int pixelSize, bool bold) {
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = open.find(key); it != open.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) Log::error(std::string("cannot open font: ") + TTF_GetError());
    open[key] = f;
    return f;
  }
};

TextCache::TextCache(std::string assetsDir) : fonts_(std::make_unique<Fonts>()) {
  if (TTF_Init() != 0) {  // counted: each cache pairs its own init and quit
    Log::error(std::string("text disabled: ") + TTF_GetError());
    return;
  }
  fonts_->ttfInit = true;
  const std::string sys = "/usr/share/fonts/truetype/dejavu/";
  regularPath_ = firstExisting({assetsDir + "/fonts/DejaVuSans.ttf", sys + "DejaVuSans.ttf"});
  boldPath_ = firstExisting({assetsDir + "/fonts/DejaVuSans-Bold.ttf", sys + "DejaVuSans-Bold.ttf"});
  // Without a bold face, bold text is drawn with the regular one.
  if (boldPath_.empty()) boldPath_ = regularPath_;
  if (regularPath_.empty()) Log::error("text disabled: DejaVuSans.ttf not found (install fonts-dejavu-core)");
}

// The GL context must still be current here. The fonts close after this body, when fonts_ is
// destroyed.
TextCache::~TextCache() {
  for (auto& [k, e] : entries_) glDeleteTextures(1, &e.id);
}

bool TextCache::rasterise(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align, std::vector<unsigned char>& tight,
                          int& width, int& height) {
  TTF_Font* f = fonts_->font(bold ? boldPath_ : regularPath_, pixelSize, bold);
  if (!f) return false;
  TTF_SetFontWrappedAlign(f, align == 1 ? TTF_WRAPPED_ALIGN_CENTER : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT : TTF_WRAPPED_ALIGN_LEFT);
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, Uint32(wrapWidth));
  if (!s) return false;
  // RGBA32 means the bytes r, g, b, a in memory order on either endianness, which the byte copy
  // below relies on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return false;
  width = rgba->w;
  height = rgba->h;
  tight.resize(std::size_t(width) * std::size_t(height) * 4);
  // Copied row by row because a surface's pitch may exceed width * 4, while `tight` has no
  // padding.
  for (int y = 0; y < height; ++y)
    std::copy_n(static_cast<const unsigned char*>(rgba->pixels) + std::size_t(y) * std::size_t(rgba->pitch), std::size_t(width) * 4,
                tight.begin() + std::ptrdiff_t(std::size_t(y) * std::size_t(width) * 4));
  SDL_FreeSurface(rgba);
  return true;
}

}  // namespace cp
