// Preparing a scene file: parse, expand templates, convert every value and check every name,
// collecting all errors before anything is built.
//
// Most of the work is reading keys that turn out fine, so the JSON pointer of a key is kept as a
// chain of segments on the stack (Path, and Note inside template copies) and written out only
// when an error needs it, or kept in one shared buffer when a later check might.
#include "engine/SceneFile.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unordered_set>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/JsonText.h"
#include "engine/SceneFileData.h"
#include "engine/SceneTemplates.h"
#include "engine/ValueJson.h"

namespace cp {

using nlohmann::json;
using scenefile::ComponentPlan;
using scenefile::FieldSet;
using scenefile::ObjectPlan;
using scenefile::PreparedSceneFile;
using scenefile::Where;

namespace {

constexpr std::size_t kMaxErrors = 20;
constexpr int kMaxTemplateDepth = 16;
// Limits that keep a hostile file from exhausting the stack or the memory while it is read, far
// above what content needs (the shipped scenes nest objects 9 deep and hold under 3,000).
constexpr int kMaxObjectDepth = 64;
constexpr long long kMaxRepeat = 10000;
constexpr std::size_t kMaxObjects = 100000;

void appendEscaped(std::string& out, std::string_view k) {
  if (k.find('~') == std::string_view::npos && k.find('/') == std::string_view::npos) {
    out += k;  // the usual key, with nothing to escape
    return;
  }
  for (char c : k) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
}

// A JSON pointer as a chain of segments, each living on the stack of the code reading that
// level (keys point into the document or at literals). Written out only when needed.
struct Path {
  const Path* parent = nullptr;  // null for the root, which is ""
  std::string_view key;
  std::size_t index = 0;
  bool isIndex = false;
  // Where this pointer's text already stands in the kept-pointer buffer: the many pointers kept
  // below one level copy it rather than writing every level again.
  mutable Where kept;
  mutable bool isKept = false;

  constexpr Path() = default;
  constexpr Path(const Path& parentPath, std::string_view k) : parent(&parentPath), key(k) {}
  constexpr Path(const Path& parentPath, std::size_t i) : parent(&parentPath), index(i), isIndex(true) {}
  Path(const Path&) = delete;  // passed by reference: the levels below point at it
  Path& operator=(const Path&) = delete;

  void appendSegment(std::string& out) const {
    out += '/';
    if (isIndex) out += std::to_string(index);
    else appendEscaped(out, key);
  }
  void appendTo(std::string& out) const {
    if (!parent) return;
    parent->appendTo(out);
    appendSegment(out);
  }
  std::string str() const {
    std::string out;
    appendTo(out);
    return out;
  }
};

const Path kRoot;

// What a template copy adds to pointers: " (copy 3 of /objects/0/children/1)", the use site's
// pointer followed by the note of the copy that site is in.
struct Note {
  const Path* site = nullptr;
  const Note* outer = nullptr;
  long long index = 0;
  mutable Where kept;  // as for Path
  mutable bool isKept = false;
};

void appendNote(std::string& out, const Note* note) {
  if (!note) return;
  out += " (copy ";
  out += std::to_string(note->index);
  out += " of ";
  note->site->appendTo(out);
  appendNote(out, note->outer);
  out += ')';
}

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
  const Note* note = nullptr;  // appended to pointers; null outside templates
};

struct RefCheck {
  enum class Kind { Object, Component, BindingTarget } kind;
  std::string name;           // id; empty for a binding on its own object
  const TypeInfo* type = nullptr;
  int owner = -1;             // the object whose field names it
  Where where;
};

struct AssetKey {
  AssetKind kind;
  std::string name;
  bool operator==(const AssetKey&) const = default;
};
struct AssetKeyHash {
  std::size_t operator()(const AssetKey& k) const { return std::hash<std::string>()(k.name) ^ std::size_t(k.kind); }
};

// Siblings by parent index and name (the names live in the prepared objects).
struct SiblingKey {
  int parent;
  std::string_view name;
  bool operator==(const SiblingKey&) const = default;
};
struct SiblingKeyHash {
  std::size_t operator()(const SiblingKey& k) const {
    return std::hash<std::string_view>()(k.name) ^ (std::size_t(k.parent) * 0x9e3779b97f4a7c15ull);
  }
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
  // The field being converted: its object, and its pointer (kept only if it names something).
  int owner = -1;
  const Path* path = nullptr;
  const Copy* copy = nullptr;
  bool object(const std::string& name, ObjectPtr& out, std::string& error) override;
  bool component(const std::string& name, const TypeInfo& type, ComponentPtr& out, std::string& error) override;
  bool asset(AssetKind kind, const std::string& name, std::shared_ptr<Asset>& out, std::string& error) override;
  bool bindingTarget(const std::string& name, const TypeInfo& type, GameObject*& out, std::string& error) override;

