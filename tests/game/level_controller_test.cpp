// The level controller: what a level run shows and dresses at its start, lives and failure,
// reward and progress, and the end panels' actions.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "LevelScene.h"
#include "engine/Animator.h"
#include "engine/Settings.h"
#include "game/state/PrefKeys.h"

namespace cp::test {
namespace {

// Runs the level controller in a built scene and checks what it shows, saves and loads. The
// choices of the menu reach it through statics and saved ints, so a test sets those first, calls
// startLevel() and then reads gm() and the named objects. Modes 0 to 3 index the parking, reverse,
// spiral and vertical tables in that order. Buttons that load a scene take effect at the end of
// the frame, so a tick must follow before the new scene is examined, and gm() then gives the new
// controller.
int* levelIndexStatic(int mode) {
  int* statics[4] = {&MainMenuHandler::ParkinglevelIndex, &MainMenuHandler::ReversParkinglevelIndex,
                     &MainMenuHandler::SpiralParkinglevelIndex, &MainMenuHandler::VerticalParkinglevelIndex};
  return statics[mode];
}

// Returns the positions of the level objects that are switched on, for modes 0 to 3 only. One
// entry is the normal result for a mode that was built.
std::vector<int> shownLevels(GameManager& gm, int mode) {
  std::vector<Ref<GameObject>>* lists[4] = {&gm.ParkingLevels, &gm.ReverseParkingLevels, &gm.SpiralParkingLevels,
                                            &gm.VerticalParkingLevels};
  std::vector<int> out;
  for (std::size_t i = 0; i < lists[mode]->size(); ++i)
    if ((*lists[mode])[i]->activeSelf()) out.push_back(int(i));
  return out;
}

// What an untouched list looks like: level objects start switched on, and the controller narrows
// down only the list of the mode it builds.
std::vector<int> allLevels(int mode) {
  std::vector<int> out;
  for (int i = 0; i < kLevelCounts[mode]; ++i) out.push_back(i);
  return out;
}

TEST_F(Level, WorldLevelCarAndLabelFollowTheModeAndItsLevelIndex) {
  struct Row {
    int mode, index;
    bool builds;        // modes 0, 1 and 3 show a world and a level and place the car
    const char* label;  // the level label after the first frame
  };
  const std::vector<Row> rows = {
      {0, 0, true, "1"}, {0, 24, true, "25"}, {1, 4, true, "5"}, {3, 9, true, "10"},
      {2, 3, false, "4"},  // Spiral: nothing shown, but the label is set
      {7, 0, false, "-"},  // unknown: label untouched
  };
  for (const auto& r : rows) {
    SCOPED_TRACE("mode " + std::to_string(r.mode) + " level " + std::to_string(r.index));
    MainMenuHandler::ModeSelected = r.mode;
    // An unknown mode such as 7 has no index of its own, and looking one up would read past the
    // table of four.
    if (r.mode < 4) *levelIndexStatic(r.mode) = r.index;
    // Car 1 instead of the first, so a controller that ignored the choice and took car 0 would
    // fail.
    Customization::selectedCar = 1;
    startLevel();

    for (int m = 0; m < 4; ++m) {
      EXPECT_EQ(object(kWorldNames[m]).activeSelf(), r.builds && m == r.mode) << kWorldNames[m];
      const bool chosen = r.builds && m == r.mode;
      // The chosen mode shows its one level; the other lists keep all of theirs.
      EXPECT_EQ(shownLevels(gm(), m), chosen ? std::vector<int>{r.index} : allLevels(m)) << "mode list " << m;
    }
    EXPECT_EQ(gm().levelText->text, r.label);
    EXPECT_EQ(gm().hitCounterText->text, "3");
    // The player is set even when no level is built. In that case the car just stays hidden at the
    // origin.
    EXPECT_EQ(gm().player.get(), &car(1));
    EXPECT_EQ(car(1).activeSelf(), r.builds);
    EXPECT_FALSE(car(0).activeSelf());
    if (r.builds) {
      EXPECT_EQ(gm().currentLevel, r.index);
      const glm::vec3 p = car(1).transform().position();
      const glm::vec3 want = startPosition(r.mode, r.index);
      // Height is left out of the comparison; only the place on the ground and the heading are
      // checked.
      EXPECT_NEAR(p.x, want.x, 1e-4f);
      EXPECT_NEAR(p.z, want.z, 1e-4f);
      EXPECT_NEAR(yawOf(car(1).transform().rotation()), startYaw(r.index), 1e-3f);
    } else {
      EXPECT_EQ(car(1).transform().position(), glm::vec3(0.f));
    }
  }
}

TEST_F(Level, CreationSetsFullTimeScaleAndReplacesTheRegisteredController) {
  // Plays a game that was frozen when the level was opened.
  engine->time().timeScale = 0.f;
  startLevel();
  // Kept only to compare addresses. The retry replaces this controller, so the pointer must not be
  // followed afterwards.
  const GameManager* first = GameManager::instance.get();
  EXPECT_EQ(engine->time().timeScale, 1.f);
  gm().RetryLevelBtn();
  tick();
  ASSERT_TRUE(GameManager::instance);
  EXPECT_NE(GameManager::instance.get(), first);
}

TEST_F(Level, PaintFollowsSelectedColorForTheChosenCarOnly) {
  struct Row {
    int color;
    const char* material;  // on car 2's body
    bool error;
  };
  // Values 0 to 5 pick the paint with that id for car 2. Both 9 and -1 are outside that range: the
  // body keeps its material and one error is logged.
  const std::vector<Row> rows = {{0, "white2", false}, {1, "red2", false},  {2, "green2", false}, {3, "blue2", false},
                                 {4, "pink2", false},  {5, "yellow2", false}, {9, "scene", true},   {-1, "scene", true}};
  for (const auto& r : rows) {
    SCOPED_TRACE("SelectedColor " + std::to_string(r.color));
    // The log gathers lines across starts, so it is emptied to count the errors of this row only.
    Log::clear();
    PrefStore::instance().WriteInt("SelectedColor", r.color);
    Customization::selectedCar = 2;
    startLevel();
    EXPECT_EQ(bodyMaterial(2), r.material);
    EXPECT_EQ(bodyMaterial(0), "scene");
    EXPECT_EQ(bodyMaterial(1), "scene");
    EXPECT_EQ(errors().size(), r.error ? 1u : 0u);
  }
}

TEST_F(Level, StickerRuleShowsTheSthChildAndHidesAllOnlyForZero) {
  struct Row {
    int car, value;
    std::set<int> shown;  // sticker counts (1-based) shown afterwards on that car
    bool error;
  };
  // Sticker 5 is already on in the scene for each car. A value of 2 adds to it and gives 2 and 5,
  // 0 switches off all of them including 5, and 99 or -3 changes nothing and logs an error.
  const std::vector<Row> rows = {
      {2, 0, {}, false},     {2, 2, {2, 5}, false}, {2, 15, {5, 15}, false},
      {0, 1, {1, 5}, false}, {1, 99, {5}, true},    {1, -3, {5}, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE("car " + std::to_string(r.car) + " sticker " + std::to_string(r.value));
    Log::clear();
    // Drops the sticker keys of earlier rows, so only the car of this row has a saved value.
    PrefStore::instance().Clear();
    PrefStore::instance().WriteInt(PrefKeys::carSticker(r.car), r.value);
    Customization::selectedCar = r.car;
    startLevel();
    Ref<GameObject> parents[3] = {gm().car1StickerParent, gm().car2StickerParent, gm().car3StickerParent};
    for (int c = 0; c < kCars; ++c) {
      std::set<int> shown;
      const auto& children = parents[c]->children();
      for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i]->activeSelf()) shown.insert(int(i) + 1);
      // Cars other than the chosen one must still show sticker 5 alone.
      EXPECT_EQ(shown, c == r.car ? r.shown : std::set<int>{5}) << "car " << c;
    }
    EXPECT_EQ(errors().size(), r.error ? 1u : 0u);
  }
}

TEST_F(Level, GroundTextureIsDrawnFromTheSixWithTheSeed) {
  std::set<std::string> seen;
  // The seeds are fixed, so the test gives the same result on each run while still reaching all
  // six textures.
  for (unsigned seed = 0; seed < 60; ++seed) {
    // The texture is drawn while the level starts, so the seed has to be set before that.
    seedGameRandom(seed);
    startLevel();
    ASSERT_TRUE(gm().GroundMat->mainTexture);
    seen.insert(gm().GroundMat->mainTexture->name);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"ground0", "ground1", "ground2", "ground3", "ground4", "ground5"}));

  auto pick = [&](unsigned seed) {
    seedGameRandom(seed);
    startLevel();
    return gm().GroundMat->mainTexture->name;
  };
  // Two separate starts with the same seed must agree, which shows that the draw depends on the
  // game's seeded generator.
  EXPECT_EQ(pick(42), pick(42));
}

