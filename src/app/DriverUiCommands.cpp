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
