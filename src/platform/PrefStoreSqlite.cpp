// The desktop's backing of PrefStore: an SQLite file (WAL, one bound statement per write). A
// cut-off file or a damaged write-ahead log is set aside and said once; a file that cannot be
// used at all leaves the store in memory.
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/Log.h"
#include "platform/DataDir.h"
#include "platform/PrefBackend.h"
#include "platform/PrefStore.h"

namespace cp {
namespace fs = std::filesystem;

namespace {

constexpr int kKindInt = 1;
constexpr int kKindString = 2;
// Long enough to ride out another process's single write even when that process is descheduled
// on a loaded machine (a write itself takes well under a millisecond), short enough that a store
// held locked by another process costs a few frames, not seconds, per write.
constexpr int kBusyTimeoutMs = 250;

// sqlite3_bind_text treats a null pointer as SQL NULL; an empty view may carry one.
const char* textPtr(std::string_view s) { return s.data() != nullptr ? s.data() : ""; }

std::string utcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// Renames `file` and its -wal / -shm / -journal companions to `file`.damaged-<UTC time> (plus -2,
// -3 .. when that name is taken). The companions must go too: a leftover WAL or journal would be
// replayed into the fresh database.
bool moveAside(const fs::path& file, std::string& movedTo, std::string& error) {
  const std::string base = file.string() + ".damaged-" + utcStamp();
  std::string target = base;
  std::error_code ec;
  for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec) || fs::exists(target + "-shm", ec); ++n)
    target = base + "-" + std::to_string(n);
  fs::rename(file, target, ec);
  if (ec) {
    error = "cannot rename it to " + target + ": " + ec.message();
    return false;
  }
  for (const char* companion : {"-wal", "-shm", "-journal"}) {
    const fs::path from = file.string() + companion;
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, target + companion, ec);
    if (ec) {
      error = "moved it to " + target + " but cannot move " + from.string() + ": " + ec.message();
      return false;
    }
  }
  movedTo = target;
  return true;
}

std::uint32_t bigEndian32(const std::string& bytes, std::size_t at) {
  return std::uint32_t(std::uint8_t(bytes[at])) << 24 | std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
         std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint32_t(std::uint8_t(bytes[at + 3]));
}

// Why a database file that exists cannot be one ("" when its header looks right). SQLite takes
// an empty or cut-off file for a new, empty database, which would lose everything in silence.
std::string headerProblem(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return {};
  const auto size = fs::file_size(file, ec);
  if (ec) return {};
  if (size < 100) return "the file is " + std::to_string(size) + " bytes, too short for a database";
  std::ifstream in(file, std::ios::binary);
  char magic[16] = {};
  in.read(magic, sizeof magic);
  if (!in || std::memcmp(magic, "SQLite format 3", 16) != 0) return "the file does not start with a database header";
  return {};
}

// The write-ahead log a killed run left: its bytes, and the number of the last whole commit
// frame of its current generation (frames carry the header's salts). Recovery keeps the frames
// up to the last commit whose checksums all hold; a commit frame past that was a saved change
// the damage took.
struct WalScan {
  std::string bytes;
  std::uint32_t lastCommit = 0;
};

WalScan scanWal(const fs::path& wal) {
  WalScan scan;
  std::error_code ec;
  if (!fs::is_regular_file(wal, ec)) return scan;
  std::ifstream in(wal, std::ios::binary);
  scan.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (scan.bytes.size() < 32) return scan;
  const std::uint32_t pageSize = bigEndian32(scan.bytes, 8);
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return scan;
  const std::uint32_t salt1 = bigEndian32(scan.bytes, 16), salt2 = bigEndian32(scan.bytes, 20);
  const std::size_t frameSize = 24 + std::size_t(pageSize);
  std::uint32_t frame = 0;
  for (std::size_t at = 32; at + frameSize <= scan.bytes.size(); at += frameSize) {
    ++frame;
    if (bigEndian32(scan.bytes, at + 8) != salt1 || bigEndian32(scan.bytes, at + 12) != salt2) continue;
    if (bigEndian32(scan.bytes, at + 4) != 0) scan.lastCommit = frame;
  }
  return scan;
}

