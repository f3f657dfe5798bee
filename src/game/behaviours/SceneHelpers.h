#pragma once
// Small helpers scene objects carry: a self-hiding object, the pointer lock, the level bridge,
// a text's backing that shows only under words, and the two marker behaviours.
#include "engine/Behaviour.h"

namespace cp {

// Hides its object `delay` seconds of game time after each time it is shown.
class HideAfterTime final : public Behaviour {
  CP_TYPE(HideAfterTime, Behaviour)
 public:
  static void Reflect(TypeBuilder<HideAfterTime>& t);
  float delay = 0.f;
  void OnEnable() override { Invoke("hideme", delay); }
  void hideme() { gameObject().SetActive(false); }
};

// Hides the pointer on its first frame and keeps it locked. Placed in no scene: it would lock
// the pointer out of every menu and the HUD. The window reads the two flags.
class CursorLockHide final : public Behaviour {
  CP_TYPE(CursorLockHide, Behaviour)
 public:
  static void Reflect(TypeBuilder<CursorLockHide>& t);
  static inline bool pointerVisible = true;
  static inline bool pointerLocked = false;
  void Start() override { pointerVisible = false; }
  void Update() override { pointerLocked = true; }
};

// A bridge whose collision is off until AllEnable. In the ground plane the bridge's deck is its
// collider: while off, the car drives under (through) it; `bridgeCollider` holds the railings.
class ParkingLevel6 final : public Behaviour {
  CP_TYPE(ParkingLevel6, Behaviour)
 public:
  static void Reflect(TypeBuilder<ParkingLevel6>& t);
  Ref<GameObject> bridge;
  Ref<GameObject> bridgeCollider;
  void OnEnable() override;
  void AllEnable();

 private:
  void set(bool on);
};

// Scene wiring: runs its bindings once, on its first frame (the menu loads its banner this way,
// the tutorial starts typing).
class SceneStartCalls final : public Behaviour {
  CP_TYPE(SceneStartCalls, Behaviour)
 public:
  static void Reflect(TypeBuilder<SceneStartCalls>& t);
  BindingList onStart;
  void Start() override;
};

// The Image on its object (a dark pill under a word over the picture) draws only while the Text
// there has something to say: an empty label leaves no empty pill on the screen.
class TextBacking final : public Behaviour {
  CP_TYPE(TextBacking, Behaviour)
 public:
  static void Reflect(TypeBuilder<TextBacking>&) {}
  void OnEnable() override { follow(); }
  void LateUpdate() override { follow(); }

 private:
  void follow();
};

// Markers for scene objects, without fields or logic.
class EndTriggerd final : public Behaviour {
  CP_TYPE(EndTriggerd, Behaviour)
 public:
  static void Reflect(TypeBuilder<EndTriggerd>&) {}
};
class LevelFailed final : public Behaviour {
  CP_TYPE(LevelFailed, Behaviour)
 public:
  static void Reflect(TypeBuilder<LevelFailed>&) {}
};

}  // namespace cp
