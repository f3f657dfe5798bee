// The player aids through the real binary on the shipped levels: a park earns a star grade with
// its breakdown on the complete panel, the best grade survives a restart and shows on the level
// grid, the replay of the attempt plays back the recorded poses and hits, and a retry drives the
// best run's ghost (no ghost, and one clear line, from a damaged file).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "BayDrive.h"
#include "DriverProcess.h"

namespace cp::test {
namespace {

using nlohmann::json;

const char* kBay = "GameManager.ParkingLevels[0].LevelHandler.ParkingPoint";

class PlayerAids : public ::testing::Test {
 protected:
  TempDir data;
  std::unique_ptr<DriverProcess> game = start();

  std::unique_ptr<DriverProcess> start() {
    return std::make_unique<DriverProcess>(std::vector<std::string>{"--data-dir", data.path().string(), "--seed", "5"});
  }
  json get(const std::string& path) { return game->value({{"cmd", "get"}, {"path", path}}); }
  void call(const std::string& target) { game->value({{"cmd", "call"}, {"target", target}}); }
  void callInt(const std::string& target, int arg) { game->value({{"cmd", "call"}, {"target", target}, {"arg", arg}}); }
  void advance(double s) { game->value({{"cmd", "advance"}, {"seconds", s}}); }
  int scene() { return game->value({{"cmd", "scene"}})["index"].get<int>(); }
  json pose(const std::string& path) { return game->value({{"cmd", "pose"}, {"path", path}}); }

