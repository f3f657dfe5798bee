#pragma once
// Reflection registry: each behaviour or component class declares its fields (name, type,
// static or not) and its bindable methods (no argument, or one int, float or string), in one
// block per type:
//
//   class LevelHandler : public Behaviour {
//     CP_TYPE(LevelHandler, Behaviour)
//    public:
//     Ref<GameObject> carStartPos;
//     static void Reflect(TypeBuilder<LevelHandler>& t) { t.field("carStartPos", &LevelHandler::carStartPos); }
//   };
//   registry.add<LevelHandler>();      // once, at start (RegisterEngineTypes / RegisterGameTypes)
//
// Users: the scene loader assigns fields by name, UI bindings call "Class.Method", the automation
// driver reads, writes and calls by name.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/FieldTraits.h"
#include "engine/Value.h"

namespace cp {

class Component;
struct TypeInfo;

// A field's type as the loader and the driver see it.
struct TypeDesc {
  ValueKind kind = ValueKind::Int;
  TypeInfo* const* componentSlot = nullptr;     // ComponentRef: slot of the referenced class
  AssetKind assetKind = AssetKind::Material;    // AssetRef
  std::vector<std::string> enumNames;           // Enum: names by value
  std::shared_ptr<TypeDesc> element;            // List: element type

  const TypeInfo* componentType() const { return componentSlot ? *componentSlot : nullptr; }
};

struct FieldInfo {
  std::string name;
  TypeDesc type;
  bool isStatic = false;
  bool readOnly = false;  // set always refuses; copies leave it out
  // `self` is ignored for static fields.
  std::function<Value(const Component* self)> get;
  // Returns false with `error` set when the value does not fit the field.
  std::function<bool(Component* self, const Value& v, std::string& error)> set;
};

enum class ArgKind { None, Int, Float, String };

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component* self, const Value& arg)> invoke;
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
  int executionOrder = 0;                               // lower runs first within a phase
  unsigned phases = 0;                                  // detail::PhaseBits the class overrides
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;

  // Searches this type, then its bases.
  const FieldInfo* findField(std::string_view n) const;
  const MethodInfo* findMethod(std::string_view n) const;
  bool isA(const TypeInfo& other) const;
  // Every field of this type and its bases, base fields first.
  std::vector<const FieldInfo*> allFields() const;
};

class Registry {
 public:
  static Registry& get();

  template <class T>
  TypeBuilder<T> add(int executionOrder = 0);

  const TypeInfo* find(std::string_view name) const;
  std::vector<const TypeInfo*> all() const;
  // Forgets every type (tests). Registered classes must be added again.
  void reset();

 private:
  TypeInfo* insert(std::unique_ptr<TypeInfo> info);
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
};

