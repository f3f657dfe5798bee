/*
 * Converts JSON into the engine's dynamic Value under the guidance of a TypeDesc, and turns a
 * Value back into JSON for output. Reading dispatches on the type's kind, recurses for lists, and
 * asks JsonReferences to resolve the names of objects, components, assets and binding targets.
 * Failures return false with a message and a JSON-pointer-like path that grows from the innermost
 * element outwards; the caller's output is assigned only on success. The two directions are not
 * exact inverses: references are read as names but written as small objects, and enums are written
 * as integers.
 */
#include "engine/ValueJson.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/Asset.h"
#include "engine/GameObject.h"

namespace cp {

using nlohmann::json;

namespace {

const char* jsonTypeName(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "an integer";
    case json::value_t::number_float: return "a number";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    default: return "something else";
  }
}

// The result is false by design, so callers can report and leave in one return statement. Both
// fields are overwritten, which clears any path left from an earlier error.
bool fail(JsonError& e, std::string what, std::string where = {}) {
  e.what = std::move(what);
  e.where = std::move(where);
  return false;
}

bool expected(JsonError& e, const std::string& what, const json& got) {
  return fail(e, "expected " + what + ", got " + jsonTypeName(got));
}

// The range is checked as a double because narrowing an out-of-range value to float is undefined:
// 1e39 is refused, since the float maximum is about 3.4e38. Integers are accepted as numbers, and
// out is untouched on failure.
bool readFloat(const json& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  if (!std::isfinite(d) || std::abs(d) > double(std::numeric_limits<float>::max())) return false;
  out = float(d);
  return true;
}

bool readInt(const json& j, int& out) {
  // Must come before the signed test: nlohmann also reports unsigned numbers as integers, and one
  // above the int64 range would wrap when read as signed. 3000000000 is refused here because it
  // exceeds int.
  if (j.is_number_unsigned()) {
    auto u = j.get<std::uint64_t>();
    if (u > std::uint64_t(std::numeric_limits<int>::max())) return false;
    out = int(u);
    return true;
  }
  if (j.is_number_integer()) {
    auto i = j.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = int(i);
    return true;
  }
  if (j.is_number_float()) {  // 3.0 is still an integer
    double d = j.get<double>();
    // Compares in double before the cast, so 3.5 and 1e10 are refused while 3.0 passes.
    if (std::floor(d) != d || d < double(std::numeric_limits<int>::min()) || d > double(std::numeric_limits<int>::max()))
      return false;
    out = int(d);
    return true;
  }
  return false;
}

// The out pointer must have room for n consecutive floats; callers pass the first member of a glm
// vector. The count must match exactly, and elements before a bad one have already been written,
// so callers hand in a local and discard it on failure.
bool readNumbers(const json& j, int n, float* out, JsonError& e) {
  // Built only for an error: vectors are the commonest values of a scene.
  auto what = [n] { return n == 4 ? std::string("a colour of 4 numbers") : "a vector of " + std::to_string(n) + " numbers"; };
  if (!j.is_array()) return expected(e, what(), j);
  if (int(j.size()) != n) return fail(e, "expected " + what() + ", got " + std::to_string(j.size()) + " elements");
  for (int i = 0; i < n; ++i)
    if (!readFloat(j[std::size_t(i)], out[i])) {
      const json& element = j[std::size_t(i)];
      // The path names the offending element: a string in second place of a vector is reported at
      // "/1".
      return fail(e, element.is_number() ? "number out of range: " + element.dump() + " (beyond the float range)" : "expected a number, got " + std::string(jsonTypeName(element)),
                  "/" + std::to_string(i));
    }
  return true;
}

// Enums end up as an int index, whether given by name or number. With the names A, B and C, "B"
// gives 1, the number 2 is accepted, and 3 fails as out of range 0..2. Names must match exactly,
// including case.
bool readEnum(const json& j, const TypeDesc& type, Value& out, JsonError& e) {
  const auto& names = type.enumNames;
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == s) {
        out = Value(int(i));
        return true;
      }
    std::string list;
    for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
    return fail(e, "unknown name \"" + s + "\"" + (list.empty() ? std::string(" (this enum has no names)") : " (one of " + list + ")"));
  }
  int i = 0;
  if (readInt(j, i)) {
    // An enum registered without names has no known range, so any int is let through.
    if (!names.empty() && (i < 0 || i >= int(names.size())))
      return fail(e, "value " + std::to_string(i) + " is out of range 0.." + std::to_string(names.size() - 1));
    out = Value(i);
    return true;
  }
  return expected(e, "an enum name or integer", j);
}

