/*
 * Finds the assets folder and keeps it in one process-wide path that assetPath builds on.
 * locateAssets must succeed, or setAssetsRoot be called, before asset paths mean anything; until
 * then the root is empty and paths come out relative.
 */
#include "engine/AssetPaths.h"

namespace cp {
namespace {

std::filesystem::path& root() {
  static std::filesystem::path r;
  return r;
}

bool isFolder(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_directory(p, ec);
}

}  // namespace

std::filesystem::path executableFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

std::filesystem::path findAssetsFolder(const std::string& overrideDir, const std::filesystem::path& exeDir, std::string& error) {
  if (!overrideDir.empty()) {
    std::error_code ec;
    // A relative override is taken from the working folder here, once, so a later change of
    // working folder does not move the assets.
    auto dir = std::filesystem::absolute(overrideDir, ec);
    if (ec || !isFolder(dir)) {
      error = "--assets " + overrideDir + ": no such folder";
      return {};
    }
    return dir.lexically_normal();
  }
  if (exeDir.empty()) {
    error = "cannot find the assets: the binary's own folder is unknown (/proc/self/exe); use --assets DIR";
    return {};
  }
  // For a binary in /usr/bin these are /usr/bin/assets, then /usr/share/carpark/assets once the
  // ".." is folded.
  const std::filesystem::path candidates[] = {exeDir / "assets", exeDir / ".." / "share" / "carpark" / "assets"};
  for (const auto& c : candidates)
    if (isFolder(c)) return c.lexically_normal();
  error = "cannot find the assets: neither " + candidates[0].lexically_normal().string() + " nor " +
          candidates[1].lexically_normal().string() + " is a folder; use --assets DIR";
  return {};
}

bool locateAssets(const std::string& overrideDir, std::string& error) {
  auto found = findAssetsFolder(overrideDir, executableFolder(), error);
  // A failed search leaves the earlier root in place.
  if (found.empty()) return false;
  root() = std::move(found);
  return true;
}

void setAssetsRoot(std::filesystem::path r) { root() = std::move(r); }
const std::filesystem::path& assetsRoot() { return root(); }
// Pass a relative path: an absolute one would replace the root in operator/.
std::filesystem::path assetPath(std::string_view relative) { return root() / relative; }

}  // namespace cp
