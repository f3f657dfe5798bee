#pragma once
// The engine: owns the scenes and their objects, runs the frame, dispatches the lifecycle,
// delayed calls and routines, and defers destroys and scene loads to the end of the frame.
//
// One frame (Engine::tick):
//   1. time advances (unscaled step x time scale)
//   2. each system's frameStart; Start for behaviours that have not started
//   3. fixed steps (accumulator, at most Time::maxFixedStepsPerFrame): FixedUpdate, then each system's fixedStep
//   4. Update
//   5. delayed calls that are due, then routines whose waits ended
//   6. LateUpdate, then each system's lateUpdate
//   7. end of frame: queued destroys, then queued scene loads / asynchronous building
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace cp {

class Input;
class PhysicsQuery;

// A subsystem the engine steps (physics, for one). Hooks run on the main thread.
class System {
 public:
  virtual ~System() = default;
  // Start of the frame, after time advanced and before Start/Update (UI input routing, for one).
  virtual void frameStart(Engine&) {}
  virtual void fixedStep(Engine&, float /*dt*/) {}
  virtual void lateUpdate(Engine&) {}
  // A component joined a live scene / is about to be destroyed.
  virtual void componentAdded(Engine&, Component&) {}
  virtual void componentRemoved(Engine&, Component&) {}
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine game code talks to (the last one made, unless set).
  static Engine& current();
  static Engine* currentOrNull();
  void makeCurrent();

  // Runs one frame of `unscaledDt` seconds.
  void tick(float unscaledDt);

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  SceneManager& scenes() { return scenes_; }
  Input& input() { return *input_; }
  AssetSet& builtinAssets() { return builtins_; }
  // A scene asset by kind and name: the active scene's first, then the built-ins.
  std::shared_ptr<Asset> findAsset(AssetKind kind, std::string_view name) const;

  void addSystem(System* s);
  void removeSystem(System* s);
  // Ray and disc casts against the physics world (null when no physics system is installed).
  const PhysicsQuery* physicsQuery() const { return physicsQuery_; }
  void setPhysicsQuery(const PhysicsQuery* q) { physicsQuery_ = q; }

  // Objects.
  // An empty object in the active scene (active, at the origin; under `parent` when given).
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // A copy of `original` with its children and components (reflected fields copied; references
  // into the copied tree point at the copies). Placed under `parent`, else at the root.
  GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
  // Deferred to the end of the frame (or after `delay` seconds of game time).
  void Destroy(GameObject& object, float delay = 0.f);
  void Destroy(Component& component);
  void DontDestroyOnLoad(GameObject& object);

  // Lookups see live scenes only (the active scene and the surviving objects).
  GameObject* Find(std::string_view nameOrPath) const;  // active objects only; "A/B" walks children
  GameObject* FindWithTag(std::string_view tag) const;  // active objects only
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAllByName(std::string_view name, bool includeInactive = true) const;
  std::vector<Component*> FindComponentsOfType(const TypeInfo& type, bool includeInactive = false) const;
  // Every component of the active objects of the live scenes, in scene order, into `out`
  // (cleared first, its storage kept): one scan serves a renderer's whole frame, allocating
  // nothing once `out` has grown to the scene.
  void FindActiveComponents(std::vector<Component*>& out) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : FindComponentsOfType(T::StaticType(), includeInactive)) return static_cast<T*>(c);
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : FindComponentsOfType(T::StaticType(), includeInactive)) out.push_back(static_cast<T*>(c));
    return out;
  }
  // Every live root object, surviving objects last.
  std::vector<GameObject*> rootObjects() const;
  // Every object of the live scenes, in scene order.
  void forEachObject(const std::function<void(GameObject&)>& fn) const;
  Scene& persistentScene() { return *persistent_; }

  // Contacts, delivered by the physics system after its step: calls the callback on every
  // enabled behaviour of `receiver` whose object is active.
  void deliverCollisionEnter(GameObject& receiver, GameObject& other);
  void deliverTriggerEnter(GameObject& receiver, GameObject& other);
  void deliverTriggerExit(GameObject& receiver, GameObject& other);

  // Calls "Class.Method" (or "Method" on the first behaviour that has it) on an object.
  // False with `error` set when no such method.
  bool callMethod(GameObject& target, std::string_view classDotMethod, const Value& arg, std::string& error);

  // --- engine internals (GameObject, Behaviour, SceneManager, the scene loader) ---
  void onComponentAttached(Component& c);
  void onActiveChanged(GameObject& root);
  void onBehaviourEnabledChanged(Behaviour& b);
  void activateScene(Scene& scene);  // makes a built scene live: Awake / OnEnable in order
  void destroyScene(Scene& scene);   // OnDisable, OnDestroy, frees everything
  std::uint64_t nextSequence() { return ++sequence_; }

  // Delayed calls and routines (Behaviour's methods forward here).
  void invoke(Behaviour& b, std::string_view method, float seconds, float repeatRate);
  void cancelInvoke(Behaviour& b, std::string_view method);  // empty method: all
  bool isInvoking(const Behaviour& b, std::string_view method) const;
  RoutineId startRoutine(Behaviour& b, Routine routine);
  void stopRoutine(Behaviour& b, RoutineId id);
  void stopAllRoutines(Behaviour& b);
  // The routine being resumed right now (for the awaitables).
  void noteWait(Routine::Handle h, WaitKind kind, float seconds);

  std::size_t liveRoutineCount() const;

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class SceneManager;
  // Drops every engine record of a component (phase lists, routines, delayed calls), no callbacks.
  void forgetComponent(Component& c);
  // Inside tick() or a lifecycle callback (scene switches must then wait for the end of the frame).
  bool insideFrame() const;
  const PhysicsQuery* physicsQuery_ = nullptr;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Time time_;
  SceneManager scenes_;
  std::unique_ptr<Input> input_;
  AssetSet builtins_;
  std::unique_ptr<Scene> persistent_;
  std::uint64_t sequence_ = 0;
};

}  // namespace cp
