/*
 * Collects one attempt step by step and writes it out when it ends. FixedUpdate hands the active
 * car to record, which appends the pose, counts direction changes and hits, and calls gradePark
 * once the judge reports the car parked. gradePark measures and grades the park, updates the
 * level's best, then calls finish. The failed panel and OnDestroy lead to finish too, and its
 * `ended` flag stops both further recording and a second save.
 */
#include "game/aids/RunRecorder.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/PhysicsData.h"
#include "game/aids/ReplayFiles.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelDecider.h"
#include "game/gameplay/ParkingBay.h"
#include "game/garage/Customization.h"
#include "game/menu/MainMenuHandler.h"
#include "game/state/PrefKeys.h"
#include "game/state/Prefs.h"
#include "platform/VehicleController.h"

namespace cp {

Ref<RunRecorder> RunRecorder::instance;

void RunRecorder::Reflect(TypeBuilder<RunRecorder>& t) {
  t.staticField("instance", &RunRecorder::instance)
      .field("framesRecorded", &RunRecorder::framesRecorded)
      .field("hitCount", &RunRecorder::hitCount)
      .field("ended", &RunRecorder::ended)
      .field("graded", &RunRecorder::graded)
      .field("stars", &RunRecorder::stars)
      .field("points", &RunRecorder::points)
      .field("centreOffset", &RunRecorder::centreOffset)
      .field("headingError", &RunRecorder::headingError)
      .field("directionChanges", &RunRecorder::directionChanges)
      .field("seconds", &RunRecorder::seconds)
      .field("gradeLines", &RunRecorder::gradeLines)
      .field("bestStars", &RunRecorder::bestStars)
      .field("newBest", &RunRecorder::newBest)
      .field("lastX", &RunRecorder::lastX)
      .field("lastZ", &RunRecorder::lastZ)
      .field("lastYaw", &RunRecorder::lastYaw);
}

void RunRecorder::Awake() { instance.reset(this); }

void RunRecorder::FixedUpdate() {
  if (ended) return;
  VehicleController* vehicle = VehicleController::ActivePlayerVehicle();
  if (vehicle) {
    record(vehicle->gameObject());
  } else if (!run_.poses.empty() && int(run_.poses.size()) < RunRecord::kMaxPoses) {
    // Repeating the last pose keeps the step index in line with elapsed time, which run_.seconds()
    // derives from the pose count. Before the first pose there is nothing to repeat, so the run
    // has not started yet.
    run_.poses.push_back(run_.poses.back());  // the car is away (the building cutscene): time goes on
    framesRecorded = int(run_.poses.size());
  }
  GameManager* gm = GameManager::instance.get();
  if (gm && gm->levelFailedPannel && gm->levelFailedPannel->activeSelf()) finish();
}

void RunRecorder::record(GameObject& car) {
  // The first pose fixes which mode, level and car the run belongs to; later steps do not look at
  // them again.
  if (run_.poses.empty()) {
    run_.mode = MainMenuHandler::ModeSelected;
    run_.level = GameManager::instance ? GameManager::instance->currentLevel : 0;
    run_.car = Customization::selectedCar;
    // The whole attempt's room at once: growing step by step reallocated (and copied) the poses
    // a dozen times an attempt.
    run_.poses.reserve(std::size_t(RunRecord::kMaxPoses));
  }
  const Transform& t = car.transform();
  const glm::vec3 p = t.position();
  const glm::quat turn = t.rotation();
  // At the limit the poses stop but the counting below goes on, so later hits are put on the last
  // stored pose.
  if (int(run_.poses.size()) < RunRecord::kMaxPoses) {
    run_.poses.push_back({p.x, p.z, yawOf(turn)});
    framesRecorded = int(run_.poses.size());
    lastX = run_.poses.back().x, lastZ = run_.poses.back().z, lastYaw = run_.poses.back().yaw;
  }

  if (const auto* rb = carBody_.of(car)) {
    const glm::vec3 v = rb->velocity();
    const float along = glm::dot(v, turn * glm::vec3(0.f, 0.f, 1.f));  // t.forward()
    // Slow movement leaves the last direction as it was, so jitter around standstill is not
    // counted. Speeds of 2, 0.1 and -1 m/s along the car make one change; the first direction
    // taken makes none.
    if (std::fabs(along) >= kMovingSpeed) {
      const int direction = along > 0.f ? 1 : -1;
      if (lastDirection_ != 0 && direction != lastDirection_) ++directionChanges;
      lastDirection_ = direction;
    }
  }
  if (GameManager* gm = GameManager::instance.get(); gm && gm->hitsTaken > seenHits_) {
    // A hit is delivered after the physics step: it belongs to the pose just recorded.
    for (; seenHits_ < gm->hitsTaken; ++seenHits_) run_.hitSteps.push_back(framesRecorded - 1);
    hitCount = int(run_.hitSteps.size());
  }
  // Comes after the hits, so one that arrived by this step still counts in the grade.
  if (const auto* judge = carJudge_.of(car); judge && judge->isCarHasParked) gradePark(car);
}

void RunRecorder::gradePark(GameObject& car) {
  GradeInputs in;
  in.directionChanges = directionChanges;
  in.hits = hitCount;
  in.seconds = run_.seconds();
  const auto* judge = car.GetComponent<LevelDecider>();
  BayFrame bay;
  CarFootprint footprint;
  std::string why;
  if (judge && judge->bay && readBay(*judge->bay, bay, why) && readFootprint(car, footprint)) {
    in.centreOffset = glm::length(footprint.centre - bay.centre);
    // The absolute value makes parking nose first or tail first equal. The clamp keeps a product
    // rounded slightly above 1 from turning acos into NaN.
    const float along = std::clamp(std::fabs(glm::dot(footprint.forward, bay.axis)), 0.f, 1.f);
    in.headingError = float(std::acos(double(along)) * 180.0 / M_PI);
  } else {
    Log::error("grade: the parked car's bay cannot be measured" + (why.empty() ? std::string() : ": " + why) +
               "; centre and heading count as poor");
    // A huge offset and error stand in for the missing measurements, so the run is still graded on
    // its other criteria.
    in.centreOffset = in.headingError = 1e9f;
  }
  // The qualifier is needed because the member of the same name would hide the free function.
  grade_ = cp::gradePark(in);
  graded = true;
  stars = grade_.stars, points = grade_.points;
  centreOffset = in.centreOffset, headingError = in.headingError, seconds = in.seconds;
  gradeLines.clear();
  for (const GradeLine& line : grade_.lines) gradeLines.push_back(line.text());
  // Set before either file is saved, since both store the grade along with the poses.
  run_.parked = true, run_.stars = stars, run_.points = points;

  // The level's best: the saved grade and the best run's file.
  const std::string key = PrefKeys::bestGrade(run_.mode, run_.level);
  int saved = Prefs::readInt(key);
  if (Prefs::store().Contains(key) && (saved < 1 || saved > 3)) {
    Log::error("grade: \"" + key + "\" holds " + std::to_string(saved) + ", not a grade of 1 to 3; replaced");
    saved = 0;
  }
  bestStars = std::max(saved, stars);
  if (bestStars != saved) Prefs::writeInt(key, bestStars);
  RunRecord best;
  const std::string bestFile = ReplayFiles::bestName(run_.mode, run_.level);
  const auto loaded = ReplayFiles::load(bestFile, best, "this park becomes the level's best run");
  // A best file that cannot be loaded, or holds a run that was not parked, loses to this run
  // whatever its grade. The saved grade is kept apart from it, so newBest can be true while
  // bestStars stays higher than stars.
  newBest = loaded != ReplayFiles::Loaded::Ok || !best.parked ||
            betterRun(stars, points, framesRecorded, best.stars, best.points, int(best.poses.size()));
  if (newBest) ReplayFiles::save(bestFile, run_);
  finish();
}

void RunRecorder::finish() {
  if (ended) return;
  ended = true;
  // A run without a single pose writes no file, so the last attempt kept earlier stays in place.
  if (run_.poses.empty() || saved_) return;
  saved_ = true;
  ReplayFiles::save(ReplayFiles::kLast, run_);
}

void RunRecorder::OnDestroy() {
  // An attempt left half way (retry from the pause panel, the menu) is still the last attempt.
  finish();
  // Clears the slot only if it still points here, so a recorder that has taken it over in the
  // meantime is not dropped.
  if (instance.get() == this) instance.reset();
}

}  // namespace cp
