/*
 * Holds descriptions of types with their fields and methods, keyed by name in one process-wide
 * registry, and searches them along the base chain. Types enter through the registry's add, as in
 * registerCoreTypes. Lookups hand out plain pointers into the registry's own storage, so they last
 * only until the entry is replaced or reset() runs. The field traits give each C++ type its value
 * kind, and a refused object reference names what it got through describe().
 */
#include "engine/Reflection.h"

#include <cstdio>

#include "engine/Asset.h"
#include "engine/Behaviour.h"
#include "engine/EngineTypes.h"
#include "engine/GameObject.h"

namespace cp {

const char* kindName(ValueKind k) {
  switch (k) {
    case ValueKind::Bool: return "bool";
    case ValueKind::Int: return "int";
    case ValueKind::Float: return "float";
    case ValueKind::String: return "string";
    case ValueKind::Vec2: return "vec2";
    case ValueKind::Vec3: return "vec3";
    case ValueKind::Color: return "color";
    case ValueKind::Enum: return "enum";
    case ValueKind::ObjectRef: return "object reference";
    case ValueKind::ComponentRef: return "component reference";
    case ValueKind::AssetRef: return "asset reference";
    case ValueKind::Bindings: return "bindings";
    case ValueKind::List: return "list";
  }
  return "?";
}

const char* assetKindName(AssetKind k) {
  switch (k) {
    case AssetKind::Material: return "material";
    case AssetKind::Texture: return "texture";
    case AssetKind::Sprite: return "sprite";
    case AssetKind::AudioClip: return "clip";
    case AssetKind::Mesh: return "mesh";
  }
  return "?";
}

namespace detail {

bool componentIsA(const Component* c, const TypeInfo* t) { return c && t && c->type().isA(*t); }

AssetKind assetKindOf(const Asset& a) { return a.kind(); }

// std::visit needs a fitting overload for each alternative of the value. A new alternative that
// merely converts to one of these types, as a raw pointer does to bool, would compile and pick up
// the wrong text.
std::string describe(const Value& v) {
  struct V {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool) const { return "a boolean"; }
    std::string operator()(int) const { return "an integer"; }
    std::string operator()(float) const { return "a number"; }
    std::string operator()(const std::string&) const { return "a string"; }
    std::string operator()(const glm::vec2&) const { return "a vector of 2"; }
    std::string operator()(const glm::vec3&) const { return "a vector of 3"; }
    std::string operator()(const glm::vec4&) const { return "a vector of 4"; }
    std::string operator()(const ObjectPtr&) const { return "an object reference"; }
    std::string operator()(const ComponentPtr&) const { return "a component reference"; }
    std::string operator()(const std::shared_ptr<Asset>& a) const {
      return a ? std::string("a ") + assetKindName(a->kind()) + " asset" : "a null asset";
    }
    std::string operator()(const ValueList&) const { return "a list"; }
    std::string operator()(const BindingList&) const { return "a list of bindings"; }
  };
  return std::visit(V{}, v.v);
}

}  // namespace detail

static TypeDesc simple(ValueKind k) {
  TypeDesc d;
  d.kind = k;
  return d;
}
TypeDesc FieldTraits<bool>::desc() { return simple(ValueKind::Bool); }
TypeDesc FieldTraits<int>::desc() { return simple(ValueKind::Int); }
TypeDesc FieldTraits<float>::desc() { return simple(ValueKind::Float); }
TypeDesc FieldTraits<std::string>::desc() { return simple(ValueKind::String); }
TypeDesc FieldTraits<glm::vec2>::desc() { return simple(ValueKind::Vec2); }
TypeDesc FieldTraits<glm::vec3>::desc() { return simple(ValueKind::Vec3); }
// Four floats are described as a colour here, though describe() calls the same value a vector of
// 4.
TypeDesc FieldTraits<glm::vec4>::desc() { return simple(ValueKind::Color); }
TypeDesc FieldTraits<BindingList>::desc() { return simple(ValueKind::Bindings); }
TypeDesc FieldTraits<Ref<GameObject>>::desc() { return simple(ValueKind::ObjectRef); }

// On failure `out` keeps its old target and only `err` is written. Null is a valid value that
// empties the reference, and so is a component reference whose pointer is null.
bool FieldTraits<Ref<GameObject>>::fromValue(const Value& v, Ref<GameObject>& out, std::string& err) {
  if (v.isNull()) { out.reset(); return true; }
  if (v.is<ObjectPtr>()) { out.reset(v.as<ObjectPtr>().object); return true; }
  if (v.is<ComponentPtr>()) {  // a component stands for its object
    Component* c = v.as<ComponentPtr>().component;
    out.reset(c ? &c->gameObject() : nullptr);
    return true;
  }
  err = "expected an object reference, got " + detail::describe(v);
  return false;
}

// The walk starts at the type itself, so a field hides one of the same name in a base.
const FieldInfo* TypeInfo::findField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::findMethod(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& m : t->methods)
      if (m.name == n) return &m;
  return nullptr;
}

// Types are compared by address, not by name, and a type counts as its own kind.
bool TypeInfo::isA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

// The chain is gathered from derived to base and read backwards, so Behaviour's fields come before
// Rigidbody's `mass`. Unlike in findField, a name present in both a type and its base is listed
// twice.
std::vector<const FieldInfo*> TypeInfo::allFields() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
  std::vector<const FieldInfo*> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const auto& f : (*it)->fields) out.push_back(&f);
  return out;
}

Registry& Registry::get() {
  static Registry r;
  return r;
}

// The name is copied before `info` is moved from. Inserting a known name destroys the old
// TypeInfo, so pointers to it, including `base` links in derived types, must be refreshed.
TypeInfo* Registry::insert(std::unique_ptr<TypeInfo> info) {
  auto name = info->name;
  auto [it, inserted] = types_.insert_or_assign(name, std::move(info));
  (void)inserted;
  return it->second.get();
}

const TypeInfo* Registry::find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> Registry::all() const {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : types_) out.push_back(t.get());
  return out;
}

// Destroys each registered TypeInfo, so pointers obtained from find(), all() or allFields() must
// be dropped first.
void Registry::reset() { types_.clear(); }

const TypeInfo& Component::StaticType() { return *typeSlot<Component>; }
const TypeInfo& Component::type() const { return *typeSlot<Component>; }

void registerCoreTypes() {
  auto& r = Registry::get();
  r.add<Component>();
  r.add<Behaviour>();
}

}  // namespace cp
