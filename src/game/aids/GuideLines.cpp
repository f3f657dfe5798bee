/*
 * Shows where the tail will go while the driven car is in reverse gear: two side lines made of
 * short strips, and three bars across them. Each LateUpdate decides on visibility, builds the
 * strips the first time they are needed, moves their root with the car and then calls draw. The
 * strips are placed in car space, so driving alone does not make draw lay them again; a change of
 * steering, wheelbase or footprint does.
 */
#include "game/aids/GuideLines.h"

#include "engine/Engine.h"
#include "game/aids/AidMarks.h"
#include "game/aids/AidState.h"
#include "game/aids/GuidePath.h"
#include "platform/VehicleController.h"

namespace cp {

void GuideLines::Reflect(TypeBuilder<GuideLines>& t) {
  t.readOnlyProperty<bool>("shown", [](const GuideLines& g) { return g.shown(); })
      .readOnlyProperty<float>("steerAngle", [](const GuideLines& g) { return g.steerAngle(); })
      .readOnlyProperty<float>("turnRadius", [](const GuideLines& g) { return g.turnRadius(); })
      .readOnlyProperty<glm::vec2>("mark1", [](const GuideLines& g) { return g.markCentres()[0]; })
      .readOnlyProperty<glm::vec2>("mark2", [](const GuideLines& g) { return g.markCentres()[1]; })
      .readOnlyProperty<glm::vec2>("mark3", [](const GuideLines& g) { return g.markCentres()[2]; });
}

void GuideLines::makeStrips() {
  // Made on the first frame that shows them, not while the scene is still being woken.
  auto line = AidMarks::makeMaterial("GuideLine", {1.f, 0.86f, 0.3f, 1.f});
  const std::array<std::shared_ptr<Material>, 3> markColours{
      AidMarks::makeMaterial("GuideMark1", {1.f, 0.2f, 0.15f, 1.f}),
      AidMarks::makeMaterial("GuideMark2", {1.f, 0.8f, 0.1f, 1.f}),
      AidMarks::makeMaterial("GuideMark3", {0.25f, 0.95f, 0.35f, 1.f})};
  root_ = &engine().CreateObject("GuideLines", &gameObject());
  for (auto& side : sides_)
    for (auto& segment : side) {
      segment = &AidMarks::makeStrip(*root_, "GuideSegment", line);
      segment->SetActive(true);
    }
  for (std::size_t m = 0; m < marks_.size(); ++m) {
    marks_[m] = &AidMarks::makeStrip(*root_, "GuideMark", markColours[m]);
    marks_[m]->SetActive(true);
  }
}

void GuideLines::LateUpdate() {
  VehicleController* car = AidState::drivenCar(engine());
  shown_ = car && car->gear() < 0;
  if (!root_ && shown_) makeStrips();
  if (root_) AidMarks::show(*root_, shown_);
  // While hidden, steer_, radius_ and centres_ keep the values of the last frame drawn.
  if (!shown_) return;
  AidMarks::followCar(*root_, *car);
  draw(*car);
}

void GuideLines::draw(const VehicleController& car) {
  const AidMarks::Footprint f = footprint_.of(car);
  const float wheelbase = car.model().wheelbase;
  steer_ = car.steerAngle();
  radius_ = GuidePath::turningRadius(wheelbase, steer_);
  // steer_ and radius_ are set before this return, so their getters stay current when nothing is
  // laid. laid_ covers the first call, when the zeroes in the laid values are not yet a real
  // state.
  if (laid_ && steer_ == laidSteer_ && wheelbase == laidWheelbase_ && f == laidFor_) return;
  laid_ = true, laidSteer_ = steer_, laidWheelbase_ = wheelbase, laidFor_ = f;
  const auto at = [&](float side, float distance) {
    return GuidePath::backedUp(glm::vec2(side * f.halfWidth, f.rear), distance, wheelbase, steer_);
  };
  for (std::size_t s = 0; s < sides_.size(); ++s) {
    const float side = s == 0 ? -1.f : 1.f;
    for (int k = 0; k < kSegments; ++k) {
      // Each strip covers 3.3 / 12 = 0.275 m, so the last one runs from 3.025 to 3.3 m, just past
      // the 3 m mark.
      const float d0 = kLength * float(k) / kSegments, d1 = kLength * float(k + 1) / kSegments;
      AidMarks::lay(*sides_[s][std::size_t(k)], at(side, d0), at(side, d1), kLineWidth);
    }
  }
  for (std::size_t m = 0; m < marks_.size(); ++m) {
    const glm::vec2 left = at(-1.f, kMarks[m]), right = at(1.f, kMarks[m]);
    centres_[m] = (left + right) * 0.5f;
    AidMarks::lay(*marks_[m], left, right, kMarkWidth);
  }
}

void GuideLines::OnDisable() {
  shown_ = false;
  if (root_ && gameObject().activeInHierarchy()) AidMarks::show(*root_, false);
}

}  // namespace cp
