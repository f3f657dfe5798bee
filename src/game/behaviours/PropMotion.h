#pragma once
// Props that move: scrolling textures and a spinner.
#include <memory>

#include "engine/Behaviour.h"
#include "engine/Render.h"

namespace cp {

// Scrolls its renderer's own material along x by `arrowSpeed` every frame (per frame, not per
// second, so a faster frame rate scrolls faster). The offset grows with a positive speed, which
// moves the picture towards the mesh's -u.
class Arrow final : public Behaviour {
  CP_TYPE(Arrow, Behaviour)
 public:
  static void Reflect(TypeBuilder<Arrow>& t);
  Ref<MeshRenderer> arrowRenderer;
  float arrowSpeed = 0.1f;
  void Start() override;
  void Update() override;
};

// Spins about the vertical axis at 100 degrees per second of game time, x and z held.
class Rotate final : public Behaviour {
  CP_TYPE(Rotate, Behaviour)
 public:
  static void Reflect(TypeBuilder<Rotate>& t);
  static constexpr float kDegreesPerSecond = 100.f;
  glm::vec3 angle{0.f};
  void Start() override;
  void Update() override;
};

// Sets the "_MainTex" offset of material `materialno` to game time x `scrollSpeed` along x
// (OffsetX; it wins when both are set) or y (OffsetY); neither set: nothing moves.
class OffsetMove final : public Behaviour {
  CP_TYPE(OffsetMove, Behaviour)
 public:
  static void Reflect(TypeBuilder<OffsetMove>& t);
  float scrollSpeed = 0.5f;
  bool OffsetX = false;
  bool OffsetY = true;
  int materialno = 0;
  Ref<MeshRenderer> rend;
  void Start() override;
  void Update() override;
};

// Sets the "_MainTex" offset of its material to game time x `scrollSpeed` along x.
class OffsetMover final : public Behaviour {
  CP_TYPE(OffsetMover, Behaviour)
 public:
  static void Reflect(TypeBuilder<OffsetMover>& t);
  float scrollSpeed = 0.5f;
  Ref<MeshRenderer> rend;
  void Start() override;
  void Update() override;
};

// The renderer's own copy of its material `index` (made on first use, so other objects that
// share the asset do not scroll along); nullptr when there is no such material.
std::shared_ptr<Material> ownMaterial(MeshRenderer* renderer, int index);

}  // namespace cp