TEST_F(Level, FirstFrameResetsMarkersAndShowsTheSwipeTutorialOnce) {
  // This value and the flag below are leftovers that the first frame has to reset.
  PrefStore::instance().WriteInt("Level", 12);
  MainMenuHandler::isRewardNavigation = true;
  startLevel();
  EXPECT_EQ(PrefStore::instance().ReadInt("Level"), 0);
  EXPECT_FALSE(MainMenuHandler::isRewardNavigation);
  EXPECT_TRUE(object("SwipeTutorial").activeSelf());
  EXPECT_EQ(PrefStore::instance().ReadInt("swipe"), 1);

  // Written after the first reset. It must survive the next level, because the reset happens only
  // together with the first showing of the tutorial.
  PrefStore::instance().WriteInt("Level", 9);
  gm().NextLevelButton();
  // The first frame carries out the load and the second is the new controller's first one.
  tick(2);
  EXPECT_FALSE(object("SwipeTutorial").activeSelf());
  EXPECT_EQ(PrefStore::instance().ReadInt("Level"), 9);
}

TEST_F(Level, TrainingModeWritesItsLogLine) {
  for (int mode : {4, 0}) {
    Log::clear();
    // This is a different static from ModeSelected, which decides the world and the level list.
    MainMenuHandler::currentMode = mode;
    startLevel();
    const auto lines = infos();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Enter into Training mode"), mode == 4 ? 1 : 0) << mode;
    EXPECT_EQ(gm().currentMode, mode);
  }
}

