// Saving through the real binary when the store cannot take a write: the driver answers
// "not saved" (never ok), says so once in the log, the value reads back from memory, and the
// next write that succeeds saves it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "DriverProcess.h"

namespace cp::test {
namespace {

using nlohmann::json;

TEST(StoreFaults, AWriteThatMissesTheDiskIsAnsweredNotSavedAndSavedLater) {
  TempDir data;
  {
    DriverProcess game({"--data-dir", data.path().string(), "--seed", "5"});
    game.value({{"cmd", "setpref"}, {"key", "Coins"}, {"value", 10}});
    const std::size_t logBefore = game.value({{"cmd", "log"}}).size();

    // Another process holds the file locked, longer than the game's short wait.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((data.path() / "prefs.sqlite").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int coins : {20, 30}) {
      json a = game.send({{"cmd", "setpref"}, {"key", "Coins"}, {"value", coins}});
      EXPECT_EQ(a["ok"], false) << a;
      EXPECT_EQ(a.value("error", "").rfind("not saved: ", 0), 0u) << a;
      EXPECT_EQ(game.value({{"cmd", "pref"}, {"key", "Coins"}}), coins);
    }
    json lines = game.value({{"cmd", "log"}, {"from", logBefore}});
    int errors = 0;
    for (const json& l : lines) errors += l["level"] == "error";
    EXPECT_EQ(errors, 1) << lines;
    EXPECT_EQ(game.send({{"cmd", "frames"}, {"count", 1}})["ok"], true) << "a command that writes nothing is fine";

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(game.send({{"cmd", "setpref"}, {"key", "Diamonds"}, {"value", 7}})["ok"], true);
    game.value({{"cmd", "quit"}});
    EXPECT_EQ(game.wait(), 0);
  }
  DriverProcess again({"--data-dir", data.path().string(), "--seed", "5"});
  EXPECT_EQ(again.value({{"cmd", "pref"}, {"key", "Coins"}}), 30);
  EXPECT_EQ(again.value({{"cmd", "pref"}, {"key", "Diamonds"}}), 7);
}

}  // namespace
}  // namespace cp::test
