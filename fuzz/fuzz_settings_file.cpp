// The settings files: any text as the data folder's override (first byte even) or as the
// defaults (odd) loads or is refused with an error, and every key reads back.
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSetup.h"
#include "engine/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace cp;
  fuzz::setUpOnce();
  if (size == 0) return 0;
  static const std::filesystem::path dir = [] {
    // Memory-backed when the machine has it: a disk file per input is slow.
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    auto d = base / ("carpark-fuzz-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    static const std::filesystem::path removeAtExit = d;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(removeAtExit, ignored);
    });
    return d;
  }();
  const std::filesystem::path shipped = CARPARK_SOURCE_DIR "/assets/settings.json";
  const std::filesystem::path file = dir / "settings.json";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
  }
  const bool asDefaults = data[0] & 1;
  Settings s;
  std::string error;
  const bool loaded = asDefaults ? s.load(file, {}, error) : s.load(shipped, file, error);
  if (!asDefaults && !loaded) __builtin_trap();  // a broken override never stops the game
  if (!loaded && error.empty()) __builtin_trap();
  if (loaded)
    for (const char* key : {"packageIdentifier", "storePagePrefix", "adsRewardedReady", "networkReachable"}) {
      (void)s.getString(key);
      (void)s.getBool(key);
      (void)s.getInt(key);
      (void)s.getFloat(key);
    }
  fuzz::forgetLog();
  return 0;
}