TEST_F(Level, LevelIndexPastItsListOrCarPastItsListIsSkippedWithAnError) {
  MainMenuHandler::ModeSelected = 1;
  // The reverse list ends at index 9, so 10 is the first value past it.
  MainMenuHandler::ReversParkinglevelIndex = 10;
  startLevel();
  EXPECT_TRUE(shownLevels(gm(), 1).empty());
  EXPECT_FALSE(car(0).activeSelf());
  // The label is simply the index plus one and is set even though no level could be shown.
  EXPECT_EQ(gm().levelText->text, "11");
  const auto errs = errors();
  ASSERT_EQ(errs.size(), 2u);  // level enabling and car placement
  for (const auto& e : errs) EXPECT_NE(e.find("ReversParkinglevelIndex 10"), std::string::npos) << e;

  Log::clear();
  MainMenuHandler::ReversParkinglevelIndex = 2;
  // With a valid level and a car number past the list, the level still appears but there is no
  // player.
  Customization::selectedCar = 7;
  startLevel();
  EXPECT_FALSE(gm().player);
  EXPECT_EQ(shownLevels(gm(), 1), std::vector<int>{2});
  ASSERT_FALSE(errors().empty());
  EXPECT_NE(errors()[0].find("selectedCar 7"), std::string::npos) << errors()[0];
}

// ---- Lives ----

