#pragma once
// The parking judge on every player car: decides the run's outcome from what the car touches.
// Obstacles cost a life (each counts once: it loses its tag), "Failed" objects fail the level.
// The parking spot, the level-design triggers and the completion timeline join it with the
// rest of the judge; its trigger tests run in a fixed order, each independent of the others.
#include "engine/Behaviour.h"

namespace cp {

class LevelDecider : public Behaviour {
  CP_TYPE(LevelDecider, Behaviour)
 public:
  static void Reflect(TypeBuilder<LevelDecider>& t);

  Ref<GameObject> Headlights;   // child 1 brake lights, child 2 reversing lights
  bool isCarHasParked = false;  // set once the car entered the parking spot this run

  void Start() override;
  void OnCollisionEnter(GameObject& other) override;
  void OnTriggerEnter(GameObject& other) override;
};

}  // namespace cp
