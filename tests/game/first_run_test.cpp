// The first-run check: the defaults, their order, a second launch, a partial reset, and the
// registration of the menu and garage controllers.
#include <string>
#include <utility>
#include <vector>

#include "GameTest.h"
#include "game/state/PrefKeys.h"

namespace cp::test {
namespace {

using Writes = std::vector<std::pair<std::string, int>>;

// Every write of a first run, in order.
const Writes kFirstRunWrites = {
    {"Coins", 500},          {"Diamonds", 10},        {"SelectedRim", 0},          {"Rim0", 1},
    {"SelectedColor", 0},    {"Color0", 1},           {"SelectedStickers", 0},     {"Sticker0", 1},
    {"Car1Sticker", 0},      {"Car2Sticker", 0},      {"Car3Sticker", 0},          {"Car4Sticker", 0},
    {"Car5Sticker", 0},      {"Car6Sticker", 0},      {"Car7Sticker", 0},          {"Car8Sticker", 0},
    {"Car9Sticker", 0},      {"Car10Sticker", 0},     {"SelectedShirt", 0},        {"Shirt0", 1},
    {"SelectedHair", 0},     {"Hair0", 1},            {"SelectedCap", 0},          {"Cap0", 1},
    {"SelectedGlasses", 0},  {"Glasses0", 1},         {"LicenseMode", 0},          {"ArenaMode", 0},
    {"MallMode", 0},         {"WeddingMode", 0},      {"GymMode", 0},              {"ArenaLevelsCompleted", 0},
    {"MallLevelsCompleted", 0}, {"WeddingLevelsCompleted", 0}, {"GymLevelsCompleted", 0}, {"TrainingLevel", 0},
    {"Level", 0},            {"Music", 1},            {"Sound", 1},                {"GameQuality", 0},
    {"Control", 1},          {"MusicClipIndex", 0},   {"IsGameStartedFirstTime", 0},
};

// Each test starts the app by calling launchToMenu, which rebuilds the menu scene and records the
// integer preference writes made while it loads. The scene lambda reads menusPerScene and
// garagesPerScene only when the scene loads, so a test must change them before launching. The
// preference store is not cleared between launches inside one test, and that is how a second
// launch or a partial reset is played out. The write observer also notes the rim texture at two
// keys, which ties the rim change to a place in the write order.
class FirstRun : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    rimTexture0 = std::make_shared<Texture>();
    rimTexture0->name = "rim0";
    rimTexture1 = std::make_shared<Texture>();
    rimTexture1->name = "rim1";
    for (int i = 0; i < 3; ++i) {
      auto m = std::make_shared<Material>();
      m->name = "tyre" + std::to_string(i);
      // All tyres start on rim 1, so finding rim 0 on them later shows that something put it
      // there.
      m->mainTexture = rimTexture1;
      tyres.push_back(m);
    }
    // The menu scene, with the menu controller BEFORE the garage in scene order: the garage's
    // execution order must still put its registration first.
    content[kMenu] = [this](Engine& e, Scene& s) {
      for (int i = 0; i < menusPerScene; ++i) addObject(e, s, "Menu" + std::to_string(i)).AddComponent<MainMenuHandler>();
      for (int i = 0; i < garagesPerScene; ++i) {
        auto& garage = addObject(e, s, "Garage" + std::to_string(i)).AddComponent<Customization>();
        // The garage gets pointers to the fixture's own materials, so a rim change it makes shows
        // up in tyres.
        garage.carTyreMat = tyres;
        garage.carRimTextures = {rimTexture0, rimTexture1};
      }
    };
    Prefs::setWriteObserver([this](std::string_view key, int value) {
      // The key arrives as a view, so it is copied into a string that can outlive the callback.
      writes.emplace_back(std::string(key), value);
      // Rim set 0 goes on the cars right after "Rim0" and before the paint keys.
      if (key == "Rim0" || key == "SelectedColor") rimWhenWritten[std::string(key)] = tyres[0]->mainTexture;
    });
  }

  // One launch of the app up to the menu: statics back to app start, menu scene loaded.
  void launchToMenu() {
    // Statics outlive a scene load. A first run leaves currentMode at 4, and without the reset
    // that value would carry over into the next simulated launch, which expects 0.
    MainMenuHandler::resetStatics();
    Customization::resetStatics();
    // Cleared before the load, so writes holds this launch's writes and none from an earlier
    // launch.
    writes.clear();
    loadNow(kMenu);
  }