TEST_F(Level, ThreeObstaclesCostThreeLivesWithNoticesThenTheFailedPanel) {
  startLevel();
  GameObject& player = car(0);
  const AudioSource& hitSound = *gm().HitSound;
  struct Row {
    const char* lives;
    const char* notice;  // right after the hit
    bool failed;
  };
  const std::vector<Row> rows = {{"2", "Have Another Go !!!", false}, {"1", "Have Another Go !!!", false}, {"0", "", true}};
  Text& reason = engine->CreateObject("FailedReason").AddComponent<Text>();
  // Attached after the start, because the scene is built again by startLevel() and would not know
  // this label.
  gm().failedReasonText.reset(&reason);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("hit " + std::to_string(i + 1));
    // A new obstacle for each hit, since a struck one loses its tag and no longer counts.
    GameObject& obstacle = engine->CreateObject("Cone" + std::to_string(i));
    obstacle.tag = "Obstacle";
    // Hands the contact straight to the engine, so no driving or physics step is needed.
    engine->deliverCollisionEnter(player, obstacle);
    EXPECT_EQ(obstacle.tag, "Untagged");
    EXPECT_EQ(gm().hitCounterText->text, rows[i].lives);
    EXPECT_EQ(gm().gameplayNotifyText->text, rows[i].notice);
    EXPECT_EQ(object("FailedPanel").activeSelf(), rows[i].failed);
    EXPECT_EQ(object("MobileUI").activeSelf(), !rows[i].failed);
    EXPECT_EQ(hitSound.playCount(), i + 1);
    EXPECT_EQ(Device::get().vibrationCount(), int(i) + 1);
    // The notice lasts two seconds: it must still be there at 1.9 s and be gone at 2.1 s. The
    // third hit shows none, so the label stays empty throughout.
    advance(1.9f);
    EXPECT_EQ(gm().gameplayNotifyText->text, rows[i].notice) << "notice gone early";
    advance(0.2f);
    EXPECT_EQ(gm().gameplayNotifyText->text, "");
  }
  EXPECT_EQ(reason.text, "3 hits") << "the failed panel says why";
}

TEST_F(Level, AnObstacleCountsOnceAndFailedObjectsFailAtOnce) {
  startLevel();
  GameObject& player = car(0);
  GameObject& cone = engine->CreateObject("Cone");
  cone.tag = "Obstacle";
  // The first contact removes the tag, so three contacts with the same cone take one life: 3
  // becomes 2.
  for (int i = 0; i < 3; ++i) engine->deliverCollisionEnter(player, cone);
  EXPECT_EQ(gm().hitCounter, 2);
  EXPECT_FALSE(object("FailedPanel").activeSelf()) << "an obstacle also failed the level";

  Text& reason = engine->CreateObject("FailedReason").AddComponent<Text>();
  gm().failedReasonText.reset(&reason);
  GameObject& water = engine->CreateObject("Water");
  water.tag = "Failed";
  // The level is lost at once through a trigger, with two lives left. The life counter must not
  // move.
  engine->deliverTriggerEnter(player, water);
  EXPECT_TRUE(object("FailedPanel").activeSelf());
  EXPECT_EQ(reason.text, "Off limits") << "lives left: the level was lost to a no-go object";
  EXPECT_FALSE(object("MobileUI").activeSelf());
  EXPECT_EQ(errors(), std::vector<std::string>{"Triggered with failed...."});
  EXPECT_EQ(gm().hitCounter, 2);

  // A gate swings back when hit; an obstacle without an animated parent counts all the same.
  GameObject& gate = engine->CreateObject("Gate");
  Animator& swing = gate.AddComponent<Animator>();
  GameObject& bar = engine->CreateObject("Bar", &gate);
  bar.tag = "Obstacle";
  engine->deliverCollisionEnter(player, bar);
  // The animation state is "reverse_" followed by the name of the parent, here Gate.
  EXPECT_EQ(swing.currentState(), "reverse_Gate");
  EXPECT_EQ(gm().hitCounter, 1);

  // Closed by hand, so the check at the end proves that a solid contact opens the panel again and
  // not just a trigger.
  object("FailedPanel").SetActive(false);
  GameObject& wall = engine->CreateObject("Wall");
  wall.tag = "Failed";
  engine->deliverCollisionEnter(player, wall);
  EXPECT_TRUE(object("FailedPanel").activeSelf());
}

TEST_F(Level, AnEarlierNoticeStillEmptiesTheLabelWhenItsTwoSecondsAreUp) {
  startLevel();
  gm().CarHitObstacle();
  advance(1.f);
  // Replaces the text of the first hit, so the next check passes only if the second hit writes the
  // notice itself.
  gm().gameplayNotifyText->text = "x";
  gm().CarHitObstacle();
  EXPECT_EQ(gm().gameplayNotifyText->text, "Have Another Go !!!");
  // This is 2.1 s after the first hit and 1.1 s after the second. The first hit's timer ends at 2
  // s and empties the label, although the second notice is not yet due to go.
  advance(1.1f);
  EXPECT_EQ(gm().gameplayNotifyText->text, "") << "the first notice's routine did not empty the label";
}

// ---- Reward and progress ----

