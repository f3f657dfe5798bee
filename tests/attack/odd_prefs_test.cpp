// Odd saved values: every preference key set at once to one odd value (-1, 0, the key's highest
// plus one, 999, INT_MAX, INT_MIN, a string, a float), then a scripted walk through the menu,
// the daily reward, the garage and a level of each mode. The game must not crash or trip a
// sanitizer (this runs on the sanitizer build too), and says one line per value it skips.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>

#include "StoreFile.h"
#include "e2e/DriverProcess.h"

namespace cp::test {
namespace {

using nlohmann::json;

// Every key the game saves, with its highest meaningful value (a balance: the int range).
std::vector<std::pair<std::string, long long>> savedKeys() {
  std::vector<std::pair<std::string, long long>> keys = {
      {"Coins", INT_MAX - 1}, {"Diamonds", INT_MAX - 1},
      {"ParkingLevelsCompleted", 24}, {"ReverseParkingLevelsCompleted", 9}, {"SpiralParkingLevelsCompleted", 9},
      {"VerticalParkingLevelsCompleted", 9},
      {"SelectedRim", 7}, {"SelectedColor", 5}, {"SelectedStickers", 15}, {"SelectedShirt", 9}, {"SelectedHair", 9},
      {"SelectedCap", 9}, {"SelectedGlasses", 9},
      {"Music", 1}, {"Sound", 1}, {"GameQuality", 2}, {"Control", 2}, {"MusicClipIndex", 3}, {"1stTimeSet", 1},
      {"Rated", 1}, {"swipe", 1}, {"IsGameStartedFirstTime", 1}, {"TrainingLevel", 9}, {"Level", 54},
      {"LastReward", 7}, {"Day", 7}, {"LastRewardTime", 0},
  };
  for (int i = 0; i < 8; ++i) keys.push_back({"Rim" + std::to_string(i), 1});
  for (int i = 0; i < 6; ++i) keys.push_back({"Color" + std::to_string(i), 1});
  for (int i = 0; i < 16; ++i) keys.push_back({"Sticker" + std::to_string(i), 1});
  for (int i = 0; i < 10; ++i) keys.push_back({"Car" + std::to_string(i + 1) + "Sticker", 15});
  return keys;
}

enum class Odd { MinusOne, Zero, HighestPlusOne, NineNineNine, IntMax, IntMin, Text, Float };

struct Walk {
  const char* name;
  Odd odd;
};

// Writes the store file as a game that saved these values would have left it.
void writeOddStore(const std::filesystem::path& dir, Odd odd) {
  std::filesystem::create_directories(dir);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                         "ival INTEGER, sval TEXT) WITHOUT ROWID;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO prefs VALUES(?1, ?2, ?3, ?4)", -1, &st, nullptr), SQLITE_OK);
  for (const auto& [key, highest] : savedKeys()) {
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, odd == Odd::Text ? 2 : 1);
    sqlite3_bind_null(st, 3);
    sqlite3_bind_null(st, 4);
    switch (odd) {
      case Odd::MinusOne: sqlite3_bind_int64(st, 3, -1); break;
      case Odd::Zero: sqlite3_bind_int64(st, 3, 0); break;
      case Odd::HighestPlusOne: sqlite3_bind_int64(st, 3, highest + 1); break;
      case Odd::NineNineNine: sqlite3_bind_int64(st, 3, 999); break;
      case Odd::IntMax: sqlite3_bind_int64(st, 3, INT_MAX); break;
      case Odd::IntMin: sqlite3_bind_int64(st, 3, INT_MIN); break;
      case Odd::Text: sqlite3_bind_text(st, 4, "not-a-number", -1, SQLITE_STATIC); break;
      case Odd::Float: sqlite3_bind_double(st, 3, 2.5); break;
    }
    ASSERT_EQ(sqlite3_step(st), SQLITE_DONE) << key;
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
}

void PrintTo(const Walk& w, std::ostream* os) { *os << w.name; }

class OddSavedValues : public ::testing::TestWithParam<Walk> {};