 private:
  void note(RefCheck::Kind kind, const std::string& name, const TypeInfo* type);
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

  // Writes a pointer (and the copy's note) into the prepared file's buffer of kept pointers.
  Where keep(const Path& ptr, const Copy& copy) {
    std::size_t begin = out_->whereText.size();
    keepPath(ptr);
    keepNote(copy.note);
    return since(begin);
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
  std::vector<Where> objectWhere_;  // pointer of each object, for errors
  std::vector<Where> idWhere_;      // pointer of each object's id, for errors
  std::vector<std::string_view> templateStack_;  // templates being expanded (catches a template using itself)
  int objectDepth_ = 0;          // objects being read, the file's and template copies' alike
  bool tooManyObjects_ = false;  // reported once; nothing more is read
  const json* templates_ = nullptr;
  const Path assetsPath_{kRoot, "assets"};
  const Path templatesPath_{kRoot, "templates"};
  const Path objectsPath_{kRoot, "objects"};

  std::string_view kept(Where w) const { return out_->where(w); }
  Where since(std::size_t begin) const {
    return Where{std::uint32_t(begin), std::uint32_t(out_->whereText.size() - begin)};
  }
  // Appends (copying) a part already in the buffer: std::string::append copes with its own text.
  void copyKept(Where w) { out_->whereText.append(out_->whereText, w.begin, w.size); }

  void keepPath(const Path& p) {
    if (!p.parent) return;
    if (p.isKept) return copyKept(p.kept);
    std::size_t begin = out_->whereText.size();
    keepPath(*p.parent);
    p.appendSegment(out_->whereText);
    p.kept = since(begin);
    p.isKept = true;
  }
  void keepNote(const Note* n) {
    if (!n) return;
    if (n->isKept) return copyKept(n->kept);
    std::size_t begin = out_->whereText.size();
    out_->whereText += " (copy " + std::to_string(n->index) + " of ";
    keepPath(*n->site);
    keepNote(n->outer);
    out_->whereText += ')';
    n->kept = since(begin);
    n->isKept = true;
  }

  void error(const std::string& where, const std::string& what) {
    if (errors_.size() >= kMaxErrors) {
      ++dropped_;
      return;
    }
    errors_.push_back(out_->file + ": " + (where.empty() ? "" : where + ": ") + what);
  }
  void error(const Path& where, const std::string& what) { error(where.str(), what); }
  // Inside a template, one mistake would otherwise be reported once per copy. `where` is the
  // pointer without the copy's note.
  void error(std::string where, const Copy& copy, const std::string& what) {
    if (copy.active && !reported_.insert(where + '\n' + what).second) return;
    appendNote(where, copy.note);
    error(where, what);
  }
  void error(const Path& where, const Copy& copy, const std::string& what) { error(where.str(), copy, what); }

  bool allowKeys(const json& obj, const Path& ptr, const Copy& copy, std::initializer_list<std::string_view> keys,
                 const char* what) {
    bool ok = true;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      const std::string& key = it.key();
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
        error(Path(ptr, key), copy, "unknown key \"" + key + "\" in " + what);
        ok = false;
      }
    }
    return ok;
  }

