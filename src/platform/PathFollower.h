#pragma once
// Moves its object along a smooth path (a Catmull-Rom spline through `points`, world
// positions) at `speed` units per second of game time, facing along the path. StartMove starts
// again from the first point; at the last point it stops, or goes round again with `loop`
// (the path then closes back to the first point).
#include <vector>

#include "engine/Behaviour.h"

namespace cp {

class PathFollower final : public Behaviour {
  CP_TYPE(PathFollower, Behaviour)
 public:
  static void Reflect(TypeBuilder<PathFollower>& t);

  std::vector<glm::vec3> points;
  float speed = 5.f;
  bool loop = false;
  bool faceAlongPath = true;  // turns the object's yaw to the path's direction
  bool moveOnStart = false;   // otherwise it waits for StartMove

  void StartMove();
  void StopMove();
  bool moving() const { return moving_; }
  float distance() const { return distance_; }  // travelled along the path
  float pathLength();
  // The point at a distance along the path (and its direction, when asked).
  glm::vec3 pointAt(float distance, glm::vec3* direction = nullptr);

  void Start() override;
  void Update() override;

 private:
  void rebuild();
  glm::vec3 spline(std::size_t segment, float t) const;
  void place();
  // Arc-length table: cumulative length at each sample (kSamples per segment).
  std::vector<float> lengths_;
  std::vector<glm::vec3> builtFrom_;
  bool builtLoop_ = false;
  float distance_ = 0.f;
  bool moving_ = false;
};

}  // namespace cp
