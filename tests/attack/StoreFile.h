#pragma once
// The saved preferences read straight from the SQLite file (as the game would after a restart),
// and the file's integrity check, for tests that kill the game or break its disk.
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

namespace cp::test {

struct StoreFile {
  bool opened = false;
  std::string integrity;               // "ok" when the file is sound
  std::map<std::string, long long> ints;
  std::map<std::string, std::string> strings;
};

inline StoreFile readStoreFile(const std::filesystem::path& dataDir) {
  StoreFile out;
  sqlite3* db = nullptr;
  const auto file = dataDir / "prefs.sqlite";
  if (!std::filesystem::exists(file) || sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return out;
  }
  out.opened = true;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    out.integrity = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  if (sqlite3_prepare_v2(db, "SELECT key, kind, ival, sval FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      if (sqlite3_column_int(st, 1) == 1) out.ints[key] = sqlite3_column_int64(st, 2);
      else if (const unsigned char* s = sqlite3_column_text(st, 3)) out.strings[key] = reinterpret_cast<const char*>(s);
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

// How many rounds an attack runs: the short count in `make test`, the long one in `make soak`.
inline int attackCount(int shortCount, int soakCount) { return std::getenv("CARPARK_SOAK") ? soakCount : shortCount; }

}  // namespace cp::test
