/*
 * Builds a complete gameplay scene in code and provides the fixture that loads it. Level::SetUp
 * registers buildLevelScene as the content of the gameplay build index, and a load then runs it to
 * create the objects and fill in the GameManager's references and lists. The helpers for names,
 * start positions and yaws are pure functions of mode and index, so a test can work out the
 * expected value without reading it from the scene. Tests call startLevel() before they use gm(),
 * car() or bodyMaterial().
 */
#pragma once
// A gameplay scene built in code: four worlds, every level of every mode (each with its
// LevelHandler and a start anchor at a pose of its own), three player cars with bodies, paint
// materials and 15 sticker objects each, the labels, the panels and the ground.
#include <cmath>
#include <string>

#include "GameTest.h"
#include "engine/Audio.h"
#include "game/gameplay/LevelDecider.h"
#include "game/gameplay/LevelHandler.h"

namespace cp::test {

// Indexed by mode. kWorldNames and the lists and worlds arrays in buildLevelScene use the same
// order, so a change to one must be made in all of them. The counts add up to 55 levels.
inline constexpr int kLevelCounts[4] = {25, 10, 10, 10};
inline constexpr const char* kWorldNames[4] = {"ParkingWorld", "ReverseParkingWorld", "SpiralParkingWorld",
                                               "VerticalParkingWorld"};
// buildLevelScene has exactly three sticker parents to fill, so a larger count would index past
// that array.
inline constexpr int kCars = 3;

inline std::string levelName(int mode, int index) { return "L" + std::to_string(mode) + "_" + std::to_string(index); }
// Where level `index` of `mode` starts the car.
inline glm::vec3 startPosition(int mode, int index) { return {float(mode * 100 + index), 0.f, float(index * 2 + 1)}; }
// The highest level index is 24, which gives 24 * 7 + 5 = 173 degrees, so no start yaw has to
// wrap.
inline float startYaw(int index) { return float(index * 7 + 5); }  // below 180

// Only the name is set, because the name is what bodyMaterial() reports.
inline std::shared_ptr<Material> material(const std::string& name) {
  auto m = std::make_shared<Material>();
  m->name = name;
  return m;
}

inline void buildLevelScene(Engine& e, Scene& s) {
  GameObject& gmObject = addObject(e, s, "GameManager");
  // This reference is used until the end of the function while objects are still being added. It
  // stays valid because addObject keeps each object behind its own unique_ptr, so growth of the
  // scene's list does not move it.
  GameManager& gm = gmObject.AddComponent<GameManager>();

  std::vector<Ref<GameObject>>* lists[4] = {&gm.ParkingLevels, &gm.ReverseParkingLevels, &gm.SpiralParkingLevels,
                                            &gm.VerticalParkingLevels};
  Ref<GameObject>* worlds[4] = {&gm.ParkingWorld, &gm.ReverseParkingWorld, &gm.SpiralParkingWorld,
                                &gm.VerticalParkingWorld};
  for (int m = 0; m < 4; ++m) {
    GameObject& world = addObject(e, s, kWorldNames[m]);
    // The levels below are not parented to their world, so hiding the world does not hide them.
    world.SetActive(false);
    worlds[m]->reset(&world);
    for (int i = 0; i < kLevelCounts[m]; ++i) {
      // Levels start shown, so the test sees the controller hide the ones not chosen.
      GameObject& level = addObject(e, s, levelName(m, i));
      // Every level has a child of this same name, so object("Start") would fail its uniqueness
      // check; the anchor is reached through the level's LevelHandler.
      GameObject& start = addObject(e, s, "Start", &level);
      // Mode 1, index 7 gives (107, 0, 15). Indices stay below 100, so x alone tells all start
      // positions apart.
      start.transform().setPosition(startPosition(m, i));
      start.transform().setRotation(quatFromYaw(startYaw(i)));
      level.AddComponent<LevelHandler>().carStartPos.reset(&start);
      lists[m]->push_back(Ref<GameObject>(&level));
    }
  }

  // All three bodies share this one material, and its name matches none of the paints, so "scene"
  // from bodyMaterial() means that the body has not been repainted.
  auto sceneMat = material("scene");
  Ref<GameObject>* stickerParents[3] = {&gm.car1StickerParent, &gm.car2StickerParent, &gm.car3StickerParent};
  GameObject& carsParent = addObject(e, s, "Cars");
  gm.playerCars_Parent.reset(&carsParent);
  for (int c = 0; c < kCars; ++c) {
    GameObject& car = addObject(e, s, "Car" + std::to_string(c), &carsParent);
    car.SetActive(false);
    car.AddComponent<LevelDecider>();
    GameObject& body = addObject(e, s, "Body" + std::to_string(c), &car);
    body.AddComponent<MeshRenderer>().materials = {sceneMat};
    gm.playerCars.push_back(Ref<GameObject>(&car));
    gm.playerCarsBodies.push_back(Ref<GameObject>(&body));
    // Each of the six lists gets one entry per car, at the car's index. The names join colour and
    // car, so "red1" shows both which list and which car a material came from.
    gm.playerCars_Material_1.push_back(material("white" + std::to_string(c)));
    gm.playerCars_Material_2.push_back(material("red" + std::to_string(c)));
    gm.playerCars_Material_3.push_back(material("green" + std::to_string(c)));
    gm.playerCars_Material_4.push_back(material("blue" + std::to_string(c)));
    gm.playerCars_Material_5.push_back(material("pink" + std::to_string(c)));
    gm.playerCars_Material_6.push_back(material("yellow" + std::to_string(c)));
    GameObject& stickers = addObject(e, s, "Stickers" + std::to_string(c), &car);
    // Sticker names run from 1 to 15 and repeat under each car, so a sticker has to be found
    // through its car's parent object.
    for (int k = 1; k <= 15; ++k) {
      GameObject& sticker = addObject(e, s, "Sticker" + std::to_string(k), &stickers);
      sticker.SetActive(k == 5);  // the scene shows sticker 5: only rule "0" hides it
    }
    stickerParents[c]->reset(&stickers);
  }

  auto label = [&](const char* name, const char* text) {
    Text& t = addObject(e, s, name).AddComponent<Text>();
    t.text = text;
    return Ref<Text>(&t);
  };
  gm.levelText = label("LevelText", "-");
  gm.hitCounterText = label("LivesText", "-");
  gm.gameplayNotifyText = label("NoticeText", "");

  auto panel = [&](const char* name, bool active) {
    GameObject& o = addObject(e, s, name);
    o.SetActive(active);
    return Ref<GameObject>(&o);
  };
  gm.mobileUI = panel("MobileUI", true);
  gm.levelFailedPannel = panel("FailedPanel", false);
  gm.levelCompletePannel = panel("CompletePanel", false);
  gm.swipe_Tutorial = panel("SwipeTutorial", false);
  gm.RateUsPanel = panel("RatePanel", false);

  gm.GroundMat = material("ground");
  for (int i = 0; i < 6; ++i) {
    auto t = std::make_shared<Texture>();
    t->name = "ground" + std::to_string(i);
    gm.GroundTextures.push_back(t);
  }

  GameObject& hit = addObject(e, s, "HitSound");
  AudioSource& source = hit.AddComponent<AudioSource>();
  source.playOnAwake = false;
  source.clip = std::make_shared<AudioClip>();
  gm.HitSound.reset(&source);
}

class Level : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The content is looked up when a load prepares the scene, so a test may still replace it or
    // add filler before it calls startLevel().
    content[kGameplay] = buildLevelScene;
  }
  // Loads the gameplay scene (creation) and runs its first frame.
  void startLevel() {
    // A failed assertion in loadNow() returns from that helper only, so the tick below runs even
    // then.
    loadNow(kGameplay);
    tick();
  }
  // SetUp clears the instance, so this may be called only once a loaded scene has provided one.
  GameManager& gm() { return *GameManager::instance; }
  // Meant for names that occur once. With several matches the test is marked failed and the first
  // is returned; with none, at(0) throws.
  GameObject& object(const std::string& name) {
    auto all = engine->FindAllByName(name);
    EXPECT_EQ(all.size(), 1u) << name;
    return *all.at(0);
  }
  GameObject& car(int c) { return *gm().playerCars.at(std::size_t(c)); }
  std::string bodyMaterial(int c) {
    return gm().playerCarsBodies.at(std::size_t(c))->GetComponent<MeshRenderer>()->material()->name;
  }
};

}  // namespace cp::test
