// Preparing a scene file: parse, expand templates, convert every value and check every name,
// collecting all errors before anything is built.
#include "engine/SceneFile.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <unordered_set>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneFileData.h"
#include "engine/SceneTemplates.h"
#include "engine/ValueJson.h"

namespace cp {

using nlohmann::json;
using scenefile::ComponentSpec;
using scenefile::FieldSet;
using scenefile::ObjectSpec;
using scenefile::PreparedSceneFile;

namespace {

constexpr std::size_t kMaxErrors = 20;
constexpr int kMaxTemplateDepth = 16;

std::string escapeKey(std::string_view k) {
  std::string out;
  for (char c : k) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}
std::string at(const std::string& ptr, std::string_view key) { return ptr + "/" + escapeKey(key); }
std::string at(const std::string& ptr, std::size_t index) { return ptr + "/" + std::to_string(index); }

const char* jsonKind(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    default: return "a number";
  }
}

// Where the values being read come from: the file itself, or one copy of a template.
struct Copy {
  bool active = false;
  long long index = 0;
  std::string note;  // appended to pointers: " (copy 3 of /objects/0/children/1)"
};

struct RefCheck {
  enum class Kind { Object, Component, BindingTarget } kind;
  std::string name;           // id; empty for a binding on its own object
  const TypeInfo* type = nullptr;
  int owner = -1;             // the object whose field names it
  std::string where;
};

struct AssetKey {
  AssetKind kind;
  std::string name;
  bool operator==(const AssetKey&) const = default;
};
struct AssetKeyHash {
  std::size_t operator()(const AssetKey& k) const { return std::hash<std::string>()(k.name) ^ std::size_t(k.kind); }
};

// The type an asset property takes, from the shape of its default value. Asset properties that
// hold an asset (a material's or a sprite's texture) all hold textures.
TypeDesc propertyType(const Value& current) {
  TypeDesc d;
  if (current.is<std::string>()) d.kind = ValueKind::String;
  else if (current.is<float>()) d.kind = ValueKind::Float;
  else if (current.is<int>()) d.kind = ValueKind::Int;
  else if (current.is<bool>()) d.kind = ValueKind::Bool;
  else if (current.is<glm::vec2>()) d.kind = ValueKind::Vec2;
  else if (current.is<glm::vec3>()) d.kind = ValueKind::Vec3;
  else if (current.is<glm::vec4>()) d.kind = ValueKind::Color;
  else {
    d.kind = ValueKind::AssetRef;
    d.assetKind = AssetKind::Texture;
  }
  return d;
}

class Preparer;

// Names met while preparing: assets resolve now, object names are noted and checked once every
// id is known.
class CheckingRefs final : public JsonReferences {
 public:
  explicit CheckingRefs(Preparer& p) : p_(p) {}
  int owner = -1;
  std::string where;
  bool object(const std::string& name, ObjectPtr& out, std::string& error) override;
  bool component(const std::string& name, const TypeInfo& type, ComponentPtr& out, std::string& error) override;
  bool asset(AssetKind kind, const std::string& name, std::shared_ptr<Asset>& out, std::string& error) override;
  bool bindingTarget(const std::string& name, const TypeInfo& type, GameObject*& out, std::string& error) override;

 private:
  Preparer& p_;
};

class Preparer {
 public:
  Preparer(const json& doc, std::string file, const AssetSet* builtins)
      : doc_(doc), builtins_(builtins), refs_(*this), out_(std::make_unique<PreparedSceneFile>()) {
    out_->file = std::move(file);
  }

  std::unique_ptr<PreparedSceneFile> run(std::string& error) {
    readRoot();
    // Skipped objects would make their ids look dangling: check names only in an otherwise good file.
    if (errors_.empty()) checkReferences();
    checkSiblingNames();
    if (errors_.empty()) return std::move(out_);
    error.clear();
    for (std::size_t i = 0; i < errors_.size(); ++i) error += (i ? "\n" : "") + errors_[i];
    if (dropped_) error += "\n" + out_->file + ": ... and " + std::to_string(dropped_) + " more errors";
    return nullptr;
  }

