#pragma once
// Scene files: JSON describing a scene's assets, templates and object tree (the format is in
// docs/scene-format.md). Preparing reads and checks everything; a scene with any error is refused
// whole, and nothing of it is built. Building then runs without further checks, a batch of
// objects at a time (asynchronous loads), resolving references once every object exists.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Scene.h"

namespace cp {

class AssetSet;

// Each refusal lists every problem found, one a line: "file: /json/pointer: reason".
// Asset names a scene does not declare are looked up in `builtins` (when given).
std::unique_ptr<PreparedScene> prepareSceneJson(const nlohmann::json& doc, const std::string& fileNameForErrors,
                                                std::string& error, const AssetSet* builtins = nullptr);
std::unique_ptr<PreparedScene> prepareSceneText(const std::string& text, const std::string& fileNameForErrors,
                                                std::string& error, const AssetSet* builtins = nullptr);
std::unique_ptr<PreparedScene> prepareSceneFile(const std::string& path, std::string& error,
                                                const AssetSet* builtins = nullptr);

// A preparer for SceneManager::setPreparer. Entry paths are relative to `assetsDir` unless
// absolute; a file must name the scene its build-list entry names. Built-in assets come from
// `builtins`, or when that is null from the current engine's at the time of the load.
ScenePreparer makeSceneFilePreparer(std::string assetsDir, const AssetSet* builtins = nullptr);

}  // namespace cp
