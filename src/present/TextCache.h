#pragma once
// Texts drawn by TextMetrics' rasteriser onto the UI's atlas pages (UiAtlas, which the UI's
// sprites share), cached by content, size, weight, wrap width and alignment; entries unused for
// a while are dropped and their place on the page freed, so texts that change every frame
// (counters, timers) reuse the same rows. The same on every platform: only the rasteriser behind
// TextMetrics differs.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "present/Gl.h"
#include "present/TextMetrics.h"
#include "present/UiAtlas.h"

namespace cp {

struct TextTexture {
  AtlasSlot slot;  // its page (or texture) and where on it
  int width = 0, height = 0;
  std::int64_t lastUsed = 0;
  bool warmedForNextScene = false;  // made or found for a scene being built (kept at its switch)
};

// What a text texture is cached by. Looking one up builds no string: the map is searched with
// the view form, and only a new entry copies the text.
struct TextKeyView {
  std::string_view text;
  int pixelSize = 0;
  bool bold = false;
  int wrapWidth = 0;
  int align = 0;
  friend bool operator==(const TextKeyView&, const TextKeyView&) = default;
};
struct TextKey {
  std::string text;
  int pixelSize = 0;
  bool bold = false;
  int wrapWidth = 0;
  int align = 0;
  explicit TextKey(const TextKeyView& v) : text(v.text), pixelSize(v.pixelSize), bold(v.bold), wrapWidth(v.wrapWidth), align(v.align) {}
  TextKeyView view() const { return {text, pixelSize, bold, wrapWidth, align}; }
};
struct TextKeyHash {
  using is_transparent = void;
  std::size_t operator()(const TextKeyView& k) const {
    std::size_t h = std::hash<std::string_view>()(k.text);
    for (int v : {k.pixelSize, k.bold ? 1 : 0, k.wrapWidth, k.align}) h = h * 1000003u ^ std::hash<int>()(v);
    return h;
  }
  std::size_t operator()(const TextKey& k) const { return (*this)(k.view()); }
};
struct TextKeyEqual {
  using is_transparent = void;
  bool operator()(const TextKeyView& a, const TextKeyView& b) const { return a == b; }
  bool operator()(const TextKey& a, const TextKeyView& b) const { return a.view() == b; }
  bool operator()(const TextKeyView& a, const TextKey& b) const { return a == b.view(); }
  bool operator()(const TextKey& a, const TextKey& b) const { return a.view() == b.view(); }
};

class TextCache {
 public:
  // Looks for the fonts in `assetsDir`/fonts, then in the system's DejaVu folder.
  explicit TextCache(std::string assetsDir);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  bool ready() const { return metrics_.ready(); }
  // The fonts' measurements, the same the textures are drawn with.
  TextMetrics& metrics() { return metrics_; }
  // The UI's atlas pages the texts are on (the UI renderer puts its sprites there too).
  UiAtlas& atlas() { return atlas_; }
  // White text (tint it when drawing); nullptr when the text is empty or fonts are missing.
  // `align`: 0 left, 1 centre, 2 right (for the lines of a wrapped block).
  const TextTexture* get(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align);
  // get() for a scene being built: the text is kept at that scene's switch (dropAtSwitch).
  const TextTexture* getForNextScene(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align);
  // In the first frame after a scene switch, once it has drawn (before endFrame): drops every
  // text neither drawn in this frame nor got for the new scene, so the screen left behind gives
  // its places back at once instead of holding them for `maxAge` frames. What the new screen
  // draws, and what objects kept across the switch show, was drawn in this frame and stays.
  void dropAtSwitch();
  // When a load's warming begins (before this frame draws): drops every text the last frame did
  // not draw, so the screen being left keeps only what it shows and the new scene's pictures go
  // on the pages it frees rather than onto a page of their own.
  void dropAtWarmStart();
  // Drops what has not been used for `maxAge` frames.
  void endFrame(int maxAge = 240);
  std::size_t size() const { return entries_.size(); }
  // Frames ended so far (what lastUsed counts in).
  std::int64_t frame() const { return frame_; }

 private:
  TextMetrics metrics_;  // the fonts
  UiAtlas atlas_;         // before the entries: their slots go back before the pages go
  std::unordered_map<TextKey, TextTexture, TextKeyHash, TextKeyEqual> entries_;
  std::int64_t frame_ = 0;
  // Drops the texts last used before `frame` and not got for the next scene.
  void dropUnusedBefore(std::int64_t frame);
  TextTexture* lookUp(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align);
};

}  // namespace cp
