#include "game/gameplay/LevelDecider.h"

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "game/gameplay/GameManager.h"

namespace cp {

void LevelDecider::Reflect(TypeBuilder<LevelDecider>& t) {
  t.field("Headlights", &LevelDecider::Headlights).field("isCarHasParked", &LevelDecider::isCarHasParked);
}

void LevelDecider::Start() { isCarHasParked = false; }

void LevelDecider::OnCollisionEnter(GameObject& other) {
  GameManager* gm = GameManager::instance.get();
  if (other.CompareTag("Obstacle")) {
    Device::get().vibrate();
    // A hit gate swings back.
    if (GameObject* parent = other.parent())
      if (auto* animator = parent->GetComponent<Animator>()) animator->Play("reverse_Gate");
    if (gm && gm->HitSound) gm->HitSound->Play();
    // Untagged at once, so this obstacle counts once and never also fails the level below.
    other.tag = "Untagged";
    if (gm) gm->CarHitObstacle();
  }
  if (other.CompareTag("Failed") && gm) gm->LevelFailed();
}

void LevelDecider::OnTriggerEnter(GameObject& other) {
  GameManager* gm = GameManager::instance.get();
  if (other.CompareTag("Failed")) {
    if (gm) gm->LevelFailed();
    Log::error("Triggered with failed....");
  }
}

}  // namespace cp
