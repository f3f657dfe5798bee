#pragma once
// Live guide lines behind the player's car while it is in reverse gear: the paths of the tail's
// two corners for the current steering angle (the vehicle model's wheelbase and bicycle steering
// angle), bending as the player steers, and a bar across them where the tail will be after 1, 2
// and 3 m (red, yellow, green, each also told apart by where it lies). They lie on the ground,
// so the rear-view camera shows them in its inset and the main view on the ground behind the car.
// Hidden when AidState holds the aids back.
#include <array>
#include <memory>

#include "engine/Asset.h"
#include "engine/Behaviour.h"
#include "game/aids/AidMarks.h"

namespace cp {

class VehicleController;

class GuideLines : public Behaviour {
  CP_TYPE(GuideLines, Behaviour)
 public:
  static void Reflect(TypeBuilder<GuideLines>& t);

  static constexpr int kSegments = 12;   // per side line
  static constexpr float kLength = 3.3f; // metres of path drawn
  static constexpr std::array<float, 3> kMarks{1.f, 2.f, 3.f};
  static constexpr float kLineWidth = 0.07f, kMarkWidth = 0.08f;

  // What is drawn now (read by tests and the driver).
  bool shown() const { return shown_; }
  float steerAngle() const { return steer_; }     // degrees, + right
  float turnRadius() const { return radius_; }    // metres, + right, 0 straight
  // The middle of each distance mark, in car space (.x right, .y nose), metres.
  const std::array<glm::vec2, 3>& markCentres() const { return centres_; }

  void LateUpdate() override;
  void OnDisable() override;

 private:
  void makeStrips();
  void draw(const VehicleController& car);

  bool shown_ = false;
  float steer_ = 0.f, radius_ = 0.f;
  std::array<glm::vec2, 3> centres_{};
  GameObject* root_ = nullptr;
  std::array<std::array<GameObject*, kSegments>, 2> sides_{};
  std::array<GameObject*, 3> marks_{};
  // The strips are laid again only when what places them changes (the steering, the car).
  bool laid_ = false;
  float laidSteer_ = 0.f, laidWheelbase_ = 0.f;
  AidMarks::Footprint laidFor_{};
  AidMarks::FootprintCache footprint_;
};

}  // namespace cp
