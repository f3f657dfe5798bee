/*
 * Chooses the data folder and creates it, in that order: locate() passes the environment to
 * resolve(), then hands the result to make(), whose text becomes the error.
 */
#include "platform/DataDir.h"

#include <cstdlib>
#include <system_error>

namespace cp {
namespace fs = std::filesystem;

namespace {
bool isSet(const char* s) { return s != nullptr && *s != '\0'; }
}  // namespace

fs::path DataDir::resolve(const fs::path& explicitDir, const char* xdgDataHome, const char* home) {
  if (!explicitDir.empty()) {
    std::error_code ec;
    // Pins a relative path to the current directory, so a later directory change cannot move it.
    fs::path abs = fs::absolute(explicitDir, ec);
    return ec ? explicitDir : abs;
  }
  // With XDG_DATA_HOME "data" and HOME "/home/u", the relative value is skipped and the result is
  // /home/u/.local/share/carpark.
  if (isSet(xdgDataHome) && fs::path(xdgDataHome).is_absolute()) return fs::path(xdgDataHome) / "carpark";
  if (isSet(home)) return fs::path(home) / ".local" / "share" / "carpark";
  return {};
}

std::string DataDir::make(const fs::path& folder) {
  if (folder.empty()) return "no data folder: pass --data-dir or set HOME";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return "cannot create data folder '" + folder.string() + "': " + ec.message();
  // create_directories reports success when the path exists, even as a file.
  if (!fs::is_directory(folder, ec)) return "data folder '" + folder.string() + "' exists but is not a folder";
  return {};
}

DataDir DataDir::locate(const fs::path& explicitDir) {
  DataDir d;
  d.folder = resolve(explicitDir, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  d.error = make(d.folder);
  return d;
}

}  // namespace cp
