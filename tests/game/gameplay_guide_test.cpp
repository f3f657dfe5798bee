// The bay's guidance: brighter as the car comes near, the arrow ahead of the car pointing to the
// bay, the unmet rule named in amber while the car is in the bay, green once parked.
#include <cmath>
#include <string>
#include <vector>

#include "gameplay_scene.h"

namespace cp::test {
namespace {

class Guide : public Gameplay {
 protected:
  BayGuide& guide() { return *object("ParkingTriggerVolume").GetComponent<BayGuide>(); }
  glm::vec4 outlineColour() {
    return guide().outline->children()[1]->GetComponent<MeshRenderer>()->material()->color;
  }
  GameObject& label() { return object("BayHint"); }
  GameObject& pointer() { return object("GuidePointer"); }
  // Moves the car and runs a frame, so the guide has updated for the new place before a check
  // reads it.
  void carAt(glm::vec3 p, float yaw) {
    player().transform().setPosition(p);
    player().transform().setRotation(quatFromYaw(yaw));
    tick();
  }
};

TEST_F(Guide, TheBayGlowsBrighterAsTheCarComesNearAndTheArrowPointsToIt) {
  MainMenuHandler::ModeSelected = GameMode::Parking;
  startLevel();
  // Starting below zero lets the first row pass with any brightness from 0 up. Each nearer row
  // must then beat the one before.
  float last = -1.f;
  for (float away : {60.f, 25.f, 12.f}) {
    SCOPED_TRACE(away);
    // The offsets 0.6 and 0.8 form a unit vector, so away is the true ground distance: at 25 the
    // car stands 15 back in x and 20 back in z. The bearing to the bay is then atan2(0.6, 0.8),
    // about 36.9 degrees, in every row.
    const glm::vec3 car = kBayCentre * glm::vec3(1, 0, 1) + glm::vec3(-away * 0.6f, 0.f, -away * 0.8f);
    carAt(car, 0.f);
    EXPECT_GT(guide().brightness, last);
    last = guide().brightness;
    EXPECT_FALSE(label().activeSelf());
    ASSERT_TRUE(pointer().activeSelf());
    // Ahead of the car, its +z toward the bay.
    const glm::vec3 p = pointer().transform().position();
    EXPECT_NEAR(glm::length(glm::vec2(p.x - car.x, p.z - car.z)), BayGuide::kPointerAhead, 0.01f);
    EXPECT_NEAR(yawOf(pointer().transform().rotation()), glm::degrees(std::atan2(0.6f, 0.8f)), 0.1f);
    EXPECT_NEAR(outlineColour().r, BayGuide::kWaiting.r * guide().brightness, 1e-4f);
  }
  EXPECT_GT(last, 0.6f);
}

TEST_F(Guide, InTheBayTheUnmetRuleIsNamedAndParkedTurnsGreen) {
  struct Row {
    int mode;
    float along, yaw;
    const char* hint;
  };
  // One row for each kind of fault: askew, centre half a metre outside the open end, and nose
  // first where reversing is required.
  const std::vector<Row> rows = {
      {GameMode::Parking, 0.f, 30.f, "straighten up"},
      {GameMode::Parking, -kBayLength / 2 - 0.5f, 0.f, "all the way in"},
      {GameMode::ReverseParking, 0.f, 0.f, "back it in"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.hint);
    MainMenuHandler::ModeSelected = r.mode;
    startLevel();
    standInBay(0.f, r.along, r.yaw);
    tick();
    EXPECT_EQ(guide().hint, r.hint);
    ASSERT_TRUE(label().activeSelf());
    EXPECT_EQ(label().GetComponent<Text>()->text, r.hint);
    EXPECT_EQ(label().GetComponent<Text>()->color, BayGuide::kUnmet);
    EXPECT_FALSE(pointer().activeSelf());
    EXPECT_NEAR(outlineColour().g, BayGuide::kUnmet.g * guide().brightness, 1e-4f);
  }
  MainMenuHandler::ModeSelected = GameMode::Parking;
  startLevel();
  park();
  tick();
  EXPECT_TRUE(guide().hint.empty());
  EXPECT_FALSE(label().activeSelf());
  // The parked colour is compared unscaled, whereas the waiting and unmet colours are multiplied
  // by the brightness.
  EXPECT_EQ(outlineColour(), BayGuide::kParked);
}

}  // namespace
}  // namespace cp::test
