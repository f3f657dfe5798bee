#pragma once
// Gameplay music that follows the toggle-based settings panel's music choice.
#include "engine/Audio.h"
#include "engine/Behaviour.h"

namespace cp {

class SettingsHandler : public Behaviour {
  CP_TYPE(SettingsHandler, Behaviour)
 public:
  static void Reflect(TypeBuilder<SettingsHandler>& t);

  Ref<AudioSource> gamePlayMusic;

  void Start() override;
  // Mutes the music exactly while SettingPanel::isMusicStopped is set.
  void HandleMusic();
};

}  // namespace cp
