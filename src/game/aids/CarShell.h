#pragma once
// A drawn-only copy of a car (no body, no collider, no behaviour): one object per mesh the car
// shows, placed as on the car, under `root`. The ghost and the replay pose `root` instead of the
// car. With a `material` every part is drawn with it (the ghost's see-through look); without,
// each part keeps its own materials.
#include <memory>

#include "engine/Asset.h"
#include "engine/GameObject.h"

namespace cp {

class Engine;

// The number of parts made.
int buildCarShell(Engine& engine, GameObject& root, const GameObject& car, const std::shared_ptr<Material>& material);

// A flat-coloured material for drawn markers ("unlit", or "transparent" when alpha < 1).
std::shared_ptr<Material> markerMaterial(glm::vec4 color);

}  // namespace cp