TEST_F(Level, RewardAddsCoinsThenDiamonds) {
  startLevel();
  PrefStore::instance().WriteInt("Coins", 500);
  PrefStore::instance().WriteInt("Diamonds", 10);
  std::vector<std::string> order;
  // Installed after the starting balances are written, so the list holds only what the reward
  // itself saves.
  Prefs::setWriteObserver([&](std::string_view key, int) { order.emplace_back(key); });
  gm().LevelCompleteReward();
  // The reward is 1000 coins and 20 diamonds, added to 500 and 10.
  EXPECT_EQ(PrefStore::instance().ReadInt("Coins"), 1500);
  EXPECT_EQ(PrefStore::instance().ReadInt("Diamonds"), 30);
  EXPECT_EQ(order, (std::vector<std::string>{"Coins", "Diamonds"}));
}

TEST_F(Level, ProgressRisesOnlyFromTheHighestOpenLevelAndStopsAtTheLimit) {
  struct Row {
    int mode, progress, index;
    int progressAfter, indexAfter;
  };
  // Progress rises by one only when the level played equals the saved progress and is not the
  // last, which is 24 for parking and 9 for the others. Replaying level 1 at progress 4 leaves 4.
  // Index 25 with progress 0 first becomes 0, which matches, so progress goes to 1; index 10 with
  // progress 3 also becomes 0, which does not match, so it stays 3.
  const std::vector<Row> rows = {
      {0, 3, 3, 4, 3},   {0, 4, 1, 4, 1},   {0, 7, 7, 8, 7},   {0, 23, 23, 24, 23}, {0, 24, 24, 24, 24},
      {1, 8, 8, 9, 8},   {1, 9, 9, 9, 9},   {1, 5, 4, 5, 4},   {2, 8, 8, 9, 8},     {2, 9, 9, 9, 9},
      {3, 0, 0, 1, 0},   {3, 9, 9, 9, 9},
      // An index past the list goes back to 0 first.
      {0, 0, 25, 1, 0},  {1, 3, 10, 3, 0},  {3, 0, 40, 1, 0},
  };
  const char* keys[4] = {"ParkingLevelsCompleted", "ReverseParkingLevelsCompleted", "SpiralParkingLevelsCompleted",
                         "VerticalParkingLevelsCompleted"};
  // One start serves all rows, because the unlock methods read the store and the statics at the
  // time of the call.
  startLevel();
  for (const auto& r : rows) {
    SCOPED_TRACE("mode " + std::to_string(r.mode) + " progress " + std::to_string(r.progress) + " level " +
                 std::to_string(r.index));
    Log::clear();
    // Needed for the check further down that the keys of the other three modes were not written at
    // all.
    PrefStore::instance().Clear();
    PrefStore::instance().WriteInt(keys[r.mode], r.progress);
    *levelIndexStatic(r.mode) = r.index;
    void (GameManager::*unlock[4])() = {&GameManager::OnUnlockParkingLevels, &GameManager::OnUnlockReverseParkingLevels,
                                        &GameManager::OnUnlockSpiralParkingLevels,
                                        &GameManager::OnUnlockVerticalParkingLevels};
    (gm().*unlock[r.mode])();
    EXPECT_EQ(PrefStore::instance().ReadInt(keys[r.mode]), r.progressAfter);
    EXPECT_EQ(*levelIndexStatic(r.mode), r.indexAfter);
    for (int m = 0; m < 4; ++m) {
      if (m != r.mode) {
        EXPECT_FALSE(PrefStore::instance().Contains(keys[m])) << keys[m];
      }
    }
    // Reverse parking is the only mode that logs here, and it does so even when progress did not
    // rise: with 9 and 9 the line still ends in 9.
    const std::vector<std::string> expected =
        r.mode == 1 ? std::vector<std::string>{"Unlocked Level...." + std::to_string(r.progressAfter)}
                    : std::vector<std::string>{};
    EXPECT_EQ(errors(), expected);
  }
}

// ---- End panel actions ----

