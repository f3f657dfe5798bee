#pragma once
// The UI pass, on top of the 3D: draws the UI model's draw list (images with sprites, colours
// and fills; texts) in order, merging neighbours that share a texture and a clip rect into one
// draw call. Texts, sprites' pictures and plain colours are on the shared atlas pages of the
// text cache (UiAtlas), so a screen is a few draws. Masks clip through the scissor rect.
#include <glm/glm.hpp>
#include <span>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/TextWrap.h"
#include "engine/UI.h"
#include "present/Gl.h"
#include "present/RenderStats.h"
#include "present/WarmBudget.h"
#include "present/UiAtlas.h"

namespace cp {

class Engine;
class Scene;
class Sprite;
class GpuResources;
class TextCache;
struct UiDrawItem;
struct UiRect;

class UiRenderer {
 public:
  UiRenderer(GpuResources& gpu, TextCache& text) : gpu_(gpu), text_(text) {}
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  bool init(std::string& error);
  void render(Engine& engine, glm::ivec2 size, RenderStats& stats);
  // During a load's build frames, before render(): makes the textures of the images and texts of
  // `scene` (inert, being built; `loadId` tells one load from the next) and draws each once into
  // a corner of the bound framebuffer, until `budget` is spent; the next call goes on from
  // there. The frame draws over all of it (UiWarm.cpp). Returns the draws it made.
  int warm(const Scene& scene, int loadId, glm::ivec2 size, const WarmBudget& budget);
  // Every image and text of `scene`, as far as it is built, made and drawn ahead.
  bool warmed(const Scene& scene) const;

  struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
  };

 private:
  void bindPassState(glm::ivec2 size);
  struct Batch {
    GLuint texture;
    int clip[4];  // x, y, w, h in GL scissor terms (origin bottom left)
    int first, count;
  };
  // What an image samples: a sprite's picture on the atlas (or its own texture), or the white
  // texel of the page `near` is (none: a plain colour).
  struct Picture {
    AtlasSlot slot;
    int width = 0, height = 0;  // the picture's texels
    std::int64_t lastUsed = 0;        // the text cache's frame it was last drawn or warmed in
    bool warmedForNextScene = false;  // kept at the switch to the scene being built
  };
  // As TextCache's dropAtWarmStart / dropAtSwitch, for the sprites' pictures on the atlas:
  // drops those last used before `frame` and not warmed for the next scene.
  void dropPicturesUnusedBefore(std::int64_t frame);
  Picture picture(const Sprite* sprite, GLuint near);
  // A picture by source and tint, put on the atlas on first use and kept until a scene switch
  // (or a load's warming) finds it unused.
  const Picture& spritePicture(std::string_view source, glm::vec4 tint);
  bool hasSpritePicture(std::string_view source, glm::vec4 tint) const;
  void image(const UiDrawItem& item, int clip[4]);
  void text(const UiDrawItem& item, int clip[4]);
  // What a Text being typed out (`layoutText` set, `text` its prefix) draws: the prefix on the
  // whole text's lines, and in `blockHeight` the pixels the whole text covers (the block is
  // placed as the whole text, so lines do not move as more of them appear). Null for any other
  // text.
  const std::string* typedOnWholeLines(const Text& t, int pixelSize, int wrapWidth, int& blockHeight);
  // A textured rectangle (pixels, y down) with uv (u0, v0) at its bottom left and (u1, v1) top right.
  void quad(GLuint tex, const int clip[4], float x, float y, float w, float h, glm::vec4 uv, glm::vec4 color);
  void triangles(GLuint tex, const int clip[4], std::span<const Vertex> verts);
  Batch& batchFor(GLuint tex, const int clip[4]);

  GpuResources& gpu_;
  TextCache& text_;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0, sampler_ = 0;
  GLint uScreen_ = -1, uTex_ = -1;
  std::vector<Vertex> verts_;
  std::vector<Batch> batches_;
  UiDrawList drawList_;  // refilled each frame, storage kept
  // Sprites' pictures on the atlas by source and tint (in thousandths, as GpuResources keys
  // them); looked up by view, so a frame's lookups build no string.
  struct PictureKeyView {
    std::string_view source;
    std::array<int, 4> tint{};
    friend bool operator==(const PictureKeyView&, const PictureKeyView&) = default;
  };
  struct PictureKey {
    std::string source;
    std::array<int, 4> tint{};
    PictureKeyView view() const { return {source, tint}; }
  };
  struct PictureKeyHash {
    using is_transparent = void;
    std::size_t operator()(const PictureKeyView& k) const;
    std::size_t operator()(const PictureKey& k) const { return (*this)(k.view()); }
  };
  struct PictureKeyEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const { return view(a) == view(b); }
    static PictureKeyView view(const PictureKeyView& k) { return k; }
    static PictureKeyView view(const PictureKey& k) { return k.view(); }
  };
  static PictureKeyView pictureKey(std::string_view source, glm::vec4 tint);
  std::unordered_map<PictureKey, Picture, PictureKeyHash, PictureKeyEqual> pictures_;
  // The lines of the texts being typed out, by text, size, weight and wrap width (a few at a time).
  struct TypedLines {
    std::string text;
    int pixelSize = 0, wrapWidth = 0;
    bool bold = false;
    std::vector<TextLine> lines;
    int height = 0;  // pixels, the whole text on its lines
  };
  std::vector<TypedLines> typedLines_;
  std::string typedShown_;  // the prefix on its lines, rebuilt for each such text drawn
  glm::ivec2 size_{0};
  int switchesSeen_ = -1;  // the scene switches when the last frame was drawn
  // An object's generated pictures during a load's warming.
  void startPictures(const GameObject& object);       // the ones it lacks, on workers
  bool picturesUnfinished(const GameObject& object);  // whether one of them is still being drawn
  // The load being warmed: its scene, the next object to look at, the pictures drawn already
  // (by texture and place on it).
  const Scene* warmScene_ = nullptr;
  int warmLoadId_ = -1;
  std::size_t warmNext_ = 0, warmAsset_ = 0;
  std::unordered_set<std::uint64_t> warmed_;
  bool warming_ = false;  // in warm(): the pictures looked up are for the scene being built
};

}  // namespace cp