bool readBindingArg(const json& a, ArgKind kind, std::shared_ptr<Value>& out, JsonError& e) {
  switch (kind) {
    // readBinding skips a missing or null arg, so getting here means a real argument was supplied
    // to a method that takes none.
    case ArgKind::None: return fail(e, "the method takes no argument", "/arg");
    case ArgKind::Int: {
      int i = 0;
      if (!readInt(a, i)) return fail(e, "expected an integer argument, got " + std::string(jsonTypeName(a)), "/arg");
      out = std::make_shared<Value>(i);
      return true;
    }
    case ArgKind::Float: {
      float f = 0.f;
      if (!readFloat(a, f)) return fail(e, "expected a number argument, got " + std::string(jsonTypeName(a)), "/arg");
      out = std::make_shared<Value>(f);
      return true;
    }
    case ArgKind::String:
      if (!a.is_string()) return fail(e, "expected a string argument, got " + std::string(jsonTypeName(a)), "/arg");
      out = std::make_shared<Value>(a.get<std::string>());
      return true;
  }
  return false;
}

bool readBinding(const json& j, JsonReferences& refs, Binding& out, JsonError& e) {
  if (!j.is_object()) return expected(e, "a binding object {\"target\", \"method\", \"arg\"}", j);
  // Unknown keys are errors, so a misspelt "target" is reported instead of silently binding to the
  // owning object.
  for (const auto& [key, v] : j.items())
    if (key != "target" && key != "method" && key != "arg") return fail(e, "unknown key \"" + key + "\" in a binding", "/" + key);
  auto m = j.find("method");
  if (m == j.end()) return fail(e, "a binding needs \"method\": \"Class.Method\"");
  if (!m->is_string()) return fail(e, "expected \"Class.Method\", got " + std::string(jsonTypeName(*m)), "/method");
  const std::string& method = m->get_ref<const std::string&>();
  auto dot = method.find('.');
  // Refuses "Foo", ".Foo" and "Foo." alike. The split is at the first dot, so any later dot
  // becomes part of the method name and fails the lookup unless a method is registered that way.
  if (dot == std::string::npos || dot == 0 || dot + 1 == method.size())
    return fail(e, "method \"" + method + "\" is not \"Class.Method\"", "/method");
  // A view into the string held by the JSON document, so it is valid only while j is alive and
  // unchanged.
  std::string_view cls = std::string_view(method).substr(0, dot);
  const TypeInfo* type = Registry::get().find(cls);
  if (!type) return fail(e, "unknown class \"" + std::string(cls) + "\"", "/method");
  const MethodInfo* info = type->findMethod(std::string_view(method).substr(dot + 1));
  if (!info) return fail(e, "unknown method \"" + method.substr(dot + 1) + "\" of " + std::string(cls), "/method");

  Binding b;
  b.method = method;
  auto a = j.find("arg");
  // Leaving the argument out is accepted even for a method that takes one; b.arg then stays null,
  // and runBindings passes an empty Value.
  if (a != j.end() && !a->is_null() && !readBindingArg(*a, info->arg, b.arg, e)) return false;

  std::string target;
  auto t = j.find("target");
  if (t != j.end() && !t->is_null()) {
    if (!t->is_string()) return fail(e, "expected the target's name, got " + std::string(jsonTypeName(*t)), "/target");
    target = t->get<std::string>();
    // An explicit empty name is refused because the empty string is what bindingTarget receives
    // below when no target was given.
    if (target.empty()) return fail(e, "empty target name (leave \"target\" out for the owning object)", "/target");
  }
  std::string why;
  // The class is passed along with the name, so the resolver can check the target against it. The
  // path points at "/target" only when that key exists; otherwise it stays at the binding itself.
  if (!refs.bindingTarget(target, *type, b.target, why)) return fail(e, why, t != j.end() ? "/target" : "");
  out = std::move(b);
  return true;
}

