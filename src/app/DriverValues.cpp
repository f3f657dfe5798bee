#include "app/DriverValues.h"

#include "app/DriverPath.h"
#include "engine/Asset.h"
#include "engine/Engine.h"

namespace cp {
namespace {

bool numbers(const nlohmann::json& j, std::size_t n, float* out, std::string& error) {
  if (!j.is_array() || j.size() != n) {
    error = "expected an array of " + std::to_string(n) + " numbers";
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) {
      error = "element " + std::to_string(i) + " is not a number";
      return false;
    }
    out[i] = j[i].get<float>();
  }
  return true;
}

GameObject* objectAt(Engine& engine, const nlohmann::json& j, std::string& error) {
  std::string path;
  if (j.is_string()) path = j.get<std::string>();
  else if (j.is_object() && j.contains("object") && j["object"].is_string()) path = j["object"].get<std::string>();
  else { error = "expected an object path such as \"/A/B\""; return nullptr; }
  PathTarget t;
  if (!resolvePath(engine, path, t, error)) return nullptr;
  if (t.kind == PathTarget::Kind::Object || t.kind == PathTarget::Kind::Component) return t.object;
  error = path + " is not an object";
  return nullptr;
}

}  // namespace

bool driverJsonToValue(Engine& engine, const nlohmann::json& j, const TypeDesc& type, Value& out, std::string& error) {
  switch (type.kind) {
    case ValueKind::Bool:
      if (!j.is_boolean()) { error = "expected true or false"; return false; }
      out = Value(j.get<bool>());
      return true;
    case ValueKind::Int:
      if (!j.is_number_integer()) { error = "expected an integer"; return false; }
      out = Value(j.get<int>());
      return true;
    case ValueKind::Float:
      if (!j.is_number()) { error = "expected a number"; return false; }
      out = Value(j.get<float>());
      return true;
    case ValueKind::String:
      if (!j.is_string()) { error = "expected a string"; return false; }
      out = Value(j.get<std::string>());
      return true;
    case ValueKind::Vec2: {
      glm::vec2 v;
      if (!numbers(j, 2, &v.x, error)) return false;
      out = Value(v);
      return true;
    }
    case ValueKind::Vec3: {
      glm::vec3 v;
      if (!numbers(j, 3, &v.x, error)) return false;
      out = Value(v);
      return true;
    }
    case ValueKind::Color: {
      glm::vec4 v{1.f};
      if (j.is_array() && j.size() == 3) {
        if (!numbers(j, 3, &v.x, error)) return false;
      } else if (!numbers(j, 4, &v.x, error)) {
        return false;
      }
      out = Value(v);
      return true;
    }
    case ValueKind::Enum:
      if (j.is_number_integer()) { out = Value(j.get<int>()); return true; }
      if (j.is_string()) { out = Value(j.get<std::string>()); return true; }
      error = "expected an enum name or integer";
      return false;
    case ValueKind::ObjectRef: {
      if (j.is_null()) { out = Value(ObjectPtr{}); return true; }
      GameObject* o = objectAt(engine, j, error);
      if (!o) return false;
      out = Value(ObjectPtr{o});
      return true;
    }
    case ValueKind::ComponentRef: {
      if (j.is_null()) { out = Value(ComponentPtr{}); return true; }
      GameObject* o = objectAt(engine, j, error);
      if (!o) return false;
      const TypeInfo* t = type.componentType();
      Component* c = t ? o->GetComponent(*t) : nullptr;
      if (!c) { error = o->path() + " has no " + (t ? t->name : std::string("such component")); return false; }
      out = Value(ComponentPtr{c});
      return true;
    }
    case ValueKind::AssetRef: {
      if (j.is_null()) { out = Value(std::shared_ptr<Asset>()); return true; }
      std::string n = j.is_string() ? j.get<std::string>()
                      : (j.is_object() && j.contains("asset") && j["asset"].is_string()) ? j["asset"].get<std::string>() : "";
      if (n.empty()) { error = "expected an asset name"; return false; }
      auto a = engine.findAsset(type.assetKind, n);
      if (!a) { error = std::string("no ") + assetKindName(type.assetKind) + " named " + n; return false; }
      out = Value(a);
      return true;
    }
    case ValueKind::List: {
      if (!j.is_array()) { error = "expected a list"; return false; }
      ValueList list;
      for (std::size_t i = 0; i < j.size(); ++i) {
        Value e;
        if (!driverJsonToValue(engine, j[i], *type.element, e, error)) {
          error = "element " + std::to_string(i) + ": " + error;
          return false;
        }
        list.push_back(std::move(e));
      }
      out = Value(std::move(list));
      return true;
    }
    case ValueKind::Bindings: {
      if (!j.is_array()) { error = "expected a list of bindings"; return false; }
      BindingList list;
      for (const auto& b : j) {
        if (!b.is_object() || !b.contains("method") || !b["method"].is_string()) { error = "a binding needs \"method\""; return false; }
        Binding binding;
        binding.method = b["method"].get<std::string>();
        if (b.contains("target") && !b["target"].is_null()) {
          binding.target = objectAt(engine, b["target"], error);
          if (!binding.target) return false;
        }
        if (b.contains("arg") && !b["arg"].is_null()) {
          const auto& a = b["arg"];
          if (a.is_number_integer()) binding.arg = std::make_shared<Value>(a.get<int>());
          else if (a.is_number()) binding.arg = std::make_shared<Value>(a.get<float>());
          else if (a.is_string()) binding.arg = std::make_shared<Value>(a.get<std::string>());
          else { error = "a binding's arg is a number or a string"; return false; }
        }
        list.push_back(std::move(binding));
      }
      out = Value(std::move(list));
      return true;
    }
  }
  error = "unsupported field type";
  return false;
}

bool driverJsonToValueLike(Engine& engine, const nlohmann::json& j, const Value& like, Value& out, std::string& error) {
  TypeDesc t;
  if (like.is<bool>()) t.kind = ValueKind::Bool;
  else if (like.is<int>()) t.kind = ValueKind::Int;
  else if (like.is<float>()) t.kind = ValueKind::Float;
  else if (like.is<std::string>()) t.kind = ValueKind::String;
  else if (like.is<glm::vec2>()) t.kind = ValueKind::Vec2;
  else if (like.is<glm::vec3>()) t.kind = ValueKind::Vec3;
  else if (like.is<glm::vec4>()) t.kind = ValueKind::Color;
  else if (like.is<std::shared_ptr<Asset>>()) {
    t.kind = ValueKind::AssetRef;
    auto a = like.as<std::shared_ptr<Asset>>();
    t.assetKind = a ? a->kind() : AssetKind::Texture;
  } else {
    error = "this property cannot be set from the driver";
    return false;
  }
  return driverJsonToValue(engine, j, t, out, error);
}

}  // namespace cp
