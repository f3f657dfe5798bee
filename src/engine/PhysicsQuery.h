#pragma once
// Casts against the solid colliders of the ground plane, for game code, which never sees the
// physics backend. The physics system installs itself on its engine (Engine::physicsQuery);
// without one there is nothing to hit.
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <span>
#include <vector>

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

// The solid colliders whose bounds meet a region of the ground plane, gathered once (see
// PhysicsQuery::gather) so that many casts inside that region test these alone.
struct CastCandidates {
  struct Item {
    const void* shape = nullptr;  // the backend's own handle
    int child = 0;
    GameObject* object = nullptr;
  };
  std::vector<Item> items;  // in the order the backend's own cast meets them
  const GameObject* ignore = nullptr;
  bool wholeWorld = false;  // a backend that gathers nothing: the casts ask the whole world

  bool empty() const { return !wholeWorld && items.empty(); }
};

class PhysicsQuery {
 public:
  virtual ~PhysicsQuery() = default;
  // Grows with every change that the casts below could see (a step, a body or collider added,
  // removed, changed or moved): while it and the scene's structure (structureStamp, which says
  // which objects are whose children) hold, the same cast gives the same answer, so a caller
  // may keep it. 0 from a query that keeps no count: nothing it answers may be kept.
  virtual std::uint64_t revision() const { return 0; }
  // The nearest solid collider (triggers do not count) met by a disc of `radius` metres (0: a
  // ray) moving from `from` to `to` in the ground plane (heights ignored), leaving out the
  // colliders of `ignore` and its descendants.
  virtual std::optional<PhysicsHit> cast(const glm::vec3& from, const glm::vec3& to, float radius,
                                         const GameObject* ignore) const = 0;

  // The solid colliders (leaving out `ignore` and its descendants) whose bounds meet the
  // ground-plane box from `lo` to `hi` (heights ignored), into `out` (emptied first).
  virtual void gather(const glm::vec3& lo, const glm::vec3& hi, const GameObject* ignore, CastCandidates& out) const {
    (void)lo;
    (void)hi;
    out.items.clear();
    out.ignore = ignore;
    out.wholeWorld = true;
  }
  // The same answer as `cast(from, to, radius, candidates.ignore)` for a cast whose disc stays
  // inside the gathered box, testing only the gathered colliders.
  virtual std::optional<PhysicsHit> castAmong(const CastCandidates& candidates, const glm::vec3& from,
                                              const glm::vec3& to, float radius) const {
    if (candidates.wholeWorld) return cast(from, to, radius, candidates.ignore);
    return std::nullopt;
  }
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
