// carpark_icons: writes the game's icon (drawn in code, present/AppIcon.h) as PNG files for the
// install, one per size: carpark_icons DIR 64 128 256 writes DIR/64.png, DIR/128.png, ...
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "present/AppIcon.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: carpark_icons DIR SIZE...\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  for (int i = 2; i < argc; ++i) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    std::string error;
    if (!end || *end != '\0' ||
        !cp::writeAppIconPng(int(size), (std::filesystem::path(argv[1]) / (std::string(argv[i]) + ".png")).string(), error)) {
      std::fprintf(stderr, "carpark_icons: %s\n", error.empty() ? ("bad size " + std::string(argv[i])).c_str() : error.c_str());
      return 1;
    }
  }
  return 0;
}
