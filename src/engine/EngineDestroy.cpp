// Destroys: queued for the end of the frame (or delayed in game time), then OnDisable and
// OnDestroy in lifecycle order, and the objects freed; a scene's teardown does the same at once.
#include "engine/EngineImpl.h"

namespace cp {

using namespace engine_parts;

// Collecting the behaviours and scenes while each object is being marked saves the teardown a
// walk over every object.
void Engine::Impl::markDying(GameObject* o, DestroyBatch& batch) {
  o->dying_ = true;
  o->destroyPending_ = true;
  batch.objects.push_back(o);
  for (auto& c : o->components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) batch.behaviours.push_back(b);
  if (!o->scene_)
    batch.sceneless.push_back(o);  // nothing owns it to free (cannot happen)
  else if (std::find(batch.scenes.begin(), batch.scenes.end(), o->scene_) == batch.scenes.end())
    batch.scenes.push_back(o->scene_);
}

void Engine::Impl::destroyNow(Engine& e, DestroyBatch& batch, std::vector<Component*>& loneComponents) {
  detail::noteStructureChange();
  const std::uint64_t movesBefore = detail::sceneMoveStamp();
  for (Component* c : loneComponents)
    if (auto* b = dynamic_cast<Behaviour*>(c)) batch.behaviours.push_back(b);
  {
    const auto ordered = inLifecycleOrder(std::move(batch.behaviours));
    for (auto& r : ordered)
      if (Behaviour* b = r.get()) e.stopAllRoutines(*b);
    for (auto& r : ordered)
      if (Behaviour* b = r.get()) tryDisable(*b, true);
    for (auto& r : ordered)
      if (Behaviour* b = r.get()) {
        cancelInvokes(*b, {});
        if (b->awoken_) b->OnDestroy();
      }
  }  // The weak references go now: each life token is then freed with its owner, not after it.
  for (Component* c : loneComponents) {
    if (c->owner_->dying_) continue;
    c->owner_->detachComponent(c);
  }
  if (detail::sceneMoveStamp() != movesBefore) {
    // A callback moved objects to another scene: find where the dying ones are now.
    batch.scenes.clear();
    batch.sceneless.clear();
    for (GameObject* o : batch.objects) {
      if (!o->scene_)
        batch.sceneless.push_back(o);
      else if (std::find(batch.scenes.begin(), batch.scenes.end(), o->scene_) == batch.scenes.end())
        batch.scenes.push_back(o->scene_);
    }
  }
  for (GameObject* o : batch.sceneless) finishDying(e, *o);
  // Children before their parents (a scene keeps parents before children, so from its back):
  // each dying object is told to the systems, marked dead and freed in one visit, while its
  // memory is in the caches, and the allocator merges each freed block with the neighbours
  // freed just before. Separate walks for each step (and the objects freed in scene order, their
  // life tokens after all of them) touched a large scene's memory again after it had left the
  // caches: a teardown of 50,000 objects cost 1.4 - 2x per object what one of 5,000 did. A
  // parent is alive while its children go, so the systems' and components' last looks up the
  // tree still find it. The callbacks are over: nothing looks the scene's objects up while
  // freed slots are empty.
  for (Scene* s : batch.scenes) {
    auto& objs = s->objects;
    for (std::size_t i = objs.size(); i-- > 0;)
      if (objs[i] && objs[i]->dying_) {
        finishDying(e, *objs[i]);
        objs[i].reset();
      }
    std::erase(objs, nullptr);
  }
}

void Engine::Impl::finishDying(Engine& e, GameObject& o) {
  // Objects that callbacks parented under a dying object go at the next pass. Its dying
  // children are gone already (each left this list as it was freed).
  for (GameObject* c : o.children_) {
    c->unlinkFromParentInternal();
    destroyQueue.emplace_back(c);
  }
  o.children_.clear();
  for (auto& c : o.components_) {
    e.forgetComponent(*c);
    c->markDead();
  }
  o.markDead();
  if (o.parent_) {
    // Children are freed last-first, so a dying parent's list usually loses its last entry.
    auto& sib = o.parent_->children_;
    if (!sib.empty() && sib.back() == &o)
      sib.pop_back();
    else
      sib.erase(std::remove(sib.begin(), sib.end(), &o), sib.end());
  }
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
    DestroyBatch batch;
    for (auto& ref : objs) {
      GameObject* o = ref.get();
      if (!o || o->dying_) continue;
      std::vector<GameObject*> sub;
      collectSubtree(o, sub);
      for (GameObject* s : sub)
        if (!s->dying_) markDying(s, batch);
    }
    std::vector<Component*> lone;
    for (auto& ref : comps) {
      Component* c = ref.get();
      if (!c || c->owner_->dying_ || std::find(lone.begin(), lone.end(), c) != lone.end()) continue;
      lone.push_back(c);
    }
    if (!batch.objects.empty() || !lone.empty()) destroyNow(e, batch, lone);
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
    Impl::DestroyBatch batch;
    batch.objects.reserve(scene.objects.size());
    for (auto& o : scene.objects)
      if (!o->dying_) Impl::markDying(o.get(), batch);
    std::vector<Component*> none;
    m.destroyNow(*this, batch, none);
  }
  --m.dispatchDepth;
}

}  // namespace cp