  // --- values ---

  // A string, with "${...}" replaced inside a template copy.
  bool text(const json& j, const Path& ptr, const Copy& copy, std::string& out) {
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

  // Converts `j` for `type`; false (with the error reported) when it does not fit. A value that
  // names objects is also kept, as JSON (`substituted`), for building.
  bool convert(const json& j, const TypeDesc& type, const Path& ptr, const Copy& copy, int owner, Value& out,
               json* substituted = nullptr) {
    const json* src = &j;
    json sub;
    // Most values in a template have no "${...}": they are read as they are, not copied.
    if (copy.active && scenefile::needsSubstitution(j)) {
      std::string why;
      if (!scenefile::substituteFor(j, type, copy.index, sub, why)) {
        error(ptr, copy, why);
        return false;
      }
      src = &sub;
    }
    refs_.owner = owner;
    refs_.path = &ptr;
    refs_.copy = &copy;
    JsonError e;
    if (!jsonToValue(*src, type, refs_, out, e)) {
      error(ptr.str() + e.where, copy, e.what);
      return false;
    }
    if (substituted) *substituted = src == &sub ? std::move(sub) : j;
    return true;
  }

  template <class T>
  bool convertTo(const json& j, ValueKind kind, const Path& ptr, const Copy& copy, T& out) {
    TypeDesc d;
    d.kind = kind;
    Value v;
    if (!convert(j, d, ptr, copy, -1, v)) return false;
    out = v.as<T>();
    return true;
  }

  bool integer(const json& parent, const char* key, const Path& ptr, const Copy& copy, int& out) {
    auto it = parent.find(key);
    if (it == parent.end()) return true;
    return convertTo(*it, ValueKind::Int, Path(ptr, key), copy, out);
  }

  // --- root and assets ---

  void readRoot() {
    if (!doc_.is_object()) {
      error("", std::string("a scene file is a JSON object, got ") + jsonKind(doc_));
      return;
    }
    Copy none;
    allowKeys(doc_, kRoot, none, {"scene", "assets", "templates", "objects"}, "the scene");
    auto name = doc_.find("scene");
    if (name == doc_.end()) error("", "missing \"scene\": the scene's name");
    else text(*name, Path(kRoot, "scene"), none, out_->sceneName);

    if (auto a = doc_.find("assets"); a != doc_.end()) readAssets(*a);

    if (auto t = doc_.find("templates"); t != doc_.end()) {
      if (t->is_object()) templates_ = &*t;
      else error(templatesPath_, std::string("expected an object of templates by name, got ") + jsonKind(*t));
    }

    auto objects = doc_.find("objects");
    if (objects == doc_.end()) {
      error("", "missing \"objects\"");
      return;
    }
    if (!objects->is_array()) {
      error(objectsPath_, std::string("expected an array of objects, got ") + jsonKind(*objects));
      return;
    }
    out_->objects.reserve(objects->size());
    objectWhere_.reserve(objects->size());
    idWhere_.reserve(objects->size());
    for (std::size_t i = 0; i < objects->size() && !tooManyObjects_; ++i)
      readNode((*objects)[i], Path(objectsPath_, i), -1, none);
  }

  void readAssets(const json& a) {
    if (!a.is_object()) {
      error(assetsPath_, std::string("expected an object of asset lists, got ") + jsonKind(a));
      return;
    }
    Copy none;
    allowKeys(a, assetsPath_, none, {"textures", "materials", "sprites", "clips", "meshes"}, "assets");
    // Textures first: materials and sprites name them.
    static const std::pair<const char*, AssetKind> kinds[] = {{"textures", AssetKind::Texture},
                                                              {"materials", AssetKind::Material},
                                                              {"sprites", AssetKind::Sprite},
                                                              {"clips", AssetKind::AudioClip},
                                                              {"meshes", AssetKind::Mesh}};
    for (const auto& [key, kind] : kinds) {
      auto list = a.find(key);
      if (list == a.end()) continue;
      Path ptr(assetsPath_, key);
      if (!list->is_array()) {
        error(ptr, std::string("expected an array, got ") + jsonKind(*list));
        continue;
      }
      for (std::size_t i = 0; i < list->size(); ++i) readAsset((*list)[i], Path(ptr, i), kind);
    }
  }

  void readAsset(const json& j, const Path& ptr, AssetKind kind) {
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
    Path namePtr(ptr, "name");
    if (!text(*name, namePtr, none, asset->name)) return;
    if (asset->name.empty()) {
      error(namePtr, "an asset's name cannot be empty");
      return;
    }
    auto props = asset->propertyNames();
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "name") continue;
      Path where(ptr, it.key());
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
    if (auto* mesh = dynamic_cast<Mesh*>(asset.get()); mesh && !mesh->node.empty() && mesh->model.empty())
      error(Path(ptr, "node"), "a mesh that names a node needs the \"model\" it belongs to");
    AssetKey key{kind, asset->name};
    if (assets_.count(key)) {
      error(namePtr, std::string("two ") + assetKindName(kind) + "s named \"" + asset->name + "\"");
      return;
    }
    assets_.emplace(key, asset);
    out_->assets.push_back(std::move(asset));
  }

