#pragma once
// Where an object is drawn: its world matrix, built up the hierarchy.
#include <glm/glm.hpp>

namespace cp {

class GameObject;

glm::mat4 renderMatrix(const GameObject& object);

}  // namespace cp
