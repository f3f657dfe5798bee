/*
 * Loads typed settings from two JSON files and answers lookups by key. The load builds a map from
 * the defaults file, which fixes each key and its type, then lets the override file replace values
 * of a matching type. Problems in the defaults fail the load, while problems in the overrides are
 * only logged. The getters share one lookup and fall back to an empty or zero value after logging,
 * so callers need a successful load first to get real values.
 */
#include "engine/Settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/JsonText.h"
#include "engine/Log.h"

namespace cp {
namespace {

using nlohmann::json;

bool readJsonFile(const std::filesystem::path& file, json& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string why;
  if (!parseJsonText(text.str(), out, why)) {
    error = file.string() + ": not valid JSON (" + why + ")";
    return false;
  }
  if (!out.is_object()) {
    error = file.string() + ": expected a JSON object of settings";
    return false;
  }
  return true;
}

// Integers are tested before numbers because is_number() is true for both.
const char* typeName(const json& v) {
  if (v.is_string()) return "a string";
  if (v.is_boolean()) return "a boolean";
  if (v.is_number_integer()) return "an integer";
  if (v.is_number()) return "a number";
  return v.type_name();
}

// The JSON value as a settings entry of the same type as `like` (any type when null).
template <class Entry>
bool toEntry(const json& v, const Entry* like, Entry& out) {
  // With `like` set, its type decides. An integer such as 2 against a default of 1.0 fails the
  // integer branch, reaches the last one and is stored as 2.0. The reverse, 1.5 against a default
  // of 1, matches no branch and is refused.
  if (v.is_string() && (!like || std::holds_alternative<std::string>(*like))) {
    out = v.get<std::string>();
  } else if (v.is_boolean() && (!like || std::holds_alternative<bool>(*like))) {
    out = v.get<bool>();
  } else if (v.is_number_integer() && (!like || std::holds_alternative<long long>(*like))) {
    out = v.get<long long>();
  } else if (v.is_number() && (!like || std::holds_alternative<double>(*like))) {
    out = v.get<double>();
  } else {
    return false;
  }
  return true;
}

// The case numbers follow the order of the alternatives in Settings::Entry, so reordering that
// variant means changing them too.
const char* entryTypeName(const auto& e) {
  switch (e.index()) {
    case 0: return "a string";
    case 1: return "a boolean";
    case 2: return "an integer";
    default: return "a number";
  }
}

}  // namespace

Settings& Settings::get() {
  static Settings s;
  return s;
}

bool Settings::load(const std::filesystem::path& defaultsFile, const std::filesystem::path& overrideFile, std::string& error) {
  json defaults;
  if (!readJsonFile(defaultsFile, defaults, error)) return false;
  // Filled apart from values_, so an early return leaves the previous settings in place.
  std::map<std::string, Entry, std::less<>> values;
  for (auto& [key, v] : defaults.items()) {
    Entry e;
    if (!toEntry<Entry>(v, nullptr, e)) {
      error = defaultsFile.string() + ": key \"" + key + "\" must be a string, boolean or number, not " + typeName(v);
      return false;
    }
    values.emplace(key, std::move(e));
  }

  // With an error code, exists() reports a file system failure as false instead of throwing, and
  // the override then counts as missing.
  std::error_code ec;
  if (!overrideFile.empty() && std::filesystem::exists(overrideFile, ec)) {
    json overrides;
    std::string why;
    if (!readJsonFile(overrideFile, overrides, why)) {
      // A broken override file does not fail the load, and its message goes to the log rather than
      // to `error`.
      Log::error(why + "; every setting keeps its default");
    } else {
      for (auto& [key, v] : overrides.items()) {
        auto it = values.find(key);
        if (it == values.end()) {
          Log::error(overrideFile.string() + ": unknown setting \"" + key + "\"; ignored");
          continue;
        }
        Entry e;
        if (!toEntry<Entry>(v, &it->second, e)) {
          Log::error(overrideFile.string() + ": setting \"" + key + "\" must be " + entryTypeName(it->second) + ", not " +
                     typeName(v) + "; the default stays");
          continue;
        }
        it->second = std::move(e);
      }
    }
  }
  values_ = std::move(values);
  defaultsName_ = defaultsFile.string();
  return true;
}

// The pointer leads into values_, so it must not be kept across another load. The transparent
// comparator lets find() take the string_view without building a string.
const Settings::Entry* Settings::lookup(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) {
    Log::error("Setting \"" + std::string(key) + "\" is not in " + defaultsName_);
    return nullptr;
  }
  return &it->second;
}

std::string Settings::getString(std::string_view key) const {
  const Entry* e = lookup(key);
  if (e && std::holds_alternative<std::string>(*e)) return std::get<std::string>(*e);
  // A null entry was already logged by lookup, so only the wrong type is reported here.
  if (e) Log::error("Setting \"" + std::string(key) + "\" is " + entryTypeName(*e) + ", not a string");
  return {};
}

bool Settings::getBool(std::string_view key) const {
  const Entry* e = lookup(key);
  if (e && std::holds_alternative<bool>(*e)) return std::get<bool>(*e);
  if (e) Log::error("Setting \"" + std::string(key) + "\" is " + entryTypeName(*e) + ", not a boolean");
  return false;
}

int Settings::getInt(std::string_view key) const {
  const Entry* e = lookup(key);
  if (e && std::holds_alternative<long long>(*e)) return int(std::get<long long>(*e));
  if (e) Log::error("Setting \"" + std::string(key) + "\" is " + entryTypeName(*e) + ", not an integer");
  return 0;
}

float Settings::getFloat(std::string_view key) const {
  const Entry* e = lookup(key);
  if (e && std::holds_alternative<double>(*e)) return float(std::get<double>(*e));
  // A default written as 1 is stored as an integer and reads as 1.0 here. Its overrides must then
  // be integers too, so a setting meant to take fractions needs its default written as 1.0.
  if (e && std::holds_alternative<long long>(*e)) return float(std::get<long long>(*e));
  if (e) Log::error("Setting \"" + std::string(key) + "\" is " + entryTypeName(*e) + ", not a number");
  return 0.f;
}

}  // namespace cp
