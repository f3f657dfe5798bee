#pragma once
// Casts against the solid colliders of the ground plane, for game code, which never sees the
// physics backend. The physics system installs itself on its engine (Engine::physicsQuery);
// without one there is nothing to hit.
#include <cstddef>
#include <glm/glm.hpp>
#include <optional>
#include <span>

namespace cp {

class GameObject;

struct PhysicsRay {
  glm::vec3 from{0.f}, to{0.f};
};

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

  // Several rays at once (a fan of short ones, as the parking sensors cast): hits[i] is what
  // cast(rays[i].from, rays[i].to, 0, ignore) gives, the same nearest fraction and point (on an
  // exact tie between two colliders either may be named). `hits` holds one entry per ray. A
  // physics system may answer the whole fan from one look at the world; this one asks per ray.
  virtual void castRays(std::span<const PhysicsRay> rays, const GameObject* ignore,
                        std::span<std::optional<PhysicsHit>> hits) const {
    for (std::size_t i = 0; i < rays.size() && i < hits.size(); ++i)
      hits[i] = cast(rays[i].from, rays[i].to, 0.f, ignore);
  }
};

}  // namespace cp
