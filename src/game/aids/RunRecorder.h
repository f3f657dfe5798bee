#pragma once
// Records the attempt at the level being played: the player car's pose at every physics step
// from the first step the car is out, and the steps at which it hit an obstacle. When the car
// parks it grades the park (StarGrade.h); when the attempt ends (parked, failed, or the scene
// left) it keeps it as the last attempt, and a park that beats the level's best also as the
// best run and the best grade ("BestGrade<mode>_<level>").
//
// One per gameplay scene. The driver reads the grade and its breakdown from the fields below.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "game/aids/RunRecord.h"
#include "game/aids/StarGrade.h"

namespace cp {

class LevelDecider;
class Rigidbody;

class RunRecorder : public Behaviour {
  CP_TYPE(RunRecorder, Behaviour)
 public:
  static void Reflect(TypeBuilder<RunRecorder>& t);

  // The recorder of the loaded gameplay scene.
  static Ref<RunRecorder> instance;

  static constexpr float kMovingSpeed = 0.3f;  // m/s; slower does not count as a direction

  // Read-only views for the driver and the panels.
  int framesRecorded = 0;
  int hitCount = 0;
  bool ended = false;
  bool graded = false;  // the car parked and the fields below hold its grade
  int stars = 0;
  int points = 0;
  float centreOffset = 0.f;  // m
  float headingError = 0.f;  // degrees
  int directionChanges = 0;
  float seconds = 0.f;
  std::vector<std::string> gradeLines;  // one per criterion, as the complete panel shows them
  int bestStars = 0;                    // the level's best grade, this run included
  bool newBest = false;                 // this run became the level's best
  // The pose recorded at the latest step (the driver compares it with the replay).
  float lastX = 0.f, lastZ = 0.f, lastYaw = 0.f;

  const RunRecord& run() const { return run_; }
  const Grade& grade() const { return grade_; }

  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  // Ends the attempt and keeps it as the last attempt (once; later calls do nothing).
  void finish();

 private:
  RunRecord run_;
  Grade grade_;
  int lastDirection_ = 0;  // +1 forward, -1 reverse, 0 not yet moved
  int seenHits_ = 0;
  bool saved_ = false;
  // The recorded car's body and judge, looked up again only when the car or the scene's
  // structure changes (every fixed step asks).
  KeptComponent<Rigidbody> carBody_;
  KeptComponent<LevelDecider> carJudge_;

  void record(GameObject& car);
  void gradePark(GameObject& car);
};

}  // namespace cp
