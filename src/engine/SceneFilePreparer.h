#pragma once
// The scene file's preparer, shared by its files (engine internals: only the SceneFile*.cpp
// files include this). Preparing reads the whole file, expands templates, converts every value
// and checks every name, collecting all errors before anything is built:
//   SceneFilePreparer.cpp  the run, error reporting, the kept JSON pointers, name references
//   SceneFileValues.cpp    strings, values and integers (with template substitution)
//   SceneFileAssets.cpp    the root keys and the assets
//   SceneFileObjects.cpp   objects, template uses, components, fields, overrides, ids
//   SceneFileChecks.cpp    the checks once every object is known (references, sibling names)
//
// Most of the work is reading keys that turn out fine, so the JSON pointer of a key is kept as a
// chain of segments on the stack (Path, and Note inside template copies) and written out only
// when an error needs it, or kept in one shared buffer when a later check might.
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Asset.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "engine/SceneFileData.h"
#include "engine/ValueJson.h"

namespace cp::scenefile {

using nlohmann::json;
inline constexpr std::size_t kMaxErrors = 20;
inline constexpr int kMaxTemplateDepth = 16;
// Limits that keep a hostile file from exhausting the stack or the memory while it is read, far
// above what content needs (the shipped scenes nest objects 9 deep and hold under 3,000).
inline constexpr int kMaxObjectDepth = 64;
inline constexpr long long kMaxRepeat = 10000;
inline constexpr std::size_t kMaxObjects = 100000;

inline void appendEscaped(std::string& out, std::string_view k) {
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

inline const Path kRoot;

// What a template copy adds to pointers: " (copy 3 of /objects/0/children/1)", the use site's
// pointer followed by the note of the copy that site is in.
struct Note {
  const Path* site = nullptr;
  const Note* outer = nullptr;
  long long index = 0;
  mutable Where kept;  // as for Path
  mutable bool isKept = false;
};

inline void appendNote(std::string& out, const Note* note) {
  if (!note) return;
  out += " (copy ";
  out += std::to_string(note->index);
  out += " of ";
  note->site->appendTo(out);
  appendNote(out, note->outer);
  out += ')';
}

inline const char* jsonKind(const json& j) {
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
inline TypeDesc propertyType(const Value& current) {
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

  std::unique_ptr<PreparedSceneFile> run(std::string& error);

  // --- used by CheckingRefs ---
  void noteRef(RefCheck r) { refChecks_.push_back(std::move(r)); }
  std::shared_ptr<Asset> findAsset(AssetKind kind, const std::string& name) const;

  // Writes a pointer (and the copy's note) into the prepared file's buffer of kept pointers.
  Where keep(const Path& ptr, const Copy& copy);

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
  Where since(std::size_t begin) const;
  // Appends (copying) a part already in the buffer: std::string::append copes with its own text.
  void copyKept(Where w) { out_->whereText.append(out_->whereText, w.begin, w.size); }

  void keepPath(const Path& p);
  void keepNote(const Note* n);

  void error(const std::string& where, const std::string& what);
  void error(const Path& where, const std::string& what) { error(where.str(), what); }
  // Inside a template, one mistake would otherwise be reported once per copy. `where` is the
  // pointer without the copy's note.
  void error(std::string where, const Copy& copy, const std::string& what);
  void error(const Path& where, const Copy& copy, const std::string& what) { error(where.str(), copy, what); }

  bool allowKeys(const json& obj, const Path& ptr, const Copy& copy, std::initializer_list<std::string_view> keys,
                 const char* what);

  // --- values ---

  // A string, with "${...}" replaced inside a template copy.
  bool text(const json& j, const Path& ptr, const Copy& copy, std::string& out);

  // Converts `j` for `type`; false (with the error reported) when it does not fit. A value that
  // names objects is also kept, as JSON (`substituted`), for building.
  bool convert(const json& j, const TypeDesc& type, const Path& ptr, const Copy& copy, int owner, Value& out,
               json* substituted = nullptr);

  template <class T>
  bool convertTo(const json& j, ValueKind kind, const Path& ptr, const Copy& copy, T& out) {
    TypeDesc d;
    d.kind = kind;
    Value v;
    if (!convert(j, d, ptr, copy, -1, v)) return false;
    out = v.as<T>();
    return true;
  }

  bool integer(const json& parent, const char* key, const Path& ptr, const Copy& copy, int& out);

  // --- root and assets ---

  void readRoot();

  void readAssets(const json& a);

  void readAsset(const json& j, const Path& ptr, AssetKind kind);

  // --- objects ---

  // An object, or a use of a template (which may stand for several objects).
  void readNode(const json& j, const Path& ptr, int parent, const Copy& copy);

  void readUse(const json& use, const Path& ptr, int parent, const Copy& outer);

  static Copy withNote(const Copy& c, const Note* note) { return Copy{c.active, c.index, note}; }

  // Reads a plain object (or a template's body, then the keys its use site adds) and its children.
  void readObject(const json& j, const Path& ptr, int parent, const Copy& copy, const json* site,
                  const Path* sitePtr, const Copy& siteCopy);

  void readChildren(const json& j, const Path& ptr, int index, const Copy& copy);

  // The plain keys of an object (children aside). A template use site passes its own copy (the
  // note its pointers take): its values replace the template's, and its components come after.
  void readObjectKeys(const json& j, const Path& ptr, const Copy& copy, int index, ObjectPlan& plan, std::string& id);

  void readComponent(const json& j, const Path& ptr, const Copy& copy, int owner, ObjectPlan& plan);

  void readFields(ComponentPlan& cs, const json& fields, const Path& ptr, const Copy& copy, int owner);

  // Records one field value; a later value for the same field (an override) replaces it.
  void setField(ComponentPlan& cs, const std::string& name, const json& v, const Path& ptr, const Copy& copy,
                int owner);

  // "overrides": {"Image": {"color": [...]}} sets fields of the copy's component of that type.
  void readOverrides(const json& o, const Path& ptr, const Copy& copy, int owner, ObjectPlan& plan);

  void registerId(const std::string& id, int index);

  // --- checks once every object is known ---

  bool declares(int object, const TypeInfo& type) const;

  void checkReferences();

  void checkSiblingNames();
};

}  // namespace cp::scenefile
