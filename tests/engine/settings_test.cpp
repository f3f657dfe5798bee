/*
 * Writes small JSON files to a temporary directory and loads them as a required defaults file with
 * an optional override on top. Faults in the defaults make load fail and leave earlier values in
 * place, while faults in the override are only logged and the default stays. The fixture's load
 * helper relies on that split: it expects success and returns the error lines logged meanwhile.
 * The last test reads the game's real settings file instead and checks the values found there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "engine/Settings.h"

namespace cp {
namespace {

namespace fs = std::filesystem;

class SettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Echo is a setting of Log as a whole and not of this test, so TearDown turns it back on for
    // the tests that follow.
    Log::setEcho(false);
    // The test's name is part of the path, so two tests of this fixture do not write to the same
    // files when run side by side.
    dir = fs::temp_directory_path() / ("carpark_settings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    // Only the defaults are written here. A test that wants an override writes settings.json
    // itself; without it the load must still succeed.
    write("defaults.json", R"({"storePagePrefix": "https://store.example/?id=", "adsRewardedReady": true,
                               "retries": 3, "volume": 0.5})");
  }
  void TearDown() override {
    fs::remove_all(dir);
    Log::setEcho(true);
  }
  void write(const char* name, const std::string& text) { std::ofstream(dir / name) << text; }
  // Loads and returns the error lines logged meanwhile.
  std::vector<std::string> load(Settings& s) {
    std::size_t before = Log::count();
    std::string error;
    EXPECT_TRUE(s.load(dir / "defaults.json", dir / "settings.json", error)) << error;
    std::vector<std::string> errors;
    for (auto& l : Log::lines(before))
      if (l.level == LogLine::Level::Error) errors.push_back(l.text);
    return errors;
  }
  fs::path dir;
};

TEST_F(SettingsFiles, DefaultsApplyWithoutAnOverrideFile) {
  Settings s;
  EXPECT_TRUE(load(s).empty());
  EXPECT_EQ(s.getString("storePagePrefix"), "https://store.example/?id=");
  EXPECT_TRUE(s.getBool("adsRewardedReady"));
  EXPECT_EQ(s.getInt("retries"), 3);
  EXPECT_FLOAT_EQ(s.getFloat("volume"), 0.5f);
  // An integer setting can be read as a float; the reverse is not tested here.
  EXPECT_FLOAT_EQ(s.getFloat("retries"), 3.f);
}

TEST_F(SettingsFiles, OverrideReplacesKnownKeysAndReportsUnknownOrMistypedOnes) {
  // Two good values among three bad entries: the good ones must apply although the others are
  // reported, so a fault costs just its own key.
  write("settings.json", R"({"adsRewardedReady": false, "volume": 1, "colour": "red", "retries": "many", "storePagePrefix": 7})");
  Settings s;
  auto errors = load(s);
  EXPECT_FALSE(s.getBool("adsRewardedReady"));
  EXPECT_FLOAT_EQ(s.getFloat("volume"), 1.f);  // an integer is a number too
  EXPECT_EQ(s.getInt("retries"), 3);
  EXPECT_EQ(s.getString("storePagePrefix"), "https://store.example/?id=");
  ASSERT_EQ(errors.size(), 3u);
  std::string file = (dir / "settings.json").string();
  for (const auto& e : errors) EXPECT_NE(e.find(file), std::string::npos) << e;
  // Keys are read in name order.
  EXPECT_NE(errors[0].find("unknown setting \"colour\""), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("\"retries\" must be an integer, not a string"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("\"storePagePrefix\" must be a string, not an integer"), std::string::npos) << errors[2];
}

// Each text sets adsRewardedReady to false before the part that breaks. The default of true must
// remain, which shows that no value is taken from a file that fails to parse.
TEST_F(SettingsFiles, BrokenOverrideKeepsEveryDefault) {
  struct Case {
    std::string text, reason;
  };
  // Columns count from 1. The first text is 27 characters long, so parsing fails at column 28,
  // just past its end; in the second, 1e400 begins at column 39.
  const Case cases[] = {
      {R"({"adsRewardedReady": false,)", "parse error at line 1, column 28"},
      {R"({"adsRewardedReady": false, "volume": 1e400})", "at line 1, column 39: number overflow parsing '1e400'"},
      {R"({"adsRewardedReady": false, "volume": )" + std::string(5000, '[') + std::string(5000, ']') + "}",
       "nested deeper than 128 levels"},
  };
  for (const Case& c : cases) {
    write("settings.json", c.text);
    Settings s;
    auto errors = load(s);
    ASSERT_EQ(errors.size(), 1u) << c.reason;
    EXPECT_NE(errors[0].find((dir / "settings.json").string() + ": not valid JSON (" + c.reason), std::string::npos) << errors[0];
    EXPECT_TRUE(s.getBool("adsRewardedReady"));
    EXPECT_FLOAT_EQ(s.getFloat("volume"), 0.5f);
  }
}

TEST_F(SettingsFiles, DefaultsWithANumberBeyondADoubleAreRefused) {
  // 1e400 is beyond the largest double, about 1.8e308. In the defaults this refuses the whole
  // load, where in an override it would only be logged.
  write("defaults.json", R"({"volume": 1e400})");
  Settings s;
  std::string error;
  EXPECT_FALSE(s.load(dir / "defaults.json", dir / "settings.json", error));
  EXPECT_EQ(error, (dir / "defaults.json").string() + ": not valid JSON (at line 1, column 12: number overflow parsing '1e400')");
}

TEST_F(SettingsFiles, BadDefaultsRefuseToLoadAndKeepWhatWasThere) {
  Settings s;
  load(s);
  write("defaults.json", R"({"nested": {"a": 1}})");
  std::string error;
  EXPECT_FALSE(s.load(dir / "defaults.json", dir / "settings.json", error));
  EXPECT_NE(error.find("\"nested\" must be a string, boolean or number"), std::string::npos) << error;
  // The value comes from the first, successful load: a refused one must not clear or half replace
  // it.
  EXPECT_EQ(s.getInt("retries"), 3);
  EXPECT_FALSE(s.load(dir / "missing.json", dir / "settings.json", error));
  EXPECT_NE(error.find("missing.json: cannot be read"), std::string::npos) << error;
}

TEST_F(SettingsFiles, AskingForAnUnknownKeyOrTheWrongTypeIsAnErrorLine) {
  Settings s;
  load(s);
  std::size_t before = Log::count();
  // A failed read gives an empty value and logs one error line, so the two reads here raise the
  // count by 2.
  EXPECT_EQ(s.getString("nope"), "");
  EXPECT_EQ(s.getInt("storePagePrefix"), 0);
  EXPECT_EQ(Log::count(), before + 2);
}

TEST(ShippedSettings, HaveEveryKeyTheGameReads) {
  Settings s;
  std::string error;
  fs::path assets = fs::path(CARPARK_SOURCE_DIR) / "assets";
  ASSERT_TRUE(s.load(assets / "settings.json", "", error)) << error;
  for (const char* key : {"storePagePrefix", "sisterApp1", "sisterApp2", "moreGames", "privacyPolicy"})
    EXPECT_EQ(s.getString(key).rfind("https://", 0), 0u) << key;
  EXPECT_EQ(s.getString("packageIdentifier"), "com.carpark.game");
  EXPECT_EQ(s.getString("adsRewardedOutcome"), "earned");
  EXPECT_TRUE(s.getBool("adsInterstitialReady") && s.getBool("adsRewardedReady") && s.getBool("networkReachable"));
}

}  // namespace
}  // namespace cp
