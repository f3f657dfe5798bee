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
#include "engine/Render.h"
#include "engine/UI.h"
#include "game/gameplay/BayGuide.h"
#include "game/gameplay/MyUIManager.h"
#include "game/state/GameMode.h"
#include "game/state/PrefKeys.h"
#include "platform/VehicleController.h"

namespace cp::test {

inline constexpr int kCutscenes = 10;
// The bay of the "ParkingTrigger" volume: its centre, its axis (toward EndLine) and its size;
// the cars' body collider.
inline const glm::vec3 kBayCentre{50.f, 0.5f, 40.f};
inline constexpr float kBayYaw = 90.f, kBayWidth = 3.f, kBayLength = 5.4f;
inline constexpr float kCarWidth = 1.9f, kCarLength = 4.4f;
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
    GameObject& collider = addObject(e, s, "PlayerCollider", &car);
    collider.tag = "PlayerCollider";
    collider.AddComponent<Collider>().setBox({kCarWidth, 1.4f, kCarLength});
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
  GameObject* bay = nullptr;
  for (const char* tag : {"ParkingTrigger", "Failed", "isKinematic", "CrashActivator", "PlayCutscene", "SpeedUp"}) {
    GameObject& o = addObject(e, s, std::string(tag) + "Volume");
    o.tag = tag;
    if (o.tag == "ParkingTrigger") bay = &o;
  }
  GameObject& spot = *bay;
  spot.transform().setPosition(kBayCentre);
  spot.transform().setRotation(quatFromYaw(kBayYaw));
  addObject(e, s, "LeftLine", &spot).transform().setLocalPosition({-kBayWidth / 2, -0.49f, 0.f});
  addObject(e, s, "RightLine", &spot).transform().setLocalPosition({kBayWidth / 2, -0.49f, 0.f});
  addObject(e, s, "EndLine", &spot).transform().setLocalPosition({0.f, -0.49f, kBayLength / 2});
  // The bay's guidance: an outline and a fill with materials of their own, the HUD label, the arrow.
  BayGuide& guide = spot.AddComponent<BayGuide>();
  GameObject& outline = addObject(e, s, "BayGlow", &spot);
  for (const char* bar : {"Left", "Right"}) addObject(e, s, bar, &outline).AddComponent<MeshRenderer>().setMaterial(material("BayGlowMat"));
  outline.children()[1]->GetComponent<MeshRenderer>()->setMaterial(outline.children()[0]->GetComponent<MeshRenderer>()->material());
  GameObject& fill = addObject(e, s, "BayFill", &spot);
  fill.AddComponent<MeshRenderer>().setMaterial(material("BayFillMat"));
  GameObject& label = addObject(e, s, "BayHint");
  label.AddComponent<Text>();
  GameObject& pointer = addObject(e, s, "GuidePointer", &spot);
  guide.outline.reset(&outline);
  guide.fill.reset(&fill);
  guide.label.reset(&label);
  guide.pointer.reset(&pointer);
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
  // Puts the car at a pose relative to the bay (`across` toward RightLine, `along` toward
  // EndLine, `yaw` from the bay's axis) and lets it touch the bay's trigger.
  void standInBay(float across, float along, float yaw) {
    const float r = glm::radians(kBayYaw);
    const glm::vec3 axis(std::sin(r), 0.f, std::cos(r)), right(std::cos(r), 0.f, -std::sin(r));
    player().transform().setPosition(kBayCentre * glm::vec3(1, 0, 1) + right * across + axis * along);
    player().transform().setRotation(quatFromYaw(kBayYaw + yaw));
    enter("ParkingTriggerVolume");
  }
  // Parks the car properly: centred, straight, rear first in Reverse Parking.
  void park() { standInBay(0.f, 0.f, MainMenuHandler::ModeSelected == GameMode::ReverseParking ? 180.f : 0.f); }
  void enter(const std::string& volume) { engine->deliverTriggerEnter(player(), object(volume)); }
  void leave(const std::string& volume) { engine->deliverTriggerExit(player(), object(volume)); }
  void hit(const std::string& obstacle) { engine->deliverCollisionEnter(player(), object(obstacle)); }
  GameObject& celebration(std::vector<Ref<GameObject>>& levels, int index) {
    return *levels.at(std::size_t(index))->GetComponent<LevelHandler>()->ParkingPoint->children().at(3);
  }
  int pref(const char* key) { return Prefs::readInt(key); }
};

}  // namespace cp::test
