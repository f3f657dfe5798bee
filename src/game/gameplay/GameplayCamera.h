#pragma once
// The gameplay camera. Three views, cycled by ToggleTopView: the chase view (behind and above
// the car, looking a little ahead of it), the top view (straight down, framing the car and its
// bay together) and the high view (a high three-quarter view from behind and to the side).
//
// The chase and high views never sit behind a wall or inside an obstacle: a cast from the car
// to the camera against the solid colliders pulls the camera in front of the first one whose
// top stands above the line of sight. At a level's start a short fly-over runs from the bay (or
// the building's door) to the car; any input ends it at once.
//
// In reverse gear the chase view keeps its place but looks down at the ground behind the car,
// where the reversing guide lines lie (eased in and out with the gear, the car kept in the
// picture).
//
// What still stands between the camera and the car after that (a parked car or pillar beside a
// pulled-in camera, an obstacle the car was pushed against, the roof over the indoor top view)
// is faded: its renderers are drawn see-through, easing back when it is out of the way.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/PhysicsQuery.h"
#include "game/gameplay/ParkingBay.h"

namespace cp {

class Rigidbody;
class VehicleController;

class GameplayCamera : public Behaviour {
  CP_TYPE(GameplayCamera, Behaviour)
 public:
  static void Reflect(TypeBuilder<GameplayCamera>& t);

  Ref<GameObject> target;  // none: the vehicle the player drives now
  float distance = 8.f;    // behind the car
  float height = 3.6f;     // above the ground
  float lookAhead = 2.5f;  // the point looked at, ahead of the car
  float lookHeight = 0.8f;
  float followSharpness = 6.f;  // higher follows more tightly (per second)
  float reverseLookBack = 2.5f;    // in reverse the chase view looks at a point this far behind the car ...
  float reverseLookHeight = 0.f;   // ... at this height
  float reverseTilt = 0.f;         // 0 looking ahead .. 1 looking behind (eased; read by the driver)
  float viewPitch = 0.f;           // degrees the view looks down now (read by the driver)
  float topViewHeight = 22.f;   // the least height of the top view
  bool topView = false;
  bool highView = false;
  float highDistance = 10.f;   // the high view: this far from the car, behind and to the side
  float highHeight = 9.f;
  float highSideDeg = 35.f;    // how far round from straight behind
  float flyOverSeconds = 2.f;  // unscaled
  bool flyingOver = false;
  float wallMargin = 0.5f;     // kept between the camera and what it was pulled in front of (m)
  // While this area is shown (the indoor levels) the chase and high views stay 0.5 m under its
  // roof; the top view rises above it and fades what of the area stands that high.
  Ref<GameObject> roofedArea;
  float roofHeight = 0.f;
  float fadeOpacity = 0.3f;  // what stands in the way is drawn this opaque ...
  float roofOpacity = 0.1f;  // ... the roof over the top view this opaque
  // Groups of the roofed area that belong to its roof whatever their height (a ceiling model's
  // origin sits below its slab): their renderers fade with what stands at roofHeight.
  std::vector<std::string> roofGroups{"Ceiling", "CeilingLamps"};
  float fadeSeconds = 0.25f; // from opaque to faded and back (unscaled)
  // The objects drawn faded now (read by the driver), and how many solids between the camera
  // and the car are still drawn opaque (0 while the car is in view).
  std::vector<Ref<GameObject>> faded;
  int sightBlocked = 0;

  // Chase -> top -> high -> chase.
  void ToggleTopView();
  // Jumps to the wanted pose at once (a new target, a teleport).
  void Snap();
  // Runs the fly-over again from the bay (or the building's door) to the car.
  void StartFlyOver();

  void Start() override;
  void LateUpdate() override;

 private:
  struct Pose {
    glm::vec3 position{0.f};
    glm::vec3 lookAt{0.f};
  };
  GameObject* followed() const;
  GameObject* goal();
  // The car's drawn pose (between physics steps), so the view does not judder.
  void carPose(const GameObject& car, glm::vec3& position, float& yaw) const;
  Pose wanted(const GameObject& car, const glm::vec3& p, float yaw);
  // `from` pulled in along the line from the car until no solid collider taller than the line
  // of sight stands between.
  glm::vec3 unblocked(const GameObject& car, const glm::vec3& carPosition, const glm::vec3& from) const;
  void lookPastPullIn(Pose& pose, const glm::vec3& carPosition, float yaw) const;
  // The chase view's look in reverse gear: toward the ground behind the car, by reverseTilt.
  void lookBehindInReverse(Pose& pose, const glm::vec3& carPosition, float yaw) const;
  void place(Pose pose, float yaw);
  bool anyInput() const;
  // The solids whose tops rise into the lines of sight from the camera to the car's body, into
  // `out` (emptied first).
  void inTheWay(const GameObject& car, const glm::vec3& carPosition, float yaw, std::vector<GameObject*>& out) const;
  // Eases the fades toward what is in the way now (and, in the top view indoors, the roof).
  void updateFades(const GameObject& car, const glm::vec3& carPosition, float yaw, float dt);

  struct Fade {
    Ref<GameObject> object;
    float opacity = 1.f;
  };
  std::vector<Fade> fades_;
  // Kept between frames so that a frame allocates nothing: the colliders near the lines of
  // sight (gathered once for all of a frame's casts along them), what is in the way, and the
  // opacities wanted.
  struct Want {
    GameObject* object;
    float opacity;
  };
  mutable CastCandidates nearSight_;
  // The box nearSight_ was gathered for, and the world and scene it was gathered from: a later
  // cast inside that box, with nothing changed, reads the same colliders.
  struct Gathered {
    const PhysicsQuery* physics = nullptr;
    const GameObject* ignore = nullptr;
    glm::vec2 lo{0.f}, hi{0.f};  // ground plane (x, z)
    std::uint64_t revision = 0, structure = 0;
  };
  mutable Gathered gathered_;
  void gatherNearSight(const PhysicsQuery& physics, const glm::vec3& lo, const glm::vec3& hi, const GameObject& car) const;
  bool nearSightCovers(const PhysicsQuery& physics, const glm::vec3& lo, const glm::vec3& hi, const GameObject& car) const;
  float halfLength_ = 2.f;  // the followed car's body, half its length (read at the start of each frame)
  mutable FootprintBodyCache footprintBody_;
  // The followed car's body and controller, looked up again only when the car or the scene's
  // structure changes.
  mutable KeptComponent<Rigidbody> carBody_;
  KeptComponent<VehicleController> carVehicle_;
  std::vector<GameObject*> blocking_;
  std::vector<Want> want_;

  const GameObject* last_ = nullptr;
  bool snapped_ = false;
  bool flyOverPending_ = true;
  float flyOverTime_ = 0.f;
  Pose flyFrom_;
  Ref<GameObject> goal_;
};

}  // namespace cp
