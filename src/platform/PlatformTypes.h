#pragma once
// Registers the platform packages' behaviours with the reflection registry (after
// RegisterEngineTypes; again after Registry::reset() in tests).
namespace cp {

void RegisterPlatformTypes();

}  // namespace cp