  // --- used by CheckingRefs ---
  void noteRef(RefCheck r) { refChecks_.push_back(std::move(r)); }
  std::shared_ptr<Asset> findAsset(AssetKind kind, const std::string& name) const {
    auto it = assets_.find(AssetKey{kind, name});
    if (it != assets_.end()) return it->second;
    return builtins_ ? builtins_->find(kind, name) : nullptr;
  }

 private:
  const json& doc_;
  const AssetSet* builtins_;
  CheckingRefs refs_;
  std::unique_ptr<PreparedSceneFile> out_;
  std::vector<std::string> errors_;
  std::size_t dropped_ = 0;
  std::unordered_set<std::string> reported_;
  std::unordered_map<AssetKey, std::shared_ptr<Asset>, AssetKeyHash> assets_;
  std::vector<RefCheck> refChecks_;
  std::vector<std::string> objectWhere_;      // pointer of each object, for errors
  std::unordered_map<std::string, std::string> idWhere_;
  std::vector<std::string> templateStack_;   // templates being expanded (catches a template using itself)
  const json* templates_ = nullptr;

  void error(const std::string& where, const std::string& what) {
    if (errors_.size() >= kMaxErrors) {
      ++dropped_;
      return;
    }
    errors_.push_back(out_->file + ": " + (where.empty() ? "" : where + ": ") + what);
  }
  // Inside a template, one mistake would otherwise be reported once per copy.
  void error(const std::string& where, const Copy& copy, const std::string& what) {
    if (copy.active && !reported_.insert(where + '\n' + what).second) return;
    error(where + copy.note, what);
  }

  bool allowKeys(const json& obj, const std::string& ptr, const Copy& copy, std::initializer_list<const char*> keys,
                 const char* what) {
    bool ok = true;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (!known) {
        error(at(ptr, it.key()), copy, std::string("unknown key \"") + it.key() + "\" in " + what);
        ok = false;
      }
    }
    return ok;
  }

  // --- values ---

  // A string, with "${...}" replaced inside a template copy.
  bool text(const json& j, const std::string& ptr, const Copy& copy, std::string& out) {
    if (!j.is_string()) {
      error(ptr, copy, std::string("expected a string, got ") + jsonKind(j));
      return false;
    }
    const auto& s = j.get_ref<const std::string&>();
    if (!copy.active || !scenefile::hasExpression(s)) {
      out = s;
      return true;
    }
    std::string why;
    if (!scenefile::substituteText(s, copy.index, out, why)) {
      error(ptr, copy, why);
      return false;
    }
    return true;
  }

  // Converts `j` for `type`; false (with the error reported) when it does not fit.
  bool convert(const json& j, const TypeDesc& type, const std::string& ptr, const Copy& copy, int owner, Value& out,
               json* substituted = nullptr) {
    const json* src = &j;
    json sub;
    if (copy.active) {
      std::string why;
      if (!scenefile::substituteFor(j, type, copy.index, sub, why)) {
        error(ptr, copy, why);
        return false;
      }
      src = &sub;
    }
    refs_.owner = owner;
    refs_.where = ptr + copy.note;
    JsonError e;
    if (!jsonToValue(*src, type, refs_, out, e)) {
      error(ptr + e.where, copy, e.what);
      return false;
    }
    if (substituted) *substituted = copy.active ? std::move(sub) : j;
    return true;
  }

  template <class T>
  bool convertTo(const json& j, ValueKind kind, const std::string& ptr, const Copy& copy, T& out) {
    TypeDesc d;
    d.kind = kind;
    Value v;
    if (!convert(j, d, ptr, copy, -1, v)) return false;
    out = v.as<T>();
    return true;
  }

  bool integer(const json& parent, const char* key, const std::string& ptr, const Copy& copy, int& out) {
    auto it = parent.find(key);
    if (it == parent.end()) return true;
    return convertTo(*it, ValueKind::Int, at(ptr, key), copy, out);
  }

  // --- root and assets ---

