// Preparing a scene file: strings, values and integers, with template substitution.
#include "engine/SceneFilePreparer.h"
#include "engine/SceneTemplates.h"

namespace cp::scenefile {

bool Preparer::text(const json& j, const Path& ptr, const Copy& copy, std::string& out) {
  if (!j.is_string()) {
    error(ptr, copy, std::string("expected a string, got ") + jsonKind(j));
    return false;
  }
  const auto& s = j.get_ref<const std::string&>();
  // Outside a template copy there is no index to put in, so "${" is ordinary text there.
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

bool Preparer::convert(const json& j, const TypeDesc& type, const Path& ptr, const Copy& copy, int owner, Value& out,
                       json* substituted) {
  // Points at `sub` once substitution has been needed, otherwise at the document's own value.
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
  // refs_ borrows ptr and copy for this one call, so they must be set afresh before every
  // jsonToValue.
  refs_.owner = owner;
  refs_.path = &ptr;
  refs_.copy = &copy;
  JsonError e;
  if (!jsonToValue(*src, type, refs_, out, e)) {
    // e.where continues the pointer, so the message can name a place inside the value.
    error(ptr.str() + e.where, copy, e.what);
    return false;
  }
  // Building gets the JSON with this copy's index already put in, so it needs no substitution of
  // its own.
  if (substituted) *substituted = src == &sub ? std::move(sub) : j;
  return true;
}

bool Preparer::integer(const json& parent, const char* key, const Path& ptr, const Copy& copy, int& out) {
  auto it = parent.find(key);
  // A missing key is no error: `out` keeps what the caller put there, which serves as the default.
  if (it == parent.end()) return true;
  return convertTo(*it, ValueKind::Int, Path(ptr, key), copy, out);
}

}  // namespace cp::scenefile
