#pragma once
// The debug log: info and error lines, written to standard error and kept in memory for the
// automation driver's `log` command.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cp {

struct LogLine {
  enum class Level { Info, Error };
  Level level;
  std::string text;
};

class Log {
 public:
  static void info(std::string_view text);
  static void error(std::string_view text);

  // Lines kept so far, from line number `from` (0-based).
  static std::vector<LogLine> lines(std::size_t from = 0);
  static std::size_t count();
  static void clear();
  // Standard-error echo (on by default; tests may silence it).
  static void setEcho(bool on);
};

}  // namespace cp
