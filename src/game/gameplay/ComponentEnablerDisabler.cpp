/*
 * Start picks which half of the scene is active first. In StartAtOnce mode it hides only the
 * cutscenes and leaves gameManager as it finds it; the intro step of CutSceneManager shows it.
 */
#include "game/gameplay/ComponentEnablerDisabler.h"

#include "game/state/GameMode.h"
#include "game/menu/MainMenuHandler.h"

namespace cp {

void ComponentEnablerDisabler::Reflect(TypeBuilder<ComponentEnablerDisabler>& t) {
  t.field("cutScene_Parent", &ComponentEnablerDisabler::cutScene_Parent)
      .field("gameManager", &ComponentEnablerDisabler::gameManager);
}

void ComponentEnablerDisabler::Start() {
  if (MainMenuHandler::currentMode != CutsceneMode::StartAtOnce) {
    if (cutScene_Parent) cutScene_Parent->SetActive(true);
    if (gameManager) gameManager->SetActive(false);
  } else if (cutScene_Parent) {
    cutScene_Parent->SetActive(false);
  }
}

}  // namespace cp
