/*
 * Implements small scene behaviours that work independently of each other. ParkingLevel6 sends
 * both its states through set, TextBacking matches its Image to its Text in follow, and
 * SceneStartCalls fires its bindings from Start.
 */
#include "game/behaviours/SceneHelpers.h"

#include "engine/PhysicsData.h"
#include "engine/UI.h"

namespace cp {

void HideAfterTime::Reflect(TypeBuilder<HideAfterTime>& t) {
  t.field("delay", &HideAfterTime::delay).method("hideme", &HideAfterTime::hideme);
}

void CursorLockHide::Reflect(TypeBuilder<CursorLockHide>& t) {
  t.staticField("pointerVisible", &CursorLockHide::pointerVisible).staticField("pointerLocked", &CursorLockHide::pointerLocked);
}

void ParkingLevel6::Reflect(TypeBuilder<ParkingLevel6>& t) {
  t.field("bridge", &ParkingLevel6::bridge)
      .field("bridgeCollider", &ParkingLevel6::bridgeCollider)
      .method("AllEnable", &ParkingLevel6::AllEnable);
}

void ParkingLevel6::set(bool on) {
  // The railings are switched as a whole object, while the bridge itself stays active and just its
  // Collider changes. Either reference may be unset.
  if (bridgeCollider) bridgeCollider->SetActive(on);
  if (bridge)
    if (auto* c = bridge->GetComponent<Collider>()) c->setEnabled(on);
}

void ParkingLevel6::OnEnable() { set(false); }

void SceneStartCalls::Reflect(TypeBuilder<SceneStartCalls>& t) { t.field("onStart", &SceneStartCalls::onStart); }

void TextBacking::follow() {
  Image* backing = gameObject().GetComponent<Image>();
  const Text* words = gameObject().GetComponent<Text>();
  // An object lacking the Image or the Text is left as it is.
  if (backing && words) backing->setEnabled(!words->text.empty());
}

void SceneStartCalls::Start() { runBindings(engine(), onStart, gameObject()); }
void ParkingLevel6::AllEnable() { set(true); }

}  // namespace cp