// One error line when recovery of `file`'s log kept fewer frames than its last commit.
void reportLostWalFrames(sqlite3* db, const fs::path& file, const WalScan& wal) {
  if (wal.lastCommit == 0 || db == nullptr) return;
  // After recovery the log holds the frames it kept; the checkpoint answers their number.
  sqlite3_stmt* st = nullptr;
  int kept = -1;
  if (sqlite3_prepare_v2(db, "PRAGMA wal_checkpoint(PASSIVE)", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    kept = sqlite3_column_int(st, 1);
  sqlite3_finalize(st);
  if (kept < 0 || std::uint32_t(kept) >= wal.lastCommit) return;
  const std::string copy = file.string() + "-wal.damaged-" + utcStamp();
  std::ofstream out(copy, std::ios::binary | std::ios::trunc);
  out.write(wal.bytes.data(), std::streamsize(wal.bytes.size()));
  out.close();
  Log::error("PrefStore: " + file.string() + "-wal was damaged; the changes saved after frame " + std::to_string(kept) +
             " of it cannot be read" + (out ? "; kept a copy as " + copy : "; and a copy cannot be written to " + copy));
}

// The open database and its four prepared writes.
class SqliteBackend final : public PrefBackend {
 public:
  ~SqliteBackend() override { close(); }

  void close() {
    for (sqlite3_stmt** s : {&insertInt, &insertString, &deleteOne, &deleteAll}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    if (db != nullptr) sqlite3_close_v2(db);
    db = nullptr;
  }

  bool putInt(const std::string& key, std::int32_t value) override {
    sqlite3_bind_int(insertInt, 2, value);
    return stepFor(insertInt, key);
  }
  bool putString(const std::string& key, const std::string& value) override {
    sqlite3_bind_text64(insertString, 2, textPtr(value), value.size(), SQLITE_STATIC, SQLITE_UTF8);
    return stepFor(insertString, key);
  }
  bool remove(const std::string& key) override { return stepFor(deleteOne, key); }
  bool removeAll() override { return step(deleteAll); }
  std::string failure() const override { return sqlite3_errmsg(db); }

  sqlite3* db = nullptr;
  sqlite3_stmt* insertInt = nullptr;
  sqlite3_stmt* insertString = nullptr;
  sqlite3_stmt* deleteOne = nullptr;
  sqlite3_stmt* deleteAll = nullptr;

 private:
  // Runs a write statement once, with `key` bound as its first parameter.
  static bool stepFor(sqlite3_stmt* stmt, const std::string& key) {
    sqlite3_bind_text64(stmt, 1, textPtr(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    return step(stmt);
  }
  static bool step(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
  }
};

enum class OpenResult { Ok, Damaged, Unusable };

// A value as the file holds it, before it goes into the store's cache.
struct Loaded {
  std::string key;
  PrefStore::Kind kind = PrefStore::Kind::None;
  std::int32_t ival = 0;
  std::string sval;
};

// Opens `file` into `b` and reads its values into `loaded` (in the file's order).
OpenResult tryOpen(SqliteBackend& b, const fs::path& file, std::vector<Loaded>& loaded, std::string& why) {
  // A damaged or foreign file shows as CORRUPT / NOTADB on open or on the first real query; a
  // schema error means the file is a database but not one we can use. Anything else (no
  // permission, locked, disk error) is a problem of the surroundings, not of the file, which
  // must then be left where it is. Everything up to the load only reads, so a file found
  // damaged is moved aside exactly as it was.
  auto fail = [&](int rc, bool schemaStep) {
    why = b.db != nullptr ? sqlite3_errmsg(b.db) : sqlite3_errstr(rc);
    const int primary = rc & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) return OpenResult::Damaged;
    if (schemaStep && primary == SQLITE_ERROR) return OpenResult::Damaged;
    return OpenResult::Unusable;
  };

  int rc = sqlite3_open_v2(file.c_str(), &b.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc, false);
  sqlite3_extended_result_codes(b.db, 1);
  if (sqlite3_db_readonly(b.db, "main") == 1) {
    why = "the file is read-only";
    return OpenResult::Unusable;
  }
  sqlite3_busy_timeout(b.db, kBusyTimeoutMs);

  // The prefs table, when there is one, must have our layout: a foreign or older table would
  // take writes that a later load cannot read back.
  bool haveTable = false;
  {
    sqlite3_stmt* info = nullptr;
    rc = sqlite3_prepare_v2(b.db,
                            "SELECT s.type, t.name, t.pk FROM sqlite_schema AS s "
                            "LEFT JOIN pragma_table_info('prefs') AS t WHERE s.name = 'prefs'",
                            -1, &info, nullptr);
    if (rc != SQLITE_OK) return fail(rc, false);
    int columns = 0;
    bool layoutOk = true;
    while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
      haveTable = true;
      const auto text = [&](int col) {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(info, col));
        return std::string_view(t != nullptr ? t : "");
      };
      const std::string_view type = text(0), name = text(1);
      const bool pk = sqlite3_column_int(info, 2) != 0;
      ++columns;
      if (type != "table") layoutOk = false;
      if (name == "key" ? !pk : (pk || (name != "kind" && name != "ival" && name != "sval"))) layoutOk = false;
    }
    sqlite3_finalize(info);
    if (rc != SQLITE_DONE) return fail(rc, false);
    if (haveTable && (!layoutOk || columns != 4)) {
      why = "its prefs table has an unexpected layout";
      return OpenResult::Damaged;
    }
  }

  if (haveTable) {
    sqlite3_stmt* load = nullptr;
    rc = sqlite3_prepare_v2(b.db, "SELECT key, kind, ival, sval FROM prefs", -1, &load, nullptr);
    if (rc != SQLITE_OK) return fail(rc, true);
    std::size_t skipped = 0;
    while ((rc = sqlite3_step(load)) == SQLITE_ROW) {
      if (sqlite3_column_type(load, 0) != SQLITE_TEXT) {
        ++skipped;
        continue;
      }
      std::string key(reinterpret_cast<const char*>(sqlite3_column_text(load, 0)),
                      std::size_t(sqlite3_column_bytes(load, 0)));
      const int kind = sqlite3_column_int(load, 1);
      Loaded e;
      e.key = std::move(key);
      if (kind == kKindInt && sqlite3_column_type(load, 2) == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(load, 2);
        if (v < INT32_MIN || v > INT32_MAX) {
          ++skipped;
          continue;
        }
        e.kind = PrefStore::Kind::Int;
        e.ival = std::int32_t(v);
      } else if (kind == kKindString && sqlite3_column_type(load, 3) == SQLITE_TEXT) {
        e.kind = PrefStore::Kind::String;
        e.sval.assign(reinterpret_cast<const char*>(sqlite3_column_text(load, 3)),
                      std::size_t(sqlite3_column_bytes(load, 3)));
      } else {
        ++skipped;
        continue;
      }
      loaded.push_back(std::move(e));
    }
    sqlite3_finalize(load);
    if (rc != SQLITE_DONE) return fail(rc, false);
    // Rows some other writer left in a shape we do not read; rewriting the key replaces them.
    if (skipped > 0)
      Log::error("PrefStore: ignored " + std::to_string(skipped) + " unreadable entries in " + file.string() +
                 "; they read as missing until written again");
  }

  // WAL with synchronous=NORMAL: a commit has written its frames to the WAL file (the OS page
  // cache) before sqlite3_step returns, so a crash or kill of the game loses nothing that was
  // acknowledged; only a power cut can drop the last few writes, and never corrupts the file.
  // FULL would add an fsync per write (milliseconds each) for a promise we do not make.
  rc = sqlite3_exec(b.db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, false);
  rc = sqlite3_exec(b.db,
                    "CREATE TABLE IF NOT EXISTS prefs("
                    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ival INTEGER, sval TEXT) WITHOUT ROWID;",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, true);

  const struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } statements[] = {
      {&b.insertInt, "INSERT OR REPLACE INTO prefs(key, kind, ival, sval) VALUES(?1, 1, ?2, NULL)"},
      {&b.insertString, "INSERT OR REPLACE INTO prefs(key, kind, ival, sval) VALUES(?1, 2, NULL, ?2)"},
      {&b.deleteOne, "DELETE FROM prefs WHERE key = ?1"},
      {&b.deleteAll, "DELETE FROM prefs"},
  };
  for (const auto& st : statements) {
    rc = sqlite3_prepare_v3(b.db, st.sql, -1, SQLITE_PREPARE_PERSISTENT, st.stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc, true);
  }
  return OpenResult::Ok;
}

}  // namespace

