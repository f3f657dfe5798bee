#pragma once
// The gameplay camera: follows the player's car smoothly from behind and above, looking a little
// ahead of it; ToggleTopView switches to a view straight down on the car and back.
#include "engine/Behaviour.h"

namespace cp {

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
  float topViewHeight = 22.f;
  bool topView = false;

  void ToggleTopView();
  // Jumps to the wanted pose at once (a new target, a teleport).
  void Snap();

  void Start() override;
  void LateUpdate() override;

 private:
  GameObject* followed() const;
  // The wanted camera position and the point it looks at, for the followed object.
  void wanted(const GameObject& car, glm::vec3& position, glm::vec3& lookAt, float& yaw) const;
  void place(const glm::vec3& position, const glm::vec3& lookAt, float yaw);
  const GameObject* last_ = nullptr;
  bool snapped_ = false;
};

}  // namespace cp