  // --- objects ---

  // An object, or a use of a template (which may stand for several objects).
  void readNode(const json& j, const Path& ptr, int parent, const Copy& copy) {
    if (!j.is_object()) {
      error(ptr, copy, std::string("expected an object, got ") + jsonKind(j));
      return;
    }
    if (j.contains("use")) readUse(j, ptr, parent, copy);
    else readObject(j, ptr, parent, copy, nullptr, nullptr, copy);
  }

  void readUse(const json& use, const Path& ptr, int parent, const Copy& outer) {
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
    for (int k = 0; k < repeat; ++k) {
      Note note;
      note.site = &ptr;
      note.outer = outer.note;
      note.index = (long long)start + k;
      Copy copy{true, note.index, &note};
      Copy site{true, note.index, outer.note};
      readObject(*body, bodyPtr, parent, copy, &use, &ptr, site);
      if (errors_.size() >= kMaxErrors || tooManyObjects_) break;
    }
    templateStack_.pop_back();
  }

  static Copy withNote(const Copy& c, const Note* note) { return Copy{c.active, c.index, note}; }

  // Reads a plain object (or a template's body, then the keys its use site adds) and its children.
  void readObject(const json& j, const Path& ptr, int parent, const Copy& copy, const json* site, const Path* sitePtr,
                  const Copy& siteCopy) {
    if (!allowKeys(j, ptr, copy, {"id", "name", "active", "tag", "position", "rotation", "scale", "components", "children"},
                   site ? "a template" : "an object"))
      return;
    if (tooManyObjects_) return;
    if (out_->objects.size() >= kMaxObjects) {
      tooManyObjects_ = true;
      error(site ? *sitePtr : ptr, copy, "the scene would hold more than " + std::to_string(kMaxObjects) + " objects");
      return;
    }
    if (objectDepth_ >= kMaxObjectDepth) {
      error(ptr, copy, "objects nest more than " + std::to_string(kMaxObjectDepth) + " deep");
      return;
    }
    int index = int(out_->objects.size());
    out_->objects.emplace_back();
    if (site) {
      std::size_t begin = out_->whereText.size();
      keep(*sitePtr, siteCopy);
      out_->whereText += " (copy " + std::to_string(copy.index) + ")";
      objectWhere_.push_back(since(begin));
    } else {
      objectWhere_.push_back(keep(ptr, copy));
    }
    idWhere_.emplace_back();
    ObjectPlan plan;
    plan.parent = parent;
    std::string id;
    readObjectKeys(j, ptr, copy, index, plan, id);
    Copy siteKeys = withNote(copy, siteCopy.note);  // the use site's values, pointed at there
    if (site) {
      readObjectKeys(*site, *sitePtr, siteKeys, index, plan, id);
      if (auto o = site->find("overrides"); o != site->end()) readOverrides(*o, Path(*sitePtr, "overrides"), siteKeys, index, plan);
    }
    if (plan.name.empty() && !j.contains("name") && !(site && site->contains("name")))
      error(ptr, copy, "an object needs a \"name\"");
    if (!id.empty()) registerId(id, index);
    out_->objects[std::size_t(index)] = std::move(plan);

    ++objectDepth_;
    readChildren(j, ptr, index, copy);
    if (site) readChildren(*site, *sitePtr, index, siteKeys);
    --objectDepth_;
  }