  void readRoot() {
    if (!doc_.is_object()) {
      error("", std::string("a scene file is a JSON object, got ") + jsonKind(doc_));
      return;
    }
    Copy none;
    allowKeys(doc_, "", none, {"scene", "assets", "templates", "objects"}, "the scene");
    auto name = doc_.find("scene");
    if (name == doc_.end()) error("", "missing \"scene\": the scene's name");
    else text(*name, "/scene", none, out_->sceneName);

    if (auto a = doc_.find("assets"); a != doc_.end()) readAssets(*a);

    if (auto t = doc_.find("templates"); t != doc_.end()) {
      if (t->is_object()) templates_ = &*t;
      else error("/templates", std::string("expected an object of templates by name, got ") + jsonKind(*t));
    }

    auto objects = doc_.find("objects");
    if (objects == doc_.end()) {
      error("", "missing \"objects\"");
      return;
    }
    if (!objects->is_array()) {
      error("/objects", std::string("expected an array of objects, got ") + jsonKind(*objects));
      return;
    }
    out_->objects.reserve(objects->size());
    objectWhere_.reserve(objects->size());
    for (std::size_t i = 0; i < objects->size(); ++i) readNode((*objects)[i], at("/objects", i), -1, none);
  }

  void readAssets(const json& a) {
    if (!a.is_object()) {
      error("/assets", std::string("expected an object of asset lists, got ") + jsonKind(a));
      return;
    }
    Copy none;
    allowKeys(a, "/assets", none, {"textures", "materials", "sprites", "clips", "meshes"}, "assets");
    // Textures first: materials and sprites name them.
    static const std::pair<const char*, AssetKind> kinds[] = {{"textures", AssetKind::Texture},
                                                              {"materials", AssetKind::Material},
                                                              {"sprites", AssetKind::Sprite},
                                                              {"clips", AssetKind::AudioClip},
                                                              {"meshes", AssetKind::Mesh}};
    for (const auto& [key, kind] : kinds) {
      auto list = a.find(key);
      if (list == a.end()) continue;
      std::string ptr = at("/assets", key);
      if (!list->is_array()) {
        error(ptr, std::string("expected an array, got ") + jsonKind(*list));
        continue;
      }
      for (std::size_t i = 0; i < list->size(); ++i) readAsset((*list)[i], at(ptr, i), kind);
    }
  }

