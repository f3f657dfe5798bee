// Building a prepared scene file into an inert scene: objects first, a batch at a time; the
// values that name objects (and static fields) once every object exists.
#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneFileData.h"
#include "engine/ValueJson.h"

namespace cp::scenefile {

namespace {

// Names of a prepared scene, now meaning the objects built for them. Preparing checked every
// name, so a miss here means the file changed under us: it is reported, never guessed.
class BuiltRefs final : public JsonReferences {
 public:
  // Holds the three containers by reference, so an instance must not outlive them. writeLateFields
  // makes one on the stack over the prepared scene's own members.
  BuiltRefs(const std::unordered_map<std::string, int>& ids, const std::vector<GameObject*>& built,
            const std::vector<std::shared_ptr<Asset>>& assets)
      : ids_(ids), built_(built), assets_(assets) {}

  bool object(const std::string& name, ObjectPtr& out, std::string& error) override {
    out.object = find(name, error);
    return out.object != nullptr;
  }
  // Goes through the object: the id gives a built GameObject, which is then asked for a component
  // of the wanted type. An unknown id and a missing component give different errors.
  bool component(const std::string& name, const TypeInfo& type, ComponentPtr& out, std::string& error) override {
    GameObject* o = find(name, error);
    if (!o) return false;
    out.component = o->GetComponent(type);
    if (!out.component) error = "object \"" + name + "\" has no " + type.name;
    return out.component != nullptr;
  }
  // Kind and name must both match, so a texture and a material may share a name without being
  // mixed up.
  bool asset(AssetKind kind, const std::string& name, std::shared_ptr<Asset>& out, std::string& error) override {
    for (const auto& a : assets_)
      if (a->kind() == kind && a->name == name) {
        out = a;
        return true;
      }
    error = std::string("unknown ") + assetKindName(kind) + " \"" + name + "\"";
    return false;
  }
  bool bindingTarget(const std::string& name, const TypeInfo&, GameObject*& out, std::string& error) override {
    // An empty name is no error here: `out` stays as the caller set it. checkReferences reads an
    // empty name the same way, as the field's own object.
    if (name.empty()) return true;
    out = find(name, error);
    return out != nullptr;
  }

 private:
  GameObject* find(const std::string& name, std::string& error) const {
    auto it = ids_.find(name);
    // ids hold plan indexes, and built_ grows in plan order, so the same number finds the object.
    // The second test catches a plan that has no object yet.
    if (it == ids_.end() || it->second >= int(built_.size())) {
      error = "no object with id \"" + name + "\"";
      return nullptr;
    }
    return built_[std::size_t(it->second)];
  }
  const std::unordered_map<std::string, int>& ids_;
  const std::vector<GameObject*>& built_;
  const std::vector<std::shared_ptr<Asset>>& assets_;
};

}  // namespace

void PreparedSceneFile::writeField(Component* component, const FieldSet& f, const Value& v) {
  std::string error;
  if (!f.field->set(component, v, error)) Log::error(file + ": " + std::string(where(f.where)) + ": " + error);
}

void PreparedSceneFile::buildObject(Engine& engine, Scene& target, const ObjectPlan& plan) {
  target.objects.push_back(std::make_unique<GameObject>(engine, &target, plan.name));
  // The reference stays good while the vector grows, because the vector holds pointers and the
  // object itself does not move.
  GameObject& o = *target.objects.back();
  if (plan.parent >= 0) o.SetParent(built_[std::size_t(plan.parent)], false);
  Transform& t = o.transform();
  t.setLocalPosition(plan.position);
  t.setLocalRotation(plan.rotation);
  t.setLocalScale(plan.scale);
  o.tag = plan.tag;
  o.setActiveSelfInternal(plan.active);
  for (const ComponentPlan& cs : plan.components) {
    Component* c = o.AddComponent(*cs.type);
    // Skipping here also skips the component's fields, so no null component gets into late_.
    if (!c) continue;  // AddComponent logged why
    for (const FieldSet& f : cs.fields) {
      if (f.late())
        late_.push_back({c, &f});
      else
        writeField(c, f, f.value);
    }
  }
  // One push for each plan, in order, keeps built_[i] the object of objects[i]. Parent lookups,
  // ids and the loop in buildSome depend on it.
  built_.push_back(&o);
}

void PreparedSceneFile::writeLateFields() {
  BuiltRefs refs(ids, built_, assets);
  for (const LateWrite& w : late_) {
    const FieldSet& f = *w.field;
    // A static field that names no objects was converted while preparing; it only had to wait its
    // turn.
    if (!f.namesObjects) {
      writeField(w.component, f, f.value);
      continue;
    }
    Value v;
    JsonError e;
    // The names are converted a second time, now against real objects. A failure is logged and
    // costs that one field; the rest are still written.
    if (!jsonToValue(f.names, f.field->type, refs, v, e)) {
      Log::error(file + ": " + std::string(where(f.where)) + e.where + ": " + e.what);
      continue;
    }
    writeField(w.component, f, v);
  }
  late_.clear();
}

bool PreparedSceneFile::buildSome(Engine& engine, Scene& target, int maxObjects) {
  if (done_) return true;
  if (!assetsAdded_) {
    for (const auto& a : assets) target.assets.add(a);
    built_.reserve(objects.size());
    target.objects.reserve(target.objects.size() + objects.size());
    assetsAdded_ = true;
  }
  // Clamping comes before the cast, since a negative count would turn into a huge unsigned one.
  // With 10 objects and batches of 4, `end` is 4, then 8, then 12 cut down to 10, and that third
  // call also writes the late fields.
  std::size_t end = built_.size() + std::size_t(std::max(maxObjects, 0));
  end = std::min(end, objects.size());
  while (built_.size() < end) buildObject(engine, target, objects[built_.size()]);
  // A scene with no objects passes this test on its first call and finishes at once.
  if (built_.size() < objects.size()) return false;
  writeLateFields();
  done_ = true;
  return true;
}

}  // namespace cp::scenefile
