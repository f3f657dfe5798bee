#pragma once
namespace cp {
// Registers the game's controllers with the reflection registry (after the engine's and the
// platform's types). Called once at start.
void RegisterGameTypes();
}  // namespace cp
