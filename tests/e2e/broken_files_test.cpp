// Damaged files through the real binary: a broken menu or level scene ends the run with status 2
// and the file's error (never a game stuck on the splash with status 0), and a data-folder
// settings file the JSON reader cannot take is one error line while the game plays on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "DriverProcess.h"
#include "RunOnce.h"

namespace cp::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The shipped assets, with one scene file replaced.
class BrokenFiles : public ::testing::Test {
 protected:
  void breakScene(const std::string& scene, const std::string& text) {
    fs::copy(fs::path(CARPARK_SOURCE_DIR) / "assets", assets.path(), fs::copy_options::recursive);
    std::ofstream(assets.path() / "scenes" / (scene + ".json"), std::ios::trunc) << text;
  }
  std::vector<std::string> args(std::vector<std::string> more) {
    std::vector<std::string> a = {"--assets", assets.path().string(), "--data-dir", data.path().string(), "--seed", "3"};
    a.insert(a.end(), more.begin(), more.end());
    return a;
  }
  TempDir assets, data;
};

TEST_F(BrokenFiles, ABrokenMenuEndsHeadlessAndWindowedRunsWithStatusTwo) {
  breakScene("MainMenu", R"({"scene": "MainMenu", "objects": [{"name": "A", "position": [1e400, 0, 0]}]})");
  const std::string why = "scenes/MainMenu.json: at line 1, column 62: number overflow parsing '1e400'";
  RunResult headless = runCarparkOnce(args({"--headless", "--run-for", "30"}));
  EXPECT_EQ(headless.status, 2) << headless.errors;
  EXPECT_NE(headless.errors.find("carpark: a scene could not be loaded: " + why), std::string::npos) << headless.errors;

  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display for the windowed run";
  RunResult windowed = runCarparkOnce(args({"--run-for", "30"}));
  EXPECT_EQ(windowed.status, 2) << windowed.errors;
  EXPECT_NE(windowed.errors.find(why), std::string::npos) << windowed.errors;
}

TEST_F(BrokenFiles, ABrokenLevelSceneEndsADrivenRunAfterTheAnswer) {
  breakScene("Gameplay", R"({"scene": "Gameplay", "objects": [{"name": "Car", "children": {}}]})");
  DriverProcess game(args({"--clock", "2026-12-23T09:00:00+01:00"}));
  game.value({{"cmd", "advance"}, {"seconds", 10.2}});
  ASSERT_EQ(game.value({{"cmd", "scene"}})["name"], "MainMenu");
  game.value({{"cmd", "set"}, {"path", "MainMenuHandler.ModeSelected"}, {"value", 1}});
  game.value({{"cmd", "call"}, {"target", "MainMenuHandler.OnlevelNext"}});
  // The loading panel asks for the level; the frame in which it is refused ends the run once
  // that frame's command is answered.
  int answered = 0;
  try {
    for (; answered < 600; ++answered) EXPECT_TRUE(game.send({{"cmd", "frames"}, {"count", 1}})["ok"]);
  } catch (const std::runtime_error&) {  // no answer: the process has ended
  }
  EXPECT_LT(answered, 600);
  EXPECT_EQ(game.wait(), 2);
}

TEST_F(BrokenFiles, AnUnreadableDataFolderSettingsFileIsOneLineAndTheDefaults) {
  const std::string texts[] = {R"({"adsRewardedReady": 1e400})", R"({"adsRewardedReady": )" + std::string(3000, '[')};
  for (const std::string& text : texts) {
    std::ofstream(data.path() / "settings.json", std::ios::trunc) << text;
    DriverProcess game({"--data-dir", data.path().string(), "--seed", "3"});
    json lines = game.value({{"cmd", "log"}});
    int settingsErrors = 0;
    for (const json& l : lines)
      if (l["level"] == "error" && l["text"].get<std::string>().find("settings.json: not valid JSON") != std::string::npos)
        ++settingsErrors;
    EXPECT_EQ(settingsErrors, 1) << lines;
    EXPECT_EQ(game.value({{"cmd", "advance"}, {"seconds", 1}}), 60);
    EXPECT_EQ(game.value({{"cmd", "ads"}})["rewardEarned"].is_number(), true);
    game.value({{"cmd", "quit"}});
    EXPECT_EQ(game.wait(), 0);
  }
}

}  // namespace
}  // namespace cp::test
