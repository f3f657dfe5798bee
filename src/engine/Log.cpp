/*
 * Appends info and error lines to one in-memory list shared by all callers and, while the echo is
 * on, prints them to standard error; one mutex guards both the list and the echo flag.
 */
#include "engine/Log.h"

#include <cstdio>
#include <mutex>

namespace cp {
namespace {
std::mutex mu;
std::vector<LogLine> kept;
bool echo = true;

void add(LogLine::Level level, std::string_view text) {
  std::lock_guard lock(mu);
  kept.push_back({level, std::string(text)});
  // A view need not end in a null, so its length is passed as the precision.
  if (echo) std::fprintf(stderr, "%s %.*s\n", level == LogLine::Level::Error ? "[error]" : "[info]", int(text.size()), text.data());
}
}  // namespace

void Log::info(std::string_view text) { add(LogLine::Level::Info, text); }
void Log::error(std::string_view text) { add(LogLine::Level::Error, text); }

std::vector<LogLine> Log::lines(std::size_t from) {
  std::lock_guard lock(mu);
  if (from >= kept.size()) return {};
  return {kept.begin() + long(from), kept.end()};
}
std::size_t Log::count() {
  std::lock_guard lock(mu);
  return kept.size();
}
void Log::clear() {
  std::lock_guard lock(mu);
  kept.clear();
}
void Log::setEcho(bool on) {
  std::lock_guard lock(mu);
  echo = on;
}

}  // namespace cp
