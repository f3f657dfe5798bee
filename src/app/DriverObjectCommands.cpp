// The driver's commands on paths: calls, fields, objects and their poses.
#include <algorithm>

#include "app/DriverCommands.h"
#include "app/DriverValues.h"
#include "engine/Animator.h"
#include "engine/Asset.h"
#include "engine/Engine.h"
#include "engine/ValueJson.h"

namespace cp {

using nlohmann::json;

namespace {

// A path ending at an object or component answers with the object's summary, while a field that
// refers to one is a value and goes through `valueToJson`.
json answerFor(const PathTarget& t) {
  switch (t.kind) {
    case PathTarget::Kind::Object:
    case PathTarget::Kind::Component: return objectAnswer(*t.object);
    case PathTarget::Kind::Asset: return {{"asset", t.asset->name}};
    case PathTarget::Kind::Method: fail("the path names a method; use call");
    case PathTarget::Kind::Value: return valueToJson(t.value);
  }
  return nullptr;
}

// Which member of the target is filled tells what kind of value the path reached: an animator
// flag, an asset property or a component field. The first two have no `FieldInfo`, so they must be
// handled before the field test.
void writeBack(Engine& engine, const PathTarget& t, const json& value) {
  if (t.kind != PathTarget::Kind::Value) fail("only fields and asset properties can be set");
  std::string error;
  if (!t.animatorFlag.empty()) {
    if (!value.is_boolean()) fail("Animator flag " + t.animatorFlag + " must be true or false");
    // The cast holds because `animatorFlag` is filled only after a dynamic_cast to Animator has
    // succeeded.
    static_cast<Animator*>(t.component)->SetBool(t.animatorFlag, value.get<bool>());
    return;
  }
  if (!t.assetProperty.empty()) {
    Value v;
    if (!driverJsonToValueLike(engine, value, t.value, v, error)) fail(error);
    if (!t.asset->setProperty(t.assetProperty, v, error)) fail(error);
    return;
  }
  if (!t.field) fail("not a field");
  Value whole;
  if (t.indices.empty()) {
    if (!driverJsonToValue(engine, value, t.field->type, whole, error)) fail(t.field->name + ": " + error);
  } else {
    // Replace one element inside the (possibly nested) list, then write the whole field.
    whole = t.field->get(t.component);
    // For a path ending in grid[1][2], `slot` goes from the grid to row 1 and then to its element
    // 2, while `type` goes from list of lists to list to element type. The indices were
    // range-checked when the path was resolved.
    Value* slot = &whole;
    const TypeDesc* type = &t.field->type;
    for (int idx : t.indices) {
      slot = &slot->as<ValueList>()[std::size_t(idx)];
      type = type->element.get();
    }
    if (!driverJsonToValue(engine, value, *type, *slot, error)) fail(t.field->name + ": " + error);
  }
  // `set` is reached only after the conversion has succeeded, so a value of the wrong type leaves
  // the field alone.
  if (!t.field->set(t.component, whole, error)) fail(t.field->name + ": " + error);
}

// A missing or null "arg" gives an empty Value, which `callCommand` reads as no argument. Booleans
// become integers, so true is passed as 1. Arrays and objects are refused.
Value argValue(const json& cmd) {
  auto it = cmd.find("arg");
  if (it == cmd.end() || it->is_null()) return {};
  if (it->is_boolean()) return Value(int(it->get<bool>()));
  std::string error;
  Value v;
  if (it->is_number()) {
    if (!driverNumberArg(*it, v, error)) fail("\"arg\": " + error);
    return v;
  }
  if (it->is_string()) return Value(it->get<std::string>());
  fail("\"arg\" must be a number or a string");
}

}  // namespace

json callCommand(DriverContext& ctx, const json& cmd) {
  const std::string target = needString(cmd, "target");
  PathTarget t = resolve(ctx.engine, target);
  if (t.kind != PathTarget::Kind::Method) fail(target + " is not a method");
  if (!t.component) fail("no instance to call " + t.method->name + " on");
  Value arg = argValue(cmd);
  // Only a lacking argument is an error; one given to a method that takes none is still handed to
  // `invoke`.
  if (t.method->arg != ArgKind::None && arg.isNull()) fail(t.method->name + " needs an \"arg\"");
  // Runs at once, between frames, and the answer is null whatever the method does.
  t.method->invoke(t.component, arg);
  return nullptr;
}

json getCommand(DriverContext& ctx, const json& cmd) { return answerFor(resolve(ctx.engine, needString(cmd, "path"))); }

// The path is resolved first, so a bad path is reported before a missing "value". A null "value"
// counts as given and goes on to the conversion.
json setCommand(DriverContext& ctx, const json& cmd) {
  PathTarget t = resolve(ctx.engine, needString(cmd, "path"));
  writeBack(ctx.engine, t, need(cmd, "value"));
  return nullptr;
}

json activeCommand(DriverContext& ctx, const json& cmd) {
  return resolveObject(ctx.engine, needString(cmd, "path")).activeInHierarchy();
}

json poseCommand(DriverContext& ctx, const json& cmd) {
  GameObject& o = resolveObject(ctx.engine, needString(cmd, "path"));
  glm::vec3 p = o.transform().position();
  return {{"x", p.x}, {"y", p.y}, {"z", p.z}, {"yaw", yawOf(o.transform().rotation())}};
}

namespace {

// What find tells of each object: the object answer, its tag and its components' types in order.
json foundAnswer(const GameObject& o) {
  json a = objectAnswer(o);
  a["tag"] = o.tag;
  json types = json::array();
  // A type the object carries twice is listed twice.
  for (const auto& c : o.components()) types.push_back(c->type().name);
  a["components"] = std::move(types);
  return a;
}

}  // namespace

json findCommand(DriverContext& ctx, const json& cmd) {
  Engine& engine = ctx.engine;
  json list = json::array();
  // Counts the selectors present: two or more fail here, none fails further down.
  if (int(cmd.contains("type")) + int(cmd.contains("tag")) + int(cmd.contains("name")) > 1)
    fail("find takes one of \"tag\", \"name\" or \"type\"");
  if (cmd.contains("type")) {
    std::string typeName = needString(cmd, "type");
    const TypeInfo* type = Registry::get().find(typeName);
    // A misspelled type is an error, whereas a known type with no components gives an empty list.
    if (!type) fail("unknown component type " + typeName);
    // An object with several matching components is listed once, at the place of its first.
    std::vector<GameObject*> seen;
    for (Component* c : engine.FindComponentsOfType(*type, true)) {
      GameObject* o = &c->gameObject();
      if (std::find(seen.begin(), seen.end(), o) != seen.end()) continue;
      seen.push_back(o);
      list.push_back(foundAnswer(*o));
    }
    return list;
  }
  std::string key = cmd.contains("tag") ? "tag" : cmd.contains("name") ? "name" : "";
  if (key.empty()) fail("find needs \"tag\", \"name\" or \"type\"");
  std::string want = needString(cmd, key.c_str());
  // Compares the whole string exactly. No match gives an empty list, not an error.
  engine.forEachObject([&](GameObject& o) {
    if ((key == "tag" ? o.tag : o.name) == want) list.push_back(foundAnswer(o));
  });
  return list;
}

// Gives direct children only, by bare name, so siblings that share a name appear as equal entries.
json childrenCommand(DriverContext& ctx, const json& cmd) {
  GameObject& o = resolveObject(ctx.engine, needString(cmd, "path"));
  json names = json::array();
  for (GameObject* c : o.children()) names.push_back(c->name);
  return names;
}

}  // namespace cp
