// Destroys: queued for the end of the frame (or delayed in game time), then OnDisable and
// OnDestroy in lifecycle order, and the objects freed; a scene's teardown does the same at once.
#include "engine/EngineImpl.h"

namespace cp {

using namespace engine_parts;

void Engine::Impl::destroyNow(Engine& e, std::vector<GameObject*>& objects, std::vector<Component*>& loneComponents) {
  detail::noteStructureChange();
  std::vector<Behaviour*> bs;
  behavioursOf(objects, bs);
  for (Component* c : loneComponents)
    if (auto* b = dynamic_cast<Behaviour*>(c)) bs.push_back(b);
  auto ordered = inLifecycleOrder(std::move(bs));
  for (auto& r : ordered)
    if (Behaviour* b = r.get()) e.stopAllRoutines(*b);
  for (auto& r : ordered)
    if (Behaviour* b = r.get()) tryDisable(*b, true);
  for (auto& r : ordered)
    if (Behaviour* b = r.get()) {
      cancelInvokes(*b, {});
      if (b->awoken_) b->OnDestroy();
    }
  // Objects that callbacks parented under a dying object go at the next pass.
  for (GameObject* o : objects)
    for (GameObject* c : o->children_)
      if (!c->dying_) {
        c->unlinkFromParentInternal();
        destroyQueue.emplace_back(c);
      }
  for (GameObject* o : objects) {
    for (auto& c : o->components_) {
      e.forgetComponent(*c);
      c->markDead();
    }
    o->markDead();
    if (o->parent_ && !o->parent_->dying_) {
      auto& sib = o->parent_->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
    }
  }
  for (Component* c : loneComponents) {
    if (c->owner_->dying_) continue;
    c->owner_->detachComponent(c);
  }
  // Free: take the dying objects out of their scenes' containers.
  std::vector<Scene*> scenes;
  for (GameObject* o : objects)
    if (o->scene_ && std::find(scenes.begin(), scenes.end(), o->scene_) == scenes.end()) scenes.push_back(o->scene_);
  std::vector<std::unique_ptr<GameObject>> trash;
  for (Scene* s : scenes) {
    auto& objs = s->objects;
    std::size_t w = 0;
    for (std::size_t r = 0; r < objs.size(); ++r) {
      if (objs[r]->dying_)
        trash.push_back(std::move(objs[r]));
      else
        objs[w++] = std::move(objs[r]);
    }
    objs.resize(w);
  }
  trash.clear();
}

void Engine::Impl::processDestroys(Engine& e) {
  for (std::size_t i = 0; i < delayedDestroys.size();) {
    GameObject* o = delayedDestroys[i].object.get();
    if (!o || e.time_.time >= delayedDestroys[i].due) {
      if (o) e.Destroy(*o);
      delayedDestroys.erase(delayedDestroys.begin() + std::ptrdiff_t(i));
    } else {
      ++i;
    }
  }
  for (int pass = 0; pass < kMaxDestroyPasses && (!destroyQueue.empty() || !componentDestroyQueue.empty()); ++pass) {
    auto objs = std::move(destroyQueue);
    destroyQueue.clear();
    auto comps = std::move(componentDestroyQueue);
    componentDestroyQueue.clear();
    std::vector<GameObject*> dying;
    for (auto& ref : objs) {
      GameObject* o = ref.get();
      if (!o || o->dying_) continue;
      std::vector<GameObject*> sub;
      collectSubtree(o, sub);
      for (GameObject* s : sub) {
        if (s->dying_) continue;
        s->dying_ = true;
        s->destroyPending_ = true;
        dying.push_back(s);
      }
    }
    std::vector<Component*> lone;
    for (auto& ref : comps) {
      Component* c = ref.get();
      if (!c || c->owner_->dying_ || std::find(lone.begin(), lone.end(), c) != lone.end()) continue;
      lone.push_back(c);
    }
    if (!dying.empty() || !lone.empty()) destroyNow(e, dying, lone);
  }
}

void Engine::Destroy(GameObject& object, float delay) {
  if (delay > 0.f) {
    impl_->delayedDestroys.push_back({Ref<GameObject>(&object), time_.time + delay});
    return;
  }
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  impl_->destroyQueue.emplace_back(&object);
}

void Engine::Destroy(Component& component) { impl_->componentDestroyQueue.emplace_back(&component); }

void Engine::destroyScene(Scene& scene) {
  Impl& m = *impl_;
  ++m.dispatchDepth;
  scene.live = false;  // no more callbacks from showing or hiding its objects
  for (int pass = 0; pass < kMaxDestroyPasses && !scene.objects.empty(); ++pass) {
    std::vector<GameObject*> dying;
    for (auto& o : scene.objects) {
      if (o->dying_) continue;
      o->dying_ = true;
      o->destroyPending_ = true;
      dying.push_back(o.get());
    }
    std::vector<Component*> none;
    m.destroyNow(*this, dying, none);
  }
  --m.dispatchDepth;
}

}  // namespace cp
