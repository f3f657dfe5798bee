// The driver's commands on the UI: texts, clicks through the hit test, rectangles in pixels.
#include "app/DriverCommands.h"
#include "engine/Engine.h"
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
  UiRect r = rectInWindow(*rt, ctx.hooks.windowSize());
  return {{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}};
}

}  // namespace cp
