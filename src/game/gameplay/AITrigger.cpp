/*
 * Starts an AI car and its wheels when an object tagged PlayerCollider enters the trigger.
 */
#include "game/gameplay/AITrigger.h"

#include <algorithm>

#include "engine/Log.h"
#include "platform/AutoRotator.h"
#include "platform/PathFollower.h"

namespace cp {

void AITrigger::Reflect(TypeBuilder<AITrigger>& t) { t.field("aiCar", &AITrigger::aiCar); }

void AITrigger::OnTriggerEnter(GameObject& other) {
  if (!other.CompareTag("PlayerCollider")) return;
  GameObject* car = aiCar.get();
  if (!car) return;
  if (auto* follower = car->GetComponent<PathFollower>())
    follower->StartMove();
  else
    Log::error("AITrigger: " + car->path() + " has no PathFollower");
  // Wheels are picked by child order, so they must be the car's first four children. Fewer
  // children, or one without an AutoRotator, are passed over silently.
  const auto& wheels = car->children();
  for (std::size_t i = 0; i < std::min<std::size_t>(4, wheels.size()); ++i)
    if (auto* rotator = wheels[i]->GetComponent<AutoRotator>()) rotator->setEnabled(true);
}

}  // namespace cp