  void readChildren(const json& j, const Path& ptr, int index, const Copy& copy) {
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

  // The plain keys of an object (children aside). A template use site passes its own copy (the
  // note its pointers take): its values replace the template's, and its components come after.
  void readObjectKeys(const json& j, const Path& ptr, const Copy& copy, int index, ObjectPlan& plan, std::string& id) {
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
      idWhere_[std::size_t(index)] = keep(where, copy);
      if (text(*idValue, where, copy, id) && id.empty()) error(where, copy, "an id cannot be empty");
    }
    if (tag) text(*tag, Path(ptr, "tag"), copy, plan.tag);
    if (active) convertTo(*active, ValueKind::Bool, Path(ptr, "active"), copy, plan.active);
    if (position) convertTo(*position, ValueKind::Vec3, Path(ptr, "position"), copy, plan.position);
    if (scale) convertTo(*scale, ValueKind::Vec3, Path(ptr, "scale"), copy, plan.scale);
    if (rotation) {
      glm::vec3 euler{0.f};
      if (convertTo(*rotation, ValueKind::Vec3, Path(ptr, "rotation"), copy, euler)) plan.rotation = quatFromEuler(euler);
    }
    if (components) {
      Path where(ptr, "components");
      if (!components->is_array()) {
        error(where, copy, std::string("expected an array of components, got ") + jsonKind(*components));
        return;
      }
      plan.components.reserve(plan.components.size() + components->size());
      for (std::size_t i = 0; i < components->size(); ++i)
        readComponent((*components)[i], Path(where, i), copy, index, plan);
    }
  }

  void readComponent(const json& j, const Path& ptr, const Copy& copy, int owner, ObjectPlan& plan) {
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
    Path typePtr(ptr, "type");
    if (!text(*t, typePtr, copy, typeName)) return;
    const TypeInfo* type = Registry::get().find(typeName);
    if (!type) {
      error(typePtr, copy, "unknown component type \"" + typeName + "\"");
      return;
    }
    if (!type->create) {
      error(typePtr, copy, "the type " + typeName + " cannot be added to an object");
      return;
    }
    ComponentPlan cs;
    cs.type = type;
    if (auto e = j.find("enabled"); e != j.end()) setField(cs, "enabled", *e, Path(ptr, "enabled"), copy, owner);
    if (auto f = j.find("fields"); f != j.end()) readFields(cs, *f, Path(ptr, "fields"), copy, owner);
    plan.components.push_back(std::move(cs));
  }

  void readFields(ComponentPlan& cs, const json& fields, const Path& ptr, const Copy& copy, int owner) {
    if (!fields.is_object()) {
      error(ptr, copy, std::string("expected an object of fields by name, got ") + jsonKind(fields));
      return;
    }
    cs.fields.reserve(cs.fields.size() + fields.size());
    for (auto it = fields.begin(); it != fields.end(); ++it)
      setField(cs, it.key(), it.value(), Path(ptr, it.key()), copy, owner);
  }

