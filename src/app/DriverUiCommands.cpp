// The driver's commands on the UI: texts, clicks through the hit test, rectangles in pixels.
#include "app/DriverCommands.h"

#include <cmath>

#include "app/Options.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/UI.h"

namespace cp {

using nlohmann::json;

json textCommand(DriverContext& ctx, const json& cmd) {
  std::string path = needString(cmd, "path");
  PathTarget t = resolve(ctx.engine, path);
  Text* text = nullptr;
  if (t.kind == PathTarget::Kind::Component) text = dynamic_cast<Text*>(t.component);
  if (!text) text = resolveObject(ctx.engine, path).GetComponent<Text>();
  if (!text) fail("no Text on " + path);
  return text->text;
}

json clickCommand(DriverContext& ctx, const json& cmd) {
  GameObject& o = resolveObject(ctx.engine, needString(cmd, "path"));
  std::string error;
  if (!clickControl(ctx.engine, o, error)) fail(error);
  return nullptr;
}

json rectCommand(DriverContext& ctx, const json& cmd) {
  GameObject& o = resolveObject(ctx.engine, needString(cmd, "path"));
  auto* rt = o.GetComponent<RectTransform>();
  if (!rt) fail(o.path() + " has no RectTransform");
  const glm::vec2 window = ctx.hooks.windowSize();
  UiRect r = rectInWindow(*rt, window);
  json answer = {{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}};
  // A text also answers what it covers, measured as the renderer draws it.
  const Text* text = o.GetComponent<Text>();
  if (text && ctx.hooks.measureText) {
    const glm::vec2 size = ctx.hooks.measureText(*text, r, canvasScale(o, window));
    answer["textW"] = size.x;
    answer["textH"] = size.y;
  }
  return answer;
}

namespace {

// Covers the whole of `area` (a modal panel's dim, a full-screen overlay).
bool covers(const UiRect& r, const UiRect& area) {
  return r.x <= area.x + 0.5f && r.y <= area.y + 0.5f && r.x + r.w >= area.x + area.w - 0.5f && r.y + r.h >= area.y + area.h - 0.5f;
}

}  // namespace

json layoutCommand(DriverContext& ctx, const json&) {
  const glm::vec2 window = ctx.hooks.windowSize();
  const std::vector<UiDrawItem> items = collectUi(ctx.engine, window);
  // What the player sees and can reach: the items drawn over the last window-covering graphic
  // that takes clicks (everything under a modal panel is behind it), the modal itself included.
  // (A canvas that keeps clear of the banner covers the safe area, not the window.)
  const UiRect safe = safeArea(ctx.engine, window);
  std::size_t first = 0;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].image && items[i].image->raycastTarget && covers(items[i].rect, safe)) first = i;
  json out = json::array();
  for (std::size_t i = first; i < items.size(); ++i) {
    const UiDrawItem& item = items[i];
    if (item.color.a <= 0.f) continue;
    if (item.text) {
      if (item.text->text.empty()) continue;
      json t = {{"kind", "text"}, {"path", item.text->gameObject().path()}, {"text", item.text->text},
                {"x", item.rect.x}, {"y", item.rect.y}, {"w", item.rect.w}, {"h", item.rect.h},
                {"fontPx", float(item.text->fontSize) * item.scale}};  // the type's size as drawn
      if (ctx.hooks.measureText) {
        const glm::vec2 size = ctx.hooks.measureText(*item.text, item.rect, item.scale);
        t["textW"] = size.x;
        t["textH"] = size.y;
      }
      out.push_back(std::move(t));
      continue;
    }
    // A control is listed by the graphic it tints.
    const GameObject& o = item.image->gameObject();
    const Selectable* s = o.GetComponent<Selectable>();
    if (!s || !s->enabled() || s->tintedGraphic() != item.image) continue;
    out.push_back({{"kind", "control"}, {"path", o.path()}, {"interactable", s->interactable},
                   {"x", item.rect.x}, {"y", item.rect.y}, {"w", item.rect.w}, {"h", item.rect.h}});
  }
  return out;
}

json windowCommand(DriverContext& ctx, const json& cmd) {
  const double w = needNumber(cmd, "w"), h = needNumber(cmd, "h");
  auto side = [](double v) { return v == std::floor(v) && v >= kMinWindow && v <= kMaxWindow; };
  if (!side(w) || !side(h))
    fail("window: w and h are whole numbers of pixels from " + std::to_string(kMinWindow) + " to " + std::to_string(kMaxWindow));
  if (!ctx.hooks.resizeWindow) fail("window: this run cannot change its window size");
  std::string error;
  if (!ctx.hooks.resizeWindow({int(w), int(h)}, error)) fail("window: " + error);
  // The input model (hit tests, clicks, rects) sees the new size at once.
  ctx.engine.input().screenSize = ctx.hooks.windowSize();
  const glm::vec2 now = ctx.hooks.windowSize();
  return {{"w", now.x}, {"h", now.y}};
}

}  // namespace cp
