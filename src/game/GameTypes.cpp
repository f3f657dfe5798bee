#include "game/GameTypes.h"

#include "engine/Reflection.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelDecider.h"
#include "game/gameplay/LevelHandler.h"
#include "game/state/Customization.h"
#include "game/state/LoadingBarScript.h"
#include "game/state/MainMenuHandler.h"
#include "game/state/SplashScreen.h"

namespace cp {

void RegisterGameTypes() {
  // The game's controllers join here as they are written (state, gameplay, menu, garage,
  // services, behaviours), each with its execution order.
  Registry& r = Registry::get();

  // State and scene flow. The garage registers itself before the menu's first-run check reaches it.
  r.add<Customization>(Customization::kExecutionOrder);
  r.add<MainMenuHandler>();
  r.add<SplashScreen>();
  r.add<LoadingBarScript>();

  // Gameplay.
  r.add<GameManager>();
  r.add<LevelHandler>();
  r.add<LevelDecider>();
}

}  // namespace cp
