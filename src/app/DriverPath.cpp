/*
 * Follows a text path such as /Root/Child.Component.field[2] or Class.field to the object,
 * component, asset, method or value it names. `tokenize` cuts the text into steps, and
 * `resolvePath` finds the starting point and then moves one `PathTarget` along, step by step. A
 * value met on the way must be a reference, which `fromValue` swaps for the thing it refers to. On
 * failure the functions return false or null up the chain, `error` says where the walk stopped,
 * and the caller's `out` is left untouched.
 */
#include "app/DriverPath.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/Asset.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace cp {
namespace {

// One name of the path, with the separator before it and the list indices after it.
struct Step {
  char sep;  // '/', '.', or 0 for the leading class name
  std::string name;
  std::vector<int> indices;
};

// "/A/B.C[2]" becomes three steps: '/' A, '/' B, and '.' C with index 2. Nothing is looked up yet,
// so syntax errors are reported before any missing object.
bool tokenize(const std::string& path, std::vector<Step>& steps, std::string& error) {
  std::size_t i = 0;
  char sep = 0;
  if (path.empty()) {
    error = "empty path";
    return false;
  }
  while (i <= path.size()) {
    if (i < path.size() && (path[i] == '/' || path[i] == '.')) {
      sep = path[i];
      ++i;
    } else if (!steps.empty()) {
      // Only text straight after a ']' gets here, as names end at a separator or a '['. "/A[0]b"
      // fails at character 5.
      error = "path '" + path + "': expected '/' or '.' at character " + std::to_string(i);
      return false;
    }
    Step s{sep, {}, {}};
    while (i < path.size() && path[i] != '/' && path[i] != '.' && path[i] != '[') s.name += path[i++];
    while (i < path.size() && path[i] == '[') {
      std::size_t close = path.find(']', i);
      if (close == std::string::npos) {
        error = "path '" + path + "': unclosed '['";
        return false;
      }
      std::string num = path.substr(i + 1, close - i - 1);
      // Nine digits at most keep `stoi` within a 32-bit int. Signs and spaces are refused as well.
      if (num.empty() || num.find_first_not_of("0123456789") != std::string::npos || num.size() > 9) {
        error = "path '" + path + "': bad list index '" + num + "'";
        return false;
      }
      s.indices.push_back(std::stoi(num));
      i = close + 1;
    }
    // Catches trailing and doubled separators: "/A/" and "/A//B" both fail at character 3.
    if (s.name.empty()) {
      error = "path '" + path + "': empty name at character " + std::to_string(i);
      return false;
    }
    steps.push_back(std::move(s));
    if (i >= path.size()) break;
  }
  return true;
}

// The live instance of a class: its registered `instance` / `Instance`, else the only one.
Component* liveInstance(Engine& engine, const TypeInfo& type, std::string& error) {
  // A static field that is empty or holds no component does not end the search; the components are
  // scanned next.
  for (const char* n : {"instance", "Instance"}) {
    const FieldInfo* f = type.findField(n);
    if (f && f->isStatic) {
      Value v = f->get(nullptr);
      if (v.is<ComponentPtr>() && v.as<ComponentPtr>().component) return v.as<ComponentPtr>().component;
    }
  }
  auto found = engine.FindComponentsOfType(type, true);
  // A lone match is taken whether or not it is active. Among several, exactly one must be active:
  // three with one active give that one, while three with two active give an error showing both
  // counts.
  if (found.size() == 1) return found[0];
  std::vector<Component*> active;
  for (Component* c : found)
    if (c->gameObject().activeInHierarchy()) active.push_back(c);
  if (active.size() == 1) return active[0];
  error = found.empty() ? "no live " + type.name
                        : "several live " + type.name + " (" + std::to_string(found.size()) + ", " +
                              std::to_string(active.size()) + " of them active)";
  return nullptr;
}

bool fromValue(PathTarget& t, std::string& error, const std::string& where) {
  // A reference value continues as the object, component or asset it names.
  if (t.value.is<ObjectPtr>()) {
    // The pointer is read out before `t` is reset, because the reset destroys the value it came
    // from. Starting from a fresh target drops the old field, indices and property name, which
    // would otherwise mislead a later write.
    GameObject* o = t.value.as<ObjectPtr>().object;
    if (!o) { error = where + " is empty"; return false; }
    t = PathTarget{};
    t.kind = PathTarget::Kind::Object;
    t.object = o;
  } else if (t.value.is<ComponentPtr>()) {
    Component* c = t.value.as<ComponentPtr>().component;
    if (!c) { error = where + " is empty"; return false; }
    t = PathTarget{};
    t.kind = PathTarget::Kind::Component;
    t.component = c;
    t.object = &c->gameObject();
  } else if (t.value.is<std::shared_ptr<Asset>>()) {
    auto a = t.value.as<std::shared_ptr<Asset>>();
    if (!a) { error = where + " is empty"; return false; }
    t = PathTarget{};
    t.kind = PathTarget::Kind::Asset;
    t.asset = a;
  } else {
    error = where + " is a value, not an object, component or asset";
    return false;
  }
  return true;
}

// Each index goes one list deeper, so [1][2] needs a list whose element 1 is itself a list. With
// no indices the target stays as it is; an index on an object, component or method fails as not a
// list.
bool applyIndices(PathTarget& t, const std::vector<int>& indices, std::string& error, const std::string& where) {
  for (int idx : indices) {
    if (t.kind != PathTarget::Kind::Value || !t.value.is<ValueList>()) {
      error = where + " is not a list";
      return false;
    }
    const auto& list = t.value.as<ValueList>();
    if (idx < 0 || idx >= int(list.size())) {
      error = where + ": index " + std::to_string(idx) + " out of range (size " + std::to_string(list.size()) + ")";
      return false;
    }
    // `list` lies inside `t.value`, so the element is taken out first; assigning it directly would
    // overwrite the list it is being read from.
    Value element = list[std::size_t(idx)];
    t.value = std::move(element);
    // Remembered so that a write can find the same element again from the whole field.
    t.indices.push_back(idx);
  }
  return true;
}

// A field wins over a method of the same name. When neither exists, `t` is left unchanged, so the
// caller can try another meaning for the name.
bool fieldOrMethod(PathTarget& t, Component* owner, const TypeInfo& type, const std::string& name) {
  if (const FieldInfo* f = type.findField(name)) {
    PathTarget r;
    r.kind = PathTarget::Kind::Value;
    // A static field belongs to no instance, so the target carries no component for it, even when
    // it was reached through one.
    r.component = f->isStatic ? nullptr : owner;
    r.object = owner ? &owner->gameObject() : nullptr;
    r.field = f;
    // Read now; the target does not follow later changes to the field.
    r.value = f->get(owner);
    t = std::move(r);
    return true;
  }
  if (const MethodInfo* m = type.findMethod(name)) {
    PathTarget r;
    r.kind = PathTarget::Kind::Method;
    r.component = owner;
    r.object = owner ? &owner->gameObject() : nullptr;
    r.method = m;
    t = std::move(r);
    return true;
  }
  return false;
}

// An Animator's flag: declared, named by a transition on its object, or set by code.
bool animatorFlag(PathTarget& t, Component* owner, const std::string& name) {
  auto* animator = dynamic_cast<Animator*>(owner);
  if (!animator) return false;
  // The name must be known from one of three places, so that a misspelled flag is an error instead
  // of reading as false.
  bool known = animator->hasFlag(name) ||
               std::find(animator->parameters.begin(), animator->parameters.end(), name) != animator->parameters.end();
  for (const AnimatorTransition* tr : animator->gameObject().GetComponents<AnimatorTransition>()) known = known || tr->flag == name;
  if (!known) return false;
  PathTarget r;
  r.kind = PathTarget::Kind::Value;
  r.component = animator;
  r.object = &animator->gameObject();
  r.animatorFlag = name;
  r.value = Value(animator->GetBool(name));
  t = std::move(r);
  return true;
}

Component* componentOn(GameObject& o, const std::string& typeName) {
  const TypeInfo* type = Registry::get().find(typeName);
  // An unknown type name and a type missing from the object give the same null.
  return type ? o.GetComponent(*type) : nullptr;
}

}  // namespace

