#pragma once
// Casts against the solid colliders of the ground plane, for game code, which never sees the
// physics backend. The physics system installs itself on its engine (Engine::physicsQuery);
// without one there is nothing to hit.
#include <glm/glm.hpp>
#include <optional>

namespace cp {

class GameObject;

struct PhysicsHit {
  float fraction = 1.f;            // along the cast: 0 at its start, 1 at its end
  glm::vec3 point{0.f};            // world, at the cast's start height
  GameObject* object = nullptr;    // the hit collider's own object
};

class PhysicsQuery {
 public:
  virtual ~PhysicsQuery() = default;
  // The nearest solid collider (triggers do not count) met by a disc of `radius` metres (0: a
  // ray) moving from `from` to `to` in the ground plane (heights ignored), leaving out the
  // colliders of `ignore` and its descendants.
  virtual std::optional<PhysicsHit> cast(const glm::vec3& from, const glm::vec3& to, float radius,
                                         const GameObject* ignore) const = 0;
};

}  // namespace cp