  std::shared_ptr<Texture> rimTexture0, rimTexture1;
  std::vector<std::shared_ptr<Material>> tyres;
  int menusPerScene = 1;
  int garagesPerScene = 1;
  Writes writes;
  // Texture on tyre 0 at the moment each watched key was reported. Looking up a key that was never
  // reported gives null, which equals neither rim, so the test fails rather than passing by
  // accident.
  std::map<std::string, std::shared_ptr<Texture>> rimWhenWritten;
};

TEST_F(FirstRun, FreshInstallWritesEveryDefaultInOrderWithTheMarkerLast) {
  launchToMenu();
  // Comparing whole vectors checks order, values and repeats at once, including that the marker
  // key comes last.
  EXPECT_EQ(writes, kFirstRunWrites);
  for (const auto& [key, value] : kFirstRunWrites) {
    EXPECT_TRUE(Prefs::contains(key)) << key;
    EXPECT_EQ(Prefs::readInt(key), value) << key;
  }
  // The loop has found every listed key and the keys are all different, so an equal size means the
  // store holds nothing else.
  EXPECT_EQ(PrefStore::instance().size(), kFirstRunWrites.size());
  // Absent keys read 0: level 0 is open in every mode.
  for (const char* key : {"ParkingLevelsCompleted", "ReverseParkingLevelsCompleted", "SpiralParkingLevelsCompleted",
                          "VerticalParkingLevelsCompleted", "Rated", "swipe", "1stTimeSet"}) {
    EXPECT_FALSE(Prefs::contains(key)) << key;
    EXPECT_EQ(Prefs::readInt(key), 0) << key;
  }
  EXPECT_EQ(MainMenuHandler::currentMode, 4);
  EXPECT_EQ(MainMenuHandler::currentLevel, 0);
}

// "Rim0" and "SelectedColor" are neighbours in the write order. Seeing rim 1 at the first and rim
// 0 at the second places the swap between those two writes.
TEST_F(FirstRun, RimSetZeroGoesOnEveryGarageCarBetweenRimAndPaintKeys) {
  launchToMenu();
  EXPECT_EQ(rimWhenWritten["Rim0"], rimTexture1) << "rims changed before \"Rim0\" was written";
  EXPECT_EQ(rimWhenWritten["SelectedColor"], rimTexture0) << "rims not changed before the paint keys";
  // The observer watches tyre 0 alone, so the other materials are checked here, after the launch.
  for (auto& t : tyres) EXPECT_EQ(t->mainTexture, rimTexture0) << t->name;
}

TEST_F(FirstRun, DefaultsOverwriteWhatTheKeysHeld) {
  // The marker is still absent, so this launch counts as a first run although some keys already
  // hold values.
  PrefStore::instance().WriteInt("Coins", 9000);
  PrefStore::instance().WriteInt("Control", 0);
  launchToMenu();
  EXPECT_EQ(Prefs::readInt("Coins"), 500);
  EXPECT_EQ(Prefs::readInt("Control"), 1);
}

TEST_F(FirstRun, SecondLaunchWritesNothingAndKeepsCurrentModeAtZero) {
  launchToMenu();
  // Differs from the default 500, so a second round of defaults would show in the balance.
  PrefStore::instance().WriteInt("Coins", 1234);
  // The marker is stored as 0, which is also what an absent key reads as. It is therefore the
  // key's presence, not its value, that tells this launch from the first.
  launchToMenu();
  EXPECT_TRUE(writes.empty());
  EXPECT_EQ(MainMenuHandler::currentMode, 0);
  EXPECT_EQ(Prefs::readInt("Coins"), 1234);
  // The first launch left rim 0 on the tyres. Putting rim 1 back by hand makes another first-run
  // swap visible.
  for (auto& t : tyres) t->mainTexture = rimTexture1;
  launchToMenu();
  EXPECT_EQ(tyres[0]->mainTexture, rimTexture1) << "a later launch put the first-run rims on";
}

