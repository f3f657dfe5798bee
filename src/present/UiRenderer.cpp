/*
 * Turns the UI draw list into textured triangles and draws them in list order. render() collects
 * the items and cuts each one's clip to the screen; image() and text() add vertices through quad()
 * and triangles(), and batchFor() merges neighbours with the same texture and clip. Nothing is
 * drawn until the whole list is gathered, then one buffer upload serves every batch. Sprite
 * pictures live in a cache stamped with the text cache's frame number, which decides what is
 * dropped at a scene switch. init() has to succeed before the first render.
 */
#include "present/UiRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/Scene.h"
#include "engine/UI.h"
#include "present/GpuResources.h"
#include "present/TextCache.h"
#include "present/TextureGen.h"

namespace cp {
namespace {

// Positions come in as pixels with y down, so y is flipped on the way to clip space: on an 800 x
// 600 screen (0, 0) becomes (-1, 1) and (800, 600) becomes (1, -1).
const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
  vUv = aUv;
  vColor = aColor;
}
)";

// A plain colour is a white texel times the vertex colour, so images, texts and flat fills share
// one program and can share a batch.
const char* kUiFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

constexpr float kPi = std::numbers::pi_v<float>;
// The largest corner radius of a rounded box, in canvas units (docs/ui.md).
constexpr float kMaxCornerUnits = 36.f;

}  // namespace

