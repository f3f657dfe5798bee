#pragma once
// Template copies in scene files: "${...}" inside strings is an expression over the copy's
// index `i` (integers, + - * / %, parentheses). Where a number is expected, a string that is
// exactly one "${...}" becomes that number; everywhere else each "${...}" is replaced by its text.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/Reflection.h"

namespace cp::scenefile {

// Integer arithmetic while every operand is an integer (so "/" truncates), real otherwise.
// `out` becomes a JSON integer or number.
bool evalIndexExpression(std::string_view expr, long long i, nlohmann::json& out, std::string& error);

bool hasExpression(std::string_view s);
// Whether any string in `j` holds "${": without one, substituteFor would answer `j` unchanged.
bool needsSubstitution(const nlohmann::json& j);
// Replaces each "${...}" in `text` by its value.
bool substituteText(const std::string& text, long long i, std::string& out, std::string& error);
// `j` with every "${...}" replaced, shaped for `type` (numbers where it takes numbers).
bool substituteFor(const nlohmann::json& j, const TypeDesc& type, long long i, nlohmann::json& out, std::string& error);

}  // namespace cp::scenefile
