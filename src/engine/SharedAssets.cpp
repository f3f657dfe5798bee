/*
 * Reads a JSON file of assets, wraps its block in an otherwise empty scene, runs that through the
 * scene loader's preparation and adds the resulting assets to the caller's set. Each check comes
 * before the first add, so a failure adds nothing here.
 */
#include "engine/SharedAssets.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Asset.h"
#include "engine/GameObject.h"
#include "engine/JsonText.h"
#include "engine/SceneFile.h"
#include "engine/SceneFileData.h"

namespace cp {

std::string sharedAssetsPath(const std::string& assetsDir) { return assetsDir + "/scenes/Shared.json"; }

bool loadSharedAssets(const std::string& path, AssetSet& into, std::string& error) {
  // Must start empty, since the checks below take any text in it as failure.
  error.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the shared assets file";
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  nlohmann::json doc;
  std::string why;
  if (!parseJsonText(ss.str(), doc, why)) {
    error = path + ": " + why;
    return false;
  }
  // Needed before the loop, because key() throws when iterating an array.
  if (!doc.is_object()) {
    error = path + ": /: the shared assets file holds one object";
    return false;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "assets") error += path + ": /" + it.key() + ": unknown key (only \"assets\")\n";
  if (!error.empty()) {
    // Drops the newline after the last problem.
    error.pop_back();
    return false;
  }
  // The scene loader checks the block as it checks a scene's own assets.
  nlohmann::json scene = {{"scene", "Shared"}, {"objects", nlohmann::json::array()}};
  // A file without the block leaves the scene without one too.
  if (doc.contains("assets")) scene["assets"] = doc["assets"];
  auto prepared = prepareSceneJson(scene, path, error, &into);
  if (!prepared) return false;
  auto* file = dynamic_cast<scenefile::PreparedSceneFile*>(prepared.get());
  if (!file) {
    error = path + ": the shared assets could not be read";
    return false;
  }
  // Clashes are collected over the whole list before anything is added, so they are all reported
  // at once.
  for (auto& a : file->assets)
    if (into.find(a->kind(), a->name)) error += path + ": asset \"" + a->name + "\" is already loaded\n";
  if (!error.empty()) {
    error.pop_back();
    return false;
  }
  for (auto& a : file->assets) into.add(a);
  return true;
}

}  // namespace cp
