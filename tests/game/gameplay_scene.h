#pragma once
// The level scene of LevelScene.h with what the gameplay behaviours reach: each car with a rigid
// body, the vehicle controller, a light group (child 1 brake, child 2 reversing lights) and a
// rear-view camera as its second child; each level with a parking point whose fourth child is
// the celebration effect and a second pose; the building cutscene objects; the HUD with its
// music, sounds, panels and setting indicators; and one trigger or obstacle per tag.
#include <string>

#include "LevelScene.h"
#include "engine/Director.h"
#include "engine/PhysicsData.h"
#include "game/gameplay/MyUIManager.h"
#include "game/state/GameMode.h"
#include "game/state/PrefKeys.h"
#include "platform/VehicleController.h"

namespace cp::test {

inline constexpr int kCutscenes = 10;
inline float cutsceneDuration(int i) { return 4.f + 0.5f * float(i); }
inline glm::vec3 secondPosition(int mode, int index) { return {float(600 + mode * 20 + index), 0.f, 40.f}; }
inline float secondYaw(int index) { return float(100 + index); }

inline AudioSource& addSource(Engine& e, Scene& s, const std::string& name, GameObject* parent = nullptr) {
  AudioSource& a = addObject(e, s, name, parent).AddComponent<AudioSource>();
  a.playOnAwake = false;
  a.clip = std::make_shared<AudioClip>();
  a.clip->name = name + "Clip";
  return a;
}

inline void buildGameplayScene(Engine& e, Scene& s) {
  buildLevelScene(e, s);
  GameManager& gm = *s.objects.front()->GetComponent<GameManager>();

  for (auto& carRef : gm.playerCars) {
    GameObject& car = *carRef;
    car.tag = "Player";
    car.AddComponent<Rigidbody>();
    car.AddComponent<VehicleController>();
    // Children: body, rear-view camera, light group, stickers (moved to the end).
    GameObject* stickers = car.children().at(1);
    stickers->SetParent(nullptr, false);
    GameObject& rear = addObject(e, s, "RearViewCamera", &car);
    rear.AddComponent<Camera>();
    rear.SetActive(false);
    GameObject& lights = addObject(e, s, "Lights", &car);
    addObject(e, s, "HeadLights", &lights);
    addObject(e, s, "BrakeLights", &lights).SetActive(false);
    addObject(e, s, "ReverseLights", &lights).SetActive(false);
    car.GetComponent<LevelDecider>()->Headlights.reset(&lights);
    stickers->SetParent(&car, false);
  }

  std::vector<Ref<GameObject>>* lists[4] = {&gm.ParkingLevels, &gm.ReverseParkingLevels, &gm.SpiralParkingLevels,
                                            &gm.VerticalParkingLevels};
  for (int m = 0; m < 4; ++m) {
    for (std::size_t i = 0; i < lists[m]->size(); ++i) {
      GameObject& level = *(*lists[m])[i];
      GameObject& spot = addObject(e, s, "ParkingPoint", &level);
      for (int k = 0; k < 3; ++k) addObject(e, s, "Line" + std::to_string(k), &spot);
      addObject(e, s, "Celebration", &spot).SetActive(false);
      GameObject& second = addObject(e, s, "Second", &level);
      second.transform().setPosition(secondPosition(m, int(i)));
      second.transform().setRotation(quatFromYaw(secondYaw(int(i))));
      auto* anchors = level.GetComponent<LevelHandler>();
      anchors->ParkingPoint.reset(&spot);
      anchors->CarSecondPos.reset(&second);
    }
  }

  auto hidden = [&](const std::string& name, GameObject* parent = nullptr) -> GameObject& {
    GameObject& o = addObject(e, s, name, parent);
    o.SetActive(false);
    return o;
  };
  gm.parkingCircle.reset(&hidden("ParkingCircle"));
  gm.ReverseViewImage.reset(&hidden("ReverseViewImage"));
  gm.SpiralCrashCollider.reset(&hidden("SpiralCrashCollider"));
  gm.VerticalBuilding.reset(&addObject(e, s, "VerticalBuilding"));
  gm.PlaneEnv.reset(&addObject(e, s, "PlaneEnv"));
  gm.BuildingLevelsEnvironment.reset(&hidden("BuildingLevelsEnvironment"));
  GameObject& cutscenes = hidden("AlCutscenesParent");
  gm.AlCutscenesParent.reset(&cutscenes);
  for (int i = 0; i < kCutscenes; ++i) {
    GameObject& c = hidden("Cutscene" + std::to_string(i), &cutscenes);
    PlayableDirector& d = c.AddComponent<PlayableDirector>();
    d.duration = cutsceneDuration(i);
    gm.Cutscenes.push_back(Ref<GameObject>(&c));
    gm.VerticalParkingInteriorLevels.push_back(Ref<GameObject>(&hidden("Interior" + std::to_string(i))));
  }

  // The HUD.
  GameObject& hudObject = addObject(e, s, "HUD");
  MyUIManager& hud = hudObject.AddComponent<MyUIManager>();
  hud.parkingCircleSound.reset(&addSource(e, s, "ParkingCircleSound"));
  AudioSource& music = addSource(e, s, "GameplayMusic");
  hud.gameplayMusic.reset(&music.gameObject());
  for (int i = 0; i < 3; ++i) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "Track" + std::to_string(i);
    hud.bgmMusic.push_back(clip);
  }
  hud.pausePannel.reset(&hidden("PausePanel"));
  hud.settingPannel.reset(&hidden("SettingPanel"));
  Ref<GameObject>* indicators[] = {&hud.musicOn,     &hud.musicOff,   &hud.soundOn,
                                   &hud.soundOff,    &hud.highQuality, &hud.medQuality,
                                   &hud.lowQuality,  &hud.steerHilighter, &hud.arrowsHilighter};
  const char* indicatorNames[] = {"MusicOn", "MusicOff", "SoundOn", "SoundOff", "High", "Medium", "Low", "Steer", "Arrows"};
  for (int i = 0; i < 9; ++i) indicators[i]->reset(&addObject(e, s, indicatorNames[i], hud.settingPannel.get()));
  for (int i = 0; i < 3; ++i) hud.renders.push_back(Ref<GameObject>(&addObject(e, s, "Render" + std::to_string(i))));