TEST_F(Level, NextLevelReloadsWithTheRaisedIndexOrOpensTheMenuAfterTheLast) {
  struct Row {
    int mode, index;
    bool reloads;  // else the menu opens at the mode panel
    int indexAfter;
  };
  // Index 23 is raised to the last parking level, 24. From 24 there is nothing further, so the
  // index stays and the menu opens instead.
  const std::vector<Row> rows = {{0, 3, true, 4},   {0, 23, true, 24}, {0, 24, false, 24}, {1, 4, true, 5},
                                 {1, 9, false, 9},  {3, 8, true, 9},   {3, 9, false, 9},   {2, 9, false, 9}};
  for (const auto& r : rows) {
    SCOPED_TRACE("mode " + std::to_string(r.mode) + " level " + std::to_string(r.index));
    MainMenuHandler::ModeSelected = r.mode;
    // An earlier row may have left this on, and the rows that reload expect it to be off.
    MainMenuHandler::ModePanel = false;
    *levelIndexStatic(r.mode) = r.index;
    Customization::selectedCar = 2;
    startLevel();
    gm().NextLevelButton();
    // The index is raised at once, while the scene changes only at the end of the frame.
    EXPECT_EQ(*levelIndexStatic(r.mode), r.indexAfter);
    EXPECT_EQ(sceneIndex(), kGameplay) << "the load must wait for the end of the frame";
    tick();
    EXPECT_EQ(sceneIndex(), r.reloads ? kGameplay : kMenu);
    EXPECT_EQ(MainMenuHandler::ModePanel, !r.reloads);
    EXPECT_EQ(MainMenuHandler::ModeSelected, r.mode);
    EXPECT_EQ(Customization::selectedCar, 2);
    if (r.reloads) {
      // The reloaded level needs a frame of its own before its lists and lives can be read.
      tick();
      EXPECT_EQ(shownLevels(gm(), r.mode), std::vector<int>{r.indexAfter});
      EXPECT_EQ(gm().hitCounter, 3);
    }
  }
}

TEST_F(Level, NextLevelDoesNothingForAnUnknownMode) {
  MainMenuHandler::ModeSelected = 5;
  startLevel();
  const GameManager* before = GameManager::instance.get();
  gm().NextLevelButton();
  tick();
  // The same controller object is still registered, so no scene was loaded.
  EXPECT_EQ(GameManager::instance.get(), before);
  EXPECT_FALSE(MainMenuHandler::ModePanel);
}

TEST_F(Level, RetryStartsTheSameLevelWithThreeLivesAtFullTimeScale) {
  MainMenuHandler::ModeSelected = 1;
  MainMenuHandler::ReversParkinglevelIndex = 4;
  startLevel();
  // Calls the hit directly, so no tagged obstacles are needed to lose all three lives.
  for (int i = 0; i < 3; ++i) gm().CarHitObstacle();
  ASSERT_TRUE(object("FailedPanel").activeSelf());
  engine->time().timeScale = 0.f;
  gm().RetryLevelBtn();
  // Checked before the next frame: the button itself restores the time scale, without waiting for
  // the new controller.
  EXPECT_EQ(engine->time().timeScale, 1.f);
  tick(2);
  EXPECT_EQ(gm().hitCounter, 3);
  EXPECT_EQ(gm().hitCounterText->text, "3");
  EXPECT_FALSE(object("FailedPanel").activeSelf());
  EXPECT_EQ(shownLevels(gm(), 1), std::vector<int>{4});
  EXPECT_EQ(MainMenuHandler::ReversParkinglevelIndex, 4);
}

TEST_F(Level, RestartFromTheCompletePanelFeedsTheCutsceneFamily) {
  struct Row {
    int currentMode, currentLevel;
    int menuModeAfter, levelAfter;
  };
  // The level that results depends on the mode: 5 sets it to 0, 4 sets it to 1, and the other two
  // take one off, so 3 becomes 2 and 0 becomes -1.
  const std::vector<Row> rows = {{5, 3, 5, 0}, {4, 3, 4, 1}, {0, 3, 0, 2}, {6, 0, 6, -1}};
  for (const auto& r : rows) {
    SCOPED_TRACE("currentMode " + std::to_string(r.currentMode));
    MainMenuHandler::currentMode = r.currentMode;
    MainMenuHandler::ParkinglevelIndex = 6;
    startLevel();
    // Set after the start, because the start has already filled it from the level index, 6 here.
    gm().currentLevel = r.currentLevel;
    gm().CompleteLevelRestartBtn();
    EXPECT_EQ(MainMenuHandler::currentMode, r.menuModeAfter);
    EXPECT_EQ(MainMenuHandler::currentLevel, r.levelAfter);
    EXPECT_EQ(gm().currentLevel, r.levelAfter);
    tick();
    EXPECT_EQ(sceneIndex(), kGameplay);
    // The parking index is left alone, so the reload opens the same level again.
    EXPECT_EQ(MainMenuHandler::ParkinglevelIndex, 6);
    // The last row leaves 6 in this static, so it is put back to 0.
    MainMenuHandler::currentMode = 0;
  }
}