// Needs the GL context current. After a failed init() the names are still 0, which GL ignores on
// delete.
UiRenderer::~UiRenderer() {
  glDeleteProgram(program_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteSamplers(1, &sampler_);
}

bool UiRenderer::init(std::string& error) {
  program_ = gl::buildProgram(kUiVs, kUiFs, error);
  if (!program_) return false;
  uScreen_ = glGetUniformLocation(program_, "uScreen");
  uTex_ = glGetUniformLocation(program_, "uTex");
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  // glVertexAttribPointer records the buffer bound at that moment, so this bind has to precede the
  // attribute setup.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto stride = GLsizei(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);
  // Sprites do not tile: clamp so their edges do not pick up the opposite side.
  glGenSamplers(1, &sampler_);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A bound sampler overrides the texture's own filter settings. GL_LINEAR without a mipmap mode
  // reads the base level only, so textures need no mipmaps.
  glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return true;
}

// Only the last batch is a candidate, because joining an earlier one would change what covers
// what: textures A, B, A give three batches. The reference holds until the next batch is added.
UiRenderer::Batch& UiRenderer::batchFor(GLuint tex, const int clip[4]) {
  if (!batches_.empty()) {
    Batch& b = batches_.back();
    if (b.texture == tex && std::equal(clip, clip + 4, b.clip)) return b;
  }
  // The batch starts at the current end of the vertices, so it must be opened before its own
  // vertices are appended, as triangles() does.
  batches_.push_back({tex, {clip[0], clip[1], clip[2], clip[3]}, int(verts_.size()), 0});
  return batches_.back();
}

void UiRenderer::triangles(GLuint tex, const int clip[4], std::span<const Vertex> verts) {
  Batch& b = batchFor(tex, clip);
  verts_.insert(verts_.end(), verts.begin(), verts.end());
  b.count += int(verts.size());
}

// Empty rectangles are dropped before a batch is opened. The top corners take the larger v, since
// y runs down and v runs up.
void UiRenderer::quad(GLuint tex, const int clip[4], float x, float y, float w, float h, glm::vec4 uv, glm::vec4 c) {
  if (w <= 0.f || h <= 0.f) return;
  float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.z, v1 = uv.y + uv.w;
  Vertex tl{x, y, u0, v1, c.r, c.g, c.b, c.a}, tr{x + w, y, u1, v1, c.r, c.g, c.b, c.a};
  Vertex br{x + w, y + h, u1, v0, c.r, c.g, c.b, c.a}, bl{x, y + h, u0, v0, c.r, c.g, c.b, c.a};
  const Vertex verts[6] = {tl, tr, br, tl, br, bl};
  triangles(tex, clip, verts);
}

// The key only borrows the source's characters. Rounding makes tints 0.5 and 0.5004 both 500, so
// they find the same picture.
UiRenderer::PictureKeyView UiRenderer::pictureKey(std::string_view source, glm::vec4 tint) {
  // Tints that agree to a thousandth share a picture.
  PictureKeyView key{source, {}};
  for (int c = 0; c < 4; ++c) key.tint[std::size_t(c)] = int(std::lround(double(tint[c]) * 1000.0));
  return key;
}

// Both key kinds hash through the view, so a lookup by view finds an entry stored with its own
// string.
std::size_t UiRenderer::PictureKeyHash::operator()(const PictureKeyView& k) const {
  std::size_t h = std::hash<std::string_view>()(k.source);
  for (int v : k.tint) h = h * 1000003u ^ std::hash<int>()(v);
  return h;
}

// Leaves lastUsed alone, so asking about a picture does not keep it from being dropped.
bool UiRenderer::hasSpritePicture(std::string_view source, glm::vec4 tint) const {
  return pictures_.find(pictureKey(source, tint)) != pictures_.end();
}

// Finds or makes the picture and stamps it as used in this frame. The reference stays valid while
// other pictures are added, until this entry is erased.
const UiRenderer::Picture& UiRenderer::spritePicture(std::string_view source, glm::vec4 tint) {
  const PictureKeyView key = pictureKey(source, tint);
  if (auto it = pictures_.find(key); it != pictures_.end()) {
    it->second.lastUsed = text_.frame();
    // Or-ed in, so an ordinary draw by the current scene does not clear a mark set while warming
    // the next one.
    it->second.warmedForNextScene |= warming_;
    return it->second;
  }
  Pixels px;
  gpu_.picture(source, tint, px);
  Picture made;
  if (px.width > 0 && px.height > 0) {
    made.slot = text_.atlas().put(px.rgba.data(), px.width, px.height);
    made.width = px.width;
    made.height = px.height;
  } else {  // nothing to place: drawn as its own texture draws it
    const GpuTexture& own = gpu_.source(source, tint);
    // The slot's page stays -1, which keeps dropPicturesUnusedBefore() from releasing a texture
    // the atlas did not hand out.
    made.slot.texture = own.id;
    made.width = own.width;
    made.height = own.height;
  }
  made.lastUsed = text_.frame();
  made.warmedForNextScene = warming_;
  return pictures_.emplace(PictureKey{std::string(source), key.tint}, made).first->second;
}

void UiRenderer::dropPicturesUnusedBefore(std::int64_t frame) {
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    // A picture drawn as its own texture is the GPU resources' (not the atlas's) and stays.
    if (it->second.slot.page >= 0 && it->second.lastUsed < frame && !it->second.warmedForNextScene) {
      // The slot is released first, since erasing the entry destroys it.
      text_.atlas().release(it->second.slot);
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
}

// A texture with a source wins, then the sprite's own source, untinted; anything else is a plain
// colour. A sprite whose texture has an empty source counts as plain too, whatever its own source
// says.
UiRenderer::Picture UiRenderer::picture(const Sprite* sp, GLuint near) {
  if (sp && sp->texture && !sp->texture->source.empty()) return spritePicture(sp->texture->source, sp->texture->tint);
  if (sp && !sp->texture && !sp->source.empty()) return spritePicture(sp->source, glm::vec4(1.f));
  const GpuTexture& white = gpu_.white();  // its size, for an image keeping its aspect
  Picture plain{text_.atlas().white(near), white.width, white.height};
  if (!plain.slot.texture) plain.slot.texture = white.id;
  return plain;
}

void UiRenderer::image(const UiDrawItem& item, int clip[4]) {
  const Image& img = *item.image;
  const Sprite* sp = img.sprite.get();
  // Passing the last batch's texture lets a plain colour take its white texel from the same page
  // and join that batch.
  const Picture pic = picture(sp, batches_.empty() ? 0 : batches_.back().texture);
  const GLuint tex = pic.slot.texture;
  // A place inside the picture (0..1 across it) on its page.
  const glm::vec4 s = pic.slot.uv;
  // With the picture at (0.5, 0.25, 0.125, 0.125) on its page, its right half (0.5, 0, 0.5, 1)
  // becomes (0.5625, 0.25, 0.0625, 0.125). A white slot has no extent, so every place lands on the
  // same texel.
  const auto onPage = [&](glm::vec4 in) { return glm::vec4(s.x + in.x * s.z, s.y + in.y * s.w, in.z * s.z, in.w * s.w); };
  const glm::vec4 spriteUv = sp ? sp->uv : glm::vec4(0, 0, 1, 1);
  const glm::vec4 uv = onPage(spriteUv);
  UiRect r = item.rect;
  if (img.preserveAspect && sp && pic.height > 0 && spriteUv.w > 0.f) {
    // The largest rectangle of the picture's shape that fits, centred: a 200 x 100 picture in a
    // 100 x 100 box has aspect 2, so it is drawn 100 x 50, 25 pixels down.
    float aspect = (float(pic.width) * spriteUv.z) / (float(pic.height) * spriteUv.w);
    float w = std::min(r.w, r.h * aspect), h = w / aspect;
    r = {r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f, w, h};
  }
  const float fill = std::clamp(img.fillAmount, 0.f, 1.f);
  const glm::vec4 c = item.color;
  // Both fills return from inside the switch, so the nine slices below apply to unfilled images
  // only.
  switch (img.fillMethod) {
    case FillMethod::Horizontal:
      // Width and uv shrink together, so the picture is cut off and not squeezed.
      quad(tex, clip, r.x, r.y, r.w * fill, r.h, {uv.x, uv.y, uv.z * fill, uv.w}, c);
      return;
    case FillMethod::Radial360: {
      if (fill <= 0.f) return;
      // A fan from the centre, clockwise from the top; the corners are kept exactly.
      const glm::vec2 half{r.w * 0.5f, r.h * 0.5f}, centre{r.x + half.x, r.y + half.y};
      // corner is the angle from straight up to the top right corner, pi/4 for a square. There a
      // fill of 0.5 sweeps pi and keeps the angles 0, pi/4, 3pi/4 and pi: three triangles.
      const float sweep = 2.f * kPi * fill, corner = std::atan2(half.x, half.y);
      // At most the start, four corners and the end (fixed storage: drawn every frame).
      std::array<float, 6> angles{};
      std::size_t angleCount = 0;
      angles[angleCount++] = 0.f;
      for (float a : {corner, kPi - corner, kPi + corner, 2.f * kPi - corner})
        if (a < sweep) angles[angleCount++] = a;
      angles[angleCount++] = sweep;
      auto at = [&](float a) {
        glm::vec2 d{std::sin(a), -std::cos(a)};
        // Distance from the centre to the nearer side along d. A direction parallel to a side
        // never meets it, so 1e9 leaves the choice to the other side.
        float t = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f, std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f);
        glm::vec2 p = centre + d * t;
        float fu = (p.x - r.x) / r.w, fv = 1.f - (p.y - r.y) / r.h;
        return Vertex{p.x, p.y, uv.x + uv.z * fu, uv.y + uv.w * fv, c.r, c.g, c.b, c.a};
      };
      Vertex mid{centre.x, centre.y, uv.x + uv.z * 0.5f, uv.y + uv.w * 0.5f, c.r, c.g, c.b, c.a};
      // Six angles bound at most five wedges of three vertices each.
      std::array<Vertex, 15> fan{};
      std::size_t fanCount = 0;
      for (std::size_t i = 0; i + 1 < angleCount; ++i) {
        fan[fanCount++] = mid;
        fan[fanCount++] = at(angles[i]);
        fan[fanCount++] = at(angles[i + 1]);
      }
      triangles(tex, clip, std::span<const Vertex>(fan.data(), fanCount));
      return;
    }
    case FillMethod::None: break;
  }
  if (sp && !sp->texture && sp->source == "gen:round") {
    // Nine slices, so the corners stay round on long buttons; a panel's corners stop growing
    // at kMaxCornerUnits, or its own rows would stand in the curve.
    const float b = std::min(std::min(r.w, r.h) * 0.25f, kMaxCornerUnits * item.scale);
    // A 200 x 40 button at scale 1 has b = 10, giving columns of 10, 180 and 10; a 400 x 300 panel
    // would have 75 and is held at 36.
    const float xs[4] = {r.x, r.x + b, r.x + r.w - b, r.x + r.w}, ys[4] = {r.y, r.y + b, r.y + r.h - b, r.y + r.h};
    // The outer quarters of the whole picture are the corners; the sprite's own uv is not used
    // here. vs falls while ys grows, because v runs upwards.
    const float us[4] = {0.f, 0.25f, 0.75f, 1.f}, vs[4] = {1.f, 0.75f, 0.25f, 0.f};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        quad(tex, clip, xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j], onPage({us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]}), c);
    return;
  }
  quad(tex, clip, r.x, r.y, r.w, r.h, uv, c);
}