// The shortest decimal that reads back as the same float (0.1f answers 0.1, not 0.100000001).
json floatJson(float f) {
  // JSON has no NaN or infinity, so these are written as null.
  if (!std::isfinite(f)) return nullptr;
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  double d = double(f);
  // Parses the short text as a double, because widening the float directly would carry its
  // rounding error into the output.
  std::from_chars(buf, r.ptr, d);
  return d;
}

json objectJson(const GameObject* o) {
  if (!o) return nullptr;
  return {{"object", o->path()}, {"active", o->activeInHierarchy()}};
}

}  // namespace

// Tells whether reading this type may need objects or components to be resolved. Lists count when
// their element type does, at any depth; asset references do not count.
bool typeNamesObjects(const TypeDesc& type) {
  switch (type.kind) {
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef:
    case ValueKind::Bindings: return true;
    case ValueKind::List: return type.element && typeNamesObjects(*type.element);
    default: return false;
  }
}

bool jsonToValue(const json& j, const TypeDesc& type, JsonReferences& refs, Value& out, JsonError& e) {
  switch (type.kind) {
    case ValueKind::Bool:
      if (!j.is_boolean()) return expected(e, "true or false", j);
      out = Value(j.get<bool>());
      return true;
    case ValueKind::Int: {
      int i = 0;
      if (!readInt(j, i)) {
        // Tells three failures apart: 3000000000 is an integer out of range, 2.5 is quoted as not
        // being an integer, and a string is reported by its type.
        if (j.is_number_integer()) return fail(e, "integer out of range: " + j.dump());
        return j.is_number() ? fail(e, "expected an integer, got " + j.dump()) : expected(e, "an integer", j);
      }
      out = Value(i);
      return true;
    }
    case ValueKind::Float: {
      float f = 0.f;
      if (!readFloat(j, f)) return j.is_number() ? fail(e, "number out of range: " + j.dump() + " (beyond the float range)") : expected(e, "a number", j);
      out = Value(f);
      return true;
    }
    case ValueKind::String:
      if (!j.is_string()) return expected(e, "a string", j);
      out = Value(j.get<std::string>());
      return true;
    case ValueKind::Vec2: {
      glm::vec2 v{0.f};
      if (!readNumbers(j, 2, &v.x, e)) return false;
      out = Value(v);
      return true;
    }
    case ValueKind::Vec3: {
      glm::vec3 v{0.f};
      if (!readNumbers(j, 3, &v.x, e)) return false;
      out = Value(v);
      return true;
    }
    case ValueKind::Color: {
      glm::vec4 v{0.f};
      if (!readNumbers(j, 4, &v.x, e)) return false;
      out = Value(v);
      return true;
    }
    case ValueKind::Enum: return readEnum(j, type, out, e);
    case ValueKind::ObjectRef: {
      if (j.is_null()) {
        // Null becomes a typed empty pointer rather than an empty Value, so code that asks for an
        // ObjectPtr still finds one. The component and asset cases do the same.
        out = Value(ObjectPtr{});
        return true;
      }
      if (!j.is_string()) return expected(e, "an object's name", j);
      ObjectPtr p;
      std::string why;
      if (!refs.object(j.get_ref<const std::string&>(), p, why)) return fail(e, why);
      out = Value(p);
      return true;
    }
    case ValueKind::ComponentRef: {
      if (j.is_null()) {
        out = Value(ComponentPtr{});
        return true;
      }
      // Looked up before the name is checked, because both the error text and the resolver need
      // the class.
      const TypeInfo* t = type.componentType();
      if (!t) return fail(e, "the referenced component class is not registered");
      if (!j.is_string()) return expected(e, "the name of an object with a " + t->name, j);
      ComponentPtr p;
      std::string why;
      if (!refs.component(j.get_ref<const std::string&>(), *t, p, why)) return fail(e, why);
      out = Value(p);
      return true;
    }
    case ValueKind::AssetRef: {
      if (j.is_null()) {
        out = Value(std::shared_ptr<Asset>());
        return true;
      }
      if (!j.is_string()) return expected(e, std::string("a ") + assetKindName(type.assetKind) + " name", j);
      std::shared_ptr<Asset> a;
      std::string why;
      if (!refs.asset(type.assetKind, j.get_ref<const std::string&>(), a, why)) return fail(e, why);
      out = Value(std::move(a));
      return true;
    }
    case ValueKind::List: {
      if (!j.is_array()) return expected(e, "an array", j);
      if (!type.element) return fail(e, "the list's element type is unknown");
      ValueList list;
      list.reserve(j.size());
      for (std::size_t i = 0; i < j.size(); ++i) {
        Value v;
        if (!jsonToValue(j[i], *type.element, refs, v, e)) {
          // Each level puts its own index in front while returning, so a bad number at index 1 of
          // a vector at index 2 of the list ends up as "/2/1".
          e.where = "/" + std::to_string(i) + e.where;
          return false;
        }
        list.push_back(std::move(v));
      }
      out = Value(std::move(list));
      return true;
    }
    case ValueKind::Bindings: {
      if (!j.is_array()) return expected(e, "an array of bindings", j);
      BindingList list;
      list.reserve(j.size());
      for (std::size_t i = 0; i < j.size(); ++i) {
        Binding b;
        if (!readBinding(j[i], refs, b, e)) {
          e.where = "/" + std::to_string(i) + e.where;
          return false;
        }
        list.push_back(std::move(b));
      }
      out = Value(std::move(list));
      return true;
    }
  }
  // Reached only for a kind that has no case above.
  return fail(e, "unsupported field type");
}

