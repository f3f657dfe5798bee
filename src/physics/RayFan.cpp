// PlanarWorld::castRays: a fan of short rays answered from one broad-phase query. Each ray
// meets exactly the fixtures the world's own cast would test (solid, owned by a collider, not in
// the ignored subtree) through the same b2Fixture::RayCast, so the nearest fraction is the same:
// a fixture's reported fraction does not depend on how far the world's cast had clipped the ray,
// and the world keeps the smallest one.
#include <box2d/b2_broad_phase.h>
#include <box2d/b2_contact_manager.h>
#include <box2d/b2_fixture.h>

#include <algorithm>

#include "physics/PlanarWorld.h"
#include "physics/PlaneMath.h"

namespace cp {

namespace {
// Shorter than this, a ray hits nothing (as PlanarWorld::cast).
constexpr float kShortestRay = 1e-4f;

glm::vec2 planeOf(const glm::vec3& p) { return {p.x, p.z}; }

template <class Candidate>
class SolidProxies {
 public:
  SolidProxies(const b2BroadPhase& broadPhase, const GameObject* ignore, std::vector<Candidate>& out)
      : broadPhase_(broadPhase), ignore_(ignore), out_(out) {}
  bool QueryCallback(int32 proxyId) {
    const auto* proxy = static_cast<const b2FixtureProxy*>(broadPhase_.GetUserData(proxyId));
    b2Fixture* fixture = proxy->fixture;
    if (fixture->IsSensor()) return true;
    const auto* owner = reinterpret_cast<const FixtureOwner*>(fixture->GetUserData().pointer);
    GameObject* o = owner ? owner->side.colliderObject.get() : nullptr;
    if (!o || (ignore_ && o->isChildOf(*ignore_))) return true;
    out_.push_back({fixture, int(proxy->childIndex), o});
    return true;
  }

 private:
  const b2BroadPhase& broadPhase_;
  const GameObject* ignore_;
  std::vector<Candidate>& out_;
};
}  // namespace

void PlanarWorld::castRays(std::span<const PhysicsRay> rays, const GameObject* ignore,
                           std::span<std::optional<PhysicsHit>> hits) const {
  const std::size_t n = std::min(rays.size(), hits.size());
  fanRays_.resize(n);
  b2AABB bounds;
  bool any = false;
  for (std::size_t i = 0; i < n; ++i) {
    hits[i].reset();
    FanRay& r = fanRays_[i];
    const glm::vec2 a = planeOf(rays[i].from), b = planeOf(rays[i].to);
    r.cast = glm::length(b - a) >= kShortestRay;
    if (!r.cast) continue;
    r.input.p1 = plane::toB2(a);
    r.input.p2 = plane::toB2(b);
    r.input.maxFraction = 1.f;
    r.hit = nullptr;
    r.nearest = 1.f;
    const glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    if (!any) bounds = {plane::toB2(lo), plane::toB2(hi)};
    bounds.lowerBound = b2Min(bounds.lowerBound, plane::toB2(lo));
    bounds.upperBound = b2Max(bounds.upperBound, plane::toB2(hi));
    any = true;
  }
  if (!any) return;
  rayCandidates_.clear();
  const b2BroadPhase& broadPhase = world_.GetContactManager().m_broadPhase;
  SolidProxies<RayCandidate> collect(broadPhase, ignore, rayCandidates_);
  broadPhase.Query(&collect, bounds);
  if (rayCandidates_.empty()) return;  // nothing but the ignored subtree in reach

  // Each candidate in the broad phase's order against every ray that may meet it: each ray
  // still meets the candidates in that order.
  for (const RayCandidate& c : rayCandidates_) {
    const b2AABB& box = c.fixture->GetAABB(c.childIndex);
    for (FanRay& r : fanRays_) {
      if (!r.cast || !plane::segmentMayMeet(box, r.input.p1, r.input.p2)) continue;
      b2RayCastOutput out;
      // On an exact tie the world's cast keeps the last one it met; so does this loop.
      if (c.fixture->RayCast(&out, r.input, c.childIndex) && (!r.hit || out.fraction <= r.nearest)) {
        r.hit = c.object;
        r.nearest = out.fraction;
      }
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    const FanRay& r = fanRays_[i];
    if (!r.cast || !r.hit) continue;
    const glm::vec2 a = plane::fromB2(r.input.p1), d = plane::fromB2(r.input.p2) - a;
    const glm::vec2 p = a + d * r.nearest;
    hits[i] = PhysicsHit{r.nearest, glm::vec3(p.x, rays[i].from.y, p.y), r.hit};
  }
}

}  // namespace cp
