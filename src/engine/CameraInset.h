#pragma once
// A camera picture framed by the UI: each frame the cameras' viewports are set to this object's
// rect (less `border` canvas units on each side), so the picture sits exactly inside its frame
// at every window size and when a reserved strip moves the layout. The frame's own graphics
// should be a border only: cameras draw before the UI, so a filled image would cover them.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Render.h"

namespace cp {

class CameraInset final : public Behaviour {
  CP_TYPE(CameraInset, Behaviour)
 public:
  static void Reflect(TypeBuilder<CameraInset>& t);
  std::vector<Ref<Camera>> cameras;  // every camera that may show here (one per car, say)
  float border = 0.f;                // canvas units inside the rect

  // Places the cameras now (also done every LateUpdate while shown).
  void place();
  void OnEnable() override { place(); }
  void LateUpdate() override { place(); }
};

}  // namespace cp