  void readAsset(const json& j, const std::string& ptr, AssetKind kind) {
    Copy none;
    if (!j.is_object()) {
      error(ptr, std::string("expected an asset object, got ") + jsonKind(j));
      return;
    }
    auto asset = makeAsset(kind);
    auto name = j.find("name");
    if (name == j.end()) {
      error(ptr, std::string("a ") + assetKindName(kind) + " needs a \"name\"");
      return;
    }
    if (!text(*name, at(ptr, "name"), none, asset->name)) return;
    if (asset->name.empty()) {
      error(at(ptr, "name"), "an asset's name cannot be empty");
      return;
    }
    auto props = asset->propertyNames();
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "name") continue;
      std::string where = at(ptr, it.key());
      Value current;
      if (std::find(props.begin(), props.end(), it.key()) == props.end() || !asset->getProperty(it.key(), current)) {
        std::string list;
        for (const auto& p : props) list += (list.empty() ? "" : ", ") + p;
        error(where, "unknown property \"" + it.key() + "\" of a " + assetKindName(kind) + " (it has " + list + ")");
        continue;
      }
      Value v;
      if (!convert(it.value(), propertyType(current), where, none, -1, v)) continue;
      std::string why;
      if (!asset->setProperty(it.key(), v, why)) error(where, why);
    }
    AssetKey key{kind, asset->name};
    if (assets_.count(key)) {
      error(at(ptr, "name"), std::string("two ") + assetKindName(kind) + "s named \"" + asset->name + "\"");
      return;
    }
    assets_.emplace(key, asset);
    out_->assets.push_back(std::move(asset));
  }

  // --- objects ---

  // An object, or a use of a template (which may stand for several objects).
  void readNode(const json& j, const std::string& ptr, int parent, const Copy& copy) {
    if (!j.is_object()) {
      error(ptr, copy, std::string("expected an object, got ") + jsonKind(j));
      return;
    }
    if (j.contains("use")) readUse(j, ptr, parent, copy);
    else readObject(j, ptr, parent, copy, nullptr, {}, copy);
  }

  void readUse(const json& use, const std::string& ptr, int parent, const Copy& outer) {
    if (!allowKeys(use, ptr, outer,
                   {"use", "repeat", "start", "overrides", "id", "name", "active", "tag", "position", "rotation", "scale",
                    "components", "children"},
                   "a template use"))
      return;
    std::string name;
    if (!text(use["use"], at(ptr, "use"), outer, name)) return;
    auto body = templates_ ? templates_->find(name) : json::const_iterator{};
    if (!templates_ || body == templates_->end()) {
      error(at(ptr, "use"), outer, "unknown template \"" + name + "\"");
      return;
    }
    if (std::find(templateStack_.begin(), templateStack_.end(), name) != templateStack_.end()) {
      error(at(ptr, "use"), outer, "template \"" + name + "\" uses itself");
      return;
    }
    if (int(templateStack_.size()) >= kMaxTemplateDepth) {
      error(at(ptr, "use"), outer, "templates nest more than " + std::to_string(kMaxTemplateDepth) + " deep");
      return;
    }
    int repeat = 1, start = 0;
    if (!integer(use, "repeat", ptr, outer, repeat) || !integer(use, "start", ptr, outer, start)) return;
    if (repeat < 0) {
      error(at(ptr, "repeat"), outer, "repeat must not be negative");
      return;
    }
    if (!body->is_object()) {
      error(at("/templates", name), std::string("a template is an object, got ") + jsonKind(*body));
      return;
    }
    if (body->contains("use")) {
      error(at(at("/templates", name), "use"), "a template cannot be a template use itself (use it from its children)");
      return;
    }
    templateStack_.push_back(name);
    std::string bodyPtr = at("/templates", name);
    for (int k = 0; k < repeat; ++k) {
      Copy copy;
      copy.active = true;
      copy.index = (long long)start + k;
      std::string note = " (copy " + std::to_string(copy.index) + " of " + ptr + outer.note + ")";
      copy.note = note;
      Copy site = copy;
      site.note = outer.note;
      readObject(*body, bodyPtr, parent, copy, &use, ptr, site);
      if (errors_.size() >= kMaxErrors) break;
    }
    templateStack_.pop_back();
  }

  // Reads a plain object (or a template's body, then the keys its use site adds) and its children.
  void readObject(const json& j, const std::string& ptr, int parent, const Copy& copy, const json* site,
                  const std::string& sitePtr, const Copy& siteCopy) {
    if (!allowKeys(j, ptr, copy, {"id", "name", "active", "tag", "position", "rotation", "scale", "components", "children"},
                   site ? "a template" : "an object"))
      return;
    int index = int(out_->objects.size());
    out_->objects.emplace_back();
    objectWhere_.push_back(site ? sitePtr + siteCopy.note + " (copy " + std::to_string(copy.index) + ")" : ptr + copy.note);
    ObjectSpec spec;
    spec.parent = parent;
    std::string id, idWhere;
    readObjectKeys(j, ptr, copy, index, spec, id, idWhere);
    if (site) {
      readObjectKeys(*site, sitePtr, copy, index, spec, id, idWhere, &siteCopy.note);
      if (auto o = site->find("overrides"); o != site->end()) readOverrides(*o, at(sitePtr, "overrides"), copy, siteCopy.note, index, spec);
    }
    if (spec.name.empty() && !j.contains("name") && !(site && site->contains("name")))
      error(ptr, copy, "an object needs a \"name\"");
    if (!id.empty()) registerId(id, idWhere, index);
    out_->objects[std::size_t(index)] = std::move(spec);

    readChildren(j, ptr, index, copy);
    if (site) readChildren(*site, sitePtr, index, withNote(copy, siteCopy.note));
  }

  static Copy withNote(const Copy& c, const std::string& note) {
    Copy out = c;
    out.note = note;
    return out;
  }

  void readChildren(const json& j, const std::string& ptr, int index, const Copy& copy) {
    auto children = j.find("children");
    if (children == j.end()) return;
    std::string where = at(ptr, "children");
    if (!children->is_array()) {
      error(where, copy, std::string("expected an array of objects, got ") + jsonKind(*children));
      return;
    }
    for (std::size_t i = 0; i < children->size(); ++i) {
      if (errors_.size() >= kMaxErrors) return;
      readNode((*children)[i], at(where, i), index, copy);
    }
  }

  // The plain keys of an object (children aside). A template use site passes its own pointer
  // note: its values replace the template's, and its components come after the template's.
  void readObjectKeys(const json& j, const std::string& ptr, const Copy& bodyCopy, int index, ObjectSpec& spec,
                      std::string& id, std::string& idWhere, const std::string* siteNote = nullptr) {
    Copy copy = siteNote ? withNote(bodyCopy, *siteNote) : bodyCopy;
    if (auto it = j.find("name"); it != j.end()) {
      std::string where = at(ptr, "name");
      if (text(*it, where, copy, spec.name)) {
        if (spec.name.empty()) error(where, copy, "an object's name cannot be empty");
        else if (spec.name.find('/') != std::string::npos) error(where, copy, "an object's name cannot contain '/'");
      }
    }
    if (auto it = j.find("id"); it != j.end()) {
      idWhere = at(ptr, "id") + copy.note;
      if (text(*it, at(ptr, "id"), copy, id) && id.empty()) error(at(ptr, "id"), copy, "an id cannot be empty");
    }
    if (auto it = j.find("tag"); it != j.end()) text(*it, at(ptr, "tag"), copy, spec.tag);
    if (auto it = j.find("active"); it != j.end()) convertTo(*it, ValueKind::Bool, at(ptr, "active"), copy, spec.active);
    if (auto it = j.find("position"); it != j.end()) convertTo(*it, ValueKind::Vec3, at(ptr, "position"), copy, spec.position);
    if (auto it = j.find("scale"); it != j.end()) convertTo(*it, ValueKind::Vec3, at(ptr, "scale"), copy, spec.scale);
    if (auto it = j.find("rotation"); it != j.end()) {
      glm::vec3 euler{0.f};
      if (convertTo(*it, ValueKind::Vec3, at(ptr, "rotation"), copy, euler)) spec.rotation = quatFromEuler(euler);
    }
    if (auto it = j.find("components"); it != j.end()) {
      std::string where = at(ptr, "components");
      if (!it->is_array()) {
        error(where, copy, std::string("expected an array of components, got ") + jsonKind(*it));
        return;
      }
      spec.components.reserve(spec.components.size() + it->size());
      for (std::size_t i = 0; i < it->size(); ++i) readComponent((*it)[i], at(where, i), copy, index, spec);
    }
  }

  void readComponent(const json& j, const std::string& ptr, const Copy& copy, int owner, ObjectSpec& spec) {
    if (!j.is_object()) {
      error(ptr, copy, std::string("expected a component object, got ") + jsonKind(j));
      return;
    }
    allowKeys(j, ptr, copy, {"type", "enabled", "fields"}, "a component");
    auto t = j.find("type");
    if (t == j.end()) {
      error(ptr, copy, "a component needs a \"type\"");
      return;
    }
    std::string typeName;
    if (!text(*t, at(ptr, "type"), copy, typeName)) return;
    const TypeInfo* type = Registry::get().find(typeName);
    if (!type) {
      error(at(ptr, "type"), copy, "unknown component type \"" + typeName + "\"");
      return;
    }
    if (!type->create) {
      error(at(ptr, "type"), copy, "the type " + typeName + " cannot be added to an object");
      return;
    }
    ComponentSpec cs;
    cs.type = type;
    if (auto e = j.find("enabled"); e != j.end()) setField(cs, "enabled", *e, at(ptr, "enabled"), copy, owner);
    if (auto f = j.find("fields"); f != j.end()) readFields(cs, *f, at(ptr, "fields"), copy, owner);
    spec.components.push_back(std::move(cs));
  }

  void readFields(ComponentSpec& cs, const json& fields, const std::string& ptr, const Copy& copy, int owner) {
    if (!fields.is_object()) {
      error(ptr, copy, std::string("expected an object of fields by name, got ") + jsonKind(fields));
      return;
    }
    cs.fields.reserve(cs.fields.size() + fields.size());
    for (auto it = fields.begin(); it != fields.end(); ++it) setField(cs, it.key(), it.value(), at(ptr, it.key()), copy, owner);
  }

  // Records one field value; a later value for the same field (an override) replaces it.
  void setField(ComponentSpec& cs, const std::string& name, const json& v, const std::string& ptr, const Copy& copy,
                int owner) {
    const FieldInfo* field = cs.type->findField(name);
    if (!field) {
      error(ptr, copy, "unknown field \"" + name + "\" of " + cs.type->name);
      return;
    }
    FieldSet f;
    f.field = field;
    f.where = ptr + copy.note;
    f.namesObjects = typeNamesObjects(field->type);
    if (!convert(v, field->type, ptr, copy, owner, f.value, f.namesObjects ? &f.names : nullptr)) return;
    if (f.namesObjects) f.value = Value();
    for (auto& existing : cs.fields)
      if (existing.field == field) {
        existing = std::move(f);
        return;
      }
    cs.fields.push_back(std::move(f));
  }

  // "overrides": {"Image": {"color": [...]}} sets fields of the copy's component of that type.
  void readOverrides(const json& o, const std::string& ptr, const Copy& bodyCopy, const std::string& siteNote, int owner,
                     ObjectSpec& spec) {
    Copy copy = withNote(bodyCopy, siteNote);
    if (!o.is_object()) {
      error(ptr, copy, std::string("expected an object of fields by component type, got ") + jsonKind(o));
      return;
    }
    for (auto it = o.begin(); it != o.end(); ++it) {
      std::string where = at(ptr, it.key());
      ComponentSpec* target = nullptr;
      for (auto& cs : spec.components)
        if (cs.type->name == it.key()) {
          target = &cs;
          break;
        }
      if (!target) {
        error(where, copy, "the copy has no " + it.key() + " component to override");
        continue;
      }
      readFields(*target, it.value(), where, copy, owner);
    }
  }

  void registerId(const std::string& id, const std::string& where, int index) {
    auto [it, inserted] = out_->ids.emplace(id, index);
    if (!inserted) {
      error(where, "duplicate id \"" + id + "\" (first at " + idWhere_[id] + ")");
      return;
    }
    idWhere_.emplace(id, where);
  }

  // --- checks once every object is known ---

  bool declares(int object, const TypeInfo& type) const {
    for (const auto& cs : out_->objects[std::size_t(object)].components)
      if (cs.type->isA(type)) return true;
    return false;
  }

  void checkReferences() {
    for (const RefCheck& r : refChecks_) {
      int object = r.owner;
      if (!r.name.empty()) {
        auto it = out_->ids.find(r.name);
        if (it == out_->ids.end()) {
          error(r.where, "no object with id \"" + r.name + "\"");
          continue;
        }
        object = it->second;
      }
      if (r.kind == RefCheck::Kind::Object || object < 0) continue;
      if (declares(object, *r.type)) continue;
      std::string who = r.name.empty() ? "its own object" : "object \"" + r.name + "\"";
      if (r.kind == RefCheck::Kind::Component) error(r.where, who + " has no " + r.type->name);
      else error(r.where, "the binding's target (" + who + ") has no " + r.type->name);
    }
  }

  void checkSiblingNames() {
    // Key: parent index and name.
    std::unordered_map<std::string, int> seen;
    seen.reserve(out_->objects.size());
    for (std::size_t i = 0; i < out_->objects.size(); ++i) {
      const ObjectSpec& o = out_->objects[i];
      std::string key = std::to_string(o.parent) + '/' + o.name;
      auto [it, inserted] = seen.emplace(std::move(key), int(i));
      if (!inserted)
        error(objectWhere_[i], "two siblings named \"" + o.name + "\" (the other at " +
                                   objectWhere_[std::size_t(it->second)] + ")");
    }
  }
};

