#pragma once
// Objects, their transforms and the components they own.
//
// The world is left-handed: x right, y up, z forward. Yaw is degrees about +y, 0 facing +z and
// 90 facing +x (seen from above, yaw grows clockwise). Euler angles are degrees, applied z, then
// x, then y (so rotation = Ry * Rx * Rz).
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Ref.h"

namespace cp {

class GameObject;
class Component;
class Scene;
class Engine;
struct TypeInfo;

namespace detail {
// `dynamic_cast<T*>(c)`, answered from a table of the classes already asked about (defined
// below Component).
template <class T>
T* componentAs(Component* c);
}  // namespace detail

// Degrees (x, y, z) <-> quaternion, in the convention above.
glm::quat quatFromEuler(const glm::vec3& degrees);
glm::vec3 eulerFromQuat(const glm::quat& q);  // each angle in [0, 360)
glm::quat quatFromYaw(float yawDegrees);
float yawOf(const glm::quat& q);              // in (-180, 180]
// The stamp of the latest transform write anywhere (it only grows): a system watching
// transforms can skip its scan when nothing was written since it last looked.
std::uint64_t transformWriteStamp();
// The stamp of the latest change anywhere to which objects have which children and components,
// or to a collider's settings (it only grows): a walk over a subtree that found something keeps
// its answer while the stamp holds.
std::uint64_t structureStamp();
namespace detail {
void noteStructureChange();  // the engine's and Collider's edits call this
// Grows each time objects move to another scene (a teardown checks it around its callbacks).
std::uint64_t sceneMoveStamp();
}  // namespace detail

// Told when an object's world pose may have changed: its transform or an ancestor's was
// written, or it was reparented. Lets a system keep dirty marks instead of walking every
// parent chain each frame. The call comes from inside the write: only note it there.
class TransformWatcher {
 public:
  virtual void transformMoved(GameObject& o) = 0;

 protected:
  ~TransformWatcher() = default;
};

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  // Local (relative to the parent).
  glm::vec3 localPosition() const { return localPosition_; }
  glm::quat localRotation() const { return localRotation_; }
  glm::vec3 localScale() const { return localScale_; }
  glm::vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
  void setLocalPosition(const glm::vec3& p);
  void setLocalRotation(const glm::quat& q);
  void setLocalScale(const glm::vec3& s);
  void setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }

  // World.
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  glm::vec3 lossyScale() const;
  void setPosition(const glm::vec3& p);
  void setRotation(const glm::quat& q);
  void setEulerAngles(const glm::vec3& degrees) { setRotation(quatFromEuler(degrees)); }
  void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);

  glm::vec3 forward() const;  // +z of this transform in world space
  glm::vec3 right() const;    // +x
  glm::vec3 up() const;       // +y
  glm::mat4 localToWorld() const;
  glm::vec3 transformPoint(const glm::vec3& local) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& world) const;

  void translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }
  // Rotates by Euler degrees about the local axes (like applying quatFromEuler(d) after the current rotation).
  void rotate(const glm::vec3& degrees);
  void rotateAroundWorldY(float degrees);

  GameObject& gameObject() const { return owner_; }
  // Bumped on every write to this transform or an ancestor's (physics uses it to notice moves).
  std::uint64_t version() const;

 private:
  friend class GameObject;
  GameObject& owner_;
  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
  std::uint64_t version_ = 0;
  // localToWorld() as last computed, for the hierarchy version it was computed at: the same
  // product, kept until this transform or an ancestor's is written (main thread only).
  mutable glm::mat4 world_{1.f};
  mutable std::uint64_t worldVersion_ = ~std::uint64_t(0);
  void touch();
};

