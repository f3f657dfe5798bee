#include "game/GameTypes.h"

#include "engine/Reflection.h"

namespace cp {

void RegisterGameTypes() {
  // The game's controllers join here as they are written (state, gameplay, menu, garage,
  // services, behaviours), each with its execution order.
}

}  // namespace cp
