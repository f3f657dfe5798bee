#include "app/Driver.h"

#include <cmath>

#include "app/DriverPath.h"
#include "app/DriverValues.h"
#include "engine/Asset.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/UI.h"
#include "engine/ValueJson.h"
#include "platform/PrefStore.h"

namespace cp {

using nlohmann::json;

namespace {

// Thrown inside a command to answer with an error; never leaves Driver::handle.
struct CommandError {
  std::string text;
};

[[noreturn]] void fail(std::string text) { throw CommandError{std::move(text)}; }

const json& need(const json& cmd, const char* key) {
  auto it = cmd.find(key);
  if (it == cmd.end()) fail(std::string("missing field \"") + key + "\"");
  return *it;
}

std::string needString(const json& cmd, const char* key) {
  const json& v = need(cmd, key);
  if (!v.is_string()) fail(std::string("field \"") + key + "\" must be a string");
  return v.get<std::string>();
}

double needNumber(const json& cmd, const char* key) {
  const json& v = need(cmd, key);
  if (!v.is_number()) fail(std::string("field \"") + key + "\" must be a number");
  double d = v.get<double>();
  if (!std::isfinite(d)) fail(std::string("field \"") + key + "\" must be finite");
  return d;
}

json objectAnswer(const GameObject& o) { return {{"object", o.path()}, {"active", o.activeInHierarchy()}}; }

PathTarget resolve(Engine& engine, const std::string& path) {
  PathTarget t;
  std::string error;
  if (!resolvePath(engine, path, t, error)) fail(error);
  return t;
}

GameObject& resolveObject(Engine& engine, const std::string& path) {
  PathTarget t = resolve(engine, path);
  if (t.kind == PathTarget::Kind::Value && t.value.is<ObjectPtr>() && t.value.as<ObjectPtr>().object)
    return *t.value.as<ObjectPtr>().object;
  if (t.kind == PathTarget::Kind::Value && t.value.is<ComponentPtr>() && t.value.as<ComponentPtr>().component)
    return t.value.as<ComponentPtr>().component->gameObject();
  if ((t.kind == PathTarget::Kind::Object || t.kind == PathTarget::Kind::Component) && t.object) return *t.object;
  fail(path + " is not an object");
}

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

void writeBack(Engine& engine, const PathTarget& t, const json& value) {
  if (t.kind != PathTarget::Kind::Value) fail("only fields and asset properties can be set");
  std::string error;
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
    Value* slot = &whole;
    const TypeDesc* type = &t.field->type;
    for (int idx : t.indices) {
      slot = &slot->as<ValueList>()[std::size_t(idx)];
      type = type->element.get();
    }
    if (!driverJsonToValue(engine, value, *type, *slot, error)) fail(t.field->name + ": " + error);
  }
  if (!t.field->set(t.component, whole, error)) fail(t.field->name + ": " + error);
}

Value argValue(const json& cmd) {
  auto it = cmd.find("arg");
  if (it == cmd.end() || it->is_null()) return {};
  if (it->is_boolean()) return Value(int(it->get<bool>()));
  if (it->is_number_integer()) return Value(it->get<int>());
  if (it->is_number()) return Value(it->get<float>());
  if (it->is_string()) return Value(it->get<std::string>());
  fail("\"arg\" must be a number or a string");
}

json findObjects(Engine& engine, const json& cmd) {
  json list = json::array();
  if (cmd.contains("type")) {
    std::string typeName = needString(cmd, "type");
    const TypeInfo* type = Registry::get().find(typeName);
    if (!type) fail("unknown component type " + typeName);
    std::vector<GameObject*> seen;
    for (Component* c : engine.FindComponentsOfType(*type, true)) {
      GameObject* o = &c->gameObject();
      if (std::find(seen.begin(), seen.end(), o) != seen.end()) continue;
      seen.push_back(o);
      list.push_back(objectAnswer(*o));
    }
    return list;
  }
  std::string key = cmd.contains("tag") ? "tag" : cmd.contains("name") ? "name" : "";
  if (key.empty()) fail("find needs \"tag\", \"name\" or \"type\"");
  std::string want = needString(cmd, key.c_str());
  engine.forEachObject([&](GameObject& o) {
    if ((key == "tag" ? o.tag : o.name) == want) list.push_back(objectAnswer(o));
  });
  return list;
}

}  // namespace

Driver::Driver(Engine& engine, DriverHooks hooks, int fps) : engine_(engine), hooks_(std::move(hooks)), fps_(fps) {}

