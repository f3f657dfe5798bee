#include "engine/GameObject.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/Scene.h"

namespace cp {

// ---------------------------------------------------------------------------------------------
// Euler and yaw helpers. Rotation = Ry * Rx * Rz (degrees), glm's right-handed rotation matrices
// applied to a left-handed frame give exactly the convention: yaw 90 turns +z into +x, pitch
// positive tilts +z down.

namespace {

const glm::vec3 kX{1.f, 0.f, 0.f}, kY{0.f, 1.f, 0.f}, kZ{0.f, 0.f, 1.f};

float wrap360(float deg) {
  float a = std::fmod(deg, 360.f);
  if (a < 0.f) a += 360.f;
  // Snap values a rounding error away from a full turn back to 0.
  if (a >= 360.f - 1e-4f) a = 0.f;
  return a;
}

// Global write stamp: every transform write takes a new, larger value.
std::uint64_t g_transformStamp = 0;
// Global structure stamp: every change of children, components or collider settings.
std::uint64_t g_structureStamp = 0;
std::uint64_t g_sceneMoveStamp = 0;  // bumped when objects change scene

}  // namespace

std::uint64_t transformWriteStamp() { return g_transformStamp; }
std::uint64_t structureStamp() { return g_structureStamp; }
void detail::noteStructureChange() { ++g_structureStamp; }
std::uint64_t detail::sceneMoveStamp() { return g_sceneMoveStamp; }

glm::quat quatFromEuler(const glm::vec3& d) {
  return glm::angleAxis(glm::radians(d.y), kY) * glm::angleAxis(glm::radians(d.x), kX) *
         glm::angleAxis(glm::radians(d.z), kZ);
}

glm::vec3 eulerFromQuat(const glm::quat& qIn) {
  glm::quat q = glm::normalize(qIn);
  glm::mat3 m = glm::mat3_cast(q);
  auto at = [&](int row, int col) { return m[col][row]; };  // glm is column-major
  // M = Ry Rx Rz: m12 = -sin x, (m02, m22) = cos x (sin y, cos y), (m10, m11) = cos x (sin z, cos z).
  float sx = std::clamp(-at(1, 2), -1.f, 1.f);
  float x, y, z;
  if (std::abs(sx) < 0.99999f) {
    x = std::asin(sx);
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {  // gimbal lock: put everything in y
    x = sx > 0.f ? glm::half_pi<float>() : -glm::half_pi<float>();
    z = 0.f;
    y = sx > 0.f ? std::atan2(at(0, 1), at(0, 0)) : std::atan2(-at(0, 1), at(0, 0));
  }
  return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

glm::quat quatFromYaw(float yawDegrees) { return glm::angleAxis(glm::radians(yawDegrees), kY); }

float yawOf(const glm::quat& q) {
  glm::vec3 f = q * kZ;
  float yaw;
  if (f.x * f.x + f.z * f.z > 1e-8f) {
    yaw = glm::degrees(std::atan2(f.x, f.z));
  } else {  // looking straight up or down: the right vector still carries the yaw
    glm::vec3 r = q * kX;
    yaw = glm::degrees(std::atan2(-r.z, r.x));
  }
  if (yaw <= -180.f) yaw += 360.f;
  if (yaw > 180.f) yaw -= 360.f;
  return yaw;
}

// ---------------------------------------------------------------------------------------------
// Transform

void Transform::touch() {
  version_ = ++g_transformStamp;
  if (owner_.watchedInSubtree_) owner_.notifyMoved();
}

void Transform::setLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  touch();
}
void Transform::setLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  touch();
}
void Transform::setLocalScale(const glm::vec3& s) {
  localScale_ = s;
  touch();
}

// The parent's transform, or null when there is none or every ancestor's local transform is
// exactly the identity (plain grouping objects): the world pose is then the local one, bit for
// bit what the matrix products would give, without computing them.
static const Transform* parentTransform(const GameObject& o) {
  for (const GameObject* a = o.parent(); a; a = a->parent()) {
    const Transform& t = a->transform();
    if (t.localPosition() != glm::vec3(0.f) || t.localRotation() != glm::quat(1.f, 0.f, 0.f, 0.f) ||
        t.localScale() != glm::vec3(1.f))
      return &o.parent()->transform();
  }
  return nullptr;
}

glm::mat4 Transform::localToWorld() const {
  // Every write here or above takes a new stamp, so an unchanged version is an unchanged product.
  const std::uint64_t v = owner_.hierarchyVersion();
  if (v == worldVersion_) return world_;
  glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                glm::scale(glm::mat4(1.f), localScale_);
  if (const Transform* p = parentTransform(owner_)) m = p->localToWorld() * m;
  world_ = m;
  worldVersion_ = v;
  return m;
}

glm::vec3 Transform::position() const {
  if (const Transform* p = parentTransform(owner_)) return glm::vec3(p->localToWorld() * glm::vec4(localPosition_, 1.f));
  return localPosition_;
}

glm::quat Transform::rotation() const {
  glm::quat q = localRotation_;
  if (!parentTransform(owner_)) return q;
  for (const GameObject* o = owner_.parent(); o; o = o->parent()) q = o->transform().localRotation_ * q;
  return q;
}

glm::vec3 Transform::lossyScale() const {
  glm::vec3 s = localScale_;
  for (const GameObject* o = owner_.parent(); o; o = o->parent()) s *= o->transform().localScale_;
  return s;
}

void Transform::setPosition(const glm::vec3& p) {
  if (const Transform* parent = parentTransform(owner_))
    localPosition_ = glm::vec3(glm::inverse(parent->localToWorld()) * glm::vec4(p, 1.f));
  else
    localPosition_ = p;
  touch();
}

void Transform::setRotation(const glm::quat& q) {
  if (const Transform* parent = parentTransform(owner_))
    localRotation_ = glm::normalize(glm::inverse(parent->rotation()) * q);
  else
    localRotation_ = glm::normalize(q);
  touch();
}

// As setPosition then setRotation (the same values), with one write.
void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  if (const Transform* parent = parentTransform(owner_)) {
    localPosition_ = glm::vec3(glm::inverse(parent->localToWorld()) * glm::vec4(p, 1.f));
    localRotation_ = glm::normalize(glm::inverse(parent->rotation()) * q);
  } else {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
  }
  touch();
}

