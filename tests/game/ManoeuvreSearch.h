#pragma once
// A search for a car's manoeuvre in the ground plane: states (x, z, yaw), moves along arcs of
// the car's turning radius (full left, straight, full right) forward and in reverse, until a
// goal test on the car's footprint holds. The footprint must keep a clearance from every solid
// (read from a distance field built once per search). It answers the number of direction
// changes of the manoeuvre found and the least clearance along it.
//
// The car is a bicycle: its rear axle follows the arcs, its centre lies half a wheelbase ahead.
#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <limits>
#include <queue>
#include <vector>

#include "game/gameplay/ParkingBay.h"

namespace cp::test {

struct Manoeuvre {
  bool found = false;
  int directionChanges = 0;
  float leastClearance = 0.f;  // metres, to the field's resolution
  int expanded = 0;
};

// `Solid` offers `c` (centre), `reach()` and `distance(point)` (0 inside).
template <class Solid>
struct ManoeuvreProblem {
  std::vector<Solid> solids;
  glm::vec2 start{0.f};     // the car's centre
  float startYaw = 0.f;     // degrees, 0 = +z, clockwise
  float halfWidth = 0.9f, halfLength = 2.f;
  float wheelbase = 2.4f;
  float turningRadius = 4.5f;  // of the rear axle
  float clearance = 0.25f;     // the least gap kept to every solid
  glm::vec2 lo{0.f}, hi{0.f};  // the area searched
  std::function<bool(const CarFootprint&)> goal;
  glm::vec2 towards{0.f};  // where the goal lies, for the search's estimate
};

namespace manoeuvre_detail {
constexpr float kCell = 0.2f;        // distance field (m)
constexpr float kFieldCap = 2.5f;    // farther than this counts as this far
constexpr float kStateCell = 0.5f;   // state bins (m) ...
constexpr int kYawBins = 48;         // ... and 7.5 degrees
constexpr float kStep = 0.8f;        // one move (m)
constexpr float kSwitchCost = 4.f;   // a change of direction costs as much as driving this far
constexpr float kReverseFactor = 1.2f;
}  // namespace manoeuvre_detail

template <class Solid>
Manoeuvre searchManoeuvre(const ManoeuvreProblem<Solid>& p) {
  using namespace manoeuvre_detail;
  Manoeuvre out;
  const int fw = int(std::ceil((p.hi.x - p.lo.x) / kCell)) + 1, fh = int(std::ceil((p.hi.y - p.lo.y) / kCell)) + 1;
  std::vector<float> field(std::size_t(fw) * std::size_t(fh), kFieldCap);
  for (const Solid& solid : p.solids) {
    const glm::vec2 c = solid.c;
    const float r = solid.reach() + kFieldCap;
    const int x0 = std::max(0, int((c.x - r - p.lo.x) / kCell)), x1 = std::min(fw - 1, int((c.x + r - p.lo.x) / kCell));
    const int y0 = std::max(0, int((c.y - r - p.lo.y) / kCell)), y1 = std::min(fh - 1, int((c.y + r - p.lo.y) / kCell));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        float& f = field[std::size_t(y) * std::size_t(fw) + std::size_t(x)];
        f = std::min(f, solid.distance(p.lo + glm::vec2(float(x), float(y)) * kCell));
      }
  }
  auto fieldAt = [&](glm::vec2 q) {
    const int x = int(std::lround((q.x - p.lo.x) / kCell)), y = int(std::lround((q.y - p.lo.y) / kCell));
    if (x < 0 || y < 0 || x >= fw || y >= fh) return 0.f;  // outside the area: blocked
    return field[std::size_t(y) * std::size_t(fw) + std::size_t(x)];
  };
  // Points on the footprint's outline and its middle line, about 0.3 m apart.
  std::vector<glm::vec2> samples;  // in car coordinates: x right, y forward
  const int nl = int(std::ceil(2.f * p.halfLength / 0.3f)), nw = int(std::ceil(2.f * p.halfWidth / 0.3f));
  for (int i = 0; i <= nl; ++i) {
    const float y = -p.halfLength + 2.f * p.halfLength * float(i) / float(nl);
    samples.push_back({-p.halfWidth, y});
    samples.push_back({p.halfWidth, y});
    samples.push_back({0.f, y});
  }
  for (int i = 1; i < nw; ++i) {
    const float x = -p.halfWidth + 2.f * p.halfWidth * float(i) / float(nw);
    samples.push_back({x, -p.halfLength});
    samples.push_back({x, p.halfLength});
  }
  auto footprint = [&](glm::vec2 centre, float yawRad) {
    CarFootprint f;
    f.centre = centre;
    f.forward = {std::sin(yawRad), std::cos(yawRad)};
    f.halfWidth = p.halfWidth;
    f.halfLength = p.halfLength;
    return f;
  };
  auto clearanceOf = [&](glm::vec2 centre, float yawRad) {
    const glm::vec2 fwd(std::sin(yawRad), std::cos(yawRad)), right(fwd.y, -fwd.x);
    float least = kFieldCap;
    for (glm::vec2 s : samples) least = std::min(least, fieldAt(centre + right * s.x + fwd * s.y));
    return least;
  };

