#pragma once
// Settings: assets/settings.json holds every key with its default; settings.json in the data
// folder may override any of them. An override with an unknown key or a value of another type
// than the default is one error line naming the file and the key, and the default stays.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace cp {

class Settings {
 public:
  static Settings& get();

  // Reads the defaults (they must be a JSON object of strings, booleans and numbers; false with
  // `error` otherwise, nothing changes) and then the override file, which may be missing.
  bool load(const std::filesystem::path& defaultsFile, const std::filesystem::path& overrideFile, std::string& error);

  bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
  // A key the defaults do not have, or asked as another type, is an error line and reads
  // "", false or 0.
  std::string getString(std::string_view key) const;
  bool getBool(std::string_view key) const;
  int getInt(std::string_view key) const;
  float getFloat(std::string_view key) const;  // integers read as numbers too

 private:
  using Entry = std::variant<std::string, bool, long long, double>;
  const Entry* lookup(std::string_view key) const;
  std::map<std::string, Entry, std::less<>> values_;
  std::string defaultsName_ = "assets/settings.json";
};

}  // namespace cp