glm::vec3 Transform::forward() const { return rotation() * kZ; }
glm::vec3 Transform::right() const { return rotation() * kX; }
glm::vec3 Transform::up() const { return rotation() * kY; }

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorld() * glm::vec4(local, 1.f));
}
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(world, 1.f));
}

void Transform::rotate(const glm::vec3& degrees) { setLocalRotation(localRotation_ * quatFromEuler(degrees)); }

void Transform::rotateAroundWorldY(float degrees) { setRotation(quatFromYaw(degrees) * rotation()); }

std::uint64_t Transform::version() const { return owner_.hierarchyVersion(); }

// ---------------------------------------------------------------------------------------------
// GameObject

GameObject::GameObject(Engine& engine, Scene* scene, std::string n)
    : name(std::move(n)), engine_(engine), scene_(scene), transform_(*this) {}

// Links to parent and children are not touched: the engine unlinks before it frees, and a scene
// dropped wholesale frees its objects in any order.
GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (scene_ && scene_->live) engine_.onActiveChanged(*this);
}

GameObject* GameObject::child(std::string_view childName) const {
  for (GameObject* c : children_)
    if (c->name == childName) return c;
  return nullptr;
}

bool GameObject::isChildOf(const GameObject& other) const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (o == &other) return true;
  return false;
}

int GameObject::siblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return int(it - parent_->children_.begin());
  }
  if (!scene_) return 0;
  int i = 0;
  for (auto& o : scene_->objects) {
    if (o.get() == this) return i;
    if (!o->parent_) ++i;
  }
  return 0;
}

std::string GameObject::path() const {
  std::string p;
  for (const GameObject* o = this; o; o = o->parent_) p.insert(0, "/" + o->name);
  return p;
}

std::uint64_t GameObject::hierarchyVersion() const {
  // Every write takes a new global stamp, so the largest stamp up the chain changes on every
  // write to this transform or an ancestor's (and on reparenting, which writes this one).
  std::uint64_t v = 0;
  for (const GameObject* o = this; o; o = o->parent_) v = std::max(v, o->transform_.version_);
  return v;
}

void GameObject::addTransformWatcher(TransformWatcher* w) {
  watchers_.push_back(w);
  countWatchersUp(1);
}

void GameObject::removeTransformWatcher(TransformWatcher* w) {
  auto it = std::find(watchers_.begin(), watchers_.end(), w);
  if (it == watchers_.end()) return;
  watchers_.erase(it);
  countWatchersUp(-1);
}

void GameObject::countWatchersUp(std::int64_t delta) {
  if (delta == 0) return;
  for (GameObject* o = this; o; o = o->parent_) o->watchedInSubtree_ = std::uint32_t(std::int64_t(o->watchedInSubtree_) + delta);
}

void GameObject::notifyMoved() {
  for (TransformWatcher* w : watchers_) w->transformMoved(*this);
  for (GameObject* c : children_)
    if (c->watchedInSubtree_) c->notifyMoved();
}

