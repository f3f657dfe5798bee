#pragma once
// Collider data -> Box2D fixtures on a body.
#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace cp {

class Collider;

// Surface constants of every fixture: a car sliding along a wall keeps moving, and a hit does
// not bounce (a bounce would end the contact and start a new one while the car keeps pushing).
struct SurfaceTuning {
  static constexpr float kFriction = 0.3f;
  static constexpr float kRestitution = 0.f;
  static constexpr float kDensity = 1.f;      // mass comes from Rigidbody.mass (rescaled)
  static constexpr float kMinExtent = 0.01f;  // a zero size still makes a (tiny) shape
};

// Adds the collider's fixtures to `body`. `relative`: the collider object's pose in the body's
// frame; `scale`: the collider object's scale in the plane (x, z). A polygon beyond Box2D's
// vertex limit is split into triangles of its convex hull.
std::vector<b2Fixture*> createFixtures(b2Body& body, const Collider& collider, const b2Transform& relative,
                                       glm::vec2 scale, std::uintptr_t userData);

// Convex hull (counter-clockwise, no collinear points); fewer than 3 points when degenerate.
std::vector<b2Vec2> convexHull(std::vector<b2Vec2> points);

}  // namespace cp
