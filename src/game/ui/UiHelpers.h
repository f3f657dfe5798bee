#pragma once
// Small helpers the screens' controllers share (menu and garage): showing optional objects,
// the image of a button, a panel's pop-in.
#include <memory>

#include "engine/Asset.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/UI.h"

namespace cp::ui {

// Shows or hides `o` when it is set.
inline void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
// Visible in the scene hierarchy (the object and every parent active).
inline bool showing(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

// The image a button shows: its target graphic, else the Image on its object.
Image* imageOf(GameObject* o);
Image* imageOf(const Ref<Button>& b);
void setSprite(GameObject* o, const std::shared_ptr<Sprite>& sprite);

// Plays the pop-in of the PanelAnimator on `o` (none: nothing).
void playIn(const Ref<GameObject>& o);

}  // namespace cp::ui
