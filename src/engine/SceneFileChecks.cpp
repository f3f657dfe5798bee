// Preparing a scene file: the checks once every object is known.
#include "engine/SceneFilePreparer.h"

namespace cp::scenefile {

// Asks the plans, as no object exists yet. A component of a derived type counts as well.
bool Preparer::declares(int object, const TypeInfo& type) const {
  for (const auto& cs : out_->objects[std::size_t(object)].components)
    if (cs.type->isA(type)) return true;
  return false;
}

void Preparer::checkReferences() {
  for (const RefCheck& r : refChecks_) {
    // An empty name means the field's own object. An owner of -1 has none, so such a check ends at
    // the `object < 0` test below.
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
    // For a plain object reference a known id is enough; the other kinds also need the component
    // type.
    if (r.kind == RefCheck::Kind::Object || object < 0) continue;
    if (declares(object, *r.type)) continue;
    std::string who = r.name.empty() ? "its own object" : "object \"" + r.name + "\"";
    if (r.kind == RefCheck::Kind::Component) error(where, who + " has no " + r.type->name);
    else error(where, "the binding's target (" + who + ") has no " + r.type->name);
  }
}

void Preparer::checkSiblingNames() {
  std::unordered_map<SiblingKey, int, SiblingKeyHash> seen;
  seen.reserve(out_->objects.size());
  for (std::size_t i = 0; i < out_->objects.size(); ++i) {
    const ObjectPlan& o = out_->objects[i];
    // Roots share the parent -1, so two roots named "Lamp" clash, while a "Lamp" under object 0
    // and one under object 3 do not. The map keeps the first, so a third is reported against it
    // too.
    auto [it, inserted] = seen.emplace(SiblingKey{o.parent, o.name}, int(i));
    if (!inserted)
      error(std::string(kept(objectWhere_[i])), "two siblings named \"" + o.name + "\" (the other at " +
                                                    std::string(kept(objectWhere_[std::size_t(it->second)])) + ")");
  }
}

}  // namespace cp::scenefile
