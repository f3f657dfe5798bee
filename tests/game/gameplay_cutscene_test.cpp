// The building cutscene of Vertical Parking, the cutscene car, and the cutscene family's gate
// and intro controller in a test scene of their own.
#include <string>
#include <vector>

#include "gameplay_scene.h"
#include "game/gameplay/ComponentEnablerDisabler.h"
#include "game/gameplay/CutSceneManager.h"
#include "game/gameplay/Cutscene_Handler.h"

namespace cp::test {
namespace {

// Entering the trigger volume hides the car, the outdoor level and the building and shows cutscene
// 2. When its timeline ends, the car must come back at the level's second position, inside the
// interior level of the same index. Index 1 is checked beside index 2 twice, so showing a
// neighbouring entry fails the test.
TEST_F(Gameplay, BuildingCutsceneSetsTheCarDownIndoorsWhenItsTimelineEnds) {
  MainMenuHandler::ModeSelected = GameMode::VerticalParking;
  MainMenuHandler::VerticalParkinglevelIndex = 2;
  Customization::selectedCar = 1;
  startLevel();
  GameObject& level = *gm().VerticalParkingLevels[2];
  enter("PlayCutsceneVolume");

  EXPECT_FALSE(player().activeSelf());
  EXPECT_FALSE(level.children().front()->activeSelf());
  EXPECT_FALSE(gm().VerticalBuilding->activeSelf());
  EXPECT_TRUE(gm().AlCutscenesParent->activeSelf());
  EXPECT_TRUE(gm().Cutscenes[2]->activeSelf());
  EXPECT_FALSE(gm().Cutscenes[1]->activeSelf());

  // This stops 0.05 s short of the timeline's end, and the next step of 0.1 s lands 0.05 s past
  // it. The two sets of checks therefore pin the switch to a window of a tenth of a second.
  advance(cutsceneDuration(2) - 0.05f);
  EXPECT_FALSE(player().activeSelf());
  EXPECT_TRUE(gm().PlaneEnv->activeSelf());
  advance(0.1f);
  EXPECT_TRUE(player().activeSelf());
  EXPECT_FALSE(gm().AlCutscenesParent->activeSelf());
  EXPECT_FALSE(gm().PlaneEnv->activeSelf());
  EXPECT_TRUE(gm().BuildingLevelsEnvironment->activeSelf());
  EXPECT_TRUE(gm().VerticalParkingInteriorLevels[2]->activeSelf());
  EXPECT_FALSE(gm().VerticalParkingInteriorLevels[1]->activeSelf());
  // Position is compared in x and z and the heading as yaw. Height is left out, so a change in how
  // high the car is set down does not show here.
  const glm::vec3 p = player().transform().position();
  const glm::vec3 want = secondPosition(GameMode::VerticalParking, 2);
  EXPECT_NEAR(p.x, want.x, 1e-4f);
  EXPECT_NEAR(p.z, want.z, 1e-4f);
  EXPECT_NEAR(yawOf(player().transform().rotation()), secondYaw(2), 1e-3f);
  // Hiding the car and showing it again must leave the fixture's own vehicle as the active one,
  // not null or another car.
  EXPECT_EQ(VehicleController::ActivePlayerVehicle(), &vehicle());
}

// The index is changed after startLevel(), so the level loads with a usable index and
// PlayCutscenes() is what meets the 12. Clearing the log first makes the count of one cover this
// call and the 10 s after it, in which a late ending would add its own lines.
TEST_F(Gameplay, BuildingCutsceneOfALevelWithoutOneIsSkippedWithOneLine) {
  MainMenuHandler::ModeSelected = GameMode::VerticalParking;
  startLevel();
  MainMenuHandler::VerticalParkinglevelIndex = 12;  // past the lists
  Log::clear();
  gm().PlayCutscenes();
  advance(10.f);
  EXPECT_EQ(errors().size(), 1u);
  for (auto& c : gm().Cutscenes) EXPECT_FALSE(c->activeSelf());
}

// ---- The cutscene family ----

struct FamilyScene {
  // Each world gets this many levels, so 9 is the last valid index, used in the arena threshold
  // test, and 14 lies past the end, used in the skipped-level test.
  static constexpr int kLevels = 10;
};

// Builds the scene that the Family tests load: a gate and an intro controller that share one
// cutscene parent and one level controller object, four worlds with their levels and intros, and
// the materials, songs and skip button. Starting states are chosen to differ from the states the
// tests expect, so that a passing check needs the code under test to have acted.
void buildFamilyScene(Engine& e, Scene& s) {
  GameObject& gate = addObject(e, s, "Gate");
  ComponentEnablerDisabler& gateBehaviour = gate.AddComponent<ComponentEnablerDisabler>();
  GameObject& gmObject = addObject(e, s, "GameManagerObject");
  GameObject& cutParent = addObject(e, s, "CutScenes");
  // The arena test expects this parent to be shown after the first frame, so starting it hidden
  // makes the start-up code switch it on.
  cutParent.SetActive(false);
  gateBehaviour.cutScene_Parent.reset(&cutParent);
  gateBehaviour.gameManager.reset(&gmObject);

  GameObject& managerObject = addObject(e, s, "CutSceneManager");
  CutSceneManager& m = managerObject.AddComponent<CutSceneManager>();
  // These must be the same two objects the gate received above. With separate ones, the gate and
  // the controller would switch different objects and handedOver() would see half of the result.
  m.cutScene_Parent.reset(&cutParent);
  m.gameManager.reset(&gmObject);
  // The index w ties these arrays together: 0 is the arena, 1 the mall, 2 the wedding and 3 the
  // gym. A world added or moved in one array has to be added or moved in the others too.
  const char* worldNames[] = {"ArenaWorld", "MallWorld", "WeddingWorld", "GymWorld"};
  Ref<GameObject>* worlds[] = {&m.ArenaWorld, &m.MallWorld, &m.weddingWorld, &m.gymWorld};
  std::vector<Ref<GameObject>>* levels[] = {&m.arenaLevels, &m.mallLevels, &m.weddingLevels, &m.gymLevels};
  std::vector<Ref<GameObject>>* cutscenes[] = {&m.arenaCutScenes, &m.mallCutScenes, &m.weddingCutScenes};
  std::vector<Ref<PlayableDirector>>* directors[] = {&m.arenasDirector, &m.mallDirector, &m.weddingDirector};
  for (int w = 0; w < 4; ++w) {
    GameObject& world = addObject(e, s, worldNames[w]);
    world.SetActive(w == 0);  // the arena world shows in the scene
    worlds[w]->reset(&world);
    for (int i = 0; i < FamilyScene::kLevels; ++i) {
      GameObject& level = addObject(e, s, std::string(worldNames[w]) + "Level" + std::to_string(i), &world);
      // The handler starts disabled, so finding it enabled later proves that the handover did it.
      level.AddComponent<LevelHandler>().setEnabled(false);
      levels[w]->push_back(Ref<GameObject>(&level));
      // The gym has levels but no intros, so the cutscene and director arrays hold three entries.
      // Without this guard, w == 3 would read past their ends.
      if (w < 3) {
        GameObject& c = addObject(e, s, std::string(worldNames[w]) + "Intro" + std::to_string(i), &cutParent);
        // The first intro of each world starts switched on. Starting any other level must
        // therefore hide intro 0 as well as show its own.
        c.SetActive(i == 0);
        PlayableDirector& d = c.AddComponent<PlayableDirector>();
        // Arena timelines last 60 s, longer than the largest threshold tested, 45.5 s, so an arena
        // handover in that test cannot come from a timeline ending. Elsewhere the length varies
        // with the level: level 0 lasts 5 s and level 3 lasts 8 s, so using the wrong level's
        // timeline shows up as a wrong time.
        d.duration = w == 0 ? 60.f : 5.f + float(i);
        // Intro and director are pushed together, so index i means the same level in both lists.
        cutscenes[w]->push_back(Ref<GameObject>(&c));
        directors[w]->push_back(Ref<PlayableDirector>(&d));
      }
    }
  }
  // Makes a hidden level outside the ten numbered ones, under the given world and with its handler
  // disabled. The worlds must already be assigned to the controller, because the calls below
  // dereference them.
  auto special = [&](const char* name, GameObject& world) {
    GameObject& level = addObject(e, s, name, &world);
    level.SetActive(false);
    level.AddComponent<LevelHandler>().setEnabled(false);
    return Ref<GameObject>(&level);
  };
  m.trainingLevel1 = special("Training1", *m.ArenaWorld);
  m.trainingLevel2 = special("Training2", *m.ArenaWorld);
  m.licenceLevel = special("Licence", *m.MallWorld);
  // Three body materials allow a selected car of 0 to 2, and eight rim textures allow a stored rim
  // of 0 to 7. The paint test uses car 2 and rim 6.
  for (int c = 0; c < 3; ++c) m.carMaterials.push_back(material("body" + std::to_string(c)));
  for (int t = 0; t < 10; ++t) m.carTyreMat.push_back(material("tyre" + std::to_string(t)));
  for (int r = 0; r < 8; ++r) {
    auto tex = std::make_shared<Texture>();
    tex->name = "rim" + std::to_string(r);
    m.carRimTextures.push_back(tex);
  }
  AudioSource& music = addSource(e, s, "Music");
  m.gameplayMusic.reset(&music.gameObject());
  for (int i = 0; i < 3; ++i) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "Song" + std::to_string(i);
    m.bgmMusic.push_back(clip);
  }
  GameObject& skip = addObject(e, s, "Skip");
  // It starts hidden so that its appearance after three seconds can be seen.
  skip.SetActive(false);
  m.skipBtn.reset(&skip);
}

class Family : public GameTest {
 protected:
  // The builder is stored here and not run. It runs when start() loads the scene, so a test can
  // still replace it beforehand, as the paint test does.
  void SetUp() override {
    GameTest::SetUp();
    content[kGameplay] = buildFamilyScene;
  }
  // Mode and level are statics that have to be set before the load, since the start-up code picks
  // world and intro from them. The tick runs one frame, so the checks see the state after
  // start-up.
  void start(int mode, int level) {
    MainMenuHandler::currentMode = mode;
    MainMenuHandler::currentLevel = level;
    loadNow(kGameplay);
    tick();
  }
  // The controller is looked up on each call because every start() loads the scene again. Take it
  // after start(), not before.
  CutSceneManager& manager() { return *engine->FindObjectOfType<CutSceneManager>(true); }
  // Using at() makes a name that no object carries throw, rather than reading an element that does
  // not exist.
  bool shown(const char* name) { return engine->FindAllByName(name).at(0)->activeSelf(); }
  // Both halves matter: the level controller must be on and the cutscenes off, so a handover that
  // stops halfway does not count.
  bool handedOver() { return shown("GameManagerObject") && !shown("CutScenes"); }
  bool handlerEnabled(const Ref<GameObject>& level) { return level->GetComponent<LevelHandler>()->enabled(); }
};

TEST_F(Family, ArenaIntroHandsOverAtItsLevelsThreshold) {
  struct Row {
    int level;
    float threshold;
  };
  // Each arena level has its own handover time, and the rows are not in level order, so a time
  // carried over from the row before would be caught.
  for (const Row& r : std::vector<Row>{{5, 45.5f}, {1, 10.5f}, {0, 33.f}, {9, 15.f}}) {
    SCOPED_TRACE("arena level " + std::to_string(r.level));
    start(CutsceneMode::Arena, r.level);
    CutSceneManager& m = manager();
    EXPECT_TRUE(shown("CutScenes"));
    EXPECT_FALSE(shown("GameManagerObject"));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(m.arenaCutScenes[std::size_t(i)]->activeSelf(), i == r.level);
    EXPECT_TRUE(m.arenaLevels[std::size_t(r.level)]->activeSelf());
    // Level 5, for example, is checked after 45.4 s, still in its intro, and after 45.6 s, handed
    // over.
    advance(r.threshold - 0.1f);
    EXPECT_FALSE(handedOver());
    advance(0.2f);
    EXPECT_TRUE(handedOver());
    EXPECT_TRUE(handlerEnabled(m.arenaLevels[std::size_t(r.level)]));
  }
}

TEST_F(Family, MallAndWeddingIntrosEndWithTheirTimelines) {
  for (int mode : {CutsceneMode::Mall, CutsceneMode::Wedding}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    start(mode, 3);
    CutSceneManager& m = manager();
    // The builder leaves the arena world showing, so these checks need the mode both to switch its
    // own world on and to switch the arena off.
    const char* world = mode == CutsceneMode::Mall ? "MallWorld" : "WeddingWorld";
    EXPECT_TRUE(shown(world));
    EXPECT_FALSE(shown("ArenaWorld"));
    advance(5.f + 3.f - 0.1f);  // level 3's timeline is 8 s long
    EXPECT_FALSE(handedOver());
    advance(0.2f);
    EXPECT_TRUE(handedOver());
    auto& levels = mode == CutsceneMode::Mall ? m.mallLevels : m.weddingLevels;
    EXPECT_TRUE(handlerEnabled(levels[3]));
  }
}

// These modes play no intro, so the handover must be complete after the single frame that start()
// runs. The skip button keeps its own timer all the same: hidden at 2.9 s and shown at 3.1 s.
TEST_F(Family, QuickModesHandOverAtOnceAndTheSkipButtonComesAtThreeSeconds) {
  struct Row {
    int mode, training;
    const char* levelShown;  // nullptr: none of the special levels
  };
  const std::vector<Row> rows = {{CutsceneMode::Gym, 0, nullptr},
                                 {CutsceneMode::Training, 0, "Training1"},
                                 {CutsceneMode::Training, 1, "Training2"},
                                 {CutsceneMode::Training, 2, nullptr},
                                 {CutsceneMode::License, 0, "Licence"}};
  for (const Row& r : rows) {
    SCOPED_TRACE("mode " + std::to_string(r.mode) + " training " + std::to_string(r.training));
    Prefs::writeInt(PrefKeys::TrainingLevel, r.training);
    start(r.mode, 2);
    EXPECT_TRUE(handedOver());
    // All three special levels are checked in each row, so showing an extra one fails too. The
    // null test comes first because comparing a std::string with a null pointer is undefined.
    for (const char* name : {"Training1", "Training2", "Licence"})
      EXPECT_EQ(shown(name), r.levelShown && std::string(name) == r.levelShown) << name;
    EXPECT_FALSE(shown("Skip"));
    advance(2.9f);
    EXPECT_FALSE(shown("Skip"));
    advance(0.2f);
    EXPECT_TRUE(shown("Skip"));
  }
  EXPECT_EQ(errors().back(), "Current mode....");
}

// The world states expected here are the ones the builder set, which shows that this mode does not
// touch them.
TEST_F(Family, ModeSixLeavesTheWorldsAndShowsTheLevelController) {
  start(CutsceneMode::StartAtOnce, 0);
  EXPECT_FALSE(shown("CutScenes"));
  EXPECT_TRUE(shown("GameManagerObject"));
  EXPECT_TRUE(shown("ArenaWorld"));
  EXPECT_FALSE(shown("MallWorld"));
}

TEST_F(Family, SkipHandsOverAndRepeatsSafely) {
  start(CutsceneMode::Arena, 2);
  // At 3.1 s the skip button is already out. After the second press, the 30 s wait gives any
  // handover still pending time to fire, and it must not undo the first.
  advance(3.1f);
  manager().SkipCutSceneBtn();
  EXPECT_TRUE(handedOver());
  manager().SkipCutSceneBtn();
  advance(30.f);
  EXPECT_TRUE(handedOver());
}

// Each row loads the scene with a different stored paint and checks the tint on the chosen car's
// material, that car 0 stays white, and that the stored rim reaches all ten tyre materials.
TEST_F(Family, PaintTintAndRims) {
  struct Row {
    int paint;
    glm::vec4 tint;  // expected body colour
  };
  const std::vector<Row> rows = {{0, {1, 1, 1, 1}},           {1, {1, 0, 0, 1}},
                                 {2, {0, 1, 0, 1}},           {3, {0, 0, 1, 1}},
                                 {4, {1, 0, 185.f / 255.f, 1}}, {5, {1, 0.92156863f, 0.015686275f, 1}},
                                 {6, {0.5f, 0.5f, 0.5f, 1}}};  // no paint: the scene colour stays
  for (const Row& r : rows) {
    SCOPED_TRACE("paint " + std::to_string(r.paint));
    Prefs::writeInt(PrefKeys::SelectedColor, r.paint);
    Prefs::writeInt(PrefKeys::SelectedRim, 6);
    Customization::selectedCar = 2;
    // The chosen car's material starts grey, a colour no paint produces. Paint 0 must then really
    // write white, and paint 6 must leave 0.5 in place. The builder returns no handle to the
    // controller, so it is found among the scene's objects.
    content[kGameplay] = [](Engine& e, Scene& s) {
      buildFamilyScene(e, s);
      for (auto& o : s.objects)
        if (auto* m = o->GetComponent<CutSceneManager>()) m->carMaterials[2]->color = {0.5f, 0.5f, 0.5f, 1.f};
    };
    start(CutsceneMode::Gym, 0);
    CutSceneManager& m = manager();
    const glm::vec4 c = m.carMaterials[2]->color;
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(c[k], r.tint[k], 1e-6f) << k;
    EXPECT_EQ(m.carMaterials[0]->color, glm::vec4(1.f));
    for (auto& tyre : m.carTyreMat) EXPECT_EQ(tyre->mainTexture->name, "rim6");
  }
}

// Index 2 is the last of the three songs. With music off the object is hidden and the source keeps
// the clip it came with, although index 2 is still stored.
TEST_F(Family, MusicStartsOnTheStoredTrackOrHides) {
  Prefs::writeInt(PrefKeys::Music, 1);
  Prefs::writeInt(PrefKeys::MusicClipIndex, 2);
  start(CutsceneMode::Gym, 0);
  AudioSource& music = *manager().gameplayMusic->GetComponent<AudioSource>();
  EXPECT_TRUE(music.gameObject().activeSelf());
  EXPECT_EQ(music.clip->name, "Song2");
  EXPECT_TRUE(music.isPlaying());

  Prefs::writeInt(PrefKeys::Music, 0);
  start(CutsceneMode::Gym, 0);
  EXPECT_FALSE(manager().gameplayMusic->activeSelf());
  EXPECT_EQ(manager().gameplayMusic->GetComponent<AudioSource>()->clip->name, "MusicClip");
}

TEST_F(Family, AnArenaLevelPastItsListIsSkippedWithErrorLines) {
  start(CutsceneMode::Arena, 14);
  EXPECT_FALSE(errors().empty());
  // Intro 0 starts switched on in the builder, so this also requires a bad index to hide it.
  // Skipping must still hand over, or the player would be stuck before the level.
  for (auto& c : manager().arenaCutScenes) EXPECT_FALSE(c->activeSelf());
  manager().SkipCutSceneBtn();
  EXPECT_TRUE(handedOver());
}

// ---- The cutscene car ----

TEST_F(GameTest, CutsceneCarIsACopyOfTheChosenCarAtItsAnchor) {
  content[kGameplay] = [](Engine& e, Scene& s) {
    for (int c = 0; c < 3; ++c) {
      GameObject& car = addObject(e, s, "Template" + std::to_string(c));
      car.SetActive(false);
      // The templates face 40 degrees and the anchor 90. A copy that kept its own heading would
      // read 40, and one that added the two would read 130.
      car.transform().setRotation(quatFromYaw(40.f));
    }
    GameObject& cutscene = addObject(e, s, "Cutscene");
    GameObject& anchor = addObject(e, s, "CarPosition", &cutscene);
    anchor.transform().setPosition({5.f, 0.f, 9.f});
    anchor.transform().setRotation(quatFromYaw(90.f));
    Cutscene_Handler& h = cutscene.AddComponent<Cutscene_Handler>();
    h.CarPosition.reset(&anchor);
    // This relies on the templates being the first three objects of the scene. Anything added
    // before them would shift these indices.
    for (int c = 0; c < 3; ++c) h.PlayerCars.push_back(Ref<GameObject>(s.objects[std::size_t(c)].get()));
  };
  Customization::selectedCar = 1;
  loadNow(kGameplay);
  tick();
  auto& h = *engine->FindObjectOfType<Cutscene_Handler>();
  ASSERT_TRUE(h.CurrentPlayer);
  GameObject& copy = *h.CurrentPlayer;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // lets the copy's name carry a suffix.
  EXPECT_EQ(copy.name.rfind("Template1", 0), 0u) << copy.name;
  EXPECT_EQ(copy.parent(), h.CarPosition.get());
  EXPECT_EQ(copy.transform().localPosition(), glm::vec3(0.f));
  EXPECT_NEAR(yawOf(copy.transform().rotation()), 90.f, 1e-3f);
}

}  // namespace
}  // namespace cp::test
