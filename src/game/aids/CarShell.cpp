/*
 * Copies a car's visible meshes into plain objects under a root, so that moving the root moves the
 * whole picture of the car.
 */
#include "game/aids/CarShell.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/Engine.h"
#include "engine/Render.h"

namespace cp {

int buildCarShell(Engine& engine, GameObject& root, const GameObject& car, const std::shared_ptr<Material>& material) {
  const Transform& base = car.transform();
  // Undoes the car's rotation, so offsets and turns are stored relative to the car wherever it
  // stands when copied.
  const glm::quat inverse = glm::inverse(base.rotation());
  int made = 0;
  for (const MeshRenderer* source : car.GetComponentsInChildren<MeshRenderer>()) {
    if (!source->enabled() || !source->mesh) continue;
    const Transform& t = source->gameObject().transform();
    GameObject& part = engine.CreateObject(source->gameObject().name, &root);
    part.transform().setLocalPosition(inverse * (t.position() - base.position()));
    part.transform().setLocalRotation(inverse * t.rotation());
    // Parts hang directly under `root` with no parents between, so each must carry the full scale
    // it had in the car's hierarchy.
    part.transform().setLocalScale(t.lossyScale());
    auto& renderer = part.AddComponent<MeshRenderer>();
    renderer.mesh = source->mesh;
    if (material)
      renderer.materials = {material};
    else
      renderer.materials = source->materials;
    ++made;
  }
  return made;
}

std::shared_ptr<Material> markerMaterial(glm::vec4 color) {
  auto m = std::make_shared<Material>();
  m->color = color;
  m->shader = color.a < 1.f ? "transparent" : "unlit";
  return m;
}

}  // namespace cp