TEST_F(Level, MainMenuButtonsLoadTheMenuAndLeaveTimeScaleAndStatics) {
  for (auto action : {&GameManager::MainMenuBtn, &GameManager::ModeClearPannelNextBtn}) {
    MainMenuHandler::ParkinglevelIndex = 3;
    startLevel();
    engine->time().timeScale = 0.f;
    (gm().*action)();
    tick();
    EXPECT_EQ(sceneIndex(), kMenu);
    // Unlike the retry button, these two leave the time scale as it was, so a frozen game stays
    // frozen when the menu loads.
    EXPECT_EQ(engine->time().timeScale, 0.f);
    EXPECT_EQ(MainMenuHandler::ParkinglevelIndex, 3);
    EXPECT_FALSE(MainMenuHandler::ModePanel);
  }
}

TEST_F(Level, RateAndStoreLinksOpenTheSetAddresses) {
  // The process id in the name keeps test runs that happen at the same time out of each other's
  // folder.
  const auto dir = std::filesystem::temp_directory_path() / ("carpark-game-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the settings are read.
  std::ofstream(dir / "settings.json") << R"({"packageIdentifier": "com.example.park",
    "storePagePrefix": "https://store.example.com/app?id=",
    "sisterApp1": "https://store.example.com/app?id=one", "sisterApp2": "https://store.example.com/app?id=two"})";
  std::string error;
  // The second path names a file that is never written, and loading must succeed all the same.
  ASSERT_TRUE(Settings::get().load(dir / "settings.json", dir / "none.json", error)) << error;
  startLevel();

  gm().RateUs();
  // Once the device reports an identifier, it takes the place of the one from the settings, so the
  // second call opens a different page.
  Device::get().setPackageIdentifier("com.example.installed");
  gm().RateUs();
  gm().SisterAppOneAd();
  gm().SisterAppTwoAd();
  EXPECT_EQ(Device::get().openedAddresses(),
            (std::vector<std::string>{"https://store.example.com/app?id=com.example.park",
                                      "https://store.example.com/app?id=com.example.installed",
                                      "https://store.example.com/app?id=one", "https://store.example.com/app?id=two"}));
  // Opening the store page does not mark the game as rated; that takes the separate call below.
  EXPECT_FALSE(PrefStore::instance().Contains("Rated"));
  gm().Rated();
  EXPECT_EQ(PrefStore::instance().ReadInt("Rated"), 1);
  std::filesystem::remove_all(dir);
}

TEST_F(Level, SmallActions) {
  startLevel();
  // Reset lifts the car one unit and keeps its rotation.
  const glm::vec3 before = car(0).transform().position();
  const float yaw = yawOf(car(0).transform().rotation());
  gm().Reset();
  EXPECT_NEAR(car(0).transform().position().y, before.y + 1.f, 1e-5f);
  EXPECT_NEAR(car(0).transform().position().x, before.x, 1e-5f);
  EXPECT_NEAR(yawOf(car(0).transform().rotation()), yaw, 1e-3f);

  gm().CarParkComplete();
  EXPECT_FALSE(object("MobileUI").activeSelf());
  // Parking hides the controls at once, but the panel for a completed level is not open yet at
  // this point.
  EXPECT_FALSE(object("CompletePanel").activeSelf());

  gm().ShowAdInter();
  EXPECT_EQ(AdService::get().counters().ShowInterstitial, 1);

  PrefStore::instance().WriteInt("Coins", 700);
  gm().ClearPrefsBtn();
  // The whole store is emptied, so the tutorial flag saved by the level start goes too and not
  // just the coins.
  EXPECT_EQ(PrefStore::instance().size(), 0u);
}

}  // namespace
}  // namespace cp::test
