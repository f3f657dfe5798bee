// Preparing a scene file: the root keys and the assets.
#include "engine/SceneFilePreparer.h"
#include "engine/SceneTemplates.h"

namespace cp::scenefile {

// Reads assets first, then notes where the templates are, and reads objects last, as these can use
// both. Most mistakes are recorded without stopping, so one run reports as many as it can.
void Preparer::readRoot() {
  if (!doc_.is_object()) {
    error("", std::string("a scene file is a JSON object, got ") + jsonKind(doc_));
    return;
  }
  Copy none;
  // The result is ignored on purpose of going on: an unknown root key is reported and the known
  // ones are still read.
  allowKeys(doc_, kRoot, none, {"scene", "assets", "templates", "objects"}, "the scene");
  auto name = doc_.find("scene");
  if (name == doc_.end()) error("", "missing \"scene\": the scene's name");
  else text(*name, Path(kRoot, "scene"), none, out_->sceneName);

  if (auto a = doc_.find("assets"); a != doc_.end()) readAssets(*a);

  if (auto t = doc_.find("templates"); t != doc_.end()) {
    // Only a pointer into the document is kept, so the document must outlive the reading. The
    // bodies are not looked at here; readUse reads one each time it is used.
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
  // A first estimate only, since children and template copies add objects beyond the top-level
  // ones.
  out_->objects.reserve(objects->size());
  objectWhere_.reserve(objects->size());
  idWhere_.reserve(objects->size());
  // The parent -1 marks a root. The loop ends once the object limit is hit, as further nodes could
  // add nothing.
  for (std::size_t i = 0; i < objects->size() && !tooManyObjects_; ++i)
    readNode((*objects)[i], Path(objectsPath_, i), -1, none);
}

void Preparer::readAssets(const json& a) {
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
  // Goes by the table's order, whatever order the file has. A missing list is fine, and a
  // malformed one does not stop the others.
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

// Makes an asset with its defaults, then sets each property the file gives by name. A bad property
// is reported and skipped, but the asset is still registered, so its name stays known to whatever
// uses it.
void Preparer::readAsset(const json& j, const Path& ptr, AssetKind kind) {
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
    // The value read here serves only to tell the property's type, which the JSON is then
    // converted to.
    if (std::find(props.begin(), props.end(), it.key()) == props.end() || !asset->getProperty(it.key(), current)) {
      std::string list;
      for (const auto& p : props) list += (list.empty() ? "" : ", ") + p;
      error(where, "unknown property \"" + it.key() + "\" of a " + assetKindName(kind) + " (it has " + list + ")");
      continue;
    }
    Value v;
    // An asset belongs to no object, hence the owner -1.
    if (!convert(it.value(), propertyType(current), where, none, -1, v)) continue;
    std::string why;
    if (!asset->setProperty(it.key(), v, why)) error(where, why);
  }
  // Checked after the loop, because it needs both properties in their final state.
  if (auto* mesh = dynamic_cast<Mesh*>(asset.get()); mesh && !mesh->node.empty() && mesh->model.empty())
    error(Path(ptr, "node"), "a mesh that names a node needs the \"model\" it belongs to");
  // Names are unique within a kind: a texture and a material may both be "wood", two textures may
  // not.
  AssetKey key{kind, asset->name};
  if (assets_.count(key)) {
    error(namePtr, std::string("two ") + assetKindName(kind) + "s named \"" + asset->name + "\"");
    return;
  }
  // The map takes a shared copy before the list takes the pointer itself; the other way round the
  // map would store null.
  assets_.emplace(key, asset);
  out_->assets.push_back(std::move(asset));
}

}  // namespace cp::scenefile
