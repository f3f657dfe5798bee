/*
 * Maps this object's UI rect, less its border, to a viewport and gives it to each listed camera
 * that still resolves.
 */
#include "engine/CameraInset.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/UI.h"

namespace cp {

void CameraInset::Reflect(TypeBuilder<CameraInset>& t) {
  t.field("cameras", &CameraInset::cameras).field("border", &CameraInset::border);
}

void CameraInset::place() {
  const RectTransform* rt = GetComponent<RectTransform>();
  const glm::vec2 window = engine().input().screenSize;
  if (!rt || window.x <= 0.f || window.y <= 0.f) return;
  UiRect r = rectInWindow(*rt, window);
  const float inset = border * canvasScale(gameObject(), window);
  // A border wider than half the rect gives a zero size, never a negative one. In a 1000x500
  // window, a result of x 700, y 50, 200x100 becomes the viewport 0.7, 0.7, 0.2, 0.2.
  r = {r.x + inset, r.y + inset, std::max(0.f, r.w - 2.f * inset), std::max(0.f, r.h - 2.f * inset)};
  // Window pixels, y down -> viewport fractions, y up.
  const glm::vec4 viewport{r.x / window.x, (window.y - r.y - r.h) / window.y, r.w / window.x, r.h / window.y};
  for (const Ref<Camera>& c : cameras)
    if (Camera* cam = c.get()) cam->rect = viewport;
}

}  // namespace cp
