#pragma once
// The engine types these tests use, registered once per process whatever test runs first.
#include "engine/EngineTypes.h"
#include "engine/Reflection.h"

namespace cp::presenttest {

inline void registerTypesOnce() {
  auto& r = Registry::get();
  if (!r.find("Behaviour")) registerCoreTypes();
  if (!r.find("Canvas")) registerUiTypes();
  if (!r.find("Camera")) registerRenderTypes();
}

}  // namespace cp::presenttest