std::string Driver::handle(const std::string& line) {
  json answer;
  try {
    json cmd = json::parse(line);
    if (!cmd.is_object()) fail("a command is a JSON object");
    answer = {{"ok", true}, {"value", run(cmd)}};
  } catch (const CommandError& e) {
    answer = {{"ok", false}, {"error", e.text}};
  } catch (const json::exception& e) {
    answer = {{"ok", false}, {"error", std::string("bad command: ") + e.what()}};
  }
  return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

json Driver::run(const json& cmd) {
  std::string name = needString(cmd, "cmd");
  Engine& e = engine_;

  if (name == "scene") {
    const Scene& s = e.scenes().activeScene();
    return {{"index", s.buildIndex}, {"name", s.name}};
  }
  if (name == "advance" || name == "frames") {
    double n = name == "advance" ? std::round(needNumber(cmd, "seconds") * fps_) : needNumber(cmd, "count");
    if (n < 0 || n > 1e6 || n != std::floor(n)) fail(name == "advance" ? "seconds must be from 0 to a few hours" : "count must be a whole number from 0 to 1000000");
    for (long i = 0; i < long(n) && !quit_; ++i) hooks_.runFrame();
    return long(n);
  }
  if (name == "call") {
    PathTarget t = resolve(e, needString(cmd, "target"));
    if (t.kind != PathTarget::Kind::Method) fail(needString(cmd, "target") + " is not a method");
    if (!t.component) fail("no instance to call " + t.method->name + " on");
    Value arg = argValue(cmd);
    if (t.method->arg != ArgKind::None && arg.isNull()) fail(t.method->name + " needs an \"arg\"");
    t.method->invoke(t.component, arg);
    return nullptr;
  }
  if (name == "get") return answerFor(resolve(e, needString(cmd, "path")));
  if (name == "set") {
    PathTarget t = resolve(e, needString(cmd, "path"));
    writeBack(e, t, need(cmd, "value"));
    return nullptr;
  }
  if (name == "active") return resolveObject(e, needString(cmd, "path")).activeInHierarchy();
  if (name == "text") {
    std::string path = needString(cmd, "path");
    PathTarget t = resolve(e, path);
    Text* text = nullptr;
    if (t.kind == PathTarget::Kind::Component) text = dynamic_cast<Text*>(t.component);
    if (!text) text = resolveObject(e, path).GetComponent<Text>();
    if (!text) fail("no Text on " + path);
    return text->text;
  }
  if (name == "click") {
    GameObject& o = resolveObject(e, needString(cmd, "path"));
    std::string error;
    if (!clickControl(e, o, error)) fail(error);
    return nullptr;
  }
  if (name == "pose") {
    GameObject& o = resolveObject(e, needString(cmd, "path"));
    glm::vec3 p = o.transform().position();
    return {{"x", p.x}, {"y", p.y}, {"z", p.z}, {"yaw", yawOf(o.transform().rotation())}};
  }
  if (name == "find") return findObjects(e, cmd);
  if (name == "rect") {
    GameObject& o = resolveObject(e, needString(cmd, "path"));
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt) fail(o.path() + " has no RectTransform");
    UiRect r = rectInWindow(*rt, hooks_.windowSize());
    return {{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}};
  }
  if (name == "children") {
    GameObject& o = resolveObject(e, needString(cmd, "path"));
    json names = json::array();
    for (GameObject* c : o.children()) names.push_back(c->name);
    return names;
  }
  if (name == "pref" || name == "haspref" || name == "delpref" || name == "setpref") {
    std::string key = needString(cmd, "key");
    PrefStore& store = PrefStore::instance();
    if (name == "haspref") return store.Contains(key);
    if (name == "delpref") { store.Delete(key); return nullptr; }
    if (name == "pref") {
      if (store.kindOf(key) == PrefStore::Kind::String) return store.ReadString(key);
      return store.ReadInt(key);
    }
    const json& v = need(cmd, "value");
    if (v.is_number_integer()) {
      auto n = v.get<long long>();
      if (n < INT32_MIN || n > INT32_MAX) fail("value out of the 32-bit range");
      store.WriteInt(key, int(n));
    } else if (v.is_string()) {
      store.WriteString(key, v.get<std::string>());
    } else {
      fail("\"value\" must be an integer or a string");
    }
    return nullptr;
  }
  if (name == "input") {
    std::string error;
    if (!hooks_.input || !hooks_.input(cmd, error)) fail(error.empty() ? "no vehicle input" : error);
    return nullptr;
  }
  if (name == "teleport") {
    std::string error;
    float x = float(needNumber(cmd, "x")), z = float(needNumber(cmd, "z"));
    float yaw = cmd.contains("yaw") ? float(needNumber(cmd, "yaw")) : 0.f;
    if (!hooks_.teleport || !hooks_.teleport(x, z, yaw, error)) fail(error.empty() ? "no player car" : error);
    return nullptr;
  }
  if (name == "ads") {
    std::string error;
    if (!hooks_.ads) fail("no ad service");
    json r = hooks_.ads(cmd, error);
    if (!error.empty()) fail(error);
    return r;
  }
  if (name == "events") {
    if (!hooks_.events) fail("no analytics service");
    return hooks_.events();
  }
  if (name == "log") {
    std::size_t from = 0;
    if (cmd.contains("from")) {
      double f = needNumber(cmd, "from");
      if (f < 0 || f != std::floor(f)) fail("\"from\" must be a line number (0 or more)");
      from = std::size_t(f);
    }
    json lines = json::array();
    for (const LogLine& l : Log::lines(from))
      lines.push_back({{"level", l.level == LogLine::Level::Error ? "error" : "info"}, {"text", l.text}});
    return lines;
  }
  if (name == "urls") return hooks_.urls ? hooks_.urls() : json::array();
  if (name == "screenshot") {
    std::string error;
    if (!hooks_.screenshot) fail("screenshots need a window (not available with --headless)");
    if (!hooks_.screenshot(needString(cmd, "path"), error)) fail(error);
    return nullptr;
  }
  if (name == "quit") {
    quit_ = true;
    return nullptr;
  }
  fail("unknown command \"" + name + "\"");
}

}  // namespace cp
