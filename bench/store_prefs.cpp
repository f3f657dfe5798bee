// The preference store against the floor it is built on: a write against one raw prepared
// SQLite upsert with the same pragmas, a read against a plain hash-map lookup.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/PrefStore.h"
#include "../tests/TempDir.h"  // the tests' temporary folder

namespace {

using cp::test::TempDir;

// A working set about the size of the game's own key table.
constexpr std::size_t kKeys = 64;

// Built before the timed loops, so no figure includes making strings. The names run from
// "Car0Sticker" to "Car63Sticker", all distinct.
std::vector<std::string> makeKeys() {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < kKeys; ++i) keys.push_back("Car" + std::to_string(i) + "Sticker");
  return keys;
}

// Marks the benchmark as skipped but does not leave the caller: its later statements still run,
// and a loop reached after the mark does no iterations.
void check(int rc, sqlite3* db, benchmark::State& state) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) state.SkipWithError(sqlite3_errmsg(db));
}

void BM_store_write(benchmark::State& state) {
  // Declared before the store, so it is destroyed after it.
  TempDir dir;
  cp::PrefStore store(dir.path());
  if (!store.persistent()) state.SkipWithError("the store fell back to memory");
  const auto keys = makeKeys();
  std::int32_t i = 0;
  for (auto _ : state) {
    // The keys repeat every 64 writes but the value keeps rising: write 64 returns to key 0 and
    // puts 64 over its 0, so no write repeats what is stored.
    store.WriteInt(keys[std::size_t(i) % kKeys], i);
    ++i;
  }
}

void BM_store_write_baseline(benchmark::State& state) {
  TempDir dir;
  sqlite3* db = nullptr;
  check(sqlite3_open_v2((dir.path() / "raw.sqlite").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), db,
        state);
  sqlite3_busy_timeout(db, 2000);
  check(sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ival INTEGER, sval TEXT)"
                     " WITHOUT ROWID;",
                     nullptr, nullptr, nullptr),
        db, state);
  sqlite3_stmt* put = nullptr;
  // Prepared once outside the loop, so an iteration pays for bind, step and reset, not for parsing
  // SQL. With no explicit transaction, each step commits its own row.
  check(sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO prefs(key, kind, ival, sval) VALUES(?1, 1, ?2, NULL)", -1,
                           SQLITE_PREPARE_PERSISTENT, &put, nullptr),
        db, state);
  const auto keys = makeKeys();
  std::int32_t i = 0;
  for (auto _ : state) {
    const std::string& key = keys[std::size_t(i) % kKeys];
    // SQLITE_STATIC makes SQLite keep the pointer without copying; `keys` stays unchanged and
    // outlives the statement.
    sqlite3_bind_text64(put, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(put, 2, i);
    if (sqlite3_step(put) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
    // A stepped statement must be reset before the next round can bind to it.
    sqlite3_reset(put);
    ++i;
  }
  // The statement goes before its connection, which can then close at once.
  sqlite3_finalize(put);
  sqlite3_close_v2(db);
}

void BM_store_read(benchmark::State& state) {
  TempDir dir;
  cp::PrefStore store(dir.path());
  const auto keys = makeKeys();
  // Fills every key before timing, so each read finds a stored value.
  for (std::size_t k = 0; k < kKeys; ++k) store.WriteInt(keys[k], int(k));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.ReadInt(keys[i % kKeys]));
    ++i;
  }
}

void BM_store_read_baseline(benchmark::State& state) {
  const auto keys = makeKeys();
  std::unordered_map<std::string, int> map;
  for (std::size_t k = 0; k < kKeys; ++k) map.emplace(keys[k], int(k));
  std::size_t i = 0;
  for (auto _ : state) {
    auto it = map.find(keys[i % kKeys]);
    // Uses the found value, so the compiler cannot drop the lookup.
    benchmark::DoNotOptimize(it != map.end() ? it->second : 0);
    ++i;
  }
}

BENCHMARK(BM_store_write);
BENCHMARK(BM_store_write_baseline);
BENCHMARK(BM_store_read);
BENCHMARK(BM_store_read_baseline);

}  // namespace

BENCHMARK_MAIN();