bool CheckingRefs::object(const std::string& name, ObjectPtr&, std::string&) {
  p_.noteRef({RefCheck::Kind::Object, name, nullptr, owner, where});
  return true;
}
bool CheckingRefs::component(const std::string& name, const TypeInfo& type, ComponentPtr&, std::string&) {
  p_.noteRef({RefCheck::Kind::Component, name, &type, owner, where});
  return true;
}
bool CheckingRefs::asset(AssetKind kind, const std::string& name, std::shared_ptr<Asset>& out, std::string& error) {
  out = p_.findAsset(kind, name);
  if (!out) error = std::string("unknown ") + assetKindName(kind) + " \"" + name + "\"";
  return out != nullptr;
}
bool CheckingRefs::bindingTarget(const std::string& name, const TypeInfo& type, GameObject*&, std::string&) {
  p_.noteRef({RefCheck::Kind::BindingTarget, name, &type, owner, where});
  return true;
}

std::unique_ptr<PreparedSceneFile> prepareFile(const json& doc, const std::string& file, std::string& error,
                                               const AssetSet* builtins) {
  return Preparer(doc, file, builtins).run(error);
}

std::unique_ptr<PreparedSceneFile> prepareText(const std::string& text, const std::string& file, std::string& error,
                                               const AssetSet* builtins) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    // Drop nlohmann's "[json.exception.parse_error.101] " prefix; keep "parse error at line L, column C: ...".
    std::string what = e.what();
    if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
      what = what.substr(close + 2);
    error = file + ": " + what;
    return nullptr;
  }
  return prepareFile(doc, file, error, builtins);
}

