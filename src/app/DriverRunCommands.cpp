// The driver's commands about the run itself: the scene, frames, the log, screenshots, the
// renderer's figures, quitting.
#include <cmath>

#include "app/DriverCommands.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "present/RenderStats.h"

namespace cp {

using nlohmann::json;

namespace {

// The count stays a double until it has been checked, so a fraction or a huge number fails before
// the cast to long. The quit flag is looked at before each frame, so a quit raised during a frame
// stops the loop after that frame. The answer is the count asked for.
json runFrames(DriverContext& ctx, double n, const char* rangeError) {
  if (n < 0 || n > 1e6 || n != std::floor(n)) fail(rangeError);
  for (long i = 0; i < long(n) && !ctx.quit; ++i) ctx.hooks.runFrame();
  return long(n);
}

}  // namespace

json sceneCommand(DriverContext& ctx, const json&) {
  const Scene& s = ctx.engine.scenes().activeScene();
  return {{"index", s.buildIndex}, {"name", s.name}};
}

json advanceCommand(DriverContext& ctx, const json& cmd) {
  // Rounding gives the whole number that runFrames insists on: at 60 fps, 0.51 seconds make 30.6
  // and so 31 frames, and 0.005 seconds make none. The limit of a million frames is about 4.6
  // hours at that rate.
  return runFrames(ctx, std::round(needNumber(cmd, "seconds") * ctx.fps), "seconds must be from 0 to a few hours");
}

json framesCommand(DriverContext& ctx, const json& cmd) {
  return runFrames(ctx, needNumber(cmd, "count"), "count must be a whole number from 0 to 1000000");
}

json timeCommand(DriverContext& ctx, const json&) {
  const Time& t = ctx.engine.time();
  // The step rate is the inverse of the fixed step, 0.02 giving about 50; a step of zero answers 0
  // instead of dividing by it.
  return {{"frame", t.frameCount},          {"time", t.time},
          {"unscaledTime", t.unscaledTime}, {"timeScale", t.timeScale},
          {"fixedDeltaTime", t.fixedDeltaTime}, {"stepRate", t.fixedDeltaTime > 0.f ? double(1.f / t.fixedDeltaTime) : 0.0}};
}

json logCommand(DriverContext&, const json& cmd) {
  std::size_t from = 0;
  if (cmd.contains("from")) {
    double f = needNumber(cmd, "from");
    // 2^53: every whole number up to there is exact in a double and fits a size_t.
    if (f < 0 || f != std::floor(f) || f > 9007199254740992.0) fail("\"from\" must be a line number (0 or more)");
    from = std::size_t(f);
  }
  json lines = json::array();
  for (const LogLine& l : Log::lines(from))
    lines.push_back({{"level", l.level == LogLine::Level::Error ? "error" : "info"}, {"text", l.text}});
  return lines;
}

json screenshotCommand(DriverContext& ctx, const json& cmd) {
  std::string error;
  if (!ctx.hooks.screenshot) fail("screenshots need a window (not available with --headless)");
  // The hook is tested first, so a run without one reports that even when "path" is missing too.
  if (!ctx.hooks.screenshot(needString(cmd, "path"), error)) fail(error);
  return nullptr;
}

json statsCommand(DriverContext& ctx, const json&) {
  // A missing hook and a hook that returns null both end in the same error below.
  const RenderStats* s = ctx.hooks.renderStats ? ctx.hooks.renderStats() : nullptr;
  if (!s) fail("render figures need a window (not available with --headless)");
  return {{"drawCalls", s->drawCalls}, {"triangles", s->triangles}, {"shadowTriangles", s->shadowTriangles}, {"materials", s->materials},
          {"uiBatches", s->uiBatches}, {"cameras", s->cameras},
          // What the quality level switched on for the frame.
          {"shadowDrawCalls", s->shadowDrawCalls}, {"shadowMapSize", s->shadowMapSize}, {"blobShadows", s->blobShadows},
          {"msaaSamples", s->msaaSamples}, {"fxaa", s->fxaa},
          // The UI's shared atlas pages.
          {"uiAtlasPages", s->uiAtlasPages}, {"uiAtlasTexels", s->uiAtlasTexels}, {"uiOwnTextures", s->uiOwnTextures}};
}

json quitCommand(DriverContext& ctx, const json&) {
  // Only raises the flag, so this command still gets its answer; runFrames starts no further frame
  // once it is set.
  ctx.quit = true;
  return nullptr;
}

}  // namespace cp
