// Lifecycle dispatch: Awake, OnEnable and OnDisable as objects are shown, hidden, enabled,
// given components or brought into a live scene; the phase lists follow.
#include "engine/EngineImpl.h"

namespace cp {

using namespace engine_parts;

// The flag is set before the callback, so a re-entrant call from inside Awake cannot run it a
// second time. A behaviour whose object cannot run yet stays unawoken until a later wake or
// bringToLife reaches it.
void Engine::Impl::tryAwake(Behaviour& b) {
  if (b.awoken_ || !canRun(*b.owner_)) return;
  b.awoken_ = true;
  b.Awake();
}

void Engine::Impl::addToLists(Behaviour& b) {
  const TypeInfo& t = b.type();
  // The order used for insertion is saved because removeFromLists passes the same order and
  // sequence to find the entry again.
  b.listOrder_ = t.executionOrder;
  PhaseList::Entry e{b.listOrder_, b.sequence_, &b};
  if (t.phases & detail::kUpdate) update.add(e);
  if (t.phases & detail::kFixedUpdate) fixed.add(e);
  if (t.phases & detail::kLateUpdate) late.add(e);
}

void Engine::Impl::removeFromLists(Behaviour& b) {
  update.remove(&b, b.listOrder_, b.sequence_);
  fixed.remove(&b, b.listOrder_, b.sequence_);
  late.remove(&b, b.listOrder_, b.sequence_);
}

void Engine::Impl::tryEnable(Behaviour& b) {
  // Requiring awoken_ keeps OnEnable from ever preceding Awake.
  if (b.enableCalled_ || !b.enabled_ || !b.awoken_ || !canRun(*b.owner_)) return;
  b.enableCalled_ = true;
  addToLists(b);
  // A behaviour switched off and on again before its start still holds its slot, so it is not
  // queued twice. With three entries waiting, the next one gets slot 3.
  if (!b.started_ && b.pendingSlot_ == Behaviour::kNotWaiting) {
    b.pendingSlot_ = std::uint32_t(startPending.size());
    startPending.push_back(&b);
  }
  // Runs last, so that an OnEnable which disables its own behaviour finds the flag and list
  // entries already in place for tryDisable to undo.
  b.OnEnable();
}

void Engine::Impl::tryDisable(Behaviour& b, bool force) {
  if (!b.enableCalled_) return;
  if (!force && b.enabled_ && canRun(*b.owner_)) return;
  // Cleared before the callback, so a nested disable returns early and OnDisable runs once per
  // enable.
  b.enableCalled_ = false;
  removeFromLists(b);
  b.OnDisable();
}

void Engine::Impl::wake(const std::vector<GameObject*>& shown) {
  std::vector<Behaviour*> bs;
  behavioursOf(shown, bs);
  if (bs.empty()) return;
  // Awake and OnEnable run as a pair for one behaviour before the next is touched. The reference
  // is read again between them because Awake may destroy the behaviour.
  for (auto& r : inLifecycleOrder(std::move(bs))) {
    if (Behaviour* b = r.get()) tryAwake(*b);
    if (Behaviour* b = r.get()) tryEnable(*b);
  }
}

void Engine::Impl::sleep(Engine& e, const std::vector<GameObject*>& hidden) {
  std::vector<Behaviour*> bs;
  behavioursOf(hidden, bs);
  if (bs.empty()) return;
  auto ordered = inLifecycleOrder(std::move(bs));
  // Routines stop here because the object went inactive; tryDisable alone leaves them running. The
  // separate pass ends them before the first OnDisable of the group.
  for (auto& r : ordered)
    if (Behaviour* b = r.get(); b && !b->owner_->activeInHierarchy_) e.stopAllRoutines(*b);
  for (auto& r : ordered)
    if (Behaviour* b = r.get()) tryDisable(*b);
}

void Engine::Impl::recompute(GameObject& o, bool parentActive, std::vector<GameObject*>& shown,
                             std::vector<GameObject*>& hidden) {
  bool now = parentActive && o.activeSelf_;
  // An unchanged flag ends the descent, since the flags below depend only on it and on each
  // child's own activeSelf_. Hiding a parent thus skips a child that was already off, with its
  // whole subtree.
  if (now == o.activeInHierarchy_) return;
  o.activeInHierarchy_ = now;
  (now ? shown : hidden).push_back(&o);
  for (GameObject* c : o.children_) recompute(*c, now, shown, hidden);
}

// Unlike recompute, this visits every descendant, as the flags of a joining tree may not be up to
// date.
void Engine::Impl::computeTree(GameObject& o, bool parentActive, std::vector<GameObject*>& active) {
  o.activeInHierarchy_ = parentActive && o.activeSelf_;
  if (o.activeInHierarchy_) active.push_back(&o);
  for (GameObject* c : o.children_) computeTree(*c, o.activeInHierarchy_, active);
}

void Engine::Impl::bringToLife(Engine& e, const std::vector<GameObject*>& roots) {
  std::vector<GameObject*> all, active;
  // Flags are settled for all roots before any system or callback runs.
  for (GameObject* r : roots) {
    collectSubtree(r, all);
    computeTree(*r, r->parent_ ? r->parent_->activeInHierarchy_ : true, active);
  }
  for (GameObject* o : all) {
    // Index loop: componentAdded may add components.
    for (std::size_t i = 0; i < o->components_.size(); ++i) announce(e, *o->components_[i]);
  }
  wake(active);
}

// --- what GameObject, Behaviour and SceneManager tell the engine -----------------------------

void Engine::onComponentAttached(Component& c) {
  if (!isLive(*c.owner_)) return;
  Impl& m = *impl_;
  ++m.dispatchDepth;
  // A system or Awake may remove the component, so the guard is tested before each further step.
  Ref<Component> guard(&c);
  m.announce(*this, c);
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    if (guard) m.tryAwake(*b);
    if (guard) m.tryEnable(*b);
  }
  --m.dispatchDepth;
}

