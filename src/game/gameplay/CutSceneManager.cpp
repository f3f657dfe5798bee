/*
 * Start copies the mode and level from the menu, shows the matching world and level, and begins
 * the intro. An intro ends in one of three ways: Update watches the Arena directors, a coroutine
 * waits out a Mall or Wedding timeline, and Gym, Training and License hand over at once. These
 * paths and the skip button meet in LevelHandlerActivate, which enables the level's LevelHandler
 * and swaps the cutscenes for the level controller. currentMode and currentLevel steer these
 * steps, so they must be set first.
 */
#include "game/gameplay/CutSceneManager.h"

#include <string>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/gameplay/LevelHandler.h"
#include "game/garage/Customization.h"
#include "game/state/GameMode.h"
#include "game/menu/MainMenuHandler.h"
#include "game/state/PrefKeys.h"
#include "game/state/Prefs.h"

namespace cp {

namespace {
void show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
void showAll(std::vector<Ref<GameObject>>& list, bool on) {
  for (auto& o : list) show(o, on);
}
std::string str(int n) { return std::to_string(n); }

// list[index], or null with one error line naming the list.
template <class T>
T* at(std::vector<Ref<T>>& list, int index, const char* listName) {
  if (index < 0 || index >= int(list.size())) {
    Log::error(std::string("CutSceneManager: level ") + str(index) + " is outside " + listName + " (" +
               str(int(list.size())) + "); skipped");
    return nullptr;
  }
  // An empty reference inside the range also gives null, but without a log line, so callers test
  // the result in both cases.
  return list[std::size_t(index)].get();
}

void enableHandler(GameObject* level) {
  if (!level) return;
  if (auto* handler = level->GetComponent<LevelHandler>()) handler->setEnabled(true);
}
}  // namespace

glm::vec4 CutSceneManager::tintOf(int paint) {
  switch (paint) {
    case 0: return {1.f, 1.f, 1.f, 1.f};
    case 1: return {1.f, 0.f, 0.f, 1.f};
    case 2: return {0.f, 1.f, 0.f, 1.f};
    case 3: return {0.f, 0.f, 1.f, 1.f};
    case 4: return {255.f / 255.f, 0.f, 185.f / 255.f, 255.f / 255.f};
    // Paint 5, and whatever else reaches this point: yellow, 235/255 green and 4/255 blue.
    // CarPropertiesAtStart rejects ids outside the palette before it asks for a tint.
    default: return {1.f, 0.92156863f, 0.015686275f, 1.f};
  }
}

void CutSceneManager::Reflect(TypeBuilder<CutSceneManager>& t) {
  t.field("cutScene_Parent", &CutSceneManager::cutScene_Parent)
      .field("gameManager", &CutSceneManager::gameManager)
      .field("arenaCutScenes", &CutSceneManager::arenaCutScenes)
      .field("mallCutScenes", &CutSceneManager::mallCutScenes)
      .field("weddingCutScenes", &CutSceneManager::weddingCutScenes)
      .field("arenasDirector", &CutSceneManager::arenasDirector)
      .field("mallDirector", &CutSceneManager::mallDirector)
      .field("weddingDirector", &CutSceneManager::weddingDirector)
      .field("currentMode", &CutSceneManager::currentMode)
      .field("currentLevel", &CutSceneManager::currentLevel)
      .field("arenaLevels", &CutSceneManager::arenaLevels)
      .field("mallLevels", &CutSceneManager::mallLevels)
      .field("weddingLevels", &CutSceneManager::weddingLevels)
      .field("gymLevels", &CutSceneManager::gymLevels)
      .field("trainingLevel1", &CutSceneManager::trainingLevel1)
      .field("trainingLevel2", &CutSceneManager::trainingLevel2)
      .field("licenceLevel", &CutSceneManager::licenceLevel)
      .field("ArenaWorld", &CutSceneManager::ArenaWorld)
      .field("MallWorld", &CutSceneManager::MallWorld)
      .field("weddingWorld", &CutSceneManager::weddingWorld)
      .field("gymWorld", &CutSceneManager::gymWorld)
      .field("carMaterials", &CutSceneManager::carMaterials)
      .field("carTyreMat", &CutSceneManager::carTyreMat)
      .field("carRimTextures", &CutSceneManager::carRimTextures)
      .field("gameplayMusic", &CutSceneManager::gameplayMusic)
      .field("bgmMusic", &CutSceneManager::bgmMusic)
      .field("skipBtn", &CutSceneManager::skipBtn)
      .method("SkipCutSceneBtn", &CutSceneManager::SkipCutSceneBtn)
      .method("ShowSKipBtn", &CutSceneManager::ShowSKipBtn)
      .method("LevelHandlerActivate", &CutSceneManager::LevelHandlerActivate)
      .method("LevelEnablerDisabler", &CutSceneManager::LevelEnablerDisabler)
      .method("CarPropertiesAtStart", &CutSceneManager::CarPropertiesAtStart);
}

// The order matters. LevelEnablerDisabler may replace currentLevel with the saved training level,
// and intro may enable the LevelHandler of the level that was just shown, so the level has to be
// chosen and active before the intro begins.
void CutSceneManager::Start() {
  // A time scale left at 0 by an earlier scene would hold up the timed intros.
  engine().time().timeScale = 1.f;
  currentMode = MainMenuHandler::currentMode;
  currentLevel = MainMenuHandler::currentLevel;
  LevelEnablerDisabler();
  intro();
  CarPropertiesAtStart();
  music();
  Invoke("ShowSKipBtn", kSkipButtonDelay);
}

void CutSceneManager::LevelEnablerDisabler() {
  // The three arrays run in parallel and are indexed by currentMode itself, so their order must
  // match the values of Arena, Mall, Wedding and Gym, 0 to 3.
  Ref<GameObject>* worlds[] = {&ArenaWorld, &MallWorld, &weddingWorld, &gymWorld};
  std::vector<Ref<GameObject>>* levels[] = {&arenaLevels, &mallLevels, &weddingLevels, &gymLevels};
  const char* levelNames[] = {"arenaLevels", "mallLevels", "weddingLevels", "gymLevels"};
  auto showOnlyWorld = [&](int shown) {
    for (int w = 0; w < 4; ++w) show(*worlds[w], w == shown);
  };
  switch (currentMode) {
    case CutsceneMode::Arena:
    case CutsceneMode::Mall:
    case CutsceneMode::Wedding:
    case CutsceneMode::Gym:
      showOnlyWorld(currentMode);
      // Hiding the whole list first leaves one level visible whatever the scene was saved with.
      // With level 2, entries 0, 1 and 3 onwards stay hidden and entry 2 is shown again.
      showAll(*levels[currentMode], false);
      if (GameObject* level = at(*levels[currentMode], currentLevel, levelNames[currentMode])) level->SetActive(true);
      break;
    case CutsceneMode::Training: {
      // Training borrows the Arena world but has level objects of its own, so the Arena levels are
      // hidden.
      showOnlyWorld(CutsceneMode::Arena);
      showAll(arenaLevels, false);
      // The saved preference wins over the level copied from the menu: 0 means trainingLevel1 and
      // 1 means trainingLevel2.
      currentLevel = Prefs::readInt(PrefKeys::TrainingLevel);
      if (currentLevel == 1)
        show(trainingLevel2, true);
      else if (currentLevel == 0)
        show(trainingLevel1, true);
      else
        Log::error("CutSceneManager: \"TrainingLevel\" " + str(currentLevel) + " names no training level");
      break;
    }
    case CutsceneMode::License:
      // The licence level stands in the Mall world, with the Mall's own levels out of the way.
      showOnlyWorld(CutsceneMode::Mall);
      showAll(mallLevels, false);
      show(licenceLevel, true);
      break;
    // StartAtOnce lands here too, so worlds and levels keep the state they have in the scene.
    default: break;
  }
}

// The cutscene and its director are looked up separately at the same index. If the director is
// missing, the cutscene still shows but no timer starts, which leaves the skip button to end the
// intro.
void CutSceneManager::playTimedIntro(std::vector<Ref<GameObject>>& cutscenes,
                                     std::vector<Ref<PlayableDirector>>& directors, const char* family) {
  showAll(cutscenes, false);
  if (GameObject* cutscene = at(cutscenes, currentLevel, family)) cutscene->SetActive(true);
  if (PlayableDirector* director = at(directors, currentLevel, "the intro directors"))
    StartRoutine(CutSceneDelay(float(director->duration)));
}

// Arena starts no timer here because Update ends its intro from the playback time. StartAtOnce
// only shows the level controller, as LevelHandlerActivate does nothing in that mode.
void CutSceneManager::intro() {
  switch (currentMode) {
    case CutsceneMode::Arena:
      showAll(arenaCutScenes, false);
      if (GameObject* cutscene = at(arenaCutScenes, currentLevel, "arenaCutScenes")) cutscene->SetActive(true);
      break;
    case CutsceneMode::Mall: playTimedIntro(mallCutScenes, mallDirector, "mallCutScenes"); break;
    case CutsceneMode::Wedding: playTimedIntro(weddingCutScenes, weddingDirector, "weddingCutScenes"); break;
    case CutsceneMode::Gym:
    case CutsceneMode::Training:
    case CutsceneMode::License: LevelHandlerActivate(); break;
    case CutsceneMode::StartAtOnce: show(gameManager, true); break;
    default: break;
  }
}

// Tint and rims are independent: a paint id out of range or a missing body material does not stop
// the rims. The materials are shared objects, so whatever else uses them changes as well.
void CutSceneManager::CarPropertiesAtStart() {
  const int paint = Prefs::readInt(PrefKeys::SelectedColor);
  if (paint >= 0 && paint < PrefKeys::ColorCount) {
    Log::info("Car Color" + str(paint));
    const int car = Customization::selectedCar;
    if (car >= 0 && car < int(carMaterials.size()) && carMaterials[std::size_t(car)]) {
      Material& body = *carMaterials[std::size_t(car)];
      body.color = tintOf(paint);
      // A changed material gets its version raised, here and for the tyres below; keep the two
      // steps together.
      ++body.version;
    } else {
      Log::error("CutSceneManager: no body material for car " + str(car) + " among " +
                 str(int(carMaterials.size())) + "; the tint is skipped");
    }
  }
  const int rim = Prefs::readInt(PrefKeys::SelectedRim);
  if (rim < 0 || rim >= int(carRimTextures.size())) {
    Log::error("CutSceneManager: \"SelectedRim\" " + str(rim) + " is outside carRimTextures (" +
               str(int(carRimTextures.size())) + "); the rims are skipped");
    return;
  }
  if (int(carTyreMat.size()) < kTyreMaterials)
    Log::error("CutSceneManager: carTyreMat holds " + str(int(carTyreMat.size())) + " of its " + str(kTyreMaterials) +
               " tyre materials; the missing ones are skipped");
  // Both bounds are needed: a short list ends at its own size, and a list of 12 has only its first
  // 10 materials changed.
  for (std::size_t i = 0; i < carTyreMat.size() && i < std::size_t(kTyreMaterials); ++i) {
    if (!carTyreMat[i]) continue;
    carTyreMat[i]->mainTexture = carRimTextures[std::size_t(rim)];
    ++carTyreMat[i]->version;
  }
}

// Only the saved value 1 turns the music on; with another value the music object is hidden. A
// track number out of range keeps the clip already on the source, and that clip still plays.
void CutSceneManager::music() {
  if (Prefs::readInt(PrefKeys::Music) != 1) {
    show(gameplayMusic, false);
    return;
  }
  show(gameplayMusic, true);
  AudioSource* source = gameplayMusic ? gameplayMusic->GetComponent<AudioSource>() : nullptr;
  if (!source) return;
  const int track = Prefs::readInt(PrefKeys::MusicClipIndex);
  if (track >= 0 && track < int(bgmMusic.size()))
    source->clip = bgmMusic[std::size_t(track)];
  else
    Log::error("CutSceneManager: \"MusicClipIndex\" " + str(track) + " is outside bgmMusic (" +
               str(int(bgmMusic.size())) + "); the music keeps its clip");
  source->Play();
}

void CutSceneManager::ShowSKipBtn() { show(skipBtn, true); }

void CutSceneManager::SkipCutSceneBtn() { LevelHandlerActivate(); }

// Skipping a timed intro does not stop its coroutine, so this runs again when the clip time is up.
// That does no harm, because it only sets states and toggles nothing.
void CutSceneManager::LevelHandlerActivate() {
  std::vector<Ref<GameObject>>* levels[] = {&arenaLevels, &mallLevels, &weddingLevels, &gymLevels};
  const char* levelNames[] = {"arenaLevels", "mallLevels", "weddingLevels", "gymLevels"};
  switch (currentMode) {
    case CutsceneMode::Arena:
    case CutsceneMode::Mall:
    case CutsceneMode::Wedding:
    case CutsceneMode::Gym:
      enableHandler(at(*levels[currentMode], currentLevel, levelNames[currentMode]));
      show(gameManager, true);
      show(cutScene_Parent, false);
      break;
    case CutsceneMode::Training:
      // Read again, so the handler enabled belongs to the saved training level even if
      // currentLevel was changed in between.
      currentLevel = Prefs::readInt(PrefKeys::TrainingLevel);
      if (currentLevel == 1)
        enableHandler(trainingLevel2.get());
      else if (currentLevel == 0)
        enableHandler(trainingLevel1.get());
      show(gameManager, true);
      show(cutScene_Parent, false);
      break;
    case CutsceneMode::License:
      enableHandler(licenceLevel.get());
      show(gameManager, true);
      show(cutScene_Parent, false);
      Log::error("Current mode....");
      break;
    default: break;
  }
}

// Shows the controller and hides the cutscenes itself too, so both happen even in a mode that
// LevelHandlerActivate passes over.
void CutSceneManager::finishIntro() {
  show(gameManager, true);
  LevelHandlerActivate();
  show(cutScene_Parent, false);
}

Routine CutSceneManager::CutSceneDelay(float Clipduration) {
  co_await Wait(Clipduration);
  finishIntro();
}

// Director k is compared with threshold k, whichever level is current: the intro of level 1 hands
// over once its director reaches 10.5 s. No flag marks the hand-over as done, so it can repeat on
// later frames while a director stays past its threshold.
void CutSceneManager::Update() {
  if (currentMode != CutsceneMode::Arena) return;
  // The flag keeps a short list from writing the same error on each frame.
  if (int(arenasDirector.size()) < kArenaLevels && !reportedArenaDirectors_) {
    reportedArenaDirectors_ = true;
    Log::error("CutSceneManager: arenasDirector holds " + str(int(arenasDirector.size())) + " of its " +
               str(kArenaLevels) + " directors; the missing ones are not watched");
  }
  for (int k = 0; k < kArenaLevels && k < int(arenasDirector.size()); ++k) {
    const PlayableDirector* director = arenasDirector[std::size_t(k)].get();
    if (director && director->time >= double(kArenaThresholds[k])) {
      finishIntro();
      return;
    }
  }
}

}  // namespace cp
