#pragma once
// The user's data folder: where the saved preferences and the service logs live.
#include <filesystem>
#include <string>

namespace cp {

struct DataDir {
  std::filesystem::path folder;  // empty when no folder could be resolved
  std::string error;             // empty on success; otherwise what failed and where

  bool ok() const { return error.empty(); }

  // The folder to use, without touching the disk: `explicitDir` (from --data-dir) when given,
  // else `xdgDataHome`/carpark when that is an absolute path (relative values are ignored, as
  // the XDG rules say), else `home`/.local/share/carpark. Null or empty strings count as unset.
  // Empty when nothing resolves.
  static std::filesystem::path resolve(const std::filesystem::path& explicitDir, const char* xdgDataHome,
                                       const char* home);

  // Creates `folder` and its parents if missing. Returns an empty string on success, else an
  // error text naming the folder and the reason.
  static std::string make(const std::filesystem::path& folder);

  // resolve() with the process environment, then make().
  static DataDir locate(const std::filesystem::path& explicitDir = {});
};

}  // namespace cp