void Engine::onActiveChanged(GameObject& root) {
  if (!isLive(root)) return;
  Impl& m = *impl_;
  std::vector<GameObject*> shown, hidden;
  Impl::recompute(root, root.parent_ ? root.parent_->activeInHierarchy_ : true, shown, hidden);
  if (shown.empty() && hidden.empty()) return;
  ++m.dispatchDepth;
  if (!hidden.empty()) m.sleep(*this, hidden);
  if (!shown.empty()) m.wake(shown);
  --m.dispatchDepth;
}

void Engine::onBehaviourEnabledChanged(Behaviour& b) {
  if (!isLive(*b.owner_)) return;
  Impl& m = *impl_;
  ++m.dispatchDepth;
  if (b.enabled_)
    m.tryEnable(b);
  else
    m.tryDisable(b);
  --m.dispatchDepth;
}

void Engine::activateScene(Scene& scene) {
  if (scene.live) return;
  // Must come before bringToLife: canRun requires a live scene, and otherwise every Awake would be
  // skipped.
  scene.live = true;
  ++impl_->dispatchDepth;
  impl_->bringToLife(*this, scene.roots());
  --impl_->dispatchDepth;
}

// Takes a component out of the engine's bookkeeping without calling OnDisable. The lists, routines
// and delayed calls hold plain pointers, so this has to happen before the component is freed.
void Engine::forgetComponent(Component& c) {
  Impl& m = *impl_;
  m.unannounce(*this, c);
  auto* b = dynamic_cast<Behaviour*>(&c);
  if (!b) return;
  if (b->enableCalled_) {
    m.removeFromLists(*b);
    b->enableCalled_ = false;
  }
  // A waiting entry becomes a hole: erasing it would shift the list, which made tearing down
  // a scene that never ran a frame quadratic.
  if (b->pendingSlot_ != Behaviour::kNotWaiting) {
    m.startPending[b->pendingSlot_] = nullptr;
    b->pendingSlot_ = Behaviour::kNotWaiting;
  }
  if (b->runningSlot_ != Behaviour::kNotWaiting) {
    m.startRunning[b->runningSlot_] = nullptr;
    b->runningSlot_ = Behaviour::kNotWaiting;
  }
  stopAllRoutines(*b);
  m.cancelInvokes(*b, {});
}

}  // namespace cp
