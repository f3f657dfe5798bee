// The game killed (SIGKILL) at random points while it writes: bursts of driver writes, and real
// game actions (paying rewards in the menu). After every kill each acknowledged write is in the
// file, the file's integrity check is ok, and the next run starts cleanly.
#include <gtest/gtest.h>

#include <random>

#include "StoreFile.h"
#include "e2e/DriverProcess.h"

namespace cp::test {
namespace {

using nlohmann::json;

TEST(KillDuringWrites, EveryAcknowledgedWriteSurvivesAndTheFileStaysSound) {
  const int rounds = attackCount(50, 1000);
  std::mt19937 rng(20261225);
  TempDir data;
  std::map<std::string, long long> acked;  // key -> value the game acknowledged
  long long coinsAcked = 0, coinsSent = 0;  // AdCash(1) calls answered / sent
  long long coinsBase = -1;
  int survived = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    {
      DriverProcess game({"--data-dir", data.path().string(), "--seed", "1", "--clock", "2026-12-23T09:00:00+01:00"});
      const bool gameActions = round % 10 == 5;
      std::vector<std::string> keys;
      if (gameActions) {
        // Real game code writing: the menu paying one coin at a time.
        game.value({{"cmd", "advance"}, {"seconds", 10.2}});
        if (coinsBase < 0) coinsBase = game.value({{"cmd", "pref"}, {"key", "Coins"}}).get<long long>();
        for (int i = 0; i < 100; ++i)
          game.writeLine(json{{"cmd", "call"}, {"target", "MainMenuHandler.AdCash"}, {"arg", 1}}.dump());
        coinsSent += 100;
      } else {
        for (int i = 0; i < 200; ++i) {
          keys.push_back("k" + std::to_string(round) + "_" + std::to_string(i));
          game.writeLine(json{{"cmd", "setpref"}, {"key", keys.back()}, {"value", round * 1000 + i}}.dump());
        }
      }
      // Killed after a random number of answers: a write may be half done.
      const int readBeforeKill = int(rng() % (gameActions ? 100 : 200));
      for (int i = 0; i < readBeforeKill; ++i) {
        json a;
        ASSERT_TRUE(game.readAnswer(a));
        if (!a["ok"].get<bool>()) continue;  // not acknowledged
        if (gameActions) ++coinsAcked;
        else acked[keys[std::size_t(i)]] = round * 1000 + i;
      }
      game.killNow();
      ++survived;
    }
    const StoreFile file = readStoreFile(data.path());
    ASSERT_TRUE(file.opened);
    ASSERT_EQ(file.integrity, "ok");
    std::size_t missing = 0;
    for (const auto& [key, value] : acked) {
      auto it = file.ints.find(key);
      if (it == file.ints.end() || it->second != value) ++missing;
    }
    ASSERT_EQ(missing, 0u) << "of " << acked.size() << " acknowledged writes";
    if (coinsBase >= 0) {
      const long long coins = file.ints.count("Coins") ? file.ints.at("Coins") : 0;
      ASSERT_GE(coins, coinsBase + coinsAcked);
      ASSERT_LE(coins, coinsBase + coinsSent);
      coinsBase = coins;  // unacknowledged calls may have landed; count from what is there
      coinsAcked = coinsSent = 0;
    }
  }
  // The next run after the last kill starts and reads the same values.
  DriverProcess game({"--data-dir", data.path().string(), "--seed", "1"});
  for (const auto& [key, value] : acked) {
    if (key.back() != '0') continue;  // a sample: a driver round trip per key is slow
    ASSERT_EQ(game.value({{"cmd", "pref"}, {"key", key}}), value) << key;
  }
  std::printf("[ figures ] kills survived: %d, acknowledged writes checked: %zu\n", survived, acked.size());
}

}  // namespace
}  // namespace cp::test
