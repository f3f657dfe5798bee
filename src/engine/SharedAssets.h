#pragma once
// Assets that live for the whole run: one file of textures and materials (the scene format's
// "assets" block) loaded once at boot into the engine's built-ins. Scene files fall back to the
// built-ins for names they do not declare, so every scene that names such a material uses the
// same Material object: a rim set chosen in the garage is the rim set of the level's car.
#include <string>

namespace cp {

class AssetSet;

// The shared-asset file of an assets folder.
std::string sharedAssetsPath(const std::string& assetsDir);

// Reads `path` ({"assets": {...}}) and adds its assets to `into`. False with every problem in
// `error` (one a line, as the scene loader reports them); nothing is added then.
bool loadSharedAssets(const std::string& path, AssetSet& into, std::string& error);

}  // namespace cp