json valueToJson(const Value& value) {
  // One overload for each alternative of Value::Storage, picked by std::visit. A new alternative
  // needs its own overload here, as an implicit conversion could otherwise pick an unsuitable one.
  struct V {
    json operator()(std::monostate) const { return nullptr; }
    json operator()(bool b) const { return b; }
    json operator()(int i) const { return i; }
    json operator()(float f) const { return floatJson(f); }
    json operator()(const std::string& s) const { return s; }
    json operator()(const glm::vec2& v) const { return json::array({floatJson(v.x), floatJson(v.y)}); }
    json operator()(const glm::vec3& v) const { return json::array({floatJson(v.x), floatJson(v.y), floatJson(v.z)}); }
    json operator()(const glm::vec4& v) const {
      return json::array({floatJson(v.x), floatJson(v.y), floatJson(v.z), floatJson(v.w)});
    }
    json operator()(const ObjectPtr& p) const { return objectJson(p.object); }
    // Writes the object that carries the component; the component's class does not appear in the
    // output.
    json operator()(const ComponentPtr& p) const { return objectJson(p.component ? &p.component->gameObject() : nullptr); }
    json operator()(const std::shared_ptr<Asset>& a) const { return a ? json{{"asset", a->name}} : json(nullptr); }
    json operator()(const ValueList& list) const {
      // Starts as an explicit array so that an empty list is written as [] and not as null.
      json out = json::array();
      for (const auto& v : list) out.push_back(valueToJson(v));
      return out;
    }
    json operator()(const BindingList& list) const {
      json out = json::array();
      // All three keys are always written. A null target stands for the owning object and a null
      // arg for no argument, and readBinding treats both nulls like missing keys.
      for (const auto& b : list)
        out.push_back({{"target", b.target ? json(b.target->path()) : json(nullptr)},
                       {"method", b.method},
                       {"arg", b.arg ? valueToJson(*b.arg) : json(nullptr)}});
      return out;
    }
  };
  return std::visit(V{}, value.v);
}

}  // namespace cp
