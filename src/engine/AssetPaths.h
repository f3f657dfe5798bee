#pragma once
// Where the game's assets are: `--assets DIR` when given, else `assets/` next to the binary,
// else the install layout's `../share/carpark/assets` beside the binary's folder. Never the
// working folder, so the game starts the same from anywhere.
#include <filesystem>
#include <string>
#include <string_view>

namespace cp {

// The assets folder for a binary in `exeDir`; empty with `error` (naming every place looked at)
// when there is none.
std::filesystem::path findAssetsFolder(const std::string& overrideDir, const std::filesystem::path& exeDir, std::string& error);
// The folder of the running binary (/proc/self/exe).
std::filesystem::path executableFolder();

// The process-wide assets folder, found once at start.
bool locateAssets(const std::string& overrideDir, std::string& error);
void setAssetsRoot(std::filesystem::path root);
const std::filesystem::path& assetsRoot();
// A file under the assets folder ("scenes/MainMenu.json").
std::filesystem::path assetPath(std::string_view relative);

}  // namespace cp