void UiRenderer::text(const UiDrawItem& item, int clip[4]) {
  const Text& t = *item.text;
  const int align = int(t.alignment);
  // For example, 5 gives h = 2 and v = 1: right, middle.
  const int h = align % 3, v = align / 3;  // 0 left / upper, 1 centre / middle, 2 right / lower
  const UiRect& r = item.rect;
  const int pixelSize = uiTextPixelSize(t, item.scale), wrapWidth = uiTextWrapWidth(r);
  int blockHeight = 0;
  const std::string* typed = typedOnWholeLines(t, pixelSize, wrapWidth, blockHeight);
  const std::string& shown = typed ? *typed : t.drawnText.empty() ? t.text : t.drawnText;
  // A typed text is already broken into lines that fit: the font's own wrapping stays out of it.
  const TextTexture* tt = text_.get(shown, pixelSize, t.bold, typed ? 0 : wrapWidth, h);
  if (!tt) return;
  if (!typed) blockHeight = tt->height;
  float x = h == 0 ? r.x : h == 1 ? r.x + (r.w - float(tt->width)) * 0.5f : r.x + r.w - float(tt->width);
  // Placed by the whole block's height: in a box 100 high, a text that will be 60 high starts 20
  // down even while only a 20 high first line shows.
  float y = v == 0 ? r.y : v == 1 ? r.y + (r.h - float(blockHeight)) * 0.5f : r.y + r.h - float(blockHeight);
  // Whole pixels keep the glyphs crisp.
  quad(tt->slot.texture, clip, std::round(x), std::round(y), float(tt->width), float(tt->height), tt->slot.uv, item.color);
}