  // One volume or obstacle per tag the judge knows.
  for (const char* tag : {"ParkingTrigger", "Failed", "isKinematic", "CrashActivator", "PlayCutscene", "SpeedUp"}) {
    GameObject& o = addObject(e, s, std::string(tag) + "Volume");
    o.tag = tag;
  }
  GameObject& gate = addObject(e, s, "Gate");
  gate.AddComponent<Animator>();
  for (int i = 0; i < 3; ++i) addObject(e, s, "Obstacle" + std::to_string(i), &gate).tag = "Obstacle";
  addObject(e, s, "FailedWall").tag = "Failed";
}

class Gameplay : public Level {
 protected:
  void SetUp() override {
    Level::SetUp();
    content[kGameplay] = buildGameplayScene;
    MyUIManager::instance.reset();
  }
  void TearDown() override {
    MyUIManager::instance.reset();
    Level::TearDown();
  }
  // Creation, the first frame, and the frame in which the car shown by that first frame starts.
  void startLevel() {
    Level::startLevel();
    tick();
  }
  GameObject& player() { return car(Customization::selectedCar); }
  VehicleController& vehicle() { return *player().GetComponent<VehicleController>(); }
  Rigidbody& body() { return *player().GetComponent<Rigidbody>(); }
  MyUIManager& hud() { return *MyUIManager::instance; }
  GameObject& lights(int child) { return *player().GetComponent<LevelDecider>()->Headlights->children().at(std::size_t(child)); }
  GameObject& rearCamera() { return *player().children().at(1); }
  void enter(const std::string& volume) { engine->deliverTriggerEnter(player(), object(volume)); }
  void leave(const std::string& volume) { engine->deliverTriggerExit(player(), object(volume)); }
  void hit(const std::string& obstacle) { engine->deliverCollisionEnter(player(), object(obstacle)); }
  GameObject& celebration(std::vector<Ref<GameObject>>& levels, int index) {
    return *levels.at(std::size_t(index))->GetComponent<LevelHandler>()->ParkingPoint->children().at(3);
  }
  int pref(const char* key) { return Prefs::readInt(key); }
};

}  // namespace cp::test
