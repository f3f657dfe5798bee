/*
 * Turns the JSON of driver commands into Values by way of the engine's general jsonToValue. What
 * that converter cannot know, how a name leads to an object, component or asset, is supplied by a
 * resolver that goes through resolvePath and the engine's asset lookup. A target without a
 * declared type first gets a type made up from its present value and then takes the same route.
 * Plain numbers for method arguments are converted apart from this, with their own range checks.
 * Failures come back as false with a text in `error`.
 */
#include "app/DriverValues.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "app/DriverPath.h"
#include "engine/Asset.h"
#include "engine/Engine.h"
#include "engine/ValueJson.h"

namespace cp {
namespace {

// In driver commands, references are paths ("/A/B") and assets are names.
class DriverReferences final : public JsonReferences {
 public:
  // Keeps a reference to the engine, so it must not outlive it; driverJsonToValue makes one for
  // each conversion.
  explicit DriverReferences(Engine& engine) : engine_(engine) {}

  bool object(const std::string& name, ObjectPtr& out, std::string& error) override {
    GameObject* o = find(name, error);
    out.object = o;
    return o != nullptr;
  }
  // The path names the object, and the wanted type then picks the component on it. A path that
  // fails keeps the error from find.
  bool component(const std::string& name, const TypeInfo& type, ComponentPtr& out, std::string& error) override {
    GameObject* o = find(name, error);
    if (!o) return false;
    out.component = o->GetComponent(type);
    if (!out.component) error = o->path() + " has no " + type.name;
    return out.component != nullptr;
  }
  bool asset(AssetKind kind, const std::string& name, std::shared_ptr<Asset>& out, std::string& error) override {
    out = engine_.findAsset(kind, name);
    if (!out) error = std::string("no ") + assetKindName(kind) + " named " + name;
    return out != nullptr;
  }
  bool bindingTarget(const std::string& name, const TypeInfo& type, GameObject*& out, std::string& error) override {
    // An empty name is a valid way to clear the target: it succeeds with null, where any other
    // name must lead to an object that carries the type.
    if (name.empty()) { out = nullptr; return true; }
    out = find(name, error);
    if (out && !out->GetComponent(type)) {
      error = out->path() + " has no " + type.name;
      return false;
    }
    return out != nullptr;
  }

 private:
  GameObject* find(const std::string& path, std::string& error) {
    PathTarget t;
    if (!resolvePath(engine_, path, t, error)) return nullptr;
    // A path ending at a component is accepted as well and stands for the object resolved with it;
    // values, assets and methods are refused.
    if (t.kind == PathTarget::Kind::Object || t.kind == PathTarget::Kind::Component) return t.object;
    error = path + " is not an object";
    return nullptr;
  }
  Engine& engine_;
};

// Driver answers write references as {"object": path} / {"asset": name}; accept those back.
nlohmann::json unwrap(const nlohmann::json& j) {
  // Only small objects with a text under "object" or "asset" count as references, leaving room for
  // one more key beside it. Any other object passes through unchanged, without a look at what is
  // nested in it.
  if (j.is_object() && j.size() <= 2) {
    if (j.contains("object") && j["object"].is_string()) return j["object"];
    if (j.contains("asset") && j["asset"].is_string()) return j["asset"];
  }
  // Lists are unwrapped element by element, so [{"asset":"Red"},"Blue"] becomes ["Red","Blue"].
  if (j.is_array()) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& e : j) out.push_back(unwrap(e));
    return out;
  }
  return j;
}

}  // namespace

bool driverJsonToValue(Engine& engine, const nlohmann::json& j, const TypeDesc& type, Value& out, std::string& error) {
  DriverReferences refs(engine);
  JsonError e;
  // Bindings go in as they stand, because unwrap would reduce an entry of one or two keys with a
  // text "object" to that text and lose the rest.
  nlohmann::json plain = type.kind == ValueKind::Bindings ? j : unwrap(j);
  if (jsonToValue(plain, type, refs, out, e)) return true;
  // Puts the place inside the value before the message when the converter gives one.
  error = e.where.empty() ? e.what : e.where + ": " + e.what;
  return false;
}

bool driverNumberArg(const nlohmann::json& j, Value& out, std::string& error) {
  if (j.is_number_integer()) {
    // Unsigned numbers are compared as unsigned: 18446744073709551615 read as signed would turn
    // into -1 and pass.
    const bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())
                                             : j.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                                   j.get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) {
      error = "integer out of range: " + j.dump();
      return false;
    }
    out = Value(int(j.get<std::int64_t>()));
    return true;
  }
  // Anything that is not a number becomes NaN, so the one finite check below refuses it too. A
  // number written as 2.0 also comes here and stays a float, while 2 was made an int above.
  const double d = j.is_number() ? j.get<double>() : std::nan("");
  if (!std::isfinite(d) || std::abs(d) > double(std::numeric_limits<float>::max())) {
    error = "number out of range: " + j.dump() + " (beyond the float range)";
    return false;
  }
  out = Value(float(d));
  return true;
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
  else if (like.is<std::shared_ptr<Asset>>() && like.as<std::shared_ptr<Asset>>()) {
    // The present asset decides which kind may replace it. An empty reference has no kind to copy
    // and falls through to the error.
    t.kind = ValueKind::AssetRef;
    t.assetKind = like.as<std::shared_ptr<Asset>>()->kind();
  } else {
    error = "this property cannot be set from the driver";
    return false;
  }
  return driverJsonToValue(engine, j, t, out, error);
}

}  // namespace cp