bool resolvePath(Engine& engine, const std::string& path, PathTarget& out, std::string& error) {
  std::vector<Step> steps;
  if (!tokenize(path, steps, error)) return false;
  PathTarget t;
  std::string where;
  std::size_t i = 0;

  if (steps[0].sep == '/') {
    GameObject* found = nullptr;
    // The first root object with this name wins.
    for (GameObject* r : engine.rootObjects())
      if (r->name == steps[0].name) { found = r; break; }
    if (!found) { error = "no object /" + steps[0].name; return false; }
    t.kind = PathTarget::Kind::Object;
    t.object = found;
    where = "/" + steps[0].name;
    i = 1;
  } else {
    const TypeInfo* type = Registry::get().find(steps[0].name);
    if (!type) { error = "unknown class " + steps[0].name; return false; }
    if (steps.size() < 2 || steps[1].sep != '.') { error = "path '" + path + "': a class needs .field or .Method"; return false; }
    where = steps[0].name + "." + steps[1].name;
    const FieldInfo* f = type->findField(steps[1].name);
    Component* owner = nullptr;
    // A static field can be read with no live instance at all; anything else needs one.
    if (!(f && f->isStatic)) {
      owner = liveInstance(engine, *type, error);
      if (!owner) return false;
    }
    if (!fieldOrMethod(t, owner, *type, steps[1].name)) {
      error = type->name + " has no field or method " + steps[1].name;
      return false;
    }
    if (!applyIndices(t, steps[1].indices, error, where)) return false;
    // The class name and its member are both used up, so the walk goes on at the third step.
    i = 2;
  }

  for (; i < steps.size(); ++i) {
    const Step& s = steps[i];
    // Runs only when another step follows, so a reference at the end of a path stays a value and
    // can be set.
    if (t.kind == PathTarget::Kind::Value && !fromValue(t, error, where)) return false;
    if (t.kind == PathTarget::Kind::Method) { error = where + " is a method"; return false; }
    where += std::string(1, s.sep) + s.name;
    if (s.sep == '/') {
      // A '/' after a component continues from its object: "/A.B/C" is the child C of A.
      if (t.kind == PathTarget::Kind::Component) { t.kind = PathTarget::Kind::Object; t.component = nullptr; }
      if (t.kind != PathTarget::Kind::Object) { error = where + ": only objects have children"; return false; }
      GameObject* c = t.object->child(s.name);
      if (!c) { error = "no object " + where; return false; }
      t = PathTarget{};
      t.kind = PathTarget::Kind::Object;
      t.object = c;
    } else if (t.kind == PathTarget::Kind::Object) {
      Component* c = componentOn(*t.object, s.name);
      if (!c) { error = "no component " + s.name + " on " + t.object->path(); return false; }
      t.kind = PathTarget::Kind::Component;
      t.component = c;
    } else if (t.kind == PathTarget::Kind::Component) {
      // The order settles name clashes: field, method, animator flag, then another component on
      // the same object. A field therefore hides a sibling component of the same name.
      if (!fieldOrMethod(t, t.component, t.component->type(), s.name) && !animatorFlag(t, t.component, s.name)) {
        Component* c = componentOn(*t.object, s.name);
        if (!c) {
          error = t.component->type().name + " has no field, method" +
                  (dynamic_cast<Animator*>(t.component) ? ", flag" : "") + " or sibling component " + s.name;
          return false;
        }
        // `object` stays valid, since the sibling sits on the same object.
        t.component = c;
      }
    } else if (t.kind == PathTarget::Kind::Asset) {
      Value v;
      if (!t.asset->getProperty(s.name, v)) { error = "asset " + t.asset->name + " has no property " + s.name; return false; }
      // Keeps the asset alive across the reset. The new target names both asset and property,
      // which a write needs.
      auto a = t.asset;
      t = PathTarget{};
      t.kind = PathTarget::Kind::Value;
      t.asset = a;
      t.assetProperty = s.name;
      t.value = std::move(v);
    }
    if (!applyIndices(t, s.indices, error, where)) return false;
  }
  out = std::move(t);
  return true;
}

}  // namespace cp