TEST_F(FirstRun, DeletingOnlyTheMarkerRestoresBalancesAndItemZeroButKeepsProgress) {
  launchToMenu();
  PrefStore& store = PrefStore::instance();
  // Where a key has a default, the played value differs from it, so each expected value below
  // shows whether the key was rewritten or kept.
  const Writes played = {{"Coins", 9000},      {"Diamonds", 77},    {"SelectedRim", 3},
                         {"SelectedColor", 2}, {"Car4Sticker", 5},  {"Control", 0},
                         {"Rim3", 1},          {"Color2", 1},       {"Sticker5", 1},
                         {"ParkingLevelsCompleted", 7}, {"ReverseParkingLevelsCompleted", 2},
                         {"VerticalParkingLevelsCompleted", 9}, {"Rated", 1}, {"swipe", 1}};
  for (const auto& [key, value] : played) store.WriteInt(key, value);
  // Only the marker goes. The next launch writes the full default list again, but keys outside
  // that list, such as "Rim3", are not touched.
  store.Delete("IsGameStartedFirstTime");
  launchToMenu();

  EXPECT_EQ(writes, kFirstRunWrites);
  const Writes expected = {{"Coins", 500},      {"Diamonds", 10},   {"SelectedRim", 0},
                           {"SelectedColor", 0}, {"Car4Sticker", 0}, {"Control", 1},
                           {"Rim0", 1},          {"Color0", 1},      {"Sticker0", 1},
                           // kept:
                           {"Rim3", 1},          {"Color2", 1},      {"Sticker5", 1},
                           {"ParkingLevelsCompleted", 7}, {"ReverseParkingLevelsCompleted", 2},
                           {"VerticalParkingLevelsCompleted", 9}, {"Rated", 1}, {"swipe", 1},
                           {"IsGameStartedFirstTime", 0}};
  for (const auto& [key, value] : expected) EXPECT_EQ(store.ReadInt(key), value) << key;
}

TEST_F(FirstRun, MissingGarageSkipsTheRimsWithOneErrorAndWritesTheRest) {
  garagesPerScene = 0;
  launchToMenu();
  // The list includes the marker, so a missing garage does not stop the first run from being
  // completed.
  EXPECT_EQ(writes, kFirstRunWrites);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("Customization"), std::string::npos);
}

TEST_F(FirstRun, MenuKeepsTheFirstLiveControllerAndGarageTheLast) {
  // Objects are built in the order Menu0, Menu1, Garage0, Garage1. The menu is expected to keep
  // the first and the garage to take the last.
  menusPerScene = 2;
  garagesPerScene = 2;
  launchToMenu();
  ASSERT_TRUE(MainMenuHandler::instance);
  EXPECT_EQ(MainMenuHandler::instance->gameObject().name, "Menu0");
  ASSERT_TRUE(Customization::instance);
  EXPECT_EQ(Customization::instance->gameObject().name, "Garage1");

  // A reload destroys the registered ones: the new scene's controllers register.
  const MainMenuHandler* before = MainMenuHandler::instance.get();
  engine->scenes().LoadScene(kMenu);
  tick();
  ASSERT_TRUE(MainMenuHandler::instance);
  // The old pointer serves only as an address to compare with. Its object went with the old scene
  // and must not be dereferenced.
  EXPECT_NE(MainMenuHandler::instance.get(), before);
  EXPECT_EQ(MainMenuHandler::instance->gameObject().scene(), &engine->scenes().activeScene());
}

TEST_F(FirstRun, GarageStartsOnCarZeroAndItsPlayButtonLoadsTheGameplayScene) {
  launchToMenu();
  // Set after the load but before the first tick, which puts it back to 0. The 3 set after that
  // tick survives into the gameplay scene.
  Customization::selectedCar = 4;
  tick();
  EXPECT_EQ(Customization::selectedCar, 0);
  Customization::selectedCar = 3;
  Customization::instance->GarageNext();
  tick();
  EXPECT_EQ(sceneIndex(), kGameplay);
  EXPECT_EQ(Customization::selectedCar, 3) << "the gameplay scene drives the car chosen";
}

TEST(PrefKeys, ItemKeysAppendTheIdInDecimal) {
  struct Row {
    std::string built, expected;
  };
  // Car indexes count from 0 but their keys count from 1: carSticker(0) gives "Car1Sticker" and
  // carSticker(9) gives "Car10Sticker". The other items use the id unchanged.
  const std::vector<Row> rows = {
      {PrefKeys::rim(3), "Rim3"},           {PrefKeys::sticker(12), "Sticker12"},
      {PrefKeys::color(0), "Color0"},       {PrefKeys::carSticker(0), "Car1Sticker"},
      {PrefKeys::carSticker(9), "Car10Sticker"}, {PrefKeys::item("Hair", 10), "Hair10"},
  };
  for (const auto& r : rows) EXPECT_EQ(r.built, r.expected);
}

}  // namespace
}  // namespace cp::test
