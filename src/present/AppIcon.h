#pragma once
// The game's icon, drawn in code: a white "P" on a blue rounded square, at any size. The window
// uses it at 64 px; the install renders it at 64, 128 and 256 px for the desktop's icon theme.
#include <cstdint>
#include <string>
#include <vector>

namespace cp {

// size x size RGBA pixels, rows from the top.
std::vector<std::uint8_t> drawAppIcon(int size);
// Writes drawAppIcon(size) as a PNG; false with `error` when the file cannot be written.
bool writeAppIconPng(int size, const std::string& path, std::string& error);

}  // namespace cp
