#pragma once
// The intro controller of the cutscene family (Arena, Mall, Wedding, Gym, Training, License),
// chosen by MainMenuHandler::currentMode. On the first frame it shows the family's world and
// level, plays the level's intro, tints the car and puts on the chosen rims, starts the music
// and shows the skip button 3 s later. The hand-over (LevelHandlerActivate) shows the level
// controller and hides the cutscenes; it may run more than once and leaves the same state.
#include <memory>
#include <vector>

#include "engine/Asset.h"
#include "engine/Behaviour.h"
#include "engine/Director.h"

namespace cp {

class CutSceneManager : public Behaviour {
  CP_TYPE(CutSceneManager, Behaviour)
 public:
  static void Reflect(TypeBuilder<CutSceneManager>& t);

  static constexpr int kArenaLevels = 10;
  // Playback time (s) at which the intro of arena level k hands over.
  static constexpr float kArenaThresholds[kArenaLevels] = {33.f, 10.5f, 25.5f, 28.5f, 13.f,
                                                           45.5f, 11.f, 24.5f, 13.f, 15.f};
  static constexpr float kSkipButtonDelay = 3.f;
  static constexpr int kTyreMaterials = 10;
  // The body tint of each paint id 0..5.
  static glm::vec4 tintOf(int paint);

  Ref<GameObject> cutScene_Parent;
  Ref<GameObject> gameManager;
  std::vector<Ref<GameObject>> arenaCutScenes, mallCutScenes, weddingCutScenes;
  std::vector<Ref<PlayableDirector>> arenasDirector, mallDirector, weddingDirector;
  int currentMode = 0;
  int currentLevel = 0;
  std::vector<Ref<GameObject>> arenaLevels, mallLevels, weddingLevels, gymLevels;
  Ref<GameObject> trainingLevel1, trainingLevel2, licenceLevel;
  Ref<GameObject> ArenaWorld, MallWorld, weddingWorld, gymWorld;
  std::vector<std::shared_ptr<Material>> carMaterials;
  std::vector<std::shared_ptr<Material>> carTyreMat;
  std::vector<std::shared_ptr<Texture>> carRimTextures;
  Ref<GameObject> gameplayMusic;
  std::vector<std::shared_ptr<AudioClip>> bgmMusic;
  Ref<GameObject> skipBtn;

  void Start() override;
  void Update() override;

  void SkipCutSceneBtn();
  void ShowSKipBtn();
  void LevelHandlerActivate();
  void LevelEnablerDisabler();
  void CarPropertiesAtStart();
  Routine CutSceneDelay(float Clipduration);

 private:
  void intro();
  void music();
  void finishIntro();
  // Starts the timed end of a mall or wedding intro.
  void playTimedIntro(std::vector<Ref<GameObject>>& cutscenes, std::vector<Ref<PlayableDirector>>& directors,
                      const char* family);
  bool reportedArenaDirectors_ = false;
};

}  // namespace cp
