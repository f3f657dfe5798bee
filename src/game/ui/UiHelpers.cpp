/*
 * Finds the image behind a button or plain object so that its sprite can be swapped, and starts a
 * panel's pop-in, passing over missing objects and components without an error.
 */
#include "game/ui/UiHelpers.h"

#include "platform/PanelAnimator.h"

namespace cp::ui {

Image* imageOf(GameObject* o) {
  if (!o) return nullptr;
  // A Selectable without a tinted graphic falls through to the object's own Image.
  if (auto* sel = o->GetComponent<Selectable>())
    if (Image* img = sel->tintedGraphic()) return img;
  return o->GetComponent<Image>();
}

Image* imageOf(const Ref<Button>& b) { return b ? imageOf(&b->gameObject()) : nullptr; }

void setSprite(GameObject* o, const std::shared_ptr<Sprite>& sprite) {
  if (Image* img = imageOf(o)) img->sprite = sprite;
}

void playIn(const Ref<GameObject>& o) {
  if (!o) return;
  if (auto* anim = o->GetComponent<PanelAnimator>()) anim->PlayIn();
}

}  // namespace cp::ui