TEST_P(OddSavedValues, AWalkThroughEveryScreenNeitherCrashesNorTripsASanitizer) {
  TempDir data;
  writeOddStore(data.path(), GetParam().odd);
  if (HasFatalFailure()) return;
  DriverProcess game({"--data-dir", data.path().string(), "--seed", "9", "--clock", "2026-12-23T09:00:00+01:00"});
  // Every step may be refused (a panel the odd values keep shut); the game must stay up.
  auto step = [&](const json& cmd) {
    json a = game.send(cmd);
    return a;
  };
  auto frames = [&](int n) { ASSERT_EQ(game.value({{"cmd", "frames"}, {"count", n}}), n); };
  game.value({{"cmd", "advance"}, {"seconds", 10.3}});
  ASSERT_EQ(game.value({{"cmd", "scene"}})["name"], "MainMenu");

  // The daily reward, claimed and closed.
  step({{"cmd", "call"}, {"target", "MainMenuHandler.DailyRewardBtnPress"}});
  step({{"cmd", "call"}, {"target", "DailyRewardsInterface.OnClaimClick"}});
  frames(30);
  step({{"cmd", "click"}, {"path", "/Canvas/DailyRewardPanel/Box/CloseBtn"}});

  // The garage: cars both ways, each tab, an item of each, a purchase.
  const std::string garage = "/Canvas/CarSelection", box = garage + "/CarView/Customize";
  step({{"cmd", "click"}, {"path", "/Canvas/StartScreen/PlayButton"}});
  frames(30);
  for (const char* path : {"/CarView/RightArrow", "/CarView/RightArrow", "/CarView/LeftArrow"}) {
    step({{"cmd", "click"}, {"path", garage + path}});
    frames(5);
  }
  for (const char* tab : {"/RimsTab", "/RimPanel/Viewport/rim1", "/BuyButton", "/PaintTab", "/PaintPanel/Viewport/paint1",
                          "/BuyButton", "/StickersTab", "/StickerPanel/Viewport/sticker5", "/BuyButton"}) {
    step({{"cmd", "click"}, {"path", box + tab}});
    frames(10);
  }

  // A level of each mode: started from the menu, won, and back to the menu.
  int levelsPlayed = 0;
  for (int mode = 0; mode < 4; ++mode) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    step({{"cmd", "set"}, {"path", "MainMenuHandler.ModeSelected"}, {"value", mode}});
    step({{"cmd", "call"}, {"target", "MainMenuHandler.OnlevelNext"}});
    for (int i = 0; i < 300 && game.value({{"cmd", "scene"}})["index"] != 2; ++i) frames(1);
    if (game.value({{"cmd", "scene"}})["index"] != 2) continue;  // the odd values kept it in the menu
    ++levelsPlayed;
    frames(60);
    step({{"cmd", "input"}, {"throttle", 1}, {"steer", 0.3}});
    frames(60);
    step({{"cmd", "input"}, {"throttle", 0}, {"steer", 0}});
    step({{"cmd", "call"}, {"target", "GameManager.LevelComplete"}});
    frames(240);
    step({{"cmd", "call"}, {"target", "GameManager.MainMenuBtn"}});
    for (int i = 0; i < 300 && game.value({{"cmd", "scene"}})["index"] != 1; ++i) frames(1);
  }

  std::printf("[ walk ] %s: %d levels played\n", GetParam().name, levelsPlayed);
  // Still up and answering; then one line per skipped value at most, never one per frame.
  const json lines = game.value({{"cmd", "log"}});
  int errors = 0;
  for (const json& l : lines) {
    errors += l["level"] == "error";
    if (std::getenv("CARPARK_SHOW_LOG") && l["level"] == "error") std::printf("  %s\n", l["text"].get<std::string>().c_str());
  }
  EXPECT_LT(errors, int(savedKeys().size()) * 3) << lines.dump().substr(0, 2000);
  game.value({{"cmd", "quit"}});
  EXPECT_EQ(game.wait(), 0);
}

const Walk kWalks[] = {
    {"MinusOne", Odd::MinusOne}, {"Zero", Odd::Zero},     {"HighestPlusOne", Odd::HighestPlusOne},
    {"NineNineNine", Odd::NineNineNine}, {"IntMax", Odd::IntMax}, {"IntMin", Odd::IntMin},
    {"Text", Odd::Text},         {"Float", Odd::Float},
};

INSTANTIATE_TEST_SUITE_P(Walks, OddSavedValues, ::testing::ValuesIn(kWalks), [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace cp::test