void GameObject::unlinkFromParentInternal() {
  if (!parent_) return;
  if (watchedInSubtree_) parent_->countWatchersUp(-std::int64_t(watchedInSubtree_));
  parent_ = nullptr;
}

namespace {

void collectSubtree(GameObject* o, std::vector<GameObject*>& out) {
  out.push_back(o);
  for (GameObject* c : o->children()) collectSubtree(c, out);
}

}  // namespace

namespace detail {
// Moves `root` and its descendants to the end of `to`'s objects (from `from`'s), keeping their
// order: parents stay before children.
void moveSubtree(GameObject& root, Scene* from, Scene* to) {
  if (from != to) ++g_sceneMoveStamp;
  std::vector<GameObject*> sub;
  collectSubtree(&root, sub);
  std::vector<std::unique_ptr<GameObject>> moved(sub.size());
  if (from) {
    auto& objs = from->objects;
    std::size_t w = 0;
    for (std::size_t r = 0; r < objs.size(); ++r) {
      auto it = std::find(sub.begin(), sub.end(), objs[r].get());
      if (it != sub.end())
        moved[std::size_t(it - sub.begin())] = std::move(objs[r]);
      else
        objs[w++] = std::move(objs[r]);
    }
    objs.resize(w);
  }
  for (std::size_t i = 0; i < sub.size(); ++i) {
    sub[i]->setSceneInternal(to);
    if (moved[i] && to) to->objects.push_back(std::move(moved[i]));
    else if (moved[i]) (void)moved[i].release();  // no target scene (cannot happen): never free here
  }
}
}  // namespace detail

namespace {

// Whether `parent` comes after `child` in the scene's container. Scans from the back: a child
// just built (the scene loader's case) is found at once.
bool comesAfter(const Scene& s, const GameObject* parent, const GameObject* child) {
  for (std::size_t i = s.objects.size(); i-- > 0;) {
    if (s.objects[i].get() == child) return false;
    if (s.objects[i].get() == parent) return true;
  }
  return false;
}

}  // namespace

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->isChildOf(*this)) {
    Log::error("SetParent: \"" + name + "\" cannot become a child of its own descendant \"" + newParent->name + "\"");
    return;
  }
  detail::noteStructureChange();
  glm::vec3 worldPos{0.f}, worldScale{1.f};
  glm::quat worldRot{1.f, 0.f, 0.f, 0.f};
  if (worldPositionStays) {
    worldPos = transform_.position();
    worldRot = transform_.rotation();
    worldScale = transform_.lossyScale();
  }
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    unlinkFromParentInternal();
  }
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(this);
    if (watchedInSubtree_) newParent->countWatchersUp(std::int64_t(watchedInSubtree_));
  }

  if (worldPositionStays) {
    if (newParent) {
      const Transform& pt = newParent->transform_;
      transform_.localPosition_ = glm::vec3(glm::inverse(pt.localToWorld()) * glm::vec4(worldPos, 1.f));
      transform_.localRotation_ = glm::normalize(glm::inverse(pt.rotation()) * worldRot);
      glm::vec3 ps = pt.lossyScale();
      auto safeDiv = [](float a, float b) { return std::abs(b) > 1e-12f ? a / b : a; };
      transform_.localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    } else {
      transform_.localPosition_ = worldPos;
      transform_.localRotation_ = worldRot;
      transform_.localScale_ = worldScale;
    }
  }
  transform_.touch();

  // Keep the scene containers right: the object joins its parent's scene, after the parent.
  if (newParent) {
    Scene* target = newParent->scene_;
    if (target != scene_) {
      detail::moveSubtree(*this, scene_, target);
    } else if (scene_ && comesAfter(*scene_, newParent, this)) {
      detail::moveSubtree(*this, scene_, scene_);
    }
  }
  if (scene_ && scene_->live) engine_.onActiveChanged(*this);
}

void GameObject::attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.owner_ = this;
  ref.sequence_ = engine_.nextSequence();
  components_.push_back(std::move(c));
  detail::noteStructureChange();
  engine_.onComponentAttached(ref);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (!type.create) {
    Log::error("AddComponent: the type " + type.name + " cannot be created");
    return nullptr;
  }
  auto c = type.create();
  Component* raw = c.get();
  attach(std::move(c));
  return raw;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
  for (auto& c : components_)
    if (c->type().isA(type)) return c.get();
  return nullptr;
}

void GameObject::detachComponent(Component* c) {
  auto it = std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
  if (it == components_.end()) return;
  engine_.forgetComponent(*c);
  c->markDead();
  std::unique_ptr<Component> doomed = std::move(*it);
  components_.erase(it);
  detail::noteStructureChange();
}

}  // namespace cp
