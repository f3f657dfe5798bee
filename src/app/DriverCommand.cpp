/*
 * Gives handlers checked access to a command's fields and to the things its paths name. Each
 * reader returns a usable value or leaves through `fail`, so handlers need no error branches of
 * their own. The path helpers do the same for `resolvePath`, turning its false result and message
 * into that exception.
 */
#include "app/DriverCommand.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace cp {

using nlohmann::json;

void fail(std::string text) { throw DriverCommandError{std::move(text)}; }

// The reference points into `cmd` and lives no longer than it does. A field holding null counts as
// present.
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
  // NaN compares false with everything and would slip through range checks such as `x < 0`, so
  // callers can rely on plain comparisons after this.
  if (!std::isfinite(d)) fail(std::string("field \"") + key + "\" must be finite");
  return d;
}

bool needBool(const json& cmd, const char* key) {
  const json& v = need(cmd, key);
  if (!v.is_boolean()) fail(std::string("field \"") + key + "\" must be true or false");
  return v.get<bool>();
}

json objectAnswer(const GameObject& o) { return {{"object", o.path()}, {"active", o.activeInHierarchy()}}; }

PathTarget resolve(Engine& engine, const std::string& path) {
  PathTarget t;
  std::string error;
  if (!resolvePath(engine, path, t, error)) fail(error);
  return t;
}

// Accepts a path that ends at an object or component, or at a field that refers to one. An empty
// reference matches none of the cases and fails.
GameObject& resolveObject(Engine& engine, const std::string& path) {
  PathTarget t = resolve(engine, path);
  if (t.kind == PathTarget::Kind::Value && t.value.is<ObjectPtr>() && t.value.as<ObjectPtr>().object)
    return *t.value.as<ObjectPtr>().object;
  if (t.kind == PathTarget::Kind::Value && t.value.is<ComponentPtr>() && t.value.as<ComponentPtr>().component)
    return t.value.as<ComponentPtr>().component->gameObject();
  // The kind has to be tested as well: values and methods also carry their owner in `object`, and
  // a path to a number field would otherwise answer with that owner.
  if ((t.kind == PathTarget::Kind::Object || t.kind == PathTarget::Kind::Component) && t.object) return *t.object;
  fail(path + " is not an object");
}

}  // namespace cp
