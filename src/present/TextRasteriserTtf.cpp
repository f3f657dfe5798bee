// TextRasteriser on SDL2_ttf: the desktop's fonts, one TTF_Font per pixel size and weight.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/Log.h"
#include "present/TextRasteriser.h"

namespace cp {
namespace {

// Earlier paths win; an empty result means that none exists. A query that fails counts as absent
// and does not throw.
std::string firstExisting(std::initializer_list<std::string> paths) {
  for (const auto& p : paths) {
    std::error_code ec;
    if (std::filesystem::exists(p, ec)) return p;
  }
  return {};
}

}  // namespace

// The paths are set once by the constructor, so size and weight alone identify an open font.
struct TextRasteriser::Impl {
  bool ttfInit = false;
  std::string regularPath, boldPath;
  std::map<std::pair<int, bool>, TTF_Font*> fonts;  // null: that size cannot be opened

  ~Impl() {
    // Fonts have to be closed while the library is still initialised, so this comes before
    // TTF_Quit.
    for (auto& [k, f] : fonts)
      if (f) TTF_CloseFont(f);
    if (ttfInit) TTF_Quit();
  }

  TTF_Font* font(int pixelSize, bool bold) {
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont((bold ? boldPath : regularPath).c_str(), pixelSize);
    if (!f) Log::error(std::string("cannot open font: ") + TTF_GetError());
    // Storing the null as well means a failing size is logged once and answered from the map
    // afterwards.
    fonts[key] = f;
    return f;
  }
};

TextRasteriser::TextRasteriser(const std::string& assetsDir) : impl_(std::make_unique<Impl>()) {
  if (TTF_Init() != 0) {  // counted: each user pairs its own init and quit
    Log::error(std::string("text disabled: ") + TTF_GetError());
    // Both paths stay empty on this way out, and that is what makes ready() false.
    return;
  }
  impl_->ttfInit = true;
  const std::string sys = "/usr/share/fonts/truetype/dejavu/";
  impl_->regularPath = firstExisting({assetsDir + "/fonts/DejaVuSans.ttf", sys + "DejaVuSans.ttf"});
  impl_->boldPath = firstExisting({assetsDir + "/fonts/DejaVuSans-Bold.ttf", sys + "DejaVuSans-Bold.ttf"});
  if (impl_->boldPath.empty()) impl_->boldPath = impl_->regularPath;
  if (impl_->regularPath.empty()) Log::error("text disabled: DejaVuSans.ttf not found (install fonts-dejavu-core)");
}

TextRasteriser::~TextRasteriser() = default;

// The regular face decides: it can stand in for a missing bold one, but not the other way round.
bool TextRasteriser::ready() const { return !impl_->regularPath.empty(); }

glm::ivec2 TextRasteriser::layout(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align,
                                  std::vector<unsigned char>* rgba) {
  if (!ready()) return {0, 0};
  TTF_Font* f = impl_->font(pixelSize, bold);
  if (!f) return {0, 0};
  TTF_SetFontWrappedAlign(f, align == 1 ? TTF_WRAPPED_ALIGN_CENTER : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT : TTF_WRAPPED_ALIGN_LEFT);
  // `wrapWidth` must not be negative, as the cast would turn -1 into 4294967295. Measuring renders
  // too, so a measured size and a drawn one come from the same layout.
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, Uint32(wrapWidth));
  if (!s) return {0, 0};
  const glm::ivec2 size{s->w, s->h};
  if (!rgba) {
    SDL_FreeSurface(s);
    return size;
  }
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!converted) return {0, 0};
  rgba->resize(std::size_t(size.x) * std::size_t(size.y) * 4);
  // Source rows start `pitch` bytes apart, the output's exactly size.x * 4: a block 10 pixels wide
  // takes 40 bytes per row.
  for (int y = 0; y < size.y; ++y)
    std::copy_n(static_cast<const unsigned char*>(converted->pixels) + std::size_t(y) * std::size_t(converted->pitch),
                std::size_t(size.x) * 4, rgba->begin() + std::ptrdiff_t(std::size_t(y) * std::size_t(size.x) * 4));
  SDL_FreeSurface(converted);
  return size;
}

}  // namespace cp
