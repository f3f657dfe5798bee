// Lookups: by name or path, by tag, by component type, and walks over every live object. They
// see live scenes only (the active scene and the surviving objects).
#include "engine/EngineImpl.h"

namespace cp {

namespace {

// Visits the active scene's objects first, then the persistent ones; returning true from `f` ends
// the whole walk, not just the current scene. `f` must not remove or move objects, because the
// index would then skip some.
template <class F>
void forLiveObjects(const Scene& active, const Scene& persistent, F&& f) {
  for (const Scene* s : {&active, &persistent}) {
    if (!s->live) continue;
    for (std::size_t i = 0; i < s->objects.size(); ++i)
      if (f(*s->objects[i])) return;
  }
}

// `o` has already matched the segment before `i`. The search backtracks: for "A/B/C" with two
// children named B under A, a first B without a C does not stop the second from being tried.
GameObject* walkPath(GameObject& o, const std::vector<std::string_view>& segs, std::size_t i) {
  if (i == segs.size()) return o.activeInHierarchy() ? &o : nullptr;
  for (GameObject* c : o.children())
    if (c->name == segs[i] && c->activeInHierarchy())
      if (GameObject* hit = walkPath(*c, segs, i + 1)) return hit;
  return nullptr;
}

}  // namespace

GameObject* Engine::Find(std::string_view nameOrPath) const {
  GameObject* found = nullptr;
  if (nameOrPath.find('/') == std::string_view::npos) {
    forLiveObjects(scenes_.activeScene(), *persistent_, [&](GameObject& o) {
      if (o.activeInHierarchy() && o.name == nameOrPath) found = &o;
      return found != nullptr;
    });
    return found;
  }
  // Reading front() is fine here, since the name holds at least one slash.
  bool rooted = nameOrPath.front() == '/';
  std::vector<std::string_view> segs;
  std::string_view rest = rooted ? nameOrPath.substr(1) : nameOrPath;
  while (!rest.empty()) {
    auto slash = rest.find('/');
    std::string_view seg = rest.substr(0, slash);
    // Empty segments are dropped, so "/UI//Panel/" gives a rooted path with the segments UI and
    // Panel.
    if (!seg.empty()) segs.push_back(seg);
    if (slash == std::string_view::npos) break;
    rest = rest.substr(slash + 1);
  }
  // A path made of slashes alone names nothing.
  if (segs.empty()) return nullptr;
  forLiveObjects(scenes_.activeScene(), *persistent_, [&](GameObject& o) {
    // Without a leading slash the first segment may match at any depth; with one it must be a
    // parentless object. Returning false moves on to the next object of the same name.
    if (o.name != segs[0] || !o.activeInHierarchy() || (rooted && o.parent())) return false;
    found = walkPath(o, segs, 1);
    return found != nullptr;
  });
  return found;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  forLiveObjects(scenes_.activeScene(), *persistent_, [&](GameObject& o) {
    if (o.activeInHierarchy() && o.tag == tag) found = &o;
    return found != nullptr;
  });
  return found;
}

// The callback always returns false, so both scenes are walked to the end.
std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  forLiveObjects(scenes_.activeScene(), *persistent_, [&](GameObject& o) {
    if (o.activeInHierarchy() && o.tag == tag) out.push_back(&o);
    return false;
  });
  return out;
}

std::vector<GameObject*> Engine::FindAllByName(std::string_view name, bool includeInactive) const {
  std::vector<GameObject*> out;
  forLiveObjects(scenes_.activeScene(), *persistent_, [&](GameObject& o) {
    if ((includeInactive || o.activeInHierarchy()) && o.name == name) out.push_back(&o);
    return false;
  });
  return out;
}

std::vector<Component*> Engine::FindComponentsOfType(const TypeInfo& type, bool includeInactive) const {
  std::vector<Component*> out;
  forLiveObjects(scenes_.activeScene(), *persistent_, [&](GameObject& o) {
    if (!includeInactive && !o.activeInHierarchy()) return false;
    // An object with several matching components adds one entry for each. Only the object's active
    // state is considered, so disabled behaviours are listed too.
    for (auto& c : o.components())
      if (c->type().isA(type)) out.push_back(c.get());
    return false;
  });
  return out;
}

void Engine::FindActiveComponents(std::vector<Component*>& out) const {
  // The caller's vector is emptied but keeps its capacity, so repeated calls with the same one can
  // avoid allocating.
  out.clear();
  forLiveObjects(scenes_.activeScene(), *persistent_, [&](GameObject& o) {
    if (!o.activeInHierarchy()) return false;
    for (auto& c : o.components()) out.push_back(c.get());
    return false;
  });
}

// Inactive roots are included.
std::vector<GameObject*> Engine::rootObjects() const {
  std::vector<GameObject*> out;
  forLiveObjects(scenes_.activeScene(), *persistent_, [&](GameObject& o) {
    if (!o.parent()) out.push_back(&o);
    return false;
  });
  return out;
}

void Engine::forEachObject(const std::function<void(GameObject&)>& fn) const {
  // A snapshot: `fn` may create, reparent or move objects.
  std::vector<Ref<GameObject>> all;
  forLiveObjects(scenes_.activeScene(), *persistent_, [&](GameObject& o) {
    all.emplace_back(&o);
    return false;
  });
  // Objects created by `fn` are not visited, and those destroyed before their turn are skipped
  // through the weak reference.
  for (auto& r : all)
    if (GameObject* o = r.get()) fn(*o);
}

}  // namespace cp
