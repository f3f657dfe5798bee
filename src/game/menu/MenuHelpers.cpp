/*
 * Finds the images, objects and methods the menu works with at run time, through components and
 * the reflection registry. A lookup that finds nothing answers null. registeredInstance supplies
 * the component that objectField and callByName take, and both accept its null, so the calls can
 * be chained without a check between them.
 */
#include "game/menu/MenuHelpers.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "platform/PanelAnimator.h"

namespace cp::menu {

Image* imageOf(GameObject* o) {
  if (!o) return nullptr;
  // A Selectable without a tinted graphic falls through to the Image on the object itself.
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

Component* registeredInstance(std::string_view typeName) {
  const TypeInfo* type = Registry::get().find(typeName);
  if (!type) return nullptr;
  // An empty static under the first spelling does not end the search; the second is still tried.
  for (const char* n : {"instance", "Instance"}) {
    const FieldInfo* f = type->findField(n);
    if (!f || !f->isStatic) continue;
    Value v = f->get(nullptr);
    if (v.is<ComponentPtr>() && v.as<ComponentPtr>().component) return v.as<ComponentPtr>().component;
  }
  return nullptr;
}

GameObject* objectField(const Component* c, std::string_view field) {
  if (!c) return nullptr;
  const FieldInfo* f = c->type().findField(field);
  if (!f) return nullptr;
  Value v = f->get(c);
  if (v.is<ObjectPtr>()) return v.as<ObjectPtr>().object;
  if (v.is<ComponentPtr>() && v.as<ComponentPtr>().component) return &v.as<ComponentPtr>().component->gameObject();
  return nullptr;
}

bool callByName(Component* c, std::string_view typeDotMethod) {
  if (!c) return false;
  std::string error;
  if (c->engine().CallMethod(c->gameObject(), typeDotMethod, Value{}, error)) return true;
  // A null component returns false silently; only a failed call is logged.
  Log::error(std::string(typeDotMethod) + ": " + error);
  return false;
}

}  // namespace cp::menu
