// Scene files: reading one from disk or text and handing it to the preparer
// (SceneFilePreparer.h), and the build list's preparer.
#include "engine/SceneFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/Engine.h"
#include "engine/JsonText.h"
#include "engine/SceneFilePreparer.h"

namespace cp {

using nlohmann::json;
using scenefile::Preparer;
using scenefile::PreparedSceneFile;

namespace {

std::unique_ptr<PreparedSceneFile> prepareFile(const json& doc, const std::string& file, std::string& error,
                                               const AssetSet* builtins) {
  return Preparer(doc, file, builtins).run(error);
}

// Parses, then prepares. A parse error gets the file name put in front here, while preparing is
// handed the name for its own lines.
std::unique_ptr<PreparedSceneFile> prepareText(const std::string& text, const std::string& file, std::string& error,
                                               const AssetSet* builtins) {
  json doc;
  std::string why;
  if (!parseJsonText(text, doc, why)) {
    error = file + ": " + why;
    return nullptr;
  }
  auto prepared = prepareFile(doc, file, error, builtins);
  // The document can be moved only now, because preparing reads it by reference. A refused scene
  // has nothing to carry it, so there it is freed on return.
  if (prepared) prepared->parsedFile = std::move(doc);
  return prepared;
}

bool readWholeFile(const std::string& path, std::string& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the scene file (" + std::strerror(errno) + ")";
    return false;
  }
  std::ostringstream ss;
  // An empty file inserts nothing, which marks `ss` as failed but still yields empty text, so it
  // is the JSON parser that judges it.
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

// The preparer keeps its own copy of the folder name but only the pointer to `builtins`, so that
// set must live as long as the preparer does.
ScenePreparer makeSceneFilePreparer(std::string assetsDir, const AssetSet* builtins) {
  return [dir = std::move(assetsDir), builtins](const SceneEntry& entry, std::string& error) -> std::unique_ptr<PreparedScene> {
    std::string path = entry.path;
    if (path.empty()) {
      error = "scene \"" + entry.name + "\" has no file in the build list";
      return nullptr;
    }
    // With the folder "assets", "a.json" becomes "assets/a.json", and "assets/" gets no second
    // slash. With no folder the path is used as written, relative to the working directory.
    if (path.front() != '/' && !dir.empty()) path = dir + (dir.back() == '/' ? "" : "/") + path;
    // Chosen anew at each load, so a preparer may be made before there is an engine. With neither
    // a given set nor an engine it stays null.
    const AssetSet* assets = builtins;
    if (!assets)
      if (Engine* e = Engine::currentOrNull()) assets = &e->builtinAssets();
    std::string text;
    if (!readWholeFile(path, text, error)) return nullptr;
    // Errors in the content name the path as the build list has it; a failed read above names the
    // joined one.
    auto prepared = prepareText(text, entry.path, error, assets);
    // The names must match exactly, case included. On a mismatch the finished plans are dropped
    // and the load is refused.
    if (prepared && prepared->sceneName != entry.name) {
      error = entry.path + ": /scene: the file is scene \"" + prepared->sceneName + "\", the build list expects \"" +
              entry.name + "\"";
      return nullptr;
    }
    return prepared;
  };
}

}  // namespace cp
