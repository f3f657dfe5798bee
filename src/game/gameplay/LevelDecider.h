#pragma once
// The parking judge on every player car: decides the run's outcome from what the car touches.
// Obstacles cost a life (each counts once: it loses its tag), "Failed" objects fail the level,
// the parking spot completes it once per run. A few level-design triggers freeze the car, arm a
// crash collider, start the building cutscene, or (on leaving a speed zone) lower the torque.
// The trigger tests run in a fixed order, each independent of the others.
//
// Completion timeline, from the moment the car enters the parking trigger: at once the reward,
// the progress, engine stop, rear view off, parking circle and its sound; 2 s later the
// celebration particles; 3 s later the interstitial and the panels.
#include "engine/Behaviour.h"

namespace cp {

class LevelDecider : public Behaviour {
  CP_TYPE(LevelDecider, Behaviour)
 public:
  static void Reflect(TypeBuilder<LevelDecider>& t);

  static constexpr float kParticlesDelay = 2.f;
  static constexpr float kPanelsDelay = 3.f;
  static constexpr float kReduceSpeedDelay = 7.f;
  static constexpr float kReducedTorque = 350.f;

  Ref<GameObject> Headlights;   // child 1 brake lights, child 2 reversing lights
  bool isCarHasParked = false;  // set once the car entered the parking spot this run

  void Start() override;
  void OnCollisionEnter(GameObject& other) override;
  void OnTriggerEnter(GameObject& other) override;
  void OnTriggerExit(GameObject& other) override;

  // Delayed calls.
  void playParticles();
  void EnableCompletePanneInvoke();
  void OnReduceSpeed();
  Routine WaitForLevelComplete();

 private:
  void parked();
  void playCutscene();
};

}  // namespace cp
