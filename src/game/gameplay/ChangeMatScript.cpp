#include "game/gameplay/ChangeMatScript.h"

#include "engine/Render.h"

namespace cp {

void ChangeMatScript::Reflect(TypeBuilder<ChangeMatScript>& t) { t.field("ObjectMat", &ChangeMatScript::ObjectMat); }

void ChangeMatScript::OnCollisionEnter(GameObject& other) {
  if (!other.CompareTag("Player")) return;
  // The prop's renderer: on its own object, or the first one below it.
  MeshRenderer* renderer = GetComponent<MeshRenderer>();
  if (!renderer) renderer = gameObject().GetComponentInChildren<MeshRenderer>(true);
  if (renderer && ObjectMat) renderer->setMaterial(ObjectMat);
}

}  // namespace cp
