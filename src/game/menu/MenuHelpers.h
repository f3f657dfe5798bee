#pragma once
// Small helpers the menu's controllers share: showing optional objects, the image of a button,
// and reaching the garage's controllers by their registered names (they join the menu scene
// with the garage and are called by name, as the scene's buttons call them).
#include <memory>
#include <string>
#include <string_view>

#include "engine/Asset.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/UI.h"

namespace cp::menu {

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

// The registered controller of a class known only by name (its static `instance` or
// `Instance`); null when the class or a live instance is missing.
Component* registeredInstance(std::string_view typeName);
// An object field of `c` by name (a component field answers its object); null when missing.
GameObject* objectField(const Component* c, std::string_view field);
// Calls "Type.Method" on the object of `c`; false with one error line when it cannot.
bool callByName(Component* c, std::string_view typeDotMethod);

}  // namespace cp::menu
