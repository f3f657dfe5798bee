/*
 * Registers the engine's component types family by family, core types first.
 */
#include "engine/EngineTypes.h"

namespace cp {

void RegisterEngineTypes() {
  registerCoreTypes();
  registerUiTypes();
  registerRenderTypes();
  registerPhysicsDataTypes();
  registerAnimationTypes();
}

}  // namespace cp
