// Preparing a scene file: objects, template uses, components, fields, overrides and ids.
#include "engine/SceneFilePreparer.h"
#include "engine/SceneTemplates.h"

namespace cp::scenefile {

void Preparer::readNode(const json& j, const Path& ptr, int parent, const Copy& copy) {
  if (!j.is_object()) {
    error(ptr, copy, std::string("expected an object, got ") + jsonKind(j));
    return;
  }
  if (j.contains("use")) readUse(j, ptr, parent, copy);
  else readObject(j, ptr, parent, copy, nullptr, nullptr, copy);
}

// Expands a use into `repeat` objects, each read from the template's body with the use site laid
// over it. Everything about the use itself is checked before the first copy, so such a mistake is
// reported once and not for each copy.
void Preparer::readUse(const json& use, const Path& ptr, int parent, const Copy& outer) {
  if (!allowKeys(use, ptr, outer,
                 {"use", "repeat", "start", "overrides", "id", "name", "active", "tag", "position", "rotation", "scale",
                  "components", "children"},
                 "a template use"))
    return;
  std::string name;
  Path usePtr(ptr, "use");
  if (!text(use["use"], usePtr, outer, name)) return;
  auto body = templates_ ? templates_->find(name) : json::const_iterator{};
  if (!templates_ || body == templates_->end()) {
    error(usePtr, outer, "unknown template \"" + name + "\"");
    return;
  }
  // The stack holds the templates being expanded right now. If A's child uses B and B's child uses
  // A, the second A is found here. Two uses of A side by side are fine, since the first has been
  // popped.
  if (std::find(templateStack_.begin(), templateStack_.end(), name) != templateStack_.end()) {
    error(usePtr, outer, "template \"" + name + "\" uses itself");
    return;
  }
  if (int(templateStack_.size()) >= kMaxTemplateDepth) {
    error(usePtr, outer, "templates nest more than " + std::to_string(kMaxTemplateDepth) + " deep");
    return;
  }
  int repeat = 1, start = 0;
  if (!integer(use, "repeat", ptr, outer, repeat) || !integer(use, "start", ptr, outer, start)) return;
  // Zero is allowed: the body's shape is still checked below, but no object is made.
  if (repeat < 0) {
    error(Path(ptr, "repeat"), outer, "repeat must not be negative");
    return;
  }
  if (repeat > kMaxRepeat) {
    error(Path(ptr, "repeat"), outer,
          "repeat " + std::to_string(repeat) + " is more than the " + std::to_string(kMaxRepeat) + " copies a use may make");
    return;
  }
  Path bodyPtr(templatesPath_, name);
  if (!body->is_object()) {
    error(bodyPtr, std::string("a template is an object, got ") + jsonKind(*body));
    return;
  }
  if (body->contains("use")) {
    error(Path(bodyPtr, "use"), "a template cannot be a template use itself (use it from its children)");
    return;
  }
  templateStack_.push_back(name);
  // `start` 5 with `repeat` 3 gives the copies the indexes 5, 6 and 7. Widening before the
  // addition keeps a large `start` from overflowing int.
  for (int k = 0; k < repeat; ++k) {
    // The note lives for one pass, and `copy` points at it, so nothing may hold on to that Copy
    // after readObject returns.
    Note note;
    note.site = &ptr;
    note.outer = outer.note;
    note.index = (long long)start + k;
    Copy copy{true, note.index, &note};
    // Same index, but with the outer note: a path at the use site already points there and needs
    // no note about this use.
    Copy site{true, note.index, outer.note};
    readObject(*body, bodyPtr, parent, copy, &use, &ptr, site);
    // A mistake in the body comes up again in every copy, so a long repeat stops once the error
    // limit is reached.
    if (errors_.size() >= kMaxErrors || tooManyObjects_) break;
  }
  // There is no return between push and pop; adding one would leave the name behind and make later
  // uses look like recursion.
  templateStack_.pop_back();
}

// Reads one object from `j` and, for a template copy, from the use site as well. `site` and
// `sitePtr` are both null for a plain object. The order is body, site, overrides, children, so
// that later values win.
void Preparer::readObject(const json& j, const Path& ptr, int parent, const Copy& copy, const json* site,
                          const Path* sitePtr, const Copy& siteCopy) {
  if (!allowKeys(j, ptr, copy, {"id", "name", "active", "tag", "position", "rotation", "scale", "components", "children"},
                 site ? "a template" : "an object"))
    return;
  if (tooManyObjects_) return;
  if (out_->objects.size() >= kMaxObjects) {
    // The flag makes the loops above stop, so the limit is reported only once.
    tooManyObjects_ = true;
    error(site ? *sitePtr : ptr, copy, "the scene would hold more than " + std::to_string(kMaxObjects) + " objects");
    return;
  }
  if (objectDepth_ >= kMaxObjectDepth) {
    error(ptr, copy, "objects nest more than " + std::to_string(kMaxObjectDepth) + " deep");
    return;
  }
  // Taking the slot before the children are read is what puts parents before children. Code keeps
  // the index and no reference, as the vector may move when children are added. The slot stays
  // even if keys are bad, so children have a valid parent.
  int index = int(out_->objects.size());
  out_->objects.emplace_back();
  if (site) {
    // The pointer and the suffix are appended back to back, so one piece covers both, for example
    // "/objects/3 (copy 2)".
    std::size_t begin = out_->whereText.size();
    keep(*sitePtr, siteCopy);
    out_->whereText += " (copy " + std::to_string(copy.index) + ")";
    objectWhere_.push_back(since(begin));
  } else {
    objectWhere_.push_back(keep(ptr, copy));
  }
  // An empty entry for an object without an id keeps this list in step with the objects.
  idWhere_.emplace_back();
  ObjectPlan plan;
  plan.parent = parent;
  std::string id;
  readObjectKeys(j, ptr, copy, index, plan, id);
  Copy siteKeys = withNote(copy, siteCopy.note);  // the use site's values, pointed at there
  if (site) {
    // Keys present at the use site replace the body's, but components add up: two in the body and
    // one at the site make three.
    readObjectKeys(*site, *sitePtr, siteKeys, index, plan, id);
    // Comes after both reads, so overrides can also reach a component that the use site added.
    if (auto o = site->find("overrides"); o != site->end()) readOverrides(*o, Path(*sitePtr, "overrides"), siteKeys, index, plan);
  }
  // Only for a name given nowhere; one that is present but empty was reported while reading the
  // keys.
  if (plan.name.empty() && !j.contains("name") && !(site && site->contains("name")))
    error(ptr, copy, "an object needs a \"name\"");
  // Registered once both sources are read, so an id at the use site replaces the body's. Either
  // one is the same for each copy, so with a repeat of 2 the second copy is a duplicate.
  if (!id.empty()) registerId(id, index);
  out_->objects[std::size_t(index)] = std::move(plan);

  ++objectDepth_;
  readChildren(j, ptr, index, copy);
  // The use site's children join the body's under the same object, after them.
  if (site) readChildren(*site, *sitePtr, index, siteKeys);
  --objectDepth_;
}

void Preparer::readChildren(const json& j, const Path& ptr, int index, const Copy& copy) {
  auto children = j.find("children");
  if (children == j.end()) return;
  Path where(ptr, "children");
  if (!children->is_array()) {
    error(where, copy, std::string("expected an array of objects, got ") + jsonKind(*children));
    return;
  }
  for (std::size_t i = 0; i < children->size(); ++i) {
    if (errors_.size() >= kMaxErrors || tooManyObjects_) return;
    readNode((*children)[i], Path(where, i), index, copy);
  }
}

// Writes only what the given keys hold and leaves the rest of the plan alone. That is why
// readObject can call it twice on one plan to lay a use site over a template.
void Preparer::readObjectKeys(const json& j, const Path& ptr, const Copy& copy, int index, ObjectPlan& plan,
                              std::string& id) {
  // One pass finds every key (a lookup each would search the object eight times); they are
  // then read in a fixed order, so errors come out in that order.
  const json *name = nullptr, *idValue = nullptr, *tag = nullptr, *active = nullptr, *position = nullptr,
             *scale = nullptr, *rotation = nullptr, *components = nullptr;
  for (auto it = j.begin(); it != j.end(); ++it) {
    std::string_view key = it.key();
    if (key == "name") name = &*it;
    else if (key == "id") idValue = &*it;
    else if (key == "tag") tag = &*it;
    else if (key == "active") active = &*it;
    else if (key == "position") position = &*it;
    else if (key == "scale") scale = &*it;
    else if (key == "rotation") rotation = &*it;
    else if (key == "components") components = &*it;
  }
  if (name) {
    Path where(ptr, "name");
    if (text(*name, where, copy, plan.name)) {
      if (plan.name.empty()) error(where, copy, "an object's name cannot be empty");
      else if (plan.name.find('/') != std::string::npos) error(where, copy, "an object's name cannot contain '/'");
    }
  }
  if (idValue) {
    Path where(ptr, "id");
    // Kept now because registerId may need it for an error about this object or a later one. A use
    // site's id overwrites the place of the body's.
    idWhere_[std::size_t(index)] = keep(where, copy);
    if (text(*idValue, where, copy, id) && id.empty()) error(where, copy, "an id cannot be empty");
  }
  if (tag) text(*tag, Path(ptr, "tag"), copy, plan.tag);
  if (active) convertTo(*active, ValueKind::Bool, Path(ptr, "active"), copy, plan.active);
  if (position) convertTo(*position, ValueKind::Vec3, Path(ptr, "position"), copy, plan.position);
  if (scale) convertTo(*scale, ValueKind::Vec3, Path(ptr, "scale"), copy, plan.scale);
  if (rotation) {
    // Read into a temporary, so a bad value leaves the rotation the plan already has.
    glm::vec3 euler{0.f};
    if (convertTo(*rotation, ValueKind::Vec3, Path(ptr, "rotation"), copy, euler)) plan.rotation = quatFromEuler(euler);
  }
  if (components) {
    Path where(ptr, "components");
    if (!components->is_array()) {
      error(where, copy, std::string("expected an array of components, got ") + jsonKind(*components));
      return;
    }
    // Counts the components already there, since a use site adds to the template's.
    plan.components.reserve(plan.components.size() + components->size());
    for (std::size_t i = 0; i < components->size(); ++i)
      readComponent((*components)[i], Path(where, i), copy, index, plan);
  }
}

void Preparer::readComponent(const json& j, const Path& ptr, const Copy& copy, int owner, ObjectPlan& plan) {
  if (!j.is_object()) {
    error(ptr, copy, std::string("expected a component object, got ") + jsonKind(j));
    return;
  }
  // Unlike in readObject, an unknown key does not end the reading, so problems in the fields are
  // reported too.
  allowKeys(j, ptr, copy, {"type", "enabled", "fields"}, "a component");
  auto t = j.find("type");
  if (t == j.end()) {
    error(ptr, copy, "a component needs a \"type\"");
    return;
  }
  std::string typeName;
  Path typePtr(ptr, "type");
  if (!text(*t, typePtr, copy, typeName)) return;
  const TypeInfo* type = Registry::get().find(typeName);
  if (!type) {
    error(typePtr, copy, "unknown component type \"" + typeName + "\"");
    return;
  }
  // Refused here, because building has to create the component from its type.
  if (!type->create) {
    error(typePtr, copy, "the type " + typeName + " cannot be added to an object");
    return;
  }
  ComponentPlan cs;
  cs.type = type;
  // Handled as an ordinary field called "enabled". It goes in first, so an "enabled" inside
  // "fields" would replace it.
  if (auto e = j.find("enabled"); e != j.end()) setField(cs, "enabled", *e, Path(ptr, "enabled"), copy, owner);
  if (auto f = j.find("fields"); f != j.end()) readFields(cs, *f, Path(ptr, "fields"), copy, owner);
  // Added even when some fields were bad, so checkReferences still finds the component and reports
  // no false miss.
  plan.components.push_back(std::move(cs));
}

void Preparer::readFields(ComponentPlan& cs, const json& fields, const Path& ptr, const Copy& copy, int owner) {
  if (!fields.is_object()) {
    error(ptr, copy, std::string("expected an object of fields by name, got ") + jsonKind(fields));
    return;
  }
  cs.fields.reserve(cs.fields.size() + fields.size());
  for (auto it = fields.begin(); it != fields.end(); ++it)
    setField(cs, it.key(), it.value(), Path(ptr, it.key()), copy, owner);
}

// Checks and converts one value and stores it in the component's plan. Every source goes through
// here: "enabled", "fields" and overrides.
void Preparer::setField(ComponentPlan& cs, const std::string& name, const json& v, const Path& ptr, const Copy& copy,
                        int owner) {
  const FieldInfo* field = cs.type->findField(name);
  if (!field) {
    error(ptr, copy, "unknown field \"" + name + "\" of " + cs.type->name);
    return;
  }
  FieldSet f;
  f.field = field;
  f.namesObjects = typeNamesObjects(field->type);
  // A value that names objects is checked now, but its JSON is kept in `names` to be converted
  // again when the objects exist.
  if (!convert(v, field->type, ptr, copy, owner, f.value, f.namesObjects ? &f.names : nullptr)) return;
  f.where = keep(ptr, copy);
  // The value converted here has no real objects to point at, so it is dropped.
  if (f.namesObjects) f.value = Value();
  // One entry per field: a template's speed of 2 overridden with 5 leaves a single entry, 5, in
  // the old one's place.
  for (auto& existing : cs.fields)
    if (existing.field == field) {
      existing = std::move(f);
      return;
    }
  cs.fields.push_back(std::move(f));
}

// Lays fields over components the copy already has, and adds none. The key must be the exact type
// name, a base type does not match, and the first component of that type is the one changed.
void Preparer::readOverrides(const json& o, const Path& ptr, const Copy& copy, int owner, ObjectPlan& plan) {
  if (!o.is_object()) {
    error(ptr, copy, std::string("expected an object of fields by component type, got ") + jsonKind(o));
    return;
  }
  for (auto it = o.begin(); it != o.end(); ++it) {
    Path where(ptr, it.key());
    ComponentPlan* target = nullptr;
    for (auto& cs : plan.components)
      if (cs.type->name == it.key()) {
        target = &cs;
        break;
      }
    if (!target) {
      error(where, copy, "the copy has no " + it.key() + " component to override");
      // The other overrides are still read, so one wrong name hides no further errors.
      continue;
    }
    readFields(*target, it.value(), where, copy, owner);
  }
}

void Preparer::registerId(const std::string& id, int index) {
  // A failed emplace leaves the first owner in place, so a third use of an id is also reported
  // against the first.
  auto [it, inserted] = out_->ids.emplace(id, index);
  if (!inserted)
    error(std::string(kept(idWhere_[std::size_t(index)])),
          "duplicate id \"" + id + "\" (first at " + std::string(kept(idWhere_[std::size_t(it->second)])) + ")");
}

}  // namespace cp::scenefile