  // Records one field value; a later value for the same field (an override) replaces it.
  void setField(ComponentPlan& cs, const std::string& name, const json& v, const Path& ptr, const Copy& copy, int owner) {
    const FieldInfo* field = cs.type->findField(name);
    if (!field) {
      error(ptr, copy, "unknown field \"" + name + "\" of " + cs.type->name);
      return;
    }
    FieldSet f;
    f.field = field;
    f.namesObjects = typeNamesObjects(field->type);
    if (!convert(v, field->type, ptr, copy, owner, f.value, f.namesObjects ? &f.names : nullptr)) return;
    f.where = keep(ptr, copy);
    if (f.namesObjects) f.value = Value();
    for (auto& existing : cs.fields)
      if (existing.field == field) {
        existing = std::move(f);
        return;
      }
    cs.fields.push_back(std::move(f));
  }

  // "overrides": {"Image": {"color": [...]}} sets fields of the copy's component of that type.
  void readOverrides(const json& o, const Path& ptr, const Copy& copy, int owner, ObjectPlan& plan) {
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
        continue;
      }
      readFields(*target, it.value(), where, copy, owner);
    }
  }

  void registerId(const std::string& id, int index) {
    auto [it, inserted] = out_->ids.emplace(id, index);
    if (!inserted)
      error(std::string(kept(idWhere_[std::size_t(index)])),
            "duplicate id \"" + id + "\" (first at " + std::string(kept(idWhere_[std::size_t(it->second)])) + ")");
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
      std::string where(kept(r.where));
      if (!r.name.empty()) {
        auto it = out_->ids.find(r.name);
        if (it == out_->ids.end()) {
          error(where, "no object with id \"" + r.name + "\"");
          continue;
        }
        object = it->second;
      }
      if (r.kind == RefCheck::Kind::Object || object < 0) continue;
      if (declares(object, *r.type)) continue;
      std::string who = r.name.empty() ? "its own object" : "object \"" + r.name + "\"";
      if (r.kind == RefCheck::Kind::Component) error(where, who + " has no " + r.type->name);
      else error(where, "the binding's target (" + who + ") has no " + r.type->name);
    }
  }

  void checkSiblingNames() {
    std::unordered_map<SiblingKey, int, SiblingKeyHash> seen;
    seen.reserve(out_->objects.size());
    for (std::size_t i = 0; i < out_->objects.size(); ++i) {
      const ObjectPlan& o = out_->objects[i];
      auto [it, inserted] = seen.emplace(SiblingKey{o.parent, o.name}, int(i));
      if (!inserted)
        error(std::string(kept(objectWhere_[i])), "two siblings named \"" + o.name + "\" (the other at " +
                                                      std::string(kept(objectWhere_[std::size_t(it->second)])) + ")");
    }
  }
};

void CheckingRefs::note(RefCheck::Kind kind, const std::string& name, const TypeInfo* type) {
  p_.noteRef({kind, name, type, owner, p_.keep(*path, *copy)});
}
bool CheckingRefs::object(const std::string& name, ObjectPtr&, std::string&) {
  note(RefCheck::Kind::Object, name, nullptr);
  return true;
}
bool CheckingRefs::component(const std::string& name, const TypeInfo& type, ComponentPtr&, std::string&) {
  note(RefCheck::Kind::Component, name, &type);
  return true;
}
bool CheckingRefs::asset(AssetKind kind, const std::string& name, std::shared_ptr<Asset>& out, std::string& error) {
  out = p_.findAsset(kind, name);
  if (!out) error = std::string("unknown ") + assetKindName(kind) + " \"" + name + "\"";
  return out != nullptr;
}
bool CheckingRefs::bindingTarget(const std::string& name, const TypeInfo& type, GameObject*&, std::string&) {
  note(RefCheck::Kind::BindingTarget, name, &type);
  return true;
}

std::unique_ptr<PreparedSceneFile> prepareFile(const json& doc, const std::string& file, std::string& error,
                                               const AssetSet* builtins) {
  return Preparer(doc, file, builtins).run(error);
}

std::unique_ptr<PreparedSceneFile> prepareText(const std::string& text, const std::string& file, std::string& error,
                                               const AssetSet* builtins) {
  json doc;
  std::string why;
  if (!parseJsonText(text, doc, why)) {
    error = file + ": " + why;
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
