#pragma once
// Where an object is drawn: its world matrix, built up the hierarchy.
#include <cstdint>
#include <unordered_map>

#include <glm/glm.hpp>

#include "engine/Ref.h"

namespace cp {

class GameObject;

glm::mat4 renderMatrix(const GameObject& object);

// renderMatrix kept from frame to frame: an object's matrix is made again only when its
// transform or an ancestor's was written (Transform::version), and every frame when it or an
// ancestor is a moving body (drawn between two physics steps).
class RenderPoseCache {
 public:
  glm::mat4 matrix(const GameObject& object);
  // Ends a frame; objects not drawn for a few seconds are forgotten.
  void endFrame();
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    Ref<const GameObject> object;  // an address reused by a new object is not this entry
    std::uint64_t version = 0;
    std::uint64_t lastFrame = 0;
    glm::mat4 matrix{1.f};
  };
  std::unordered_map<const GameObject*, Entry> entries_;
  std::uint64_t frame_ = 0;
};

}  // namespace cp