// The result points into typedShown_, which the next call overwrites, so it must be used before
// then. blockHeight is written only when the result is not null.
const std::string* UiRenderer::typedOnWholeLines(const Text& t, int pixelSize, int wrapWidth, int& blockHeight) {
  if (t.layoutText.empty() || !t.drawnText.empty() || !t.layoutText.starts_with(t.text)) return nullptr;
  auto it = std::find_if(typedLines_.begin(), typedLines_.end(), [&](const TypedLines& l) {
    return l.pixelSize == pixelSize && l.wrapWidth == wrapWidth && l.bold == t.bold && l.text == t.layoutText;
  });
  if (it == typedLines_.end()) {
    constexpr std::size_t kKept = 8;  // texts typing at once are few; an older one is laid out again
    if (typedLines_.size() >= kKept) typedLines_.erase(typedLines_.begin());
    TextMetrics& metrics = text_.metrics();
    // Measured at the size and weight the text is drawn with, and with wrapping off, so the line
    // breaks match what is drawn.
    const auto width = [&](std::string_view run) { return metrics.measure(std::string(run), pixelSize, t.bold, 0).x; };
    TypedLines laid{t.layoutText, pixelSize, wrapWidth, t.bold, wrapTextLines(t.layoutText, wrapWidth, width)};
    // typedShown_ serves as scratch space here: the whole text on its lines is measured once, then
    // the prefix replaces it below.
    typedTextOnLines(t.layoutText, laid.lines, t.layoutText.size(), typedShown_);
    laid.height = metrics.measure(typedShown_, pixelSize, t.bold, 0).y;
    typedLines_.push_back(std::move(laid));
    // push_back may move the storage, so the iterator is taken afresh.
    it = typedLines_.end() - 1;
  }
  typedTextOnLines(t.layoutText, it->lines, t.text.size(), typedShown_);
  blockHeight = it->height;
  return &typedShown_;
}

