// Contact delivery: the physics system's contacts reach every enabled, awoken behaviour of an
// active receiver.
#include "engine/EngineImpl.h"

namespace cp {

namespace {
void deliver(GameObject& receiver, GameObject& other, void (Behaviour::*fn)(GameObject&)) {
  if (!receiver.activeInHierarchy()) return;
  // Collected first as weak references, because a callback may add or destroy components while
  // contacts are being delivered. Behaviours added meanwhile do not get this contact.
  std::vector<Ref<Behaviour>> bs;
  for (auto& c : receiver.components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) bs.emplace_back(b);
  for (auto& r : bs) {
    Behaviour* b = r.get();
    // Checked again before each call: an earlier callback may have destroyed or disabled this
    // behaviour, or hidden the receiver.
    if (b && receiver.activeInHierarchy() && b->enabled() && b->awoken()) (b->*fn)(other);
  }
}
}  // namespace

void Engine::deliverCollisionEnter(GameObject& receiver, GameObject& other) { deliver(receiver, other, &Behaviour::OnCollisionEnter); }
void Engine::deliverTriggerEnter(GameObject& receiver, GameObject& other) { deliver(receiver, other, &Behaviour::OnTriggerEnter); }
void Engine::deliverTriggerExit(GameObject& receiver, GameObject& other) { deliver(receiver, other, &Behaviour::OnTriggerExit); }

}  // namespace cp
