#pragma once
// The command line.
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
  bool help = false;
  bool version = false;
};

struct ParseResult {
  Options options;
  std::string error;  // non-empty: what was wrong (exit status 2)
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usageText();

}  // namespace cp
