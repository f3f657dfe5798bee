/*
 * Exercises a key-value store kept in an SQLite file, from plain reads and writes to crashes,
 * damage, locks and two writers, and then the choice and creation of its data folder. Most tests
 * make a temporary folder, write through one store and open another on the same folder to see what
 * reached the disk. Damage is done to the files before the store under test opens them. A LogWatch
 * counts only what is logged after it is built, so its place in a test matters. Forked children
 * end by _exit or a signal, so they skip the cleanup of objects copied from the parent.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/Log.h"
#include "platform/DataDir.h"
#include "platform/PrefStore.h"

namespace cp {
namespace {
namespace fs = std::filesystem;

using test::TempDir;

// Replaces any earlier content, byte for byte. The stream closes on return, so the file is
// complete for the next reader.
void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A file that cannot be opened reads as an empty string, so callers that care check that it exists
// first.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Log lines written since `from`, silenced on standard error.
class LogWatch {
 public:
  // The echo switch is global, and the destructor turns it on whatever it was before. Of two
  // overlapping watches, the first to end would unmute the other.
  LogWatch() : from_(Log::count()) { Log::setEcho(false); }
  ~LogWatch() { Log::setEcho(true); }
  std::vector<LogLine> lines() const { return Log::lines(from_); }
  // Filters the log anew on each call, so a test can count, do more work and count again.
  std::vector<LogLine> errors() const {
    std::vector<LogLine> out;
    for (auto& l : lines())
      if (l.level == LogLine::Level::Error) out.push_back(l);
    return out;
  }

 private:
  std::size_t from_;
};

std::vector<fs::path> damagedCopies(const fs::path& dir) {
  // The whole name must match: eight digits, T, six digits, Z, then perhaps a number that keeps
  // copies with the same stamp apart. A -wal file moved along with a database therefore does not
  // count as a copy of its own.
  static const std::regex name(R"(prefs\.sqlite\.damaged-\d{8}T\d{6}Z(-\d+)?)");
  std::vector<fs::path> out;
  // Directory order is unspecified, so a caller with several copies must not rely on their order.
  for (auto& e : fs::directory_iterator(dir))
    if (std::regex_match(e.path().filename().string(), name)) out.push_back(e.path());
  return out;
}

// ---- semantics, the same for a file-backed and an in-memory store ----

class PrefStoreSemantics : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // A default-built store lives in memory; the parameter true moves it onto a file. The check
    // after it stops the test if the file could not be used, or the File run would quietly test
    // memory again.
    if (GetParam()) store_.reopen(dir_.path());
    ASSERT_EQ(store_.persistent(), GetParam());
  }
  // Members are destroyed in reverse order, so the store closes while the folder object still
  // exists and the log is still silenced.
  LogWatch log_;
  TempDir dir_;
  PrefStore store_;
};

INSTANTIATE_TEST_SUITE_P(Backing, PrefStoreSemantics, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? "File" : "Memory"; });

TEST_P(PrefStoreSemantics, MissingKeysReadAsDefaults) {
  EXPECT_EQ(store_.ReadInt("Coins"), 0);
  EXPECT_EQ(store_.ReadString("LastRewardTime"), "");
  // Asked after the reads: reading a missing key must not create it.
  EXPECT_FALSE(store_.Contains("Coins"));
  EXPECT_EQ(store_.kindOf("Coins"), PrefStore::Kind::None);
}

TEST_P(PrefStoreSemantics, WritesAreVisibleToTheNextRead) {
  store_.WriteInt("Coins", 500);
  EXPECT_EQ(store_.ReadInt("Coins"), 500);
  store_.WriteInt("Coins", 1500);
  EXPECT_EQ(store_.ReadInt("Coins"), 1500);
  store_.WriteString("LastRewardTime", "2024-03-01T10:00:00.0000000+01:00");
  EXPECT_EQ(store_.ReadString("LastRewardTime"), "2024-03-01T10:00:00.0000000+01:00");
  // Coins was written twice but is one entry.
  EXPECT_EQ(store_.size(), 2u);
}

TEST_P(PrefStoreSemantics, ZeroAndEmptyValuesStillCountAsPresent) {
  // The first-run check tests only for the presence of a key that holds 0.
  store_.WriteInt("IsGameStartedFirstTime", 0);
  store_.WriteString("Empty", "");
  // A missing key also reads as 0 or an empty string, so presence can only be learned from
  // Contains or kindOf.
  EXPECT_TRUE(store_.Contains("IsGameStartedFirstTime"));
  EXPECT_TRUE(store_.Contains("Empty"));
  EXPECT_EQ(store_.kindOf("Empty"), PrefStore::Kind::String);
}

TEST_P(PrefStoreSemantics, IntsAndStringsShareOneKeySpace) {
  store_.WriteInt("k", 5);
  store_.WriteString("k", "five");
  // A read of the other kind gives that kind's default and no conversion. The old value is gone as
  // well, not hidden beside the new one.
  EXPECT_EQ(store_.ReadInt("k"), 0);
  EXPECT_EQ(store_.ReadString("k"), "five");
  EXPECT_EQ(store_.kindOf("k"), PrefStore::Kind::String);
  store_.WriteInt("k", 6);
  EXPECT_EQ(store_.ReadString("k"), "");
  EXPECT_EQ(store_.ReadInt("k"), 6);
  EXPECT_EQ(store_.kindOf("k"), PrefStore::Kind::Int);
}

TEST_P(PrefStoreSemantics, DeleteRemovesOneKeyAndClearRemovesAll) {
  store_.WriteInt("LastReward", 3);
  store_.WriteString("LastRewardTime", "t");
  store_.WriteInt("Coins", 9);
  store_.Delete("LastReward");
  // Deleting an unknown key does nothing and logs nothing, which the error check at the end
  // covers.
  store_.Delete("NeverWritten");
  EXPECT_FALSE(store_.Contains("LastReward"));
  EXPECT_EQ(store_.ReadInt("LastReward"), 0);
  EXPECT_TRUE(store_.Contains("LastRewardTime"));
  EXPECT_EQ(store_.ReadInt("Coins"), 9);
  store_.Clear();
  EXPECT_EQ(store_.size(), 0u);
  EXPECT_FALSE(store_.Contains("Coins"));
  EXPECT_FALSE(store_.Contains("LastRewardTime"));
  // Clearing leaves the store open and usable.
  store_.WriteInt("Coins", 1);
  EXPECT_EQ(store_.ReadInt("Coins"), 1);
  EXPECT_TRUE(log_.errors().empty());
}

// ---- what a reopen brings back ----

TEST(PrefStoreFile, ReopenKeepsEveryValueExactly) {
  LogWatch log;
  TempDir dir;
  // The keys cover both ends of the 32-bit range, quotes, SQL fragments, text beyond ASCII, the
  // empty key and a 1000-character key. Each must be treated as plain data, never as part of a
  // statement.
  const struct {
    std::string key;
    std::int32_t value;
  } ints[] = {
      {"Min", INT32_MIN},
      {"MinusOne", -1},
      {"Zero", 0},
      {"One", 1},
      {"Max", INT32_MAX},
      {"it's", 7},
      {"a;b", 8},
      {"x'); DROP TABLE prefs; --", 9},
      {"\"quoted\"", 10},
      {"Märklin 車 🚗", 11},
      {"", 12},
      {std::string(1000, 'k'), 13},
  };
  const struct {
    std::string key, value;
  } strings[] = {
      {"LastRewardTime", "2024-03-01T10:00:00.0000000+01:00"},
      {"sq", "O'Brien; DELETE FROM prefs; --"},
      {"uni", "ünïcödé ✓ 🚗"},
      {"empty", ""},
      {"lines", "one\ntwo\r\nthree\t"},
  };
  {
    // The inner scope closes this store before the next one opens the file, so the values below
    // can only come from disk.
    PrefStore store(dir.path());
    ASSERT_TRUE(store.persistent());
    for (auto& c : ints) store.WriteInt(c.key, c.value);
    for (auto& c : strings) store.WriteString(c.key, c.value);
  }
  PrefStore store(dir.path());
  // 12 ints and 5 strings make 17 entries. The count would show keys that were merged or added,
  // which the lookups alone could miss.
  EXPECT_EQ(store.size(), std::size(ints) + std::size(strings));
  for (auto& c : ints) {
    EXPECT_EQ(store.kindOf(c.key), PrefStore::Kind::Int) << c.key;
    EXPECT_EQ(store.ReadInt(c.key), c.value) << c.key;
  }
  for (auto& c : strings) {
    EXPECT_EQ(store.kindOf(c.key), PrefStore::Kind::String) << c.key;
    EXPECT_EQ(store.ReadString(c.key), c.value) << c.key;
  }
  EXPECT_TRUE(log.errors().empty());
}

TEST(PrefStoreFile, DeleteClearAndKindChangesPersist) {
  LogWatch log;
  TempDir dir;
  {
    PrefStore store(dir.path());
    store.WriteInt("gone", 1);
    store.WriteInt("kept", 2);
    store.WriteInt("flip", 3);
    store.Delete("gone");
    // The change of kind has to replace the stored row too, or the int could come back on
    // reopening.
    store.WriteString("flip", "now a string");
  }
  {
    PrefStore store(dir.path());
    EXPECT_FALSE(store.Contains("gone"));
    EXPECT_EQ(store.ReadInt("kept"), 2);
    EXPECT_EQ(store.ReadInt("flip"), 0);
    EXPECT_EQ(store.ReadString("flip"), "now a string");
    // Closed straight after the clear: the third store shows that the emptying reached the file.
    store.Clear();
  }
  PrefStore store(dir.path());
  EXPECT_EQ(store.size(), 0u);
  EXPECT_TRUE(log.errors().empty());
}

TEST(PrefStoreFile, CreatesMissingDataFolder) {
  LogWatch log;
  TempDir dir;
  // Three levels are missing, and the constructor has to make them all.
  const fs::path nested = dir.path() / "a" / "b" / "carpark";
  {
    PrefStore store(nested);
    ASSERT_TRUE(store.persistent());
    EXPECT_EQ(store.file(), nested / "prefs.sqlite");
    store.WriteInt("Coins", 500);
  }
  EXPECT_TRUE(fs::is_regular_file(nested / "prefs.sqlite"));
  EXPECT_EQ(PrefStore(nested).ReadInt("Coins"), 500);
}

TEST(PrefStoreFile, InstanceFollowsOpenAndStaysTheSameObject) {
  LogWatch log;
  TempDir dir;
  PrefStore& before = PrefStore::instance();
  // The shared instance may hold anything from earlier use, so it starts from a known, empty
  // state.
  before.reopenInMemory();
  before.WriteInt("memoryOnly", 1);
  PrefStore& opened = PrefStore::open(dir.path());
  // Opening switches the existing object to the file, so references taken earlier stay valid.
  EXPECT_EQ(&before, &opened);
  EXPECT_EQ(&PrefStore::instance(), &opened);
  EXPECT_TRUE(opened.persistent());
  // Values held only in memory are dropped on opening, not merged into the file.
  EXPECT_FALSE(opened.Contains("memoryOnly"));
  opened.WriteInt("Coins", 42);
  EXPECT_EQ(PrefStore(dir.path()).ReadInt("Coins"), 42);
  // Takes the shared instance off the temporary folder before that object goes out of scope.
  PrefStore::instance().reopenInMemory();
  EXPECT_FALSE(PrefStore::instance().persistent());
}

// ---- a write acknowledged before a crash is on disk ----

TEST(PrefStoreDurability, AcknowledgedWritesSurviveSigkillMidBurst) {
  LogWatch log;
  TempDir dir;
  // The child reports each finished write through this pipe, and the parent later demands every
  // reported one from the file.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    PrefStore store(dir.path());
    if (!store.persistent()) _exit(2);
    for (int i = 0;; ++i) {  // until killed
      std::string key = "burst" + std::to_string(i);
      // The value is never 0 (i = 0 gives 1), so a lost key, which reads as 0, cannot pass for a
      // saved one.
      store.WriteInt(key, i * 7 + 1);
      key += '\n';
      // Sent only after WriteInt has returned: the line is the promise that the value is saved.
      if (write(fds[1], key.data(), key.size()) != ssize_t(key.size())) _exit(3);
    }
  }
  // Without this the parent would itself keep the pipe open, and its read loop would never see the
  // end after the child dies.
  close(fds[1]);

  // Each ack line is far below PIPE_BUF, so it arrives whole or not at all.
  std::vector<int> acked;
  std::string pending;
  bool killed = false;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    pending.append(buf, std::size_t(n));
    // Takes out every complete line and leaves a partial one for the next read. For "burst12" the
    // digits start at position 5, so 12 is recorded.
    for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1))
      acked.push_back(std::stoi(pending.substr(5, nl - 5)));
    // Kills once, then reads on to the end of the pipe, since lines sent before the kill may still
    // be waiting there and count too.
    if (!killed && acked.size() >= 300) {
      kill(child, SIGKILL);
      killed = true;
    }
  }
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own, status " << status;
  ASSERT_GE(acked.size(), 300u);

  PrefStore store(dir.path());
  ASSERT_TRUE(store.persistent());
  std::size_t missing = 0;
  // Only acknowledged writes are checked. One more may be in the file, saved just before the kill
  // but not yet reported, and that is no error.
  for (int i : acked)
    if (store.ReadInt("burst" + std::to_string(i)) != i * 7 + 1) ++missing;
  EXPECT_EQ(missing, 0u) << "of " << acked.size() << " acknowledged writes";
  EXPECT_TRUE(log.errors().empty());
}

// ---- a damaged file is moved aside, not lost ----

// Writes a real store file with `count` keys and no WAL left beside it.
void makeStoreFile(const fs::path& dir, int count) {
  // Closed on return, so callers can edit or cut the finished file directly.
  PrefStore store(dir);
  for (int i = 0; i < count; ++i) store.WriteString("key" + std::to_string(i), std::string(40, 'v'));
}

// `damage` leaves a bad prefs.sqlite in `dir`. An ASSERT inside it ends only that function, so the
// test has to look for the failure itself.
struct DamageCase {
  const char* name;
  void (*damage)(const fs::path& dir);
};

const DamageCase kDamage[] = {
    {"GarbageBytes",
     [](const fs::path& dir) {
       std::string junk;
       // 5000 bytes of repeated A to Z, with nothing of an SQLite header at the front.
       for (int i = 0; i < 5000; ++i) junk += char('A' + i % 26);
       writeFile(dir / "prefs.sqlite", junk);
       // A log beside the bad file must move with it, or it would be left next to the fresh
       // database.
       writeFile(dir / "prefs.sqlite-wal", "stale wal junk");
     }},
    {"EmptyHeaderGarbage",
     [](const fs::path& dir) { writeFile(dir / "prefs.sqlite", std::string(100, '\xff') + "not a database"); }},
    {"DamagedPages",
     [](const fs::path& dir) {
       makeStoreFile(dir, 400);
       std::string bytes = readFile(dir / "prefs.sqlite");
       // Makes sure that there are pages beyond the first for the loop below to ruin.
       ASSERT_GT(bytes.size(), 3u * 4096u);
       // The first 4096 bytes stay intact, header included, so the file still looks like a
       // database and the damage shows only when later pages are read.
       for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = char(0xA5 ^ (i * 31));
       writeFile(dir / "prefs.sqlite", bytes);
     }},
    // SQLite takes an empty or cut-off file for a new database: the store must not.
    {"TruncatedToZeroBytes",
     [](const fs::path& dir) {
       makeStoreFile(dir, 20);
       fs::resize_file(dir / "prefs.sqlite", 0);
     }},
    {"TruncatedToOneByte",
     [](const fs::path& dir) {
       makeStoreFile(dir, 20);
       fs::resize_file(dir / "prefs.sqlite", 1);
     }},
    {"ForeignTableLayout",
     [](const fs::path& dir) {
       sqlite3* db = nullptr;
       ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite").c_str(), &db), SQLITE_OK);
       // A sound database, but its prefs table has two columns where the store's own rows have
       // four. It must be treated as damaged all the same.
       ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, value BLOB); INSERT INTO prefs VALUES('a', x'00');",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
       sqlite3_close(db);
     }},
};

// Found by GoogleTest when it prints a parameter. Without it a failure would show the raw bytes of
// the struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class PrefStoreDamaged : public ::testing::TestWithParam<DamageCase> {};
// The names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Files, PrefStoreDamaged, ::testing::ValuesIn(kDamage),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_P(PrefStoreDamaged, IsMovedAsideWithOneErrorAndTheStoreStartsEmpty) {
  TempDir dir;
  GetParam().damage(dir.path());
  // Stops here if the damage could not be done, as the checks below would then mean nothing.
  if (HasFatalFailure()) return;
  // Read before the store opens, because opening moves the file away.
  const std::string original = readFile(dir.path() / "prefs.sqlite");
  const bool hadWal = fs::exists(dir.path() / "prefs.sqlite-wal");
  const std::string originalWal = hadWal ? readFile(dir.path() / "prefs.sqlite-wal") : "";

  // Built after the damage, so that only what the store under test logs is counted.
  LogWatch log;
  {
    PrefStore store(dir.path());
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.size(), 0u);
    store.WriteInt("Coins", 500);
    EXPECT_EQ(store.ReadInt("Coins"), 500);
  }

  const auto copies = damagedCopies(dir.path());
  ASSERT_EQ(copies.size(), 1u);
  // Compared inside EXPECT_TRUE, so that a mismatch prints this message and not two binary files.
  EXPECT_TRUE(readFile(copies[0]) == original) << "the damaged file must be kept byte for byte";
  if (hadWal) {
    // The log keeps its link to the copy: it takes the copy's new name with -wal added.
    EXPECT_TRUE(fs::exists(copies[0].string() + "-wal"));
    EXPECT_TRUE(readFile(copies[0].string() + "-wal") == originalWal);
  }

  const auto errors = log.errors();
  // One line has to name both the old path and the copy, so the user can find the data.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].text.find((dir.path() / "prefs.sqlite").string()), std::string::npos) << errors[0].text;
  EXPECT_NE(errors[0].text.find(copies[0].string()), std::string::npos) << errors[0].text;

  // The fresh file is a working store: the write made after the move comes back, quietly.
  PrefStore again(dir.path());
  EXPECT_EQ(again.ReadInt("Coins"), 500);
  EXPECT_EQ(again.size(), 1u);
  // Still the one error from the first opening: the reopened fresh file adds no line and no copy.
  EXPECT_EQ(log.errors().size(), 1u);
  EXPECT_EQ(damagedCopies(dir.path()).size(), 1u);
}

// A run killed with its changes still in the write-ahead log, whose log is then damaged in the
// middle: the changes before the damage load, the rest is reported once and the log is kept.
TEST(PrefStoreDamagedLog, LostChangesAreReportedAndTheLogIsKept) {
  TempDir dir;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PrefStore store(dir.path());
    for (int i = 0; i < 200; ++i) store.WriteInt("k" + std::to_string(i), i);
    _exit(0);  // no close: the log stays as a killed run leaves it
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  const fs::path wal = dir.path() / "prefs.sqlite-wal";
  std::string bytes = readFile(wal);
  // A WAL frame is a 24-byte header and a page, here 4096 bytes, so 4120; 100 of them leave plenty
  // of changes after the damage.
  ASSERT_GT(bytes.size(), 100u * 4120u);
  // Inverting guarantees that each byte differs. The checksum fails there, and SQLite replays a
  // log only up to the first bad frame, so k10 survives and k199 does not.
  for (std::size_t i = 60 * 4120; i < 60 * 4120 + 64; ++i) bytes[i] = char(~bytes[i]);  // inside frame 60
  writeFile(wal, bytes);

  LogWatch log;
  PrefStore store(dir.path());
  EXPECT_TRUE(store.persistent());
  EXPECT_EQ(store.ReadInt("k0"), 0);
  EXPECT_EQ(store.ReadInt("k10"), 10);
  EXPECT_FALSE(store.Contains("k199"));
  const auto errors = log.errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].text.find(wal.string() + " was damaged"), std::string::npos) << errors[0].text;
  std::vector<fs::path> copies;
  for (auto& e : fs::directory_iterator(dir.path()))
    if (e.path().filename().string().rfind("prefs.sqlite-wal.damaged-", 0) == 0) copies.push_back(e.path());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(readFile(copies[0]) == bytes) << "the damaged log must be kept byte for byte";
}

// Writes while another process holds the file locked: one line for the fault, the values stay
// readable, and the next write that succeeds saves them all.
TEST(PrefStoreWriteFailure, FailedWritesAreCountedSaidOnceAndSavedLater) {
  TempDir dir;
  LogWatch log;
  PrefStore store(dir.path());
  store.WriteInt("a", 1);
  // Saved before the lock, so that the delete below has a row in the file to remove.
  store.WriteString("gone", "x");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / "prefs.sqlite").c_str(), &other), SQLITE_OK);
  // Keeps the write lock until the COMMIT further down, so every save in between fails.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  store.WriteInt("b", 2);
  store.WriteString("c", "three");
  store.Delete("gone");
  // Two writes and a delete. A delete counts as an unsaved change like any other.
  EXPECT_EQ(store.failedWrites(), 3u);
  EXPECT_NE(store.lastFailure().find("locked"), std::string::npos) << store.lastFailure();
  EXPECT_EQ(store.unsavedCount(), 3u);
  // Reads are answered from memory, so a failed save does not change what the program sees.
  EXPECT_EQ(store.ReadInt("b"), 2);
  EXPECT_EQ(store.ReadString("c"), "three");
  // Three failures, one line: only the first of a run of failures is logged.
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].text.find("cannot save to " + store.file().string()), std::string::npos) << log.errors()[0].text;

  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  // This one save also carries the three waiting changes. Afterwards nothing is unsaved and the
  // last failure is cleared, but failedWrites is a running total and stays at 3.
  store.WriteInt("d", 4);
  EXPECT_EQ(store.failedWrites(), 3u);
  EXPECT_EQ(store.unsavedCount(), 0u);
  EXPECT_TRUE(store.lastFailure().empty());
  EXPECT_EQ(log.errors().size(), 1u);

  PrefStore again(dir.path());
  EXPECT_EQ(again.ReadInt("a"), 1);
  EXPECT_EQ(again.ReadInt("b"), 2);
  EXPECT_EQ(again.ReadString("c"), "three");
  EXPECT_EQ(again.ReadInt("d"), 4);
  // The delete was made up for as well, not just the writes.
  EXPECT_FALSE(again.Contains("gone"));
}

TEST(PrefStoreDamagedTwice, RepeatedDamageKeepsEveryCopy) {
  // Two damaged files within one second would share a time stamp; neither may overwrite the other.
  LogWatch log;
  TempDir dir;
  for (int round = 0; round < 2; ++round) {
    // Each round writes its own number at the front, so the copies can be told apart. The store of
    // the round before is already closed by then.
    writeFile(dir.path() / "prefs.sqlite", "junk round " + std::to_string(round) + std::string(200, '#'));
    PrefStore store(dir.path());
    EXPECT_TRUE(store.persistent());
  }
  const auto copies = damagedCopies(dir.path());
  ASSERT_EQ(copies.size(), 2u);
  // The first 12 characters are "junk round " and the number. They are sorted because the
  // directory may list the copies in either order.
  std::vector<std::string> heads{readFile(copies[0]).substr(0, 12), readFile(copies[1]).substr(0, 12)};
  std::sort(heads.begin(), heads.end());
  EXPECT_EQ(heads, (std::vector<std::string>{"junk round 0", "junk round 1"}));
  EXPECT_EQ(log.errors().size(), 2u);
}

TEST(PrefStoreFile, RowsOfAnUnknownShapeReadAsMissingAndTheRestLoads) {
  TempDir dir;
  { PrefStore(dir.path()).WriteInt("Coins", 500); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / "prefs.sqlite").c_str(), &db), SQLITE_OK);
  // The columns are key, kind (1 int, 2 string), int and text. The three rows have an unknown
  // kind, an int of 2^32 that does not fit 32 bits, and a string without text.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO prefs VALUES('kind9', 9, 1, NULL);"
                         "INSERT INTO prefs VALUES('huge', 1, 4294967296, NULL);"
                         "INSERT INTO prefs VALUES('nullString', 2, NULL, NULL);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  LogWatch log;
  PrefStore store(dir.path());
  EXPECT_EQ(store.ReadInt("Coins"), 500);
  // Unreadable rows are left out of the count and reported together in one line.
  EXPECT_EQ(store.size(), 1u);
  EXPECT_FALSE(store.Contains("huge"));
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].text.find("3 unreadable"), std::string::npos) << log.errors()[0].text;
  // Bad rows in a sound file do not make it a damaged one, so it stays where it is.
  EXPECT_TRUE(damagedCopies(dir.path()).empty());
  // Writing to such a key replaces the bad row, and the value then loads normally.
  store.WriteInt("huge", 7);
  EXPECT_EQ(PrefStore(dir.path()).ReadInt("huge"), 7);
}

// ---- an unusable folder or file falls back to memory ----

TEST(PrefStoreFallback, FolderThatCannotBeMadeKeepsValuesInMemory) {
  TempDir dir;
  // Permission bits mean nothing to root, but nothing can make a folder under a regular file.
  writeFile(dir.path() / "file", "x");
  const fs::path bad = dir.path() / "file" / "sub";
  LogWatch log;
  {
    PrefStore store(bad);
    EXPECT_FALSE(store.persistent());
    store.WriteInt("Coins", 500);
    store.WriteString("LastRewardTime", "t");
    EXPECT_EQ(store.ReadInt("Coins"), 500);
    EXPECT_EQ(store.ReadString("LastRewardTime"), "t");
    store.Delete("Coins");
    EXPECT_FALSE(store.Contains("Coins"));
  }
  const auto errors = log.errors();
  // One error for the opening; the writes and the delete made in memory add none.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].text.find(bad.string()), std::string::npos) << errors[0].text;
  // The values lived in that one store: another on the same bad path starts empty.
  EXPECT_EQ(PrefStore(bad).size(), 0u);
}

TEST(PrefStoreFallback, FileThatCannotBeOpenedIsLeftInPlace) {
  TempDir dir;
  fs::create_directory(dir.path() / "prefs.sqlite");  // a folder where the file should be
  writeFile(dir.path() / "prefs.sqlite" / "keep", "mine");
  LogWatch log;
  // The open fails here without any damaged data, so the store must fall back to memory and leave
  // the folder and its content alone.
  PrefStore store(dir.path());
  EXPECT_FALSE(store.persistent());
  store.WriteInt("Coins", 500);
  EXPECT_EQ(store.ReadInt("Coins"), 500);
  EXPECT_EQ(log.errors().size(), 1u);
  EXPECT_TRUE(damagedCopies(dir.path()).empty()) << "only a damaged database is moved";
  EXPECT_EQ(readFile(dir.path() / "prefs.sqlite" / "keep"), "mine");
}

// ---- two processes (two stores) on one folder ----

TEST(PrefStoreShared, LaterWriterWinsPerKeyAfterReopen) {
  LogWatch log;
  TempDir dir;
  // Both are open at once. Neither sees the other's later writes, but the file takes each change
  // as it is made, key by key.
  PrefStore a(dir.path());
  PrefStore b(dir.path());
  ASSERT_TRUE(a.persistent() && b.persistent());
  a.WriteInt("Coins", 100);
  b.WriteInt("Coins", 200);
  b.WriteInt("Diamonds", 5);
  a.WriteInt("Diamonds", 6);
  a.WriteString("LastRewardTime", "from a");
  b.WriteInt("LastRewardTime", 1);
  b.WriteInt("gone", 1);
  a.Delete("gone");  // a never saw it, yet the file loses it

  // Each store answers from what it loaded and wrote itself.
  EXPECT_EQ(a.ReadInt("Coins"), 100);
  EXPECT_EQ(b.ReadInt("Coins"), 200);

  // Loads what the file ended up with: Coins from b and Diamonds from a, each by its last write.
  // The kind follows the last writer too.
  PrefStore c(dir.path());
  EXPECT_EQ(c.ReadInt("Coins"), 200);
  EXPECT_EQ(c.ReadInt("Diamonds"), 6);
  EXPECT_EQ(c.kindOf("LastRewardTime"), PrefStore::Kind::Int);
  EXPECT_EQ(c.ReadInt("LastRewardTime"), 1);
  EXPECT_FALSE(c.Contains("gone"));
  EXPECT_TRUE(log.errors().empty());
}

TEST(PrefStoreShared, TwoProcessesWritingAtOnceLoseNothing) {
  LogWatch log;
  TempDir dir;
  { PrefStore init(dir.path()); }
  constexpr int kWrites = 300;
  std::vector<pid_t> kids;
  for (int p = 0; p < 2; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Turned on again in the child, so that its complaints reach the test output.
      Log::setEcho(true);
      const std::size_t before = Log::count();
      PrefStore store(dir.path());
      for (int i = 0; i < kWrites; ++i) {
        store.WriteInt("p" + std::to_string(p) + "_" + std::to_string(i), i);
        // Both children write this key all the time, which makes them compete for the same row as
        // well as for the file.
        store.WriteInt("shared", p);
      }
      // Success means that the store stayed on the file and logged nothing. The child leaves
      // without closing it, so the writes must already be saved.
      _exit(store.persistent() && Log::count() == before ? 0 : 1);
    }
    kids.push_back(pid);
  }
  // Both writers have to be done before the file is opened and counted.
  for (pid_t pid : kids) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed, status " << status;
  }
  PrefStore store(dir.path());
  // 2 x 300 keys of their own and the shared one: 601.
  EXPECT_EQ(store.size(), std::size_t(2 * kWrites + 1));
  for (int p = 0; p < 2; ++p)
    for (int i = 0; i < kWrites; ++i) EXPECT_EQ(store.ReadInt("p" + std::to_string(p) + "_" + std::to_string(i)), i);
  // Either child may have written last, so both values are right.
  EXPECT_TRUE(store.ReadInt("shared") == 0 || store.ReadInt("shared") == 1);
}

// ---- where the data folder is ----

TEST(DataDirResolve, PicksTheFirstUsableSource) {
  const fs::path cwd = fs::current_path();
  // An explicit folder wins and, if relative, is taken from the working directory. Next comes an
  // absolute xdg with carpark added, then home. A null (unset) or empty value is skipped, and so
  // is a relative xdg: "not/absolute" falls through to home. With nothing usable the result is an
  // empty path.
  const struct {
    const char* explicitDir;
    const char* xdg;
    const char* home;
    fs::path expected;
  } cases[] = {
      {"/data/given", "/xdg", "/home/u", "/data/given"},
      {"relative/dir", "/xdg", "/home/u", cwd / "relative/dir"},
      {"", "/xdg", "/home/u", "/xdg/carpark"},
      {"", nullptr, "/home/u", "/home/u/.local/share/carpark"},
      {"", "", "/home/u", "/home/u/.local/share/carpark"},
      {"", "not/absolute", "/home/u", "/home/u/.local/share/carpark"},
      {"", nullptr, nullptr, ""},
      {"", "", "", ""},
  };
  for (auto& c : cases)
    EXPECT_EQ(DataDir::resolve(c.explicitDir, c.xdg, c.home), c.expected)
        << "explicit=" << c.explicitDir << " xdg=" << (c.xdg ? c.xdg : "(unset)") << " home=" << (c.home ? c.home : "(unset)");
}

TEST(DataDirMake, CreatesNestedFoldersOrSaysWhyNot) {
  TempDir dir;
  const fs::path nested = dir.path() / "x" / "y" / "carpark";
  // An empty string means success; otherwise the text says what went wrong and names the path.
  EXPECT_EQ(DataDir::make(nested), "");
  EXPECT_TRUE(fs::is_directory(nested));
  EXPECT_EQ(DataDir::make(nested), "") << "an existing folder is fine";

  writeFile(dir.path() / "file", "x");
  const std::string underFile = DataDir::make(dir.path() / "file" / "sub");
  EXPECT_NE(underFile.find((dir.path() / "file" / "sub").string()), std::string::npos) << underFile;
  // A regular file in the folder's place is an error, and the file must be left as it is.
  const std::string isFile = DataDir::make(dir.path() / "file");
  EXPECT_NE(isFile.find((dir.path() / "file").string()), std::string::npos) << isFile;
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "file"));
  // The empty path that resolve returns when it finds no source is refused here too, with a
  // message.
  EXPECT_NE(DataDir::make({}), "");
}

}  // namespace
}  // namespace cp
