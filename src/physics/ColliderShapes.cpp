/*
 * Turns a collider's box, circle or point list into Box2D fixtures on a body. createFixtures
 * scales the shape in the collider's plane, moves it into the body's frame with rel and attaches
 * each piece through addFixture. Point lists first pass through convexHull, whose
 * counter-clockwise order makes the area test come out positive. Shapes that shrink to almost
 * nothing are raised to a minimum size, so they still yield a fixture.
 */
#include "physics/ColliderShapes.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>

#include "engine/PhysicsData.h"

namespace cp {

namespace {

// Positive when the path o, a, b turns left, zero when the points lie on a line: (0,0), (1,0),
// (1,1) gives 1.
float cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

b2Fixture* addFixture(b2Body& body, const b2Shape& shape, const Collider& c, std::uintptr_t userData) {
  b2FixtureDef def;
  // CreateFixture clones the shape, so callers may pass a local that is gone right after.
  def.shape = &shape;
  def.density = c.isTrigger() ? 0.f : SurfaceTuning::kDensity;  // triggers carry no mass
  def.friction = SurfaceTuning::kFriction;
  def.restitution = SurfaceTuning::kRestitution;
  def.isSensor = c.isTrigger();
  def.userData.pointer = userData;
  return body.CreateFixture(&def);
}

// Shoelace formula, positive for counter-clockwise order; the modulo joins the last vertex to the
// first. A unit square sums to 2 and returns 1.
float polygonArea(const std::vector<b2Vec2>& hull) {
  float a = 0.f;
  for (std::size_t i = 0; i < hull.size(); ++i) {
    const b2Vec2& p = hull[i];
    const b2Vec2& q = hull[(i + 1) % hull.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return 0.5f * a;
}

}  // namespace

std::vector<b2Vec2> convexHull(std::vector<b2Vec2> pts) {
  // Sorting puts equal points side by side, which std::unique needs, and gives the chain its
  // left-to-right order.
  std::sort(pts.begin(), pts.end(), [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  pts.erase(std::unique(pts.begin(), pts.end(), [](const b2Vec2& a, const b2Vec2& b) { return a.x == b.x && a.y == b.y; }),
            pts.end());
  if (pts.size() < 3) return pts;
  // Andrew's monotone chain.
  std::vector<b2Vec2> hull(2 * pts.size());
  std::size_t k = 0;
  for (const b2Vec2& p : pts) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0.f) --k;
    hull[k++] = p;
  }
  // Walks back from the second-last point to build the upper chain; lower keeps the pops from
  // eating into the finished lower chain.
  for (std::size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.f) --k;
    hull[k++] = pts[i];
  }
  // The walk back ends on the starting point again, so that repeat is dropped. Three points on one
  // line come out as 2.
  hull.resize(k - 1);
  return hull;
}

std::vector<b2Fixture*> createFixtures(b2Body& body, const Collider& c, const b2Transform& rel, glm::vec2 scale,
                                       std::uintptr_t userData) {
  std::vector<b2Fixture*> out;
  scale = glm::abs(scale);
  const glm::vec3 ctr = c.center();
  // The collider's centre in the collider object's plane, scaled, then into the body's frame.
  const b2Vec2 center = b2Mul(rel, b2Vec2(ctr.x * scale.x, ctr.z * scale.y));
  const float minE = SurfaceTuning::kMinExtent;

  switch (c.shape()) {
    case ColliderShape::Box: {
      b2PolygonShape box;
      // SetAsBox takes half extents: a size of 4 at scale 0.5 gives 1. The collider's z becomes
      // the body's y.
      float hx = std::max(std::abs(c.size().x) * scale.x * 0.5f, minE);
      float hy = std::max(std::abs(c.size().z) * scale.y * 0.5f, minE);
      box.SetAsBox(hx, hy, center, rel.q.GetAngle());
      out.push_back(addFixture(body, box, c, userData));
      break;
    }
    case ColliderShape::Circle: {
      b2CircleShape circle;
      circle.m_p = center;
      // A circle cannot stretch, so the larger scale wins: radius 1 at scale (1, 2) becomes 2.
      circle.m_radius = std::max(std::abs(c.radius()) * std::max(scale.x, scale.y), minE);
      out.push_back(addFixture(body, circle, c, userData));
      break;
    }
    case ColliderShape::Polygon: {
      std::vector<b2Vec2> pts;
      for (glm::vec2 p : c.points()) pts.push_back(b2Mul(rel, b2Vec2(p.x * scale.x, p.y * scale.y)));
      std::vector<b2Vec2> hull = convexHull(std::move(pts));
      // Catches points, lines and slivers below an area of 0.0001, which cannot form a usable
      // polygon; a tiny square at the first hull point, or at the centre without points, stands
      // in.
      if (hull.size() < 3 || polygonArea(hull) < minE * minE) {
        b2PolygonShape tiny;
        tiny.SetAsBox(minE, minE, hull.empty() ? center : hull.front(), 0.f);
        out.push_back(addFixture(body, tiny, c, userData));
      } else if (int(hull.size()) <= b2_maxPolygonVertices) {
        b2PolygonShape poly;
        poly.Set(hull.data(), int(hull.size()));
        out.push_back(addFixture(body, poly, c, userData));
      } else {
        // A fan of triangles from the first hull vertex covers the convex polygon exactly.
        for (std::size_t i = 1; i + 1 < hull.size(); ++i) {
          // A hull of n vertices makes n - 2 fixtures, 8 for a hull of 10, all with the same
          // userData.
          b2Vec2 tri[3] = {hull[0], hull[i], hull[i + 1]};
          b2PolygonShape poly;
          poly.Set(tri, 3);
          out.push_back(addFixture(body, poly, c, userData));
        }
      }
      break;
    }
  }
  return out;
}

}  // namespace cp
