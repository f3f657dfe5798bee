#pragma once
// What every fuzz target shares: the reflected types of the engine, the platform and the game
// registered once, and the log kept quiet (a refused input logs, and that is no finding).
#include <string>

#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "game/GameTypes.h"
#include "platform/PlatformTypes.h"

namespace cp::fuzz {

inline void setUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  Log::setEcho(false);
  RegisterEngineTypes();
  RegisterPlatformTypes();
  RegisterGameTypes();
}

// The log keeps every line in memory; a long run would grow it without end.
inline void forgetLog() {
  if (Log::count() > 10000) Log::clear();
}

}  // namespace cp::fuzz
