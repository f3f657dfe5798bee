// Instantiate: a copy of an object tree with its components, built inert and then brought in.
#include <unordered_map>

#include "engine/EngineImpl.h"
#include "engine/Log.h"

namespace cp {

namespace {

// Links originals to their copies. The maps answer lookups when references are redirected, and the
// pairs keep creation order for the field copy.
struct CloneMaps {
  std::unordered_map<const GameObject*, GameObject*> objects;
  std::unordered_map<const Component*, Component*> components;
  std::vector<std::pair<const Component*, Component*>> pairs;
};

// Redirects references that point into the copied tree and leaves others alone: a reference to a
// copied child becomes that child's copy, while one to an object outside the tree still names the
// same object. Lists are handled entry by entry, nested ones by recursion.
void remap(Value& v, const CloneMaps& maps) {
  if (v.is<ObjectPtr>()) {
    auto it = maps.objects.find(v.as<ObjectPtr>().object);
    if (it != maps.objects.end()) v.as<ObjectPtr>().object = it->second;
  } else if (v.is<ComponentPtr>()) {
    auto it = maps.components.find(v.as<ComponentPtr>().component);
    if (it != maps.components.end()) v.as<ComponentPtr>().component = it->second;
  } else if (v.is<ValueList>()) {
    for (Value& e : v.as<ValueList>()) remap(e, maps);
  } else if (v.is<BindingList>()) {
    for (Binding& b : v.as<BindingList>()) {
      auto it = maps.objects.find(b.target);
      if (it != maps.objects.end()) b.target = it->second;
    }
  }
}

}  // namespace

GameObject& Engine::Instantiate(const GameObject& original, GameObject* parent) {
  ++impl_->dispatchDepth;
  // Built inert in a scratch scene (no callbacks while fields are copied), then moved in.
  Scene scratch;
  CloneMaps maps;
  // Takes itself as a parameter because a lambda cannot name itself. Each object is added before
  // its children, which keeps the parents-first order that teardown relies on.
  auto cloneTree = [&](auto& self, const GameObject& src, GameObject* parentCopy, bool top) -> GameObject* {
    auto obj = std::make_unique<GameObject>(*this, &scratch, top ? src.name + "(Clone)" : src.name);
    GameObject* raw = obj.get();
    scratch.objects.push_back(std::move(obj));
    raw->tag = src.tag;
    raw->activeSelf_ = src.activeSelf_;
    raw->transform_.setLocalPosition(src.transform_.localPosition());
    raw->transform_.setLocalRotation(src.transform_.localRotation());
    raw->transform_.setLocalScale(src.transform_.localScale());
    if (parentCopy) {
      raw->parent_ = parentCopy;
      parentCopy->children_.push_back(raw);
    }
    maps.objects[&src] = raw;
    for (auto& c : src.components_) {
      const TypeInfo& t = c->type();
      // A component left out here is also missing from the maps, so copied references to it keep
      // pointing at the original.
      if (!t.create) {
        Log::error("Instantiate: the component " + t.name + " of \"" + src.path() + "\" cannot be created; left out of the copy");
        continue;
      }
      auto copy = t.create();
      Component* cr = copy.get();
      raw->attach(std::move(copy));
      maps.components[c.get()] = cr;
      maps.pairs.emplace_back(c.get(), cr);
    }
    for (GameObject* ch : src.children_) self(self, *ch, raw, false);
    return raw;
  };
  GameObject* root = cloneTree(cloneTree, original, nullptr, true);

  // Fields are copied only once the whole tree exists, because a reference may point to an object
  // created later in the walk.
  for (auto& [src, dst] : maps.pairs) {
    for (const FieldInfo* f : src->type().allFields()) {
      if (f->isStatic || f->readOnly) continue;
      Value v = f->get(src);
      remap(v, maps);
      std::string error;
      if (!f->set(dst, v, error))
        Log::error("Instantiate: cannot copy " + src->type().name + "." + f->name + ": " + error);
    }
  }

  Scene* target = parent ? parent->scene_ : &scenes_.activeScene();
  // The scratch scene owns the copies and ends with this function, so they must move out first.
  detail::moveSubtree(*root, &scratch, target);
  if (parent) {
    root->parent_ = parent;
    parent->children_.push_back(root);
    detail::noteStructureChange();
  }
  // In a target that is not live yet, the copy stays inert.
  if (target->live) impl_->bringToLife(*this, {root});
  --impl_->dispatchDepth;
  return *root;
}

}  // namespace cp