void PrefBacking::open(PrefStore& store, const fs::path& dataDir) {
  if (std::string err = DataDir::make(dataDir); !err.empty()) {
    Log::error("PrefStore: " + err + "; preferences are kept in memory until the game closes");
    store.fallbackReason_ = err;
    return;
  }
  const fs::path file = dataDir / PrefStore::kFileName;
  const std::string shown = file.string();
  auto takeUp = [&](std::unique_ptr<SqliteBackend> backend, std::vector<Loaded>& loaded) {
    for (Loaded& v : loaded) store.cache_.insert_or_assign(std::move(v.key), PrefStore::Entry{v.kind, v.ival, std::move(v.sval)});
    store.file_ = file;
    store.backend_ = std::move(backend);
  };

  std::string why = headerProblem(file);
  const WalScan wal = why.empty() ? scanWal(shown + "-wal") : WalScan{};
  auto db = std::make_unique<SqliteBackend>();
  std::vector<Loaded> loaded;
  const OpenResult first = why.empty() ? tryOpen(*db, file, loaded, why) : OpenResult::Damaged;
  if (first == OpenResult::Ok) {
    reportLostWalFrames(db->db, file, wal);
    takeUp(std::move(db), loaded);
    return;
  }

  if (first == OpenResult::Unusable) {
    Log::error("PrefStore: cannot use " + shown + " (" + why + "); preferences are kept in memory until the game closes");
    store.fallbackReason_ = "cannot use " + shown + " (" + why + ")";
    return;
  }

  // Moved while the connection is still open: closing the last connection deletes a -wal file
  // by name, and the damaged file's WAL must be kept with it.
  std::string movedTo, moveError;
  const bool moved = moveAside(file, movedTo, moveError);
  db->close();
  if (!moved) {
    Log::error("PrefStore: " + shown + " is damaged (" + why + ") and " + moveError +
               "; preferences are kept in memory until the game closes");
    store.fallbackReason_ = shown + " is damaged and cannot be moved aside";
    return;
  }
  std::string whyFresh;
  auto fresh = std::make_unique<SqliteBackend>();
  std::vector<Loaded> none;
  if (tryOpen(*fresh, file, none, whyFresh) != OpenResult::Ok) {
    Log::error("PrefStore: " + shown + " was damaged (" + why + "); moved it to " + movedTo +
               ", but cannot create a fresh one (" + whyFresh + "); preferences are kept in memory until the game closes");
    store.fallbackReason_ = "cannot create " + shown + " (" + whyFresh + ")";
    return;
  }
  Log::error("PrefStore: " + shown + " was damaged (" + why + "); moved it to " + movedTo +
             " and started with empty preferences");
  takeUp(std::move(fresh), none);
}

}  // namespace cp