class GameObject final : public Tracked {
 public:
  GameObject(Engine& engine, Scene* scene, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";

  Engine& engine() const { return engine_; }
  Scene* scene() const { return scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Takes effect inside the call: OnEnable / OnDisable run for every behaviour whose
  // active-in-hierarchy state changes, children included.
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  GameObject* child(std::string_view childName) const;
  // `worldPositionStays`: keep the world pose (else keep the local pose).
  void SetParent(GameObject* newParent, bool worldPositionStays = true);
  int siblingIndex() const;
  // The path from the scene root, "/A/B".
  std::string path() const;
  // Whether this is `other` or one of its descendants.
  bool isChildOf(const GameObject& other) const;

  // Components.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  // Creates a component by its registered type (nullptr when the type cannot be created).
  Component* AddComponent(const TypeInfo& type);
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = detail::componentAs<T>(c.get())) return t;
    return nullptr;
  }
  Component* GetComponent(const TypeInfo& type) const;
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = detail::componentAs<T>(c.get())) out.push_back(t);
    return out;
  }
  // This object first, then its descendants in order; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }

  // Engine internals.
  bool destroyPending() const { return destroyPending_; }
  void detachComponent(Component* c);  // removes and destroys one component now (engine use)
  void setSceneInternal(Scene* s) { scene_ = s; }
  void setActiveSelfInternal(bool a) { activeSelf_ = a; }
  void setActiveInHierarchyInternal(bool a) { activeInHierarchy_ = a; }
  void setDestroyPendingInternal() { destroyPending_ = true; }
  std::uint64_t hierarchyVersion() const;  // sum of transform versions up the chain
  // Being destroyed at the end of this frame: only its final callbacks are still to come.
  bool dying() const { return dying_; }
  // Watchers of this object's world pose (see TransformWatcher). Add each once; remove it
  // before it goes. A write costs nothing extra in subtrees without watchers.
  void addTransformWatcher(TransformWatcher* w);
  void removeTransformWatcher(TransformWatcher* w);
  // Unlinks from the parent without touching the transform (the engine's teardown).
  void unlinkFromParentInternal();

 private:
  friend class Transform;
  friend class Engine;
  void attach(std::unique_ptr<Component> c);
  // Adds `delta` watchers to this object's and every ancestor's subtree count.
  void countWatchersUp(std::int64_t delta);
  void notifyMoved();
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = detail::componentAs<T>(c.get())) out.push_back(t);
    for (auto* ch : children_) ch->collectInChildren<T>(out, includeInactive);
  }

  Engine& engine_;
  Scene* scene_;
  Transform transform_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when the object joins a live scene
  bool destroyPending_ = false;
  bool dying_ = false;  // being destroyed at the end of the frame (no more callbacks but the final ones)
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<TransformWatcher*> watchers_;
  std::uint32_t watchedInSubtree_ = 0;  // watchers on this object and all its descendants
};

class Component : public Tracked {
 public:
  using Super = Component;
  static constexpr const char* TypeName = "Component";
  static const TypeInfo& StaticType();
  virtual const TypeInfo& type() const;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const { return owner_->transform(); }
  Engine& engine() const { return owner_->engine(); }
  template <class T>
  T* GetComponent() const { return owner_->GetComponent<T>(); }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const { return owner_->GetComponentInChildren<T>(includeInactive); }
  // Scene order: a global creation sequence number (file order for loaded scenes).
  std::uint64_t sequence() const { return sequence_; }

 private:
  friend class GameObject;
  friend class Engine;
  friend class Behaviour;
  GameObject* owner_ = nullptr;
  std::uint64_t sequence_ = 0;
  bool announced_ = false;  // systems were told (componentAdded) and must hear componentRemoved
};

namespace detail {
// The per-frame lookups (a car's colliders, its dashboard) ask the same few classes about the
// same few concrete classes every frame, and a failed dynamic_cast compares type names. The
// answer for each concrete class (its std::type_info, which lives as long as the program) is
// kept per asking class and thread, so each pair is cast once.
template <class T>
T* componentAs(Component* c) {
  if constexpr (!std::is_base_of_v<Component, T>) {
    return dynamic_cast<T*>(c);
  } else {
    struct Known {
      const std::type_info* type;
      bool is;
    };
    static thread_local std::vector<Known> known;
    const std::type_info* type = &typeid(*c);
    for (const Known& k : known)
      if (k.type == type) return k.is ? static_cast<T*>(c) : nullptr;
    T* t = dynamic_cast<T*>(c);
    known.push_back({type, t != nullptr});
    return t;
  }
}
}  // namespace detail

// `o.GetComponent<T>()` for a caller that asks about the same object every frame: the answer is
// kept while the object and the scene's structure (structureStamp: components added or removed,
// objects destroyed) stay the same, so it is always GetComponent's.
template <class T>
class KeptComponent {
 public:
  T* of(const GameObject& o) {
    if (!known_ || &o != object_ || structureStamp() != stamp_) {
      object_ = &o;
      found_ = o.GetComponent<T>();
      stamp_ = structureStamp();
      known_ = true;
    }
    return found_;
  }

 private:
  const GameObject* object_ = nullptr;
  T* found_ = nullptr;
  std::uint64_t stamp_ = 0;
  bool known_ = false;
};

}  // namespace cp