namespace detail {
template <class T>
struct PhaseProbe;  // defined in Behaviour.h
}

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class M>
  TypeBuilder& field(const char* name, M T::*member) {
    FieldInfo f;
    f.name = name;
    f.type = FieldTraits<M>::desc();
    f.get = [member](const Component* self) { return FieldTraits<M>::toValue(static_cast<const T*>(self)->*member); };
    f.set = [member](Component* self, const Value& v, std::string& err) {
      return FieldTraits<M>::fromValue(v, static_cast<T*>(self)->*member, err);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // A field reached through accessors (engine components that keep state private).
  template <class V>
  TypeBuilder& property(const char* name, std::function<V(const T&)> getter, std::function<void(T&, const V&)> setter) {
    FieldInfo f;
    f.name = name;
    f.type = FieldTraits<V>::desc();
    f.get = [getter](const Component* self) { return FieldTraits<V>::toValue(getter(*static_cast<const T*>(self))); };
    f.set = [setter](Component* self, const Value& v, std::string& err) {
      V tmp{};
      if (!FieldTraits<V>::fromValue(v, tmp, err)) return false;
      setter(*static_cast<T*>(self), tmp);
      return true;
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // A value a reader may see but no scene file or driver may write (counters kept by the engine).
  template <class V>
  TypeBuilder& readOnlyProperty(const char* name, std::function<V(const T&)> getter) {
    FieldInfo f;
    f.name = name;
    f.type = FieldTraits<V>::desc();
    f.readOnly = true;
    f.get = [getter](const Component* self) { return FieldTraits<V>::toValue(getter(*static_cast<const T*>(self))); };
    f.set = [name = std::string(name)](Component*, const Value&, std::string& err) {
      err = name + " is read-only";
      return false;
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  template <class V>
  TypeBuilder& staticField(const char* name, V* ptr) {
    FieldInfo f;
    f.name = name;
    f.type = FieldTraits<V>::desc();
    f.isStatic = true;
    f.get = [ptr](const Component*) { return FieldTraits<V>::toValue(*ptr); };
    f.set = [ptr](Component*, const Value& v, std::string& err) { return FieldTraits<V>::fromValue(v, *ptr, err); };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  TypeBuilder& method(const char* name, void (T::*fn)()) {
    info_.methods.push_back({name, ArgKind::None, [fn](Component* self, const Value&) { (static_cast<T*>(self)->*fn)(); }});
    return *this;
  }
  TypeBuilder& method(const char* name, void (T::*fn)(int)) {
    info_.methods.push_back({name, ArgKind::Int, [fn](Component* self, const Value& a) {
                               (static_cast<T*>(self)->*fn)(a.is<int>() ? a.as<int>() : a.is<float>() ? int(a.as<float>()) : 0);
                             }});
    return *this;
  }
  TypeBuilder& method(const char* name, void (T::*fn)(float)) {
    info_.methods.push_back({name, ArgKind::Float, [fn](Component* self, const Value& a) {
                               (static_cast<T*>(self)->*fn)(a.is<float>() ? a.as<float>() : a.is<int>() ? float(a.as<int>()) : 0.f);
                             }});
    return *this;
  }
  TypeBuilder& method(const char* name, void (T::*fn)(const std::string&)) {
    info_.methods.push_back({name, ArgKind::String, [fn](Component* self, const Value& a) {
                               static const std::string empty;
                               (static_cast<T*>(self)->*fn)(a.is<std::string>() ? a.as<std::string>() : empty);
                             }});
    return *this;
  }
  TypeBuilder& order(int executionOrder) {
    info_.executionOrder = executionOrder;
    return *this;
  }
  TypeInfo& info() { return info_; }

 private:
  TypeInfo& info_;
};

// Declares a reflected class. Put it first in the class body.
#define CP_TYPE(Class, Base)                                                          \
 public:                                                                              \
  using Super = Base;                                                                 \
  static constexpr const char* TypeName = #Class;                                     \
  static const ::cp::TypeInfo& StaticType() { return *::cp::typeSlot<Class>; }        \
  const ::cp::TypeInfo& type() const override { return *::cp::typeSlot<Class>; }      \
                                                                                      \
 private:

template <class T>
TypeBuilder<T> Registry::add(int executionOrder) {
  auto info = std::make_unique<TypeInfo>();
  info->name = T::TypeName;
  if constexpr (!std::is_same_v<typename T::Super, T>) info->base = typeSlot<typename T::Super>;
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    info->create = [] { return std::unique_ptr<Component>(new T()); };
  info->executionOrder = executionOrder;
  info->phases = detail::PhaseProbe<T>::mask();
  TypeInfo* stored = insert(std::move(info));
  typeSlot<T> = stored;
  TypeBuilder<T> builder(*stored);
  if constexpr (requires(TypeBuilder<T>& b) { T::Reflect(b); }) T::Reflect(builder);
  return builder;
}

// Type descriptions of the templated traits (they need TypeDesc complete).
template <class E>
TypeDesc FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>>::desc() {
  TypeDesc d;
  d.kind = ValueKind::Enum;
  d.enumNames = EnumNames<E>::names();
  return d;
}
template <class C>
TypeDesc FieldTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>>::desc() {
  TypeDesc d;
  d.kind = ValueKind::ComponentRef;
  d.componentSlot = &typeSlot<C>;
  return d;
}
template <class A>
TypeDesc FieldTraits<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>>::desc() {
  TypeDesc d;
  d.kind = ValueKind::AssetRef;
  d.assetKind = A::Kind;
  return d;
}
template <class E>
TypeDesc FieldTraits<std::vector<E>>::desc() {
  TypeDesc d;
  d.kind = ValueKind::List;
  d.element = std::make_shared<TypeDesc>(FieldTraits<E>::desc());
  return d;
}

}  // namespace cp