bool readWholeFile(const std::string& path, std::string& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the scene file (" + std::strerror(errno) + ")";
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    error = path + ": cannot read the scene file";
    return false;
  }
  out = std::move(ss).str();
  return true;
}

}  // namespace

std::unique_ptr<PreparedScene> prepareSceneJson(const json& doc, const std::string& fileNameForErrors, std::string& error,
                                                const AssetSet* builtins) {
  return prepareFile(doc, fileNameForErrors, error, builtins);
}

std::unique_ptr<PreparedScene> prepareSceneText(const std::string& text, const std::string& fileNameForErrors,
                                                std::string& error, const AssetSet* builtins) {
  return prepareText(text, fileNameForErrors, error, builtins);
}

std::unique_ptr<PreparedScene> prepareSceneFile(const std::string& path, std::string& error, const AssetSet* builtins) {
  std::string text;
  if (!readWholeFile(path, text, error)) return nullptr;
  return prepareText(text, path, error, builtins);
}

ScenePreparer makeSceneFilePreparer(std::string assetsDir, const AssetSet* builtins) {
  return [dir = std::move(assetsDir), builtins](const SceneEntry& entry, std::string& error) -> std::unique_ptr<PreparedScene> {
    std::string path = entry.path;
    if (path.empty()) {
      error = "scene \"" + entry.name + "\" has no file in the build list";
      return nullptr;
    }
    if (path.front() != '/' && !dir.empty()) path = dir + (dir.back() == '/' ? "" : "/") + path;
    const AssetSet* assets = builtins;
    if (!assets)
      if (Engine* e = Engine::currentOrNull()) assets = &e->builtinAssets();
    std::string text;
    if (!readWholeFile(path, text, error)) return nullptr;
    auto prepared = prepareText(text, entry.path, error, assets);
    if (prepared && prepared->sceneName != entry.name) {
      error = entry.path + ": /scene: the file is scene \"" + prepared->sceneName + "\", the build list expects \"" +
              entry.name + "\"";
      return nullptr;
    }
    return prepared;
  };
}

}  // namespace cp
