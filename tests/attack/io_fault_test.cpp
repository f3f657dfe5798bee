// A failing disk under the real game: the Nth write or sync to the store's files fails with EIO
// or ENOSPC, for every N up to the number a clean run makes plus five. The game neither crashes
// nor answers ok for a write that missed the disk, says so in one line, and nothing written
// before (in an earlier run) is lost.
#include <gtest/gtest.h>

#include <fstream>

#include "StoreFile.h"
#include "e2e/DriverProcess.h"

namespace cp::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr int kEarlier = 5, kWrites = 5;

struct RunResult {
  std::vector<json> answers;  // of the writes
  int status = -1;
  int storeErrorLines = 0;
};

// One run: kWrites setprefs, the log, quit. `failAt` 0: a clean run.
RunResult runWrites(const fs::path& data, long failAt, const char* err, const fs::path& countFile) {
  std::vector<std::string> env = {"LD_PRELOAD=" CARPARK_FAIL_IO, "CARPARK_FAIL_IO_AT=" + std::to_string(failAt),
                                  std::string("CARPARK_FAIL_IO_ERRNO=") + err, "CARPARK_IO_COUNT_FILE=" + countFile.string(),
                                  // The sanitizer build: our preloaded library comes before its runtime.
                                  "ASAN_OPTIONS=verify_asan_link_order=0:abort_on_error=1:detect_leaks=1"};
  DriverProcess game({"--data-dir", data.string(), "--seed", "2"}, false, env);
  RunResult r;
  for (int i = 0; i < kWrites; ++i) r.answers.push_back(game.send({{"cmd", "setpref"}, {"key", "w" + std::to_string(i)}, {"value", 100 + i}}));
  for (const json& l : game.value({{"cmd", "log"}}))
    if (l["level"] == "error" && l["text"].get<std::string>().rfind("PrefStore", 0) == 0) ++r.storeErrorLines;
  game.value({{"cmd", "quit"}});
  r.status = game.wait();
  return r;
}

long readCount(const fs::path& f) {
  long n = -1;
  std::ifstream(f) >> n;
  return n;
}

TEST(IoFaults, TheNthWriteFailingLosesNothingEarlierAndIsNeverAnsweredOk) {
  TempDir work;
  const fs::path seeded = work.path() / "seeded", countFile = work.path() / "count";
  {  // The earlier run's writes, on a sound disk.
    DriverProcess game({"--data-dir", seeded.string(), "--seed", "2"});
    for (int i = 0; i < kEarlier; ++i) game.value({{"cmd", "setpref"}, {"key", "e" + std::to_string(i)}, {"value", i}});
    game.value({{"cmd", "quit"}});
    ASSERT_EQ(game.wait(), 0);
  }
  const fs::path first = work.path() / "first";
  fs::copy(seeded, first, fs::copy_options::recursive);
  RunResult clean = runWrites(first, 0, "EIO", countFile);
  ASSERT_EQ(clean.status, 0);
  for (const json& a : clean.answers) ASSERT_EQ(a["ok"], true) << a;
  const long k = readCount(countFile) + 5;
  ASSERT_GT(k, 5) << "the preloaded library saw no write: is it loaded?";

  int injected = 0, notSaved = 0;
  for (const char* err : {"EIO", "ENOSPC"}) {
    for (long n = 1; n <= k; ++n) {
      SCOPED_TRACE(std::string(err) + " at write " + std::to_string(n));
      const fs::path data = work.path() / (std::string(err) + std::to_string(n));
      fs::copy(seeded, data, fs::copy_options::recursive);
      RunResult r = runWrites(data, n, err, countFile);
      ++injected;
      EXPECT_EQ(r.status, 0) << "no crash, a clean exit";
      EXPECT_LE(r.storeErrorLines, 1) << "one line for the fault, not one per write";
      std::vector<bool> acked;
      for (const json& a : r.answers) {
        const bool ok = a["ok"].get<bool>();
        acked.push_back(ok);
        if (!ok) {
          ++notSaved;
          EXPECT_EQ(a.value("error", "").rfind("not saved: ", 0), 0u) << a;
        }
      }
      const StoreFile file = readStoreFile(data);
      ASSERT_TRUE(file.opened);
      EXPECT_EQ(file.integrity, "ok");
      for (int i = 0; i < kEarlier; ++i) {
        const std::string key = "e" + std::to_string(i);
        EXPECT_TRUE(file.ints.count(key) && file.ints.at(key) == i) << "earlier write " << key << " lost";
      }
      for (int i = 0; i < kWrites; ++i) {
        const std::string key = "w" + std::to_string(i);
        if (!acked[std::size_t(i)]) continue;
        EXPECT_TRUE(file.ints.count(key) && file.ints.at(key) == 100 + i) << key << " answered ok, not in the file";
      }
      fs::remove_all(data);
    }
  }
  EXPECT_GT(notSaved, 0) << "no fault reached a write: the failing layer is not in place";
  std::printf("[ figures ] I/O faults injected: %d (K = %ld), writes answered not saved: %d\n", injected, k, notSaved);
}

}  // namespace
}  // namespace cp::test