void UiRenderer::render(Engine& engine, glm::ivec2 size, RenderStats& stats) {
  size_ = size;
  verts_.clear();
  batches_.clear();
  collectUi(engine, glm::vec2(size), drawList_);
  for (const UiDrawItem& item : drawList_.items) {
    // The clip rect in scissor terms: whole pixels, origin bottom left.
    int x0 = std::max(0, int(std::floor(item.clip.x))), y0 = std::max(0, int(std::floor(item.clip.y)));
    int x1 = std::min(size.x, int(std::ceil(item.clip.x + item.clip.w))), y1 = std::min(size.y, int(std::ceil(item.clip.y + item.clip.h)));
    // Fully clipped items are skipped before their pictures are looked up, so they neither make a
    // picture nor mark one as used.
    if (x1 <= x0 || y1 <= y0) continue;
    // On a screen 600 high, a clip from y = 100 to 150 gets its bottom edge at 450 and a height of
    // 50.
    int clip[4] = {x0, size.y - y1, x1 - x0, y1 - y0};
    if (item.image) image(item, clip);
    else if (item.text) text(item, clip);
  }
  // The first frame of a new scene: what the screen left behind drew gives its places back now.
  if (engine.scenes().switchCount() != switchesSeen_) {
    switchesSeen_ = engine.scenes().switchCount();
    text_.dropAtSwitch();
    // Runs after the items are gathered, so what this frame draws carries the current stamp and
    // stays. The marks are cleared only afterwards, as they protect pictures warmed for this scene
    // but not drawn yet.
    dropPicturesUnusedBefore(text_.frame());
    for (auto& [key, pic] : pictures_) pic.warmedForNextScene = false;
  }
  text_.endFrame();
  UiAtlas& atlas = text_.atlas();
  stats.uiAtlasPages = atlas.pages();
  for (int p = 0; p < atlas.pages(); ++p) stats.uiAtlasTexels += atlas.usedArea(p);
  stats.uiOwnTextures = atlas.ownTextures();
  // Comes after the cache upkeep and the atlas figures, so both happen for an empty UI too.
  if (verts_.empty()) return;

  bindPassState(size);
  // Relies on bindPassState() having bound the vertex buffer.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts_.size() * sizeof(Vertex)), verts_.data(), GL_STREAM_DRAW);
  for (const Batch& b : batches_) {
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glScissor(b.clip[0], b.clip[1], b.clip[2], b.clip[3]);
    glDrawArrays(GL_TRIANGLES, b.first, b.count);
    stats.drawCalls++;
    stats.uiBatches++;
    stats.triangles += b.count / 3;
  }
  // A sampler left on unit 0 would override the settings of textures drawn there later.
  glBindSampler(0, 0);
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

// The UI pass's GL state over a `size` framebuffer: blended quads in pixels, scissored, its
// program, sampler and vertex buffer bound. The pass and the load warming both start from it.
void UiRenderer::bindPassState(glm::ivec2 size) {
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that it adds up as coverage: 0.5 over an opaque 1 stays 1, where
  // the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_SCISSOR_TEST);
  // glUniform calls act on the program in use, so it is bound before they run.
  glUseProgram(program_);
  glUniform2f(uScreen_, float(size.x), float(size.y));
  glUniform1i(uTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, sampler_);
  glBindVertexArray(vao_);
  // The vertex array does not restore this binding, and the callers' glBufferData needs it.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
}

}  // namespace cp
