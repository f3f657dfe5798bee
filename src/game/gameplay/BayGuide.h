#pragma once
// The bay's guidance, on the bay's object: its outline and soft fill glow, brighter as the
// player's car comes near; a ground arrow ahead of the car points to the bay; and while the car
// is in the bay but not yet parked, the outline turns amber and a short label says which rule
// is not met ("straighten up", "all the way in", ...). Parked, it glows green. The colours are
// written into the outline's and the fill's materials (one bay is shown at a time).
#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "engine/Behaviour.h"

namespace cp {

class LevelDecider;
class MeshRenderer;
class Text;

class BayGuide : public Behaviour {
  CP_TYPE(BayGuide, Behaviour)
 public:
  static void Reflect(TypeBuilder<BayGuide>& t);

  static constexpr glm::vec4 kWaiting{1.f, 0.82f, 0.2f, 1.f};   // the bay to head for
  static constexpr glm::vec4 kUnmet{1.f, 0.38f, 0.1f, 1.f};     // in it, a rule not met
  static constexpr glm::vec4 kParked{0.25f, 1.f, 0.4f, 1.f};
  static constexpr float kNear = 4.f, kFar = 34.f;  // full brightness within kNear, dimmest beyond kFar (m)
  static constexpr float kPointerAhead = 7.f;       // the arrow lies this far ahead of the car (m)
  static constexpr float kPointerHideWithin = 10.f; // and hides this close to the bay (m)

  Ref<GameObject> outline;  // its renderers (or its children's) share the outline's material
  Ref<GameObject> fill;     // a plane over the bay
  Ref<GameObject> label;    // a HUD text, shown with the unmet rule
  Ref<GameObject> pointer;  // a ground arrow, its +z pointing where to go

  // What the guide shows now (read by tests and the driver).
  float brightness = 0.f;  // 0..1
  std::string hint;

  void Update() override;
  void OnDisable() override;

 private:
  // The renderers whose materials take the colours and the label's text, found again only when
  // a target changes or the scene's structure does (structureStamp): the same components a
  // search each frame would find.
  struct Parts {
    const GameObject* outline = nullptr;
    const GameObject* fill = nullptr;
    const GameObject* label = nullptr;
    MeshRenderer* outlineRenderer = nullptr;
    MeshRenderer* fillRenderer = nullptr;
    Text* labelText = nullptr;
    std::uint64_t stamp = 0;
    bool found = false;
  };
  const Parts& parts();
  Parts parts_;
  KeptComponent<LevelDecider> judgeOf_;  // the player's car's judge
};

}  // namespace cp
