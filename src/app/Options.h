#pragma once
// The command line.
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

namespace cp {

struct Options {
  bool headless = false;
  bool drive = false;                 // automation driver on stdin/stdout
  std::string dataDir;                // empty: the user's data folder
  std::string assetsDir;              // empty: next to the binary
  std::optional<unsigned> seed;
  std::string clock;                  // ISO-8601 start time of the device clock
  int fps = 60;                       // frame rate of headless and driven runs
  std::string screenshotPath;
  float screenshotAfter = 0.f;        // unscaled seconds after the first drawn frame
  std::optional<float> runFor;        // headless: stop after this many seconds
  glm::ivec2 window{1280, 720};       // window size in pixels (headless: the virtual window)
  bool help = false;
  bool version = false;
};

struct ParseResult {
  Options options;
  std::string error;  // non-empty: what was wrong (exit status 2)
};

// Window sizes the game accepts, in pixels per side.
constexpr int kMinWindow = 320, kMaxWindow = 7680;
// "1920x1080" -> {1920, 1080}; false unless both sides are whole numbers in range.
bool parseWindowSize(const std::string& text, glm::ivec2& out);

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usageText();

}  // namespace cp
