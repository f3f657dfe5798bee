// Warming a load's UI during its build frames (UiRenderer::warm): every image's and text's
// picture is made and put on the atlas (a generated shape or a text is drawn on the CPU the first time) and drawn
// once into an 8 x 8 pixel corner of the window's back buffer with the UI pass's states, so the
// scene's first frame finds them made and the rasteriser's shader variants compiled. The frame
// covers the whole back buffer before its UI pass, so nothing of it shows.

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "present/GpuResources.h"
#include "present/TextCache.h"
#include "present/UiRenderer.h"
#include "present/WarmBudget.h"

namespace cp {
namespace {

constexpr float kWarmPixels = 8.f;
constexpr std::size_t kObjectsAhead = 16;  // objects whose pictures are started before they are drawn

// The source of a sprite asset's untinted picture, or null.
const std::string* untintedSource(const Asset& a) {
  if (a.kind() != AssetKind::Sprite) return nullptr;
  const auto& sp = static_cast<const Sprite&>(a);
  if (sp.texture) return sp.texture->tint == glm::vec4(1.f) && !sp.texture->source.empty() ? &sp.texture->source : nullptr;
  return sp.source.empty() ? nullptr : &sp.source;
}

// The source and tint of the picture an image shows, or a null source (a plain colour).
std::pair<const std::string*, glm::vec4> imageSource(const Image& image) {
  const Sprite* sp = image.sprite.get();
  if (sp && sp->texture && !sp->texture->source.empty()) return {&sp->texture->source, sp->texture->tint};
  if (sp && !sp->texture && !sp->source.empty()) return {&sp->source, glm::vec4(1.f)};
  return {nullptr, glm::vec4(1.f)};
}

}  // namespace

void UiRenderer::startPictures(const GameObject& object) {
  // A generated picture is drawn on a worker (tinted once it is taken; taken when the object is
  // drawn ahead, waiting for the worker if it is not done).
  for (const auto& c : object.components())
    if (c->type().isA(Image::StaticType()))
      if (const auto [src, tint] = imageSource(static_cast<const Image&>(*c)); src && !hasSpritePicture(*src, tint))
        gpu_.startMaking(*src, tint, false);
}

bool UiRenderer::picturesUnfinished(const GameObject& object) {
  // Taking such a picture now would wait for its worker (or draw it here, if it was never started).
  for (const auto& c : object.components())
    if (c->type().isA(Image::StaticType()))
      if (const auto [src, tint] = imageSource(static_cast<const Image&>(*c)); src && !hasSpritePicture(*src, tint))
        if (!gpu_.readyToTake(*src, tint, false)) return true;
  return false;
}

bool UiRenderer::warmed(const Scene& scene) const {
  return &scene == warmScene_ && warmNext_ >= scene.objects.size() && warmAsset_ >= scene.assets.all().size();
}

int UiRenderer::warm(const Scene& scene, int loadId, glm::ivec2 size, const WarmBudget& spent) {
  if (&scene != warmScene_ || loadId != warmLoadId_ || scene.objects.size() < warmNext_) {
    warmScene_ = &scene;
    warmLoadId_ = loadId;
    warmNext_ = warmAsset_ = 0;
    warmed_.clear();
    text_.dropAtWarmStart();
    dropPicturesUnusedBefore(text_.frame() - 1);
  }
  if ((warmNext_ >= scene.objects.size() && warmAsset_ >= scene.assets.all().size()) || size.x <= 0 || size.y <= 0) return 0;
  int draws = 0;
  warming_ = true;
  // The UI pass's states (render), clipped to the corner.
  bindPassState(size);
  glScissor(0, 0, int(kWarmPixels), int(kWarmPixels));
  const float x = 0.f, y = float(size.y) - kWarmPixels, w = kWarmPixels;  // pixels, y down: the bottom left corner
  const Vertex corner[6] = {{x, y, 0, 1, 1, 1, 1, 1},         {x + w, y, 1, 1, 1, 1, 1, 1}, {x + w, y + w, 1, 0, 1, 1, 1, 1},
                            {x, y, 0, 1, 1, 1, 1, 1},         {x + w, y + w, 1, 0, 1, 1, 1, 1}, {x, y + w, 0, 0, 1, 1, 1, 1}};
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(corner)), corner, GL_STREAM_DRAW);
  const glm::vec2 window(size);
  // Each picture once (several share an atlas page: the key is the page and the place on it).
  auto drawWith = [&](const AtlasSlot& slot) {
    const std::uint64_t key = std::uint64_t(slot.texture) << 32 | std::uint64_t(slot.rect.x) << 16 | std::uint64_t(slot.rect.y);
    if (!slot.texture || !warmed_.insert(key).second) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, slot.texture);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++draws;
  };
  // The sprites first: the scene's assets are there from the first build frame, the interface's
  // objects come last. Their pictures are drawn on workers a few at a time, ahead of the one
  // uploaded next, which waits for the next frame until its picture is ready.
  const auto& assets = scene.assets.all();
  const glm::vec4 untinted(1.f);
  for (std::size_t i = warmAsset_; i < assets.size(); ++i) {
    const std::string* src = untintedSource(*assets[i]);
    if (src && !hasSpritePicture(*src, untinted) && !gpu_.startMaking(*src, untinted, false)) break;
  }
  for (; warmAsset_ < assets.size() && !spent(); ++warmAsset_) {
    const std::string* src = untintedSource(*assets[warmAsset_]);
    if (!src) continue;
    if (spent.skipsUnfinished() && !hasSpritePicture(*src, untinted) && !gpu_.readyToTake(*src, untinted, false))
      break;  // drawn on a worker meanwhile
    drawWith(spritePicture(*src, untinted).slot);
  }
  // The objects' own pictures (the garage's items) likewise, a few objects ahead of the one drawn,
  // once the sprites' have their workers no more.
  for (std::size_t i = warmNext_; warmAsset_ >= assets.size() && i < scene.objects.size() && i < warmNext_ + kObjectsAhead; ++i)
    startPictures(*scene.objects[i]);
  while (warmNext_ < scene.objects.size() && !spent()) {
    if (spent.skipsUnfinished() && picturesUnfinished(*scene.objects[warmNext_])) break;  // drawn on a worker meanwhile
    const GameObject& o = *scene.objects[warmNext_++];
    const RectTransform* rt = o.GetComponent<RectTransform>();
    if (!rt) continue;
    for (const auto& c : o.components()) {
      if (c->type().isA(Image::StaticType())) {
        if (const Sprite* sp = static_cast<const Image&>(*c).sprite.get()) drawWith(picture(sp, 0).slot);
      } else if (c->type().isA(Text::StaticType())) {
        const auto& t = static_cast<const Text&>(*c);
        if (!t.layoutText.empty()) continue;  // typed out from nothing: laid out when it starts
        const std::string& shown = t.drawnText.empty() ? t.text : t.drawnText;
        const int pixelSize = uiTextPixelSize(t, canvasScale(o, window));
        const int wrapWidth = uiTextWrapWidth(rectInWindow(*rt, window));
        if (const TextTexture* tt = text_.getForNextScene(shown, pixelSize, t.bold, wrapWidth, int(t.alignment) % 3)) drawWith(tt->slot);
      }
    }
  }
  warming_ = false;
  glBindSampler(0, 0);
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glUseProgram(0);
  return draws;
}

}  // namespace cp
