#pragma once
// The parking judge on every player car: decides the run's outcome from what the car touches.
// Obstacles cost a life (each counts once: it loses its tag), "Failed" objects fail the level,
// the parking spot completes it once per run. A few level-design triggers freeze the car, arm a
// crash collider, start the building cutscene, or (on leaving a speed zone) lower the torque.
// The trigger tests run in a fixed order, each independent of the others.
//
// Parking: touching the "ParkingTrigger" volume puts the car in that bay; from then on, every
// fixed step while any part of the car is over the bay, the bay's rule (ParkingBay.h) decides:
// the whole car inside the lines, straight along the bay (rear first in Reverse Parking) and
// standing still. So a car that straightens up inside completes, and one that drives through,
// pokes its nose in or stands askew does not.
//
// Completion timeline, from the moment the car meets the bay's rule: at once the reward,
// the progress, engine stop, rear view off, parking circle and its sound; 2 s later the
// celebration particles; 3 s later the interstitial and the panels.
#include "engine/Behaviour.h"
#include "game/gameplay/ParkingBay.h"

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
  bool isCarHasParked = false;  // set once the car parked in its bay this run
  // The first rule the car does not meet in the bay it is in (Outside when in none); read by
  // the bay's guidance.
  BayRule bayRule = BayRule::Outside;
  Ref<GameObject> bay;  // the bay the car is in, if any

  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(GameObject& other) override;
  void OnTriggerEnter(GameObject& other) override;
  void OnTriggerExit(GameObject& other) override;

  // Delayed calls.
  void playParticles();
  void EnableCompletePanneInvoke();
  void OnReduceSpeed();
  Routine WaitForLevelComplete();

 private:
  void judgeBayNow();
  void parked();
  const GameObject* reportedBay_ = nullptr;  // the bay whose bad content was last logged
  void playCutscene();
};

}  // namespace cp
