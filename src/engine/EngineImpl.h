#pragma once
// The engine's private state and the steps its parts share. Engine internals: only the
// engine's own .cpp files include this. Each concern lives in its own file:
//   Engine.cpp          construction, the frame (tick), systems, objects, assets
//   EngineLifecycle.cpp Awake / OnEnable / OnDisable dispatch, showing and hiding, scene activation
//   EngineInvokes.cpp   delayed calls by name
//   EngineRoutines.cpp  routines and their waits
//   EngineDestroy.cpp   queued and delayed destroys, scene teardown
//   EngineClone.cpp     Instantiate
//   EngineLookup.cpp    Find and the other lookups
//   EngineContacts.cpp  contact delivery
//   EngineCalls.cpp     calls by "Class.Method" name
//   PhaseList.h/.cpp    the per-frame phase lists
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/PhaseList.h"

namespace cp {

namespace detail {
// GameObject.cpp: moves an object and its descendants between scene containers.
void moveSubtree(GameObject& root, Scene* from, Scene* to);
}  // namespace detail

namespace engine_parts {

// Callbacks that keep queueing more destroys (or objects made by OnDestroy) get this many rounds.
constexpr int kMaxDestroyPasses = 64;

inline bool isLive(const GameObject& o) { return o.scene() && o.scene()->live; }

// Lifecycle order inside a phase: the type's execution order, then scene order.
inline bool lifecycleLess(const Behaviour* a, const Behaviour* b) {
  int oa = a->type().executionOrder, ob = b->type().executionOrder;
  if (oa != ob) return oa < ob;
  return a->sequence() < b->sequence();
}

inline void collectSubtree(GameObject* o, std::vector<GameObject*>& out) {
  out.push_back(o);
  for (GameObject* c : o->children()) collectSubtree(c, out);
}

inline void behavioursOf(const std::vector<GameObject*>& objects, std::vector<Behaviour*>& out) {
  for (GameObject* o : objects)
    for (auto& c : o->components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.push_back(b);
}

// Sorted, and held by weak reference: a callback may remove a component under us.
// The keys are read once into one array: sorting a whole scene's behaviours by reading them
// through their pointers at every comparison would miss the caches at every step.
inline std::vector<Ref<Behaviour>> inLifecycleOrder(std::vector<Behaviour*> bs) {
  struct Keyed {
    int order;
    std::uint64_t sequence;
    Behaviour* b;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(bs.size());
  for (Behaviour* b : bs) keyed.push_back({b->type().executionOrder, b->sequence(), b});
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& x, const Keyed& y) {
    return x.order != y.order ? x.order < y.order : x.sequence < y.sequence;
  });
  std::vector<Ref<Behaviour>> out;
  out.reserve(keyed.size());
  for (const Keyed& k : keyed) out.emplace_back(k.b);
  return out;
}

}  // namespace engine_parts

struct Engine::Impl {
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
  // Became enabled-and-active, not started yet: each at most once, at its `pendingSlot_`; a
  // destroyed one leaves a null there, so a teardown clears entries without searching.
  std::vector<Behaviour*> startPending;
  std::vector<Behaviour*> startRunning;  // the batch step 2 is going through (`runningSlot_`)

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

  // --- systems (Engine.cpp) ---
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
  void announce(Engine& e, Component& c);
  void unannounce(Engine& e, Component& c);

  // --- lifecycle steps (EngineLifecycle.cpp); each checks its own conditions when it runs,
  // since an earlier callback may have changed them ---
  static bool canRun(const GameObject& o) { return o.activeInHierarchy_ && !o.dying_ && engine_parts::isLive(o); }
  void tryAwake(Behaviour& b);
  void addToLists(Behaviour& b);
  void removeFromLists(Behaviour& b);
  void tryEnable(Behaviour& b);
  // OnDisable when the behaviour should no longer be enabled-and-active (`force`: regardless).
  void tryDisable(Behaviour& b, bool force = false);
  void wake(const std::vector<GameObject*>& shown);
  void sleep(Engine& e, const std::vector<GameObject*>& hidden);
  // Sets active-in-hierarchy under a changed root; collects the objects whose state changed.
  static void recompute(GameObject& o, bool parentActive, std::vector<GameObject*>& shown,
                        std::vector<GameObject*>& hidden);
  // Sets active-in-hierarchy for a tree joining a live scene; collects the active objects.
  static void computeTree(GameObject& o, bool parentActive, std::vector<GameObject*>& active);
  // Objects just placed in a live scene (a scene activation, an Instantiate): systems hear of
  // every component, then Awake / OnEnable in lifecycle order.
  void bringToLife(Engine& e, const std::vector<GameObject*>& roots);

  // --- delayed calls (EngineInvokes.cpp) ---
  void cancelInvokes(Behaviour& b, std::string_view method);
  void runInvokes(const Time& t);

  // --- routines (EngineRoutines.cpp) ---
  void stopRec(std::size_t i);
  // After a resume returned: finish or destroy the frame when it is done or was stopped.
  void afterResume(std::size_t i);
  // A routine that suspends on some other awaitable keeps its last, ended wait: it is resumed
  // the next frame.
  void resume(Engine& e, std::size_t i);
  void runRoutines(Engine& e, const Time& t);

  // --- destroys (EngineDestroy.cpp) ---
  // One destroy: the objects marked dying (each with its subtree), their behaviours, and the
  // scenes that hold them.
  struct DestroyBatch {
    std::vector<GameObject*> objects;
    std::vector<Behaviour*> behaviours;
    std::vector<Scene*> scenes;
    std::vector<GameObject*> sceneless;
  };
  // Marks `o` dying and adds it to the batch.
  static void markDying(GameObject* o, DestroyBatch& batch);
  // Final callbacks and the freeing of a batch's objects and of single components.
  void destroyNow(Engine& e, DestroyBatch& batch, std::vector<Component*>& loneComponents);
  // The systems told of a dying object's components, it and they marked dead, its links cut.
  void finishDying(Engine& e, GameObject& o);
  void processDestroys(Engine& e);
};

}  // namespace cp
