#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Reflection.h"

namespace cp {

namespace detail {
// GameObject.cpp: moves an object and its descendants between scene containers.
void moveSubtree(GameObject& root, Scene* from, Scene* to);
}  // namespace detail

namespace {

Engine* g_current = nullptr;
// The engine whose routine is running (its clock times the waits), else the current one.
Engine* g_resuming = nullptr;

// Callbacks that keep queueing more destroys (or objects made by OnDestroy) get this many rounds.
constexpr int kMaxDestroyPasses = 64;
// Tolerance of the fixed-step accumulator against float rounding (seconds).
constexpr double kStepEpsilon = 1e-7;

bool isLive(const GameObject& o) { return o.scene() && o.scene()->live; }

// Lifecycle order inside a phase: the type's execution order, then scene order.
bool lifecycleLess(const Behaviour* a, const Behaviour* b) {
  int oa = a->type().executionOrder, ob = b->type().executionOrder;
  if (oa != ob) return oa < ob;
  return a->sequence() < b->sequence();
}

void collectSubtree(GameObject* o, std::vector<GameObject*>& out) {
  out.push_back(o);
  for (GameObject* c : o->children()) collectSubtree(c, out);
}

void behavioursOf(const std::vector<GameObject*>& objects, std::vector<Behaviour*>& out) {
  for (GameObject* o : objects)
    for (auto& c : o->components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.push_back(b);
}

// Sorted, and held by weak reference: a callback may remove a component under us.
std::vector<Ref<Behaviour>> inLifecycleOrder(std::vector<Behaviour*> bs) {
  std::stable_sort(bs.begin(), bs.end(), lifecycleLess);
  std::vector<Ref<Behaviour>> out;
  out.reserve(bs.size());
  for (Behaviour* b : bs) out.emplace_back(b);
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct Engine::Impl {
  // One phase's behaviours, sorted by (execution order, sequence). Only enabled-and-active
  // behaviours of types that override the phase are in it. While the list runs, removals leave
  // holes and additions wait; both settle after the run (so nothing is sorted per frame).
  struct Entry {
    int order;
    std::uint64_t seq;
    Behaviour* b;
  };
  static bool entryLess(const Entry& a, const Entry& b) {
    return a.order < b.order || (a.order == b.order && a.seq < b.seq);
  }
  struct PhaseList {
    std::vector<Entry> items, adds;
    bool iterating = false, holes = false;

    static void insertSorted(std::vector<Entry>& v, const Entry& e) {
      if (v.empty() || entryLess(v.back(), e))
        v.push_back(e);
      else
        v.insert(std::upper_bound(v.begin(), v.end(), e, entryLess), e);
    }
    void add(const Entry& e) {
      if (iterating)
        adds.push_back(e);
      else
        insertSorted(items, e);
    }
    void remove(Behaviour* b, int order, std::uint64_t seq) {
      for (auto it = adds.begin(); it != adds.end(); ++it)
        if (it->b == b) {
          adds.erase(it);
          return;
        }
      Entry key{order, seq, nullptr};
      auto it = std::lower_bound(items.begin(), items.end(), key, entryLess);
      if (it == items.end() || it->b != b) return;
      if (iterating) {
        it->b = nullptr;
        holes = true;
      } else {
        items.erase(it);
      }
    }
    void settle() {
      if (holes) {
        std::erase_if(items, [](const Entry& e) { return e.b == nullptr; });
        holes = false;
      }
      for (const Entry& e : adds) insertSorted(items, e);
      adds.clear();
    }
    template <class F>
    void run(F&& f) {
      iterating = true;
      for (std::size_t i = 0; i < items.size(); ++i) {
        Behaviour* b = items[i].b;
        if (b && b->started_) f(b);
      }
      iterating = false;
      if (holes || !adds.empty()) settle();
    }
  };

  struct Invocation {
    Behaviour* owner;  // nullptr once done or cancelled
    const MethodInfo* method;
    std::string name;
    double due;
    float repeat;  // > 0: repeating
    std::int64_t createdFrame;
  };

  struct RoutineRec {
    std::uint64_t id;
    Behaviour* owner;  // nullptr once stopped or finished
    Routine::Handle h;  // null once the frame is destroyed
    bool running;
  };

  struct DelayedDestroy {
    Ref<GameObject> object;
    double due;
  };

  PhaseList update, fixed, late;
  std::vector<Behaviour*> startPending;  // became enabled-and-active, not started yet
  std::vector<Behaviour*> startRunning;  // the batch step 2 is going through

  std::vector<System*> systems;
  int systemsIterating = 0;
  bool systemHoles = false;

  std::vector<Invocation> invokes;
  std::vector<RoutineRec> routines;
  std::uint64_t nextRoutineId = 0;
  std::size_t liveRoutines = 0;
  std::size_t deadRoutines = 0;  // records whose frame is gone, compacted after the sweep

  std::vector<Ref<GameObject>> destroyQueue;
  std::vector<Ref<Component>> componentDestroyQueue;
  std::vector<DelayedDestroy> delayedDestroys;

  double accumulator = 0.0;
  int tickDepth = 0;
  int dispatchDepth = 0;

  // --- systems ---
  template <class F>
  void forEachSystem(F&& f) {
    ++systemsIterating;
    for (std::size_t i = 0; i < systems.size(); ++i)
      if (System* s = systems[i]) f(*s);
    if (--systemsIterating == 0 && systemHoles) {
      std::erase(systems, nullptr);
      systemHoles = false;
    }
  }
  void announce(Engine& e, Component& c) {
    if (c.announced_) return;
    c.announced_ = true;
    forEachSystem([&](System& s) { s.componentAdded(e, c); });
  }
  void unannounce(Engine& e, Component& c) {
    if (!c.announced_) return;
    c.announced_ = false;
    forEachSystem([&](System& s) { s.componentRemoved(e, c); });
  }

  // --- lifecycle steps; each checks its own conditions when it runs, since an earlier callback
  // may have changed them ---
  static bool canRun(const GameObject& o) { return o.activeInHierarchy_ && !o.dying_ && isLive(o); }

  void tryAwake(Behaviour& b) {
    if (b.awoken_ || !canRun(*b.owner_)) return;
    b.awoken_ = true;
    b.Awake();
  }
  void addToLists(Behaviour& b) {
    const TypeInfo& t = b.type();
    b.listOrder_ = t.executionOrder;
    Entry e{b.listOrder_, b.sequence_, &b};
    if (t.phases & detail::kUpdate) update.add(e);
    if (t.phases & detail::kFixedUpdate) fixed.add(e);
    if (t.phases & detail::kLateUpdate) late.add(e);
  }
  void removeFromLists(Behaviour& b) {
    update.remove(&b, b.listOrder_, b.sequence_);
    fixed.remove(&b, b.listOrder_, b.sequence_);
    late.remove(&b, b.listOrder_, b.sequence_);
  }
  void tryEnable(Behaviour& b) {
    if (b.enableCalled_ || !b.enabled_ || !b.awoken_ || !canRun(*b.owner_)) return;
    b.enableCalled_ = true;
    addToLists(b);
    if (!b.started_) startPending.push_back(&b);
    b.OnEnable();
  }
  // OnDisable when the behaviour should no longer be enabled-and-active (`force`: regardless).
  void tryDisable(Behaviour& b, bool force = false) {
    if (!b.enableCalled_) return;
    if (!force && b.enabled_ && canRun(*b.owner_)) return;
    b.enableCalled_ = false;
    removeFromLists(b);
    b.OnDisable();
  }

  void wake(const std::vector<GameObject*>& shown) {
    std::vector<Behaviour*> bs;
    behavioursOf(shown, bs);
    if (bs.empty()) return;
    for (auto& r : inLifecycleOrder(std::move(bs))) {
      if (Behaviour* b = r.get()) tryAwake(*b);
      if (Behaviour* b = r.get()) tryEnable(*b);
    }
  }
  void sleep(Engine& e, const std::vector<GameObject*>& hidden) {
    std::vector<Behaviour*> bs;
    behavioursOf(hidden, bs);
    if (bs.empty()) return;
    auto ordered = inLifecycleOrder(std::move(bs));
    for (auto& r : ordered)
      if (Behaviour* b = r.get(); b && !b->owner_->activeInHierarchy_) e.stopAllRoutines(*b);
    for (auto& r : ordered)
      if (Behaviour* b = r.get()) tryDisable(*b);
  }

  // Sets active-in-hierarchy under a changed root; collects the objects whose state changed.
  static void recompute(GameObject& o, bool parentActive, std::vector<GameObject*>& shown,
                        std::vector<GameObject*>& hidden) {
    bool now = parentActive && o.activeSelf_;
    if (now == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = now;
    (now ? shown : hidden).push_back(&o);
    for (GameObject* c : o.children_) recompute(*c, now, shown, hidden);
  }
  // Sets active-in-hierarchy for a tree joining a live scene; collects the active objects.
  static void computeTree(GameObject& o, bool parentActive, std::vector<GameObject*>& active) {
    o.activeInHierarchy_ = parentActive && o.activeSelf_;
    if (o.activeInHierarchy_) active.push_back(&o);
    for (GameObject* c : o.children_) computeTree(*c, o.activeInHierarchy_, active);
  }

  // Objects just placed in a live scene (a scene activation, an Instantiate): systems hear of
  // every component, then Awake / OnEnable in lifecycle order.
  void bringToLife(Engine& e, const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> all, active;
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

  // --- delayed calls ---
  void cancelInvokes(Behaviour& b, std::string_view method) {
    if (b.invokeCount_ == 0) return;
    for (auto& inv : invokes)
      if (inv.owner == &b && (method.empty() || inv.name == method)) {
        inv.owner = nullptr;
        --b.invokeCount_;
      }
  }
  void runInvokes(const Time& t) {
    if (invokes.empty()) return;
    std::vector<std::size_t> due;
    for (std::size_t i = 0; i < invokes.size(); ++i) {
      const Invocation& inv = invokes[i];
      if (inv.owner && inv.createdFrame < t.frameCount && inv.due <= t.time) due.push_back(i);
    }
    std::stable_sort(due.begin(), due.end(), [&](std::size_t a, std::size_t b) { return invokes[a].due < invokes[b].due; });
    for (std::size_t i : due) {
      Invocation& inv = invokes[i];
      Behaviour* b = inv.owner;
      if (!b) continue;  // cancelled by an earlier call this frame
      const MethodInfo* m = inv.method;
      if (inv.repeat > 0.f) {
        inv.due += inv.repeat;
      } else {
        inv.owner = nullptr;
        --b->invokeCount_;
      }
      m->invoke(b, Value{});  // may schedule more: `inv` is not used after this
    }
    std::erase_if(invokes, [](const Invocation& inv) { return inv.owner == nullptr; });
  }

  // --- routines ---
  void stopRec(std::size_t i) {
    RoutineRec& r = routines[i];
    if (!r.owner) return;
    --r.owner->routineCount_;
    --liveRoutines;
    r.owner = nullptr;
    if (!r.running && r.h) {  // a running frame is destroyed once it suspends
      Routine::Handle h = r.h;
      r.h = {};
      ++deadRoutines;
      h.destroy();
    }
  }
  // After a resume returned: finish or destroy the frame when it is done or was stopped.
  void afterResume(std::size_t i) {
    RoutineRec& r = routines[i];
    r.running = false;
    if (r.owner && !r.h.done()) return;
    if (r.owner) {
      --r.owner->routineCount_;
      --liveRoutines;
      r.owner = nullptr;
    }
    Routine::Handle h = r.h;
    r.h = {};
    ++deadRoutines;
    h.destroy();
  }
  // A routine that suspends on some other awaitable keeps its last, ended wait: it is resumed
  // the next frame.
  void resume(Engine& e, std::size_t i) {
    RoutineRec& r = routines[i];
    r.running = true;
    Routine::Handle h = r.h;
    Engine* outer = g_resuming;
    g_resuming = &e;
    h.resume();  // may start routines: `r` is not used after this
    g_resuming = outer;
    afterResume(i);
  }
  void runRoutines(Engine& e, const Time& t) {
    if (routines.empty()) return;
    const std::int64_t frame = t.frameCount;
    const double now = t.time, real = t.unscaledTime;
    // Routines started during the sweep come after `n`; their waits began this frame anyway.
    const std::size_t n = routines.size();
    for (std::size_t i = 0; i < n; ++i) {
      const RoutineRec& r = routines[i];
      if (!r.owner) continue;
      const WaitState& w = r.h.promise().wait;
      if (w.beganFrame >= frame) continue;
      if (w.kind == WaitKind::GameTime ? now < w.until : w.kind == WaitKind::RealTime ? real < w.until : false) continue;
      resume(e, i);
    }
    if (deadRoutines > 0) {
      std::erase_if(routines, [](const RoutineRec& r) { return !r.h && !r.running; });
      deadRoutines = 0;
    }
  }

  // --- destroys ---
  // Final callbacks and the freeing of whole objects (`objects`, each with its subtree already
  // collected and marked dying) and of single components.
  void destroyNow(Engine& e, std::vector<GameObject*>& objects, std::vector<Component*>& loneComponents) {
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
          c->parent_ = nullptr;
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

  void processDestroys(Engine& e) {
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
};

// ---------------------------------------------------------------------------------------------

Engine::Engine()
    : impl_(std::make_unique<Impl>()), scenes_(*this), input_(std::make_unique<Input>()), persistent_(std::make_unique<Scene>()) {
  scenes_.active_ = std::make_unique<Scene>();
  scenes_.active_->live = true;
  persistent_->name = "DontDestroyOnLoad";
  persistent_->live = true;
  g_current = this;
}

Engine::~Engine() {
  ++impl_->dispatchDepth;
  // Scenes still being built are inert: they go without callbacks.
  for (auto& p : scenes_.pending_)
    if (p.scene) destroyScene(*p.scene);
  scenes_.pending_.clear();
  destroyScene(*scenes_.active_);
  destroyScene(*persistent_);
  for (auto& r : impl_->routines)
    if (r.h) r.h.destroy();
  impl_->routines.clear();
  --impl_->dispatchDepth;
  if (g_current == this) g_current = nullptr;
}

Engine& Engine::current() {
  if (!g_current) {
    std::fputs("cp::Engine::current(): there is no engine\n", stderr);
    std::abort();
  }
  return *g_current;
}
Engine* Engine::currentOrNull() { return g_current; }
void Engine::makeCurrent() { g_current = this; }

bool Engine::insideFrame() const { return impl_->tickDepth > 0 || impl_->dispatchDepth > 0; }

void Engine::tick(float unscaledDt) {
  Impl& m = *impl_;
  ++m.tickDepth;
  // 1. time
  Time& t = time_;
  t.unscaledDeltaTime = unscaledDt;
  t.deltaTime = unscaledDt * t.timeScale;
  t.time += t.deltaTime;
  t.unscaledTime += unscaledDt;
  ++t.frameCount;

  // 2. frame start, Start
  m.forEachSystem([&](System& s) { s.frameStart(*this); });
  if (!m.startPending.empty()) {
    m.startRunning.swap(m.startPending);
    std::stable_sort(m.startRunning.begin(), m.startRunning.end(), lifecycleLess);
    for (std::size_t i = 0; i < m.startRunning.size(); ++i) {
      Behaviour* b = m.startRunning[i];
      if (!b || b->started_ || !b->enableCalled_) continue;
      b->started_ = true;
      b->Start();
    }
    m.startRunning.clear();
  }

  // 3. fixed steps
  const double fdt = t.fixedDeltaTime;
  if (fdt > 0.0) {
    m.accumulator += t.deltaTime;
    int steps = 0;
    while (m.accumulator + kStepEpsilon >= fdt && steps < t.maxFixedStepsPerFrame) {
      t.fixedTime += fdt;
      m.fixed.run([](Behaviour* b) { b->FixedUpdate(); });
      m.forEachSystem([&](System& s) { s.fixedStep(*this, t.fixedDeltaTime); });
      m.accumulator -= fdt;
      ++steps;
    }
    if (m.accumulator + kStepEpsilon >= fdt) m.accumulator = std::fmod(m.accumulator, fdt);  // beyond the cap: dropped
    if (m.accumulator < 0.0) m.accumulator = 0.0;
    t.fixedInterpolation = float(std::clamp(m.accumulator / fdt, 0.0, 1.0));
  }

  // 4. Update
  m.update.run([](Behaviour* b) { b->Update(); });

  // 5. delayed calls, then routines
  m.runInvokes(t);
  m.runRoutines(*this, t);

  // 6. LateUpdate, systems
  m.late.run([](Behaviour* b) { b->LateUpdate(); });
  m.forEachSystem([&](System& s) { s.lateUpdate(*this); });

  // 7. end of frame
  m.processDestroys(*this);
  --m.tickDepth;
  ++m.dispatchDepth;  // a load switched here is still "in the frame" for LoadSceneNow
  scenes_.processEndOfFrame();
  --m.dispatchDepth;
}

std::shared_ptr<Asset> Engine::findAsset(AssetKind kind, std::string_view name) const {
  if (auto a = scenes_.activeScene().assets.find(kind, name)) return a;
  return builtins_.find(kind, name);
}

void Engine::addSystem(System* s) {
  if (!s) return;
  auto& v = impl_->systems;
  if (std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
}

void Engine::removeSystem(System* s) {
  auto& v = impl_->systems;
  auto it = std::find(v.begin(), v.end(), s);
  if (it == v.end()) return;
  if (impl_->systemsIterating > 0) {
    *it = nullptr;
    impl_->systemHoles = true;
  } else {
    v.erase(it);
  }
}

// --- objects ---------------------------------------------------------------------------------

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
  Scene* target = parent ? parent->scene_ : &scenes_.activeScene();
  auto obj = std::make_unique<GameObject>(*this, target, std::move(name));
  GameObject* raw = obj.get();
  target->objects.push_back(std::move(obj));
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(raw);
  }
  if (target->live) raw->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
  return *raw;
}

namespace {

struct CloneMaps {
  std::unordered_map<const GameObject*, GameObject*> objects;
  std::unordered_map<const Component*, Component*> components;
  std::vector<std::pair<const Component*, Component*>> pairs;
};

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
  detail::moveSubtree(*root, &scratch, target);
  if (parent) {
    root->parent_ = parent;
    parent->children_.push_back(root);
  }
  if (target->live) impl_->bringToLife(*this, {root});
  --impl_->dispatchDepth;
  return *root;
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

void Engine::DontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->parent_) root = root->parent_;
  Scene* from = root->scene_;
  if (from == persistent_.get()) return;
  bool wasLive = from && from->live;
  detail::moveSubtree(*root, from, persistent_.get());
  if (!wasLive) {
    ++impl_->dispatchDepth;
    impl_->bringToLife(*this, {root});
    --impl_->dispatchDepth;
  }
}

// --- lookups ---------------------------------------------------------------------------------

namespace {

template <class F>
void forLiveObjects(const Scene& active, const Scene& persistent, F&& f) {
  for (const Scene* s : {&active, &persistent}) {
    if (!s->live) continue;
    for (std::size_t i = 0; i < s->objects.size(); ++i)
      if (f(*s->objects[i])) return;
  }
}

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
  bool rooted = nameOrPath.front() == '/';
  std::vector<std::string_view> segs;
  std::string_view rest = rooted ? nameOrPath.substr(1) : nameOrPath;
  while (!rest.empty()) {
    auto slash = rest.find('/');
    std::string_view seg = rest.substr(0, slash);
    if (!seg.empty()) segs.push_back(seg);
    if (slash == std::string_view::npos) break;
    rest = rest.substr(slash + 1);
  }
  if (segs.empty()) return nullptr;
  forLiveObjects(scenes_.activeScene(), *persistent_, [&](GameObject& o) {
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
    for (auto& c : o.components())
      if (c->type().isA(type)) out.push_back(c.get());
    return false;
  });
  return out;
}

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
  for (auto& r : all)
    if (GameObject* o = r.get()) fn(*o);
}

// --- contacts and calls ----------------------------------------------------------------------

namespace {
void deliver(GameObject& receiver, GameObject& other, void (Behaviour::*fn)(GameObject&)) {
  if (!receiver.activeInHierarchy()) return;
  std::vector<Ref<Behaviour>> bs;
  for (auto& c : receiver.components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) bs.emplace_back(b);
  for (auto& r : bs) {
    Behaviour* b = r.get();
    if (b && receiver.activeInHierarchy() && b->enabled() && b->awoken()) (b->*fn)(other);
  }
}
}  // namespace

void Engine::DeliverCollisionEnter(GameObject& receiver, GameObject& other) { deliver(receiver, other, &Behaviour::OnCollisionEnter); }
void Engine::DeliverTriggerEnter(GameObject& receiver, GameObject& other) { deliver(receiver, other, &Behaviour::OnTriggerEnter); }
void Engine::DeliverTriggerExit(GameObject& receiver, GameObject& other) { deliver(receiver, other, &Behaviour::OnTriggerExit); }

bool Engine::CallMethod(GameObject& target, std::string_view classDotMethod, const Value& arg, std::string& error) {
  auto dot = classDotMethod.rfind('.');
  std::string_view cls = dot == std::string_view::npos ? std::string_view{} : classDotMethod.substr(0, dot);
  std::string_view method = dot == std::string_view::npos ? classDotMethod : classDotMethod.substr(dot + 1);
  if (method.empty()) {
    error = "\"" + std::string(classDotMethod) + "\" names no method";
    return false;
  }
  if (!cls.empty()) {
    const TypeInfo* type = Registry::get().find(cls);
    if (!type) {
      error = "no class named " + std::string(cls);
      return false;
    }
    Component* c = target.GetComponent(*type);
    if (!c) {
      error = "\"" + target.path() + "\" has no " + std::string(cls) + " component";
      return false;
    }
    const MethodInfo* m = c->type().findMethod(method);
    if (!m) {
      error = std::string(cls) + " has no method " + std::string(method);
      return false;
    }
    m->invoke(c, arg);
    return true;
  }
  for (auto& c : target.components())
    if (const MethodInfo* m = c->type().findMethod(method)) {
      m->invoke(c.get(), arg);
      return true;
    }
  error = "no component of \"" + target.path() + "\" has a method " + std::string(method);
  return false;
}

// --- engine internals ------------------------------------------------------------------------

void Engine::onComponentAttached(Component& c) {
  if (!isLive(*c.owner_)) return;
  Impl& m = *impl_;
  ++m.dispatchDepth;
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
  scene.live = true;
  ++impl_->dispatchDepth;
  impl_->bringToLife(*this, scene.roots());
  --impl_->dispatchDepth;
}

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

void Engine::forgetComponent(Component& c) {
  Impl& m = *impl_;
  m.unannounce(*this, c);
  auto* b = dynamic_cast<Behaviour*>(&c);
  if (!b) return;
  if (b->enableCalled_) {
    m.removeFromLists(*b);
    b->enableCalled_ = false;
  }
  std::erase(m.startPending, b);
  for (auto& p : m.startRunning)
    if (p == b) p = nullptr;
  stopAllRoutines(*b);
  m.cancelInvokes(*b, {});
}

// --- delayed calls and routines ----------------------------------------------------------------

void Engine::invoke(Behaviour& b, std::string_view method, float seconds, float repeatRate) {
  const MethodInfo* m = b.type().findMethod(method);
  if (!m || m->arg != ArgKind::None) {
    Log::error("Invoke: " + b.type().name + " has no method \"" + std::string(method) +
               "\" without an argument to call");
    return;
  }
  if (repeatRate < 0.f) {
    Log::error("InvokeRepeating: " + b.type().name + "." + std::string(method) + " needs a repeat rate above 0");
    return;
  }
  impl_->invokes.push_back({&b, m, std::string(method), time_.time + double(seconds), repeatRate, time_.frameCount});
  ++b.invokeCount_;
}

void Engine::cancelInvoke(Behaviour& b, std::string_view method) { impl_->cancelInvokes(b, method); }

bool Engine::isInvoking(const Behaviour& b, std::string_view method) const {
  if (b.invokeCount_ == 0) return false;
  for (auto& inv : impl_->invokes)
    if (inv.owner == &b && (method.empty() || inv.name == method)) return true;
  return false;
}

RoutineId Engine::startRoutine(Behaviour& b, Routine routine) {
  if (!b.owner_ || !Impl::canRun(*b.owner_)) {
    Log::error("Routine could not be started because the object is inactive");
    return {};
  }
  Routine::Handle h = routine.release();
  if (!h) return {};
  Impl& m = *impl_;
  std::uint64_t id = ++m.nextRoutineId;
  std::size_t index = m.routines.size();
  m.routines.push_back({id, &b, h, false});
  ++b.routineCount_;
  ++m.liveRoutines;
  m.resume(*this, index);
  return {id};
}

void Engine::stopRoutine(Behaviour& b, RoutineId id) {
  if (!id || b.routineCount_ == 0) return;
  auto& rs = impl_->routines;
  for (std::size_t i = 0; i < rs.size(); ++i)
    if (rs[i].id == id.value) {
      if (rs[i].owner == &b) impl_->stopRec(i);
      return;
    }
}

void Engine::stopAllRoutines(Behaviour& b) {
  if (b.routineCount_ == 0) return;
  auto& rs = impl_->routines;
  for (std::size_t i = 0; i < rs.size() && b.routineCount_ > 0; ++i)
    if (rs[i].owner == &b) impl_->stopRec(i);
}

void Engine::noteWait(Routine::Handle h, WaitKind kind, float seconds) {
  double until = 0.0;
  if (kind == WaitKind::GameTime) until = time_.time + double(seconds);
  if (kind == WaitKind::RealTime) until = time_.unscaledTime + double(seconds);
  h.promise().wait = WaitState{kind, until, time_.frameCount};
}

std::size_t Engine::liveRoutineCount() const { return impl_->liveRoutines; }

// Here rather than in Routine.cpp: every routine wait goes through it, and it reads the clock.
void WaitAwaiter::await_suspend(Routine::Handle h) const noexcept {
  if (Engine* e = g_resuming ? g_resuming : g_current) {
    e->noteWait(h, kind, seconds);
  } else {
    h.promise().wait = WaitState{kind, 0.0, 0};
  }
}

}  // namespace cp
