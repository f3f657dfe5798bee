#pragma once
// Reading JSON text from outside (scene files, settings, inbox messages): one place that turns
// every failure of the JSON library into an error with its line and column, and that stops at a
// nesting deeper than any reader needs (recursive walks over the value, such as writing it out
// again, would otherwise run out of stack).
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace cp {

// Deep enough for every file the game ships (the menu scene nests 23 levels).
constexpr std::size_t kMaxJsonDepth = 128;

// Parses `text`; false with `error` ("at line 3, column 7: ...", without the library's
// "[json.exception...]" prefix) when it is not valid JSON, holds a number out of the double
// range ("number overflow parsing '1e400'") or nests deeper than `maxDepth`. `out` is null then.
bool parseJsonText(std::string_view text, nlohmann::json& out, std::string& error,
                   std::size_t maxDepth = kMaxJsonDepth);

}  // namespace cp
