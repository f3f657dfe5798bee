// Preparing a scene file: the run, error reporting, kept JSON pointers, name references.
#include "engine/SceneFilePreparer.h"

namespace cp::scenefile {

// Hands out_ over on success, so a Preparer can run only once. On failure it returns null and
// joins the messages with newlines: 23 errors give the first 20 and then "... and 3 more errors".
std::unique_ptr<PreparedSceneFile> Preparer::run(std::string& error) {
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

// The file's own assets win over built-in ones of the same kind and name. Only assets already in
// assets_ are found, so they must be read before anything that names them.
std::shared_ptr<Asset> Preparer::findAsset(AssetKind kind, const std::string& name) const {
  auto it = assets_.find(AssetKey{kind, name});
  if (it != assets_.end()) return it->second;
  return builtins_ ? builtins_->find(kind, name) : nullptr;
}

// The note is written straight after the pointer, so one Where covers both, as in "/objects/0/name
// (copy 3 of /objects/1)".
Where Preparer::keep(const Path& ptr, const Copy& copy) {
  std::size_t begin = out_->whereText.size();
  keepPath(ptr);
  keepNote(copy.note);
  return since(begin);
}

// Offsets stay right when the growing buffer moves its text, which pointers into it would not.
Where Preparer::since(std::size_t begin) const {
  return Where{std::uint32_t(begin), std::uint32_t(out_->whereText.size() - begin)};
}

// Parents are written first and each records its own span on the way. After "/objects/0/name",
// keeping "/objects/0/id" copies the 10 characters of "/objects/0" and adds "/id". The root
// returns before anything is recorded, so the shared kRoot is never changed.
void Preparer::keepPath(const Path& p) {
  if (!p.parent) return;
  if (p.isKept) return copyKept(p.kept);
  std::size_t begin = out_->whereText.size();
  keepPath(*p.parent);
  p.appendSegment(out_->whereText);
  p.kept = since(begin);
  p.isKept = true;
}

// Must build the same text as appendNote, so that late checks and immediate errors name a place
// alike.
void Preparer::keepNote(const Note* n) {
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

void Preparer::error(const std::string& where, const std::string& what) {
  if (errors_.size() >= kMaxErrors) {
    ++dropped_;
    return;
  }
  errors_.push_back(out_->file + ": " + (where.empty() ? "" : where + ": ") + what);
}

// The key is made before the note is added: the same mistake in copies 0 to 9 gives one message,
// naming the copy that met it first. Repeats don't count as dropped.
void Preparer::error(std::string where, const Copy& copy, const std::string& what) {
  if (copy.active && !reported_.insert(where + '\n' + what).second) return;
  appendNote(where, copy.note);
  error(where, what);
}

bool Preparer::allowKeys(const json& obj, const Path& ptr, const Copy& copy,
                         std::initializer_list<std::string_view> keys, const char* what) {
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

// convert sets owner, path and copy before each conversion. The pointer must be written out now,
// because the Path is on the stack and gone by the time references are checked.
void CheckingRefs::note(RefCheck::Kind kind, const std::string& name, const TypeInfo* type) {
  p_.noteRef({kind, name, type, owner, p_.keep(*path, *copy)});
}
// The name may belong to an object further down the file, so it is accepted here and the out
// parameter is left untouched.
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

}  // namespace cp::scenefile
