/*
 * Copies the shared music choice into the gameplay source at start and on each HandleMusic call.
 * Nothing watches the flag, so a later change needs another call.
 */
#include "game/menu/SettingsHandler.h"

#include "game/menu/SettingPanel.h"

namespace cp {

void SettingsHandler::Reflect(TypeBuilder<SettingsHandler>& t) {
  t.field("gamePlayMusic", &SettingsHandler::gamePlayMusic).method("HandleMusic", &SettingsHandler::HandleMusic);
}

void SettingsHandler::Start() {
  HandleMusic();
  if (gamePlayMusic) gamePlayMusic->ignoreListenerVolume = true;
}

void SettingsHandler::HandleMusic() {
  if (gamePlayMusic) gamePlayMusic->mute = SettingPanel::isMusicStopped;
}

}  // namespace cp
