/*
 * Converts reflected fields to and from Value, with the conversion picked at compile time by the
 * field's C++ type. toValue wraps a field; fromValue checks what the Value holds, then either
 * writes `out` and returns true, or fills `err` and returns false. The conversions defined here
 * leave `out` untouched on failure, so a rejected value does not disturb the field. Lists recurse
 * through the trait of their element type, while component references also depend on typeSlot
 * having been filled by registration.
 */
#pragma once
// How each C++ field type maps to a reflected Value. Supported field types: bool, int, float,
// std::string, glm::vec2, glm::vec3, glm::vec4 (a colour), enums, Ref<GameObject>,
// Ref<SomeComponent>, std::shared_ptr<SomeAsset>, BindingList (UI events), and std::vector of
// any of these.
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Ref.h"
#include "engine/Value.h"

namespace cp {

struct TypeInfo;
struct TypeDesc;
template <class T>
class TypeBuilder;

enum class ValueKind { Bool, Int, Float, String, Vec2, Vec3, Color, Enum, ObjectRef, ComponentRef, AssetRef, Bindings, List };
enum class AssetKind { Material, Texture, Sprite, AudioClip, Mesh };

const char* kindName(ValueKind k);
const char* assetKindName(AssetKind k);

// Names for an enum's values, for scene files and the driver: CP_ENUM_NAMES(Indicators, "Off", "Right", "Left")
template <class E>
struct EnumNames {
  // With no names given, fromValue accepts any integer for the enum and no string.
  static std::vector<std::string> names() { return {}; }
};
// A name's position is its value, so the enum must count up from 0 without gaps: in the example
// above Off is 0, Right 1 and Left 2. The specialization has to be seen before anything uses
// EnumNames for that enum.
#define CP_ENUM_NAMES(Enum, ...)                                                  \
  template <>                                                                     \
  struct cp::EnumNames<Enum> {                                                    \
    static std::vector<std::string> names() { return {__VA_ARGS__}; }            \
  };

class GameObject;
class Component;
class Asset;
// One pointer per type, null until that type is registered. The Ref trait below checks components
// against it.
template <class T>
inline TypeInfo* typeSlot = nullptr;  // set by Registry::add<T>()

// Helpers implemented in Reflection.cpp (they need complete types).
namespace detail {
bool componentIsA(const Component* c, const TypeInfo* t);
AssetKind assetKindOf(const Asset& a);
std::string describe(const Value& v);
}  // namespace detail

// The second parameter exists for the enable_if specializations, which match whole families of
// types: enums, component references and assets.
template <class T, class = void>
struct FieldTraits;  // unsupported field type: compile error

template <>
struct FieldTraits<bool> {
  static TypeDesc desc();
  static Value toValue(bool x) { return Value(x); }
  static bool fromValue(const Value& v, bool& out, std::string& err) {
    // Strict: an integer 0 or 1 is not taken as a boolean.
    if (v.is<bool>()) { out = v.as<bool>(); return true; }
    err = "expected a boolean, got " + detail::describe(v);
    return false;
  }
};
template <>
struct FieldTraits<int> {
  static TypeDesc desc();
  static Value toValue(int x) { return Value(x); }
  static bool fromValue(const Value& v, int& out, std::string& err) {
    if (v.is<int>()) { out = v.as<int>(); return true; }
    // A float is accepted when it has no fractional part: 3.0 becomes 3, while 2.5 is an error.
    if (v.is<float>() && std::floor(v.as<float>()) == v.as<float>()) { out = int(v.as<float>()); return true; }
    err = "expected an integer, got " + detail::describe(v);
    return false;
  }
};
template <>
struct FieldTraits<float> {
  static TypeDesc desc();
  static Value toValue(float x) { return Value(x); }
  static bool fromValue(const Value& v, float& out, std::string& err) {
    if (v.is<float>()) { out = v.as<float>(); return true; }
    // Integers widen to float, so large ones may round: 16777217 becomes 16777216.
    if (v.is<int>()) { out = float(v.as<int>()); return true; }
    err = "expected a number, got " + detail::describe(v);
    return false;
  }
};
template <>
struct FieldTraits<std::string> {
  static TypeDesc desc();
  static Value toValue(const std::string& x) { return Value(x); }
  static bool fromValue(const Value& v, std::string& out, std::string& err) {
    if (v.is<std::string>()) { out = v.as<std::string>(); return true; }
    err = "expected a string, got " + detail::describe(v);
    return false;
  }
};
// Shared conversion for the glm vectors; each specialization adds only its own desc(). The vector
// type must match exactly, so a vec3 is not accepted for a vec4 field.
template <class V>
struct VecTraits {
  static Value toValue(const V& x) { return Value(x); }
  static bool fromValue(const Value& v, V& out, std::string& err) {
    if (v.is<V>()) { out = v.as<V>(); return true; }
    err = "expected a vector of " + std::to_string(V::length()) + " numbers, got " + detail::describe(v);
    return false;
  }
};
template <>
struct FieldTraits<glm::vec2> : VecTraits<glm::vec2> { static TypeDesc desc(); };
template <>
struct FieldTraits<glm::vec3> : VecTraits<glm::vec3> { static TypeDesc desc(); };
template <>
struct FieldTraits<glm::vec4> : VecTraits<glm::vec4> { static TypeDesc desc(); };

template <>
struct FieldTraits<BindingList> {
  static TypeDesc desc();
  static Value toValue(const BindingList& x) { return Value(x); }
  static bool fromValue(const Value& v, BindingList& out, std::string& err) {
    if (v.is<BindingList>()) { out = v.as<BindingList>(); return true; }
    err = "expected a list of bindings, got " + detail::describe(v);
    return false;
  }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static TypeDesc desc();
  // Enums are stored as their integer, although fromValue reads names as well.
  static Value toValue(E x) { return Value(int(x)); }
  static bool fromValue(const Value& v, E& out, std::string& err) {
    auto names = EnumNames<E>::names();
    if (v.is<int>()) {
      int i = v.as<int>();
      // With three names, 0 to 2 pass and 3 is rejected.
      if (!names.empty() && (i < 0 || i >= int(names.size()))) {
        err = "enum value " + std::to_string(i) + " out of range";
        return false;
      }
      out = E(i);
      return true;
    }
    if (v.is<std::string>()) {
      // The match is exact, including case, and the index found becomes the enum value.
      for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == v.as<std::string>()) { out = E(int(i)); return true; }
      err = "unknown enum name \"" + v.as<std::string>() + "\"";
      return false;
    }
    err = "expected an enum name or integer, got " + detail::describe(v);
    return false;
  }
};