  struct Node {
    glm::vec2 rear;
    float yaw;       // radians
    int dir;         // +1 forward, -1 reverse, 0 at the start
    int parent;
    float cost;
    int changes;
    float least;
  };
  std::vector<Node> nodes;
  const int sw = int(std::ceil((p.hi.x - p.lo.x) / kStateCell)) + 1, sh = int(std::ceil((p.hi.y - p.lo.y) / kStateCell)) + 1;
  std::vector<float> best(std::size_t(sw) * std::size_t(sh) * kYawBins * 2, std::numeric_limits<float>::infinity());
  auto binOf = [&](glm::vec2 rear, float yaw, int dir) -> long {
    const int x = int((rear.x - p.lo.x) / kStateCell), y = int((rear.y - p.lo.y) / kStateCell);
    if (x < 0 || y < 0 || x >= sw || y >= sh) return -1;
    float a = std::fmod(yaw, 2.f * float(M_PI));
    if (a < 0) a += 2.f * float(M_PI);
    const int k = int(a / (2.f * float(M_PI)) * kYawBins) % kYawBins;
    return ((long(y) * sw + x) * kYawBins + k) * 2 + (dir < 0 ? 1 : 0);
  };
  const float half = p.wheelbase / 2.f;
  auto centreOf = [&](glm::vec2 rear, float yaw) { return rear + glm::vec2(std::sin(yaw), std::cos(yaw)) * half; };
  auto estimate = [&](glm::vec2 rear, float yaw) { return std::max(0.f, glm::length(centreOf(rear, yaw) - p.towards) - 1.f); };

  const float yaw0 = glm::radians(p.startYaw);
  const glm::vec2 rear0 = p.start - glm::vec2(std::sin(yaw0), std::cos(yaw0)) * half;
  const float least0 = clearanceOf(p.start, yaw0);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  nodes.push_back({rear0, yaw0, 0, -1, 0.f, 0, least0});
  open.push({estimate(rear0, yaw0), 0});
  const float curvatures[3] = {-1.f / p.turningRadius, 0.f, 1.f / p.turningRadius};
  while (!open.empty() && out.expanded < 4'000'000) {
    const int index = open.top().second;
    open.pop();
    const Node n = nodes[std::size_t(index)];
    if (index > 0) {
      const long bin = binOf(n.rear, n.yaw, n.dir);
      if (bin >= 0 && best[std::size_t(bin)] < n.cost - 1e-4f) continue;  // superseded in its bin
    }
    ++out.expanded;
    if (p.goal(footprint(centreOf(n.rear, n.yaw), n.yaw))) {
      out.found = true;
      out.directionChanges = n.changes;
      out.leastClearance = n.least;
      return out;
    }
    for (int dir : {1, -1}) {
      for (float k : curvatures) {
        glm::vec2 rear = n.rear;
        float yaw = n.yaw, least = n.least;
        bool ok = true;
        for (int sub = 1; sub <= 2 && ok; ++sub) {
          const float ds = float(dir) * kStep / 2.f;
          if (k == 0.f) {
            rear += glm::vec2(std::sin(yaw), std::cos(yaw)) * ds;
          } else {
            // Clockwise yaw grows with a right turn (k > 0) moving forward.
            const float dyaw = ds * k;
            const float r = 1.f / k;
            const glm::vec2 right(std::cos(yaw), -std::sin(yaw));
            const glm::vec2 centre = rear + right * r;
            yaw += dyaw;
            rear = centre - glm::vec2(std::cos(yaw), -std::sin(yaw)) * r;
          }
          const float c = clearanceOf(centreOf(rear, yaw), yaw);
          least = std::min(least, c);
          ok = c >= p.clearance;
        }
        if (!ok) continue;
        const bool change = n.dir != 0 && dir != n.dir;
        const float cost = n.cost + kStep * (dir < 0 ? kReverseFactor : 1.f) + (change ? kSwitchCost : 0.f);
        const long bin = binOf(rear, yaw, dir);
        if (bin < 0 || cost >= best[std::size_t(bin)]) continue;
        best[std::size_t(bin)] = cost;
        nodes.push_back({rear, yaw, dir, index, cost, n.changes + (change ? 1 : 0), least});
        open.push({cost + estimate(rear, yaw), int(nodes.size() - 1)});
      }
    }
  }
  return out;
}

}  // namespace cp::test