  void toMenu() {
    for (int i = 0; i < 15 && scene() != 1; ++i) advance(1.0);
    ASSERT_EQ(scene(), 1);
  }
  // Parking level 1 from the menu.
  void playFirstLevel() {
    toMenu();
    game->value({{"cmd", "set"}, {"path", "MainMenuHandler.ModeSelected"}, {"value", 0}});
    game->value({{"cmd", "set"}, {"path", "MainMenuHandler.ParkinglevelIndex"}, {"value", 0}});
    call("MainMenuHandler.OnlevelNext");
    for (int i = 0; i < 10 && scene() != 2; ++i) advance(1.0);
    ASSERT_EQ(scene(), 2);
    advance(0.5);
  }
  void park() {
    BayDrive bay(*game, kBay);
    bay.drive({});
    ASSERT_TRUE(bay.parked()) << bay.rule();
    advance(0.1);
  }
};

TEST_F(PlayerAids, AParkIsGradedOnTheCompletePanelAndTheBestGradeOutlivesARestart) {
  playFirstLevel();
  park();
  ASSERT_TRUE(get("RunRecorder.graded").get<bool>());
  const int stars = get("RunRecorder.stars").get<int>();
  ASSERT_GE(stars, 1);
  ASSERT_LE(stars, 3);
  EXPECT_LT(get("RunRecorder.centreOffset").get<double>(), 0.6);
  EXPECT_LT(get("RunRecorder.headingError").get<double>(), 1.0);  // driven straight down the axis
  EXPECT_EQ(get("RunRecorder.directionChanges").get<int>(), 0);
  EXPECT_EQ(get("RunRecorder.hitCount").get<int>(), 0);
  const json lines = get("RunRecorder.gradeLines");
  ASSERT_EQ(lines.size(), 5u);
  const char* names[] = {"Centre", "Heading", "Turns", "Hits", "Time"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[i].get<std::string>().rfind(names[i], 0), 0u) << lines[i];
  EXPECT_EQ(lines[3].get<std::string>(), "Hits  0  2/2");

  // The panel comes 3 s after the park; its stars (and the breakdown with them) 1 s later.
  advance(3.3);
  ASSERT_TRUE(game->value({{"cmd", "active"}, {"path", "GameManager.levelCompletePannel"}}).get<bool>());
  EXPECT_FALSE(game->value({{"cmd", "active"}, {"path", "CompleteEndScreen.starsPannel"}}).get<bool>());
  advance(1.0);
  ASSERT_TRUE(game->value({{"cmd", "active"}, {"path", "CompleteEndScreen.starsPannel"}}).get<bool>());
  EXPECT_EQ(get("GradeDisplay.litStars").get<int>(), stars);
  EXPECT_TRUE(game->value({{"cmd", "active"}, {"path", "GradeDisplay.card"}}).get<bool>());
  for (int k = 0; k < 3; ++k) {
    const json color = get("GradeDisplay.stars[" + std::to_string(k) + "].color");
    const bool lit = color[2].get<double>() < 0.25 && color[0].get<double>() > 0.9;  // gold, not grey
    EXPECT_EQ(lit, k < stars) << "star " << k + 1 << " " << color;
  }
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(game->value({{"cmd", "text"}, {"path", "GradeDisplay.lines[" + std::to_string(i) + "]"}}), lines[i]);
  EXPECT_EQ(game->value({{"cmd", "pref"}, {"key", "BestGrade0_0"}}).get<int>(), stars);

  // A new process on the same data folder: the Parking grid shows the grade on level 1 only.
  game->value({{"cmd", "quit"}});
  game = start();
  toMenu();
  game->value({{"cmd", "set"}, {"path", "MainMenuHandler.ModeSelected"}, {"value", 0}});
  call("MainMenuHandler.OnModeSelectionNext");
  advance(0.2);
  std::string level1, level2;
  for (const json& found : game->value({{"cmd", "find"}, {"name", "Level1"}}))
    if (found["object"].get<std::string>().find("/ParkingLevelSelection/") != std::string::npos)
      level1 = found["object"].get<std::string>();
  ASSERT_FALSE(level1.empty());
  level2 = level1.substr(0, level1.size() - 1) + "2";
  std::string expected;
  for (int i = 0; i < 3; ++i) expected += i < stars ? "\u2605" : "\u2606";
  EXPECT_EQ(game->value({{"cmd", "text"}, {"path", level1 + "/Grade"}}).get<std::string>(), expected);
  EXPECT_EQ(game->value({{"cmd", "text"}, {"path", level2 + "/Grade"}}).get<std::string>(), "");
}

TEST_F(PlayerAids, TheReplayPlaysBackTheRecordedPosesAndJumpsToTheHits) {
  playFirstLevel();
  // Drive a curve, taking a hit on the way, noting where the car stood at which recorded step.
  game->value({{"cmd", "input"}, {"throttle", 0.5}, {"steer", 0.4}});
  struct Sample {
    int step;
    double x, z, yaw;
  };
  std::vector<Sample> samples;
  for (int i = 0; i < 8; ++i) {
    advance(0.35);
    if (i == 3) call("GameManager.CarHitObstacle");
    const json p = pose("GameManager.player");
    // The pose after the latest physics step is recorded at the next one.
    samples.push_back({get("RunRecorder.framesRecorded").get<int>(), p["x"], p["z"], p["yaw"]});
  }
  // Stop, then back up a little: one change of direction.
  game->value({{"cmd", "input"}, {"throttle", 0}, {"brake", 1}, {"steer", 0}});
  advance(1.5);
  EXPECT_EQ(get("RunRecorder.directionChanges").get<int>(), 0);
  game->value({{"cmd", "call"}, {"target", "GameManager.player.VehicleController.ShiftGear"}, {"arg", -1}});
  game->value({{"cmd", "input"}, {"throttle", 0.4}, {"brake", 0}});
  advance(1.5);
  game->value({{"cmd", "input"}, {"throttle", 0}, {"brake", 1}});
  advance(0.5);
  EXPECT_EQ(get("RunRecorder.directionChanges").get<int>(), 1);
  ASSERT_EQ(get("RunRecorder.hitCount").get<int>(), 1);
  call("GameManager.LevelFailed");
  advance(1.0);  // the failed panel's buttons, REPLAY among them
  const int recorded = get("RunRecorder.framesRecorded").get<int>();
  EXPECT_TRUE(get("RunRecorder.ended").get<bool>());

  game->value({{"cmd", "click"}, {"path", "/HUD/LevelFailedPanel/Window/ButtonsPanel/ReplayButton"}});
  advance(0.05);
  ASSERT_TRUE(get("ReplayViewer.open").get<bool>());
  EXPECT_EQ(get("ReplayViewer.frameCount").get<int>(), recorded);
  EXPECT_EQ(get("ReplayViewer.hitMarkers").get<int>(), 1);
  EXPECT_GT(get("ReplayViewer.traceSegments").get<int>(), 4 * 5);
  EXPECT_FALSE(game->value({{"cmd", "active"}, {"path", "/HUD/LevelFailedPanel/Window"}}).get<bool>());
  EXPECT_FALSE(game->value({{"cmd", "children"}, {"path", "/ReplayWorld/ReplayCar"}}).empty()) << "the car's look";

  for (const Sample& s : samples) {
    SCOPED_TRACE("step " + std::to_string(s.step));
    callInt("ReplayViewer.JumpToFrame", s.step);
    EXPECT_NEAR(get("ReplayViewer.shownX").get<double>(), s.x, 0.01);
    EXPECT_NEAR(get("ReplayViewer.shownZ").get<double>(), s.z, 0.01);
    const json shown = pose("/ReplayWorld/ReplayCar");
    EXPECT_NEAR(shown["x"].get<double>(), s.x, 0.01);
    EXPECT_NEAR(shown["z"].get<double>(), s.z, 0.01);
    EXPECT_NEAR(std::remainder(shown["yaw"].get<double>() - s.yaw, 360.0), 0.0, 0.05);
  }

  // Pause, step, play at the physics rate, jump to the hit.
  callInt("ReplayViewer.JumpToFrame", 10);
  call("ReplayViewer.Step");
  EXPECT_EQ(get("ReplayViewer.frame").get<int>(), 11);
  EXPECT_FALSE(get("ReplayViewer.playing").get<bool>());
  call("ReplayViewer.TogglePause");
  advance(0.5);
  EXPECT_NEAR(get("ReplayViewer.frame").get<int>(), 11 + 25, 2);
  call("ReplayViewer.NextHit");
  const int hit = get("ReplayViewer.hitSteps")[0].get<int>();
  EXPECT_EQ(get("ReplayViewer.frame").get<int>(), hit);
  EXPECT_EQ(hit, samples[3].step);  // the pose of the step after which it was counted

  game->value({{"cmd", "click"}, {"path", "/HUD/ReplayPanel/BottomBar/CloseButton"}});
  advance(0.05);
  EXPECT_FALSE(get("ReplayViewer.open").get<bool>());
  EXPECT_TRUE(game->value({{"cmd", "active"}, {"path", "/HUD/LevelFailedPanel/Window"}}).get<bool>());
  EXPECT_FALSE(game->value({{"cmd", "active"}, {"path", "/HUD/ReplayPanel"}}).get<bool>());
}

TEST_F(PlayerAids, ARetryDrivesTheBestRunsGhostAndADamagedFileGivesNone) {
  playFirstLevel();
  EXPECT_FALSE(get("GhostCar.loaded").get<bool>());  // no best run yet
  park();
  ASSERT_TRUE(get("RunRecorder.newBest").get<bool>());
  const int frames = get("RunRecorder.framesRecorded").get<int>();
  const double endX = get("RunRecorder.lastX").get<double>(), endZ = get("RunRecorder.lastZ").get<double>();

  call("GameManager.RetryLevelBtn");
  advance(0.5);
  ASSERT_TRUE(get("GhostCar.loaded").get<bool>());
  EXPECT_TRUE(get("GhostCar.showing").get<bool>());
  EXPECT_EQ(get("GhostCar.frameCount").get<int>(), frames);
  EXPECT_FALSE(game->value({{"cmd", "children"}, {"path", "/PlayerAids/GhostCar/GhostShell"}}).empty());
  // Step for step with the run it replays: at its end it stands where that park ended.
  advance(frames / 50.0 + 0.5);
  const json ghost = pose("/PlayerAids/GhostCar/GhostShell");
  EXPECT_NEAR(ghost["x"].get<double>(), endX, 0.01);
  EXPECT_NEAR(ghost["z"].get<double>(), endZ, 0.01);

  // The replay draws its own car: the ghost keeps away while it is open.
  call("GameManager.LevelFailed");
  advance(1.0);
  game->value({{"cmd", "click"}, {"path", "/HUD/LevelFailedPanel/Window/ButtonsPanel/ReplayButton"}});
  advance(0.1);
  EXPECT_FALSE(get("GhostCar.showing").get<bool>());
  EXPECT_FALSE(game->value({{"cmd", "active"}, {"path", "/PlayerAids/GhostCar/GhostShell"}}).get<bool>());
  call("ReplayViewer.Close");
  advance(0.1);
  EXPECT_TRUE(get("GhostCar.showing").get<bool>());

  // A damaged best run: one line that names it, no ghost, the level plays on.
  {
    std::ofstream out(data.path() / "replays" / "best-0-0.rpl", std::ios::binary | std::ios::trunc);
    out << "CPRP garbage";
  }
  const int from = int(game->value({{"cmd", "log"}}).size());
  call("GameManager.RetryLevelBtn");
  advance(0.5);
  EXPECT_FALSE(get("GhostCar.loaded").get<bool>());
  int lines = 0;
  for (const json& line : game->value({{"cmd", "log"}, {"from", from}}))
    if (line["text"].get<std::string>().find("best-0-0.rpl") != std::string::npos) {
      ++lines;
      EXPECT_NE(line["text"].get<std::string>().find("no ghost"), std::string::npos) << line;
    }
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(get("RunRecorder.framesRecorded").get<int>() > 0);
}

TEST_F(PlayerAids, TheReplayIsReadFromTheKeptFileAndAnUnreadableOneGivesNoReplay) {
  playFirstLevel();
  struct Case {
    const char* name;
    bool damage;          // garbage in the file, else no file at all
    const char* saying;   // in the one log line that names the file
  };
  const std::filesystem::path kept = data.path() / "replays" / "last.rpl";
  const std::string button = "/HUD/LevelFailedPanel/Window/ButtonsPanel/ReplayButton";
  for (const Case& c : {Case{"damaged", true, "at byte"}, Case{"missing", false, "missing"}}) {
    SCOPED_TRACE(c.name);
    game->value({{"cmd", "input"}, {"throttle", 0.5}});
    advance(1.0);
    game->value({{"cmd", "input"}, {"throttle", 0}});
    call("GameManager.LevelFailed");
    advance(0.1);  // the attempt is kept as it fails; its buttons come later
    ASSERT_TRUE(get("RunRecorder.ended").get<bool>());
    ASSERT_TRUE(std::filesystem::exists(kept));
    if (c.damage) {
      std::ofstream out(kept, std::ios::binary | std::ios::trunc);
      out << "CPRP garbage";
    } else {
      std::filesystem::remove(kept);
    }
    const int from = int(game->value({{"cmd", "log"}}).size());
    advance(1.0);
    ASSERT_TRUE(game->value({{"cmd", "active"}, {"path", button}}).get<bool>());
    EXPECT_EQ(game->value({{"cmd", "text"}, {"path", button + "/Label"}}), "NO REPLAY");
    const json clicked = game->send({{"cmd", "click"}, {"path", button}});
    EXPECT_FALSE(clicked["ok"].get<bool>()) << "the button takes no clicks: " << clicked;
    call("ReplayViewer.Open");  // even asked directly, nothing opens
    advance(0.1);
    EXPECT_FALSE(get("ReplayViewer.open").get<bool>());
    int lines = 0;
    for (const json& line : game->value({{"cmd", "log"}, {"from", from}}))
      if (line["text"].get<std::string>().find("last.rpl") != std::string::npos) {
        ++lines;
        EXPECT_NE(line["text"].get<std::string>().find(c.saying), std::string::npos) << line;
      }
    EXPECT_EQ(lines, 1);
    call("GameManager.RetryLevelBtn");
    advance(0.5);
  }
  // Kept whole, the file is what plays: the button offers it and the replay holds its steps.
  game->value({{"cmd", "input"}, {"throttle", 0.5}});
  advance(1.0);
  call("GameManager.LevelFailed");
  advance(1.1);
  EXPECT_EQ(game->value({{"cmd", "text"}, {"path", button + "/Label"}}), "REPLAY");
  game->value({{"cmd", "click"}, {"path", button}});
  advance(0.05);
  ASSERT_TRUE(get("ReplayViewer.open").get<bool>());
  EXPECT_EQ(get("ReplayViewer.frameCount").get<int>(), get("RunRecorder.framesRecorded").get<int>());
}

TEST_F(PlayerAids, TheGhostSettingDecidesWhetherARetryDrivesTheGhost) {
  playFirstLevel();
  park();
  ASSERT_TRUE(get("RunRecorder.newBest").get<bool>());
  for (int on : {0, 1}) {
    SCOPED_TRACE(on);
    game->value({{"cmd", "setpref"}, {"key", "AidGhost"}, {"value", on}});
    call("GameManager.RetryLevelBtn");
    advance(0.5);
    EXPECT_EQ(get("GhostCar.loaded").get<bool>(), on == 1);
    EXPECT_EQ(get("GhostCar.showing").get<bool>(), on == 1);
    EXPECT_EQ(game->value({{"cmd", "children"}, {"path", "/PlayerAids/GhostCar"}}).empty(), on == 0);
  }
}

TEST_F(PlayerAids, TheLevelsBestRunReplaysFromTheEndPanelsOnceOneIsKept) {
  playFirstLevel();
  const std::string failedBest = "/HUD/LevelFailedPanel/Window/ButtonsPanel/BestRunButton";
  auto failNow = [&] {
    game->value({{"cmd", "input"}, {"throttle", 0.5}});
    advance(0.8);
    game->value({{"cmd", "input"}, {"throttle", 0}});
    call("GameManager.LevelFailed");
    advance(1.1);
  };
  // No park yet: nothing to offer, and nothing to say.
  const int from = int(game->value({{"cmd", "log"}}).size());
  failNow();
  EXPECT_EQ(game->value({{"cmd", "text"}, {"path", failedBest + "/Label"}}), "NO BEST RUN");
  EXPECT_FALSE(game->send({{"cmd", "click"}, {"path", failedBest}})["ok"].get<bool>());
  for (const json& line : game->value({{"cmd", "log"}, {"from", from}}))
    EXPECT_EQ(line["text"].get<std::string>().find("best-0-0.rpl"), std::string::npos) << line;

  call("GameManager.RetryLevelBtn");
  advance(0.5);
  park();
  ASSERT_TRUE(get("RunRecorder.newBest").get<bool>());
  const int parkFrames = get("RunRecorder.framesRecorded").get<int>();
  // A later failed attempt still offers that park, not itself.
  call("GameManager.RetryLevelBtn");
  advance(0.5);
  failNow();
  ASSERT_NE(get("RunRecorder.framesRecorded").get<int>(), parkFrames);
  EXPECT_EQ(game->value({{"cmd", "text"}, {"path", failedBest + "/Label"}}), "BEST RUN");
  game->value({{"cmd", "click"}, {"path", failedBest}});
  advance(0.05);
  ASSERT_TRUE(get("ReplayViewer.open").get<bool>());
  EXPECT_EQ(get("ReplayViewer.source").get<int>(), 1);
  EXPECT_EQ(get("ReplayViewer.frameCount").get<int>(), parkFrames);
  EXPECT_EQ(game->value({{"cmd", "text"}, {"path", "/HUD/ReplayPanel/TopBar/Title"}}), "BEST RUN");
  call("ReplayViewer.Close");
  advance(0.05);
  call("ReplayViewer.Open");  // the attempt itself, from the same panel
  advance(0.05);
  EXPECT_EQ(get("ReplayViewer.source").get<int>(), 0);
  EXPECT_EQ(get("ReplayViewer.frameCount").get<int>(), get("RunRecorder.framesRecorded").get<int>());
  EXPECT_EQ(game->value({{"cmd", "text"}, {"path", "/HUD/ReplayPanel/TopBar/Title"}}), "REPLAY");
}

}  // namespace
}  // namespace cp::test