template <>
struct FieldTraits<Ref<GameObject>> {
  static TypeDesc desc();
  // The Value gets a plain pointer, so it does not notice a later destroy the way the Ref does.
  static Value toValue(const Ref<GameObject>& r) { return Value(ObjectPtr{r.get()}); }
  static bool fromValue(const Value& v, Ref<GameObject>& out, std::string& err);
};

template <class C>
struct FieldTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static TypeDesc desc();
  static Value toValue(const Ref<C>& r) { return Value(ComponentPtr{r.get()}); }
  static bool fromValue(const Value& v, Ref<C>& out, std::string& err) {
    // A null Value and a ComponentPtr holding null both clear the reference and count as success.
    if (v.isNull()) { out.reset(); return true; }
    if (v.is<ComponentPtr>()) {
      Component* c = v.as<ComponentPtr>().component;
      if (!c) { out.reset(); return true; }
      // This has to come before the static_cast below, which does no check of its own; casting a
      // component of another type would be undefined behaviour.
      if (!detail::componentIsA(c, typeSlot<C>)) {
        err = std::string("the component is not a ") + C::TypeName;
        return false;
      }
      out.reset(static_cast<C*>(c));
      return true;
    }
    err = std::string("expected a reference to a ") + C::TypeName + ", got " + detail::describe(v);
    return false;
  }
};

template <class A>
struct FieldTraits<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
  static TypeDesc desc();
  // Converted to the base pointer type, so the Value shares ownership of the asset and one stored
  // type serves every asset kind.
  static Value toValue(const std::shared_ptr<A>& a) { return Value(std::shared_ptr<Asset>(a)); }
  static bool fromValue(const Value& v, std::shared_ptr<A>& out, std::string& err) {
    if (v.isNull()) { out.reset(); return true; }
    if (v.is<std::shared_ptr<Asset>>()) {
      auto a = std::dynamic_pointer_cast<A>(v.as<std::shared_ptr<Asset>>());
      // The cast gives null both for a wrong asset kind and for an empty pointer. The second test
      // tells them apart: a wrong kind is an error, an empty pointer is stored as no asset.
      if (!a && v.as<std::shared_ptr<Asset>>()) {
        err = std::string("expected a ") + assetKindName(A::Kind) + " asset";
        return false;
      }
      out = a;
      return true;
    }
    err = std::string("expected a ") + assetKindName(A::Kind) + " asset, got " + detail::describe(v);
    return false;
  }
};

template <class E>
struct FieldTraits<std::vector<E>> {
  static TypeDesc desc();
  static Value toValue(const std::vector<E>& xs) {
    ValueList out;
    out.reserve(xs.size());
    for (const auto& x : xs) out.push_back(FieldTraits<E>::toValue(x));
    return Value(std::move(out));
  }
  static bool fromValue(const Value& v, std::vector<E>& out, std::string& err) {
    if (!v.is<ValueList>()) {
      err = "expected a list, got " + detail::describe(v);
      return false;
    }
    // Elements are gathered aside and moved into `out` only once all have converted, so a bad
    // element leaves the old list whole.
    std::vector<E> tmp;
    const auto& list = v.as<ValueList>();
    tmp.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      E e{};
      if (!FieldTraits<E>::fromValue(list[i], e, err)) {
        // The index is put in front of the element's own message. For a list of int, the values 1
        // and 2.5 give "element 1: expected an integer, got ...", and nested lists add one prefix
        // per level.
        err = "element " + std::to_string(i) + ": " + err;
        return false;
      }
      tmp.push_back(std::move(e));
    }
    out = std::move(tmp);
    return true;
  }
};

}  // namespace cp
