// The driver's view of the physics world and the sound: collider shapes as the world holds
// them, the contact journal, the playing audio sources.
#include <cmath>

#include "app/DriverCommands.h"
#include "engine/Asset.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/PhysicsData.h"
#include "physics/PhysicsSystem.h"

namespace cp {

using nlohmann::json;

namespace {

// Commands that need the physics world get it here, so a run without one ends in an error and not
// in a null dereference.
PhysicsSystem& physics(DriverContext& ctx) {
  if (!ctx.hooks.physics) fail("no physics in this run");
  return *ctx.hooks.physics;
}

// Centres and polygon points share this form, a two-number array with p.x first.
json xz(glm::vec2 p) { return json::array({p.x, p.y}); }

}  // namespace

json shapeCommand(DriverContext& ctx, const json& cmd) {
  GameObject& o = resolveObject(ctx.engine, needString(cmd, "path"));
  PhysicsSystem& world = physics(ctx);
  const glm::vec3 scale = o.transform().lossyScale();
  json colliders = json::array();
  // Each collider found gets an entry, even one for which the world holds no shape: it answers
  // inWorld false with both lists empty.
  for (Collider* c : o.GetComponentsInChildren<Collider>(true)) {
    json polygons = json::array(), circles = json::array();
    const auto shapes = world.worldShapes(*c);
    for (const PhysicsSystem::WorldShape& s : shapes) {
      // One collider may yield several shapes, so circles and polygons are gathered in separate
      // lists; a circle has a radius where a polygon has its points.
      if (s.circle) {
        circles.push_back({{"center", xz(s.center)}, {"radius", s.radius}});
      } else {
        json points = json::array();
        for (glm::vec2 p : s.points) points.push_back(xz(p));
        polygons.push_back(std::move(points));
      }
    }
    colliders.push_back({{"object", c->gameObject().path()},
                         {"shape", EnumNames<ColliderShape>::names().at(std::size_t(c->shape()))},
                         {"trigger", c->isTrigger()},
                         {"inWorld", !shapes.empty()},
                         {"polygons", std::move(polygons)},
                         {"circles", std::move(circles)}});
  }
  // The scale is that of the named object, not of the child objects that carry the colliders.
  return {{"object", o.path()}, {"scale", {scale.x, scale.y, scale.z}}, {"colliders", std::move(colliders)}};
}

json contactsCommand(DriverContext& ctx, const json& cmd) {
  const PhysicsSystem& world = physics(ctx);
  std::int64_t since = 0;
  if (cmd.contains("since")) {
    const double f = needNumber(cmd, "since");
    if (f < 0 || f != std::floor(f)) fail("\"since\" must be a frame number (0 or more)");
    // The check above has ruled out negative numbers and fractions, so the cast drops nothing
    // after the point.
    since = std::int64_t(f);
  }
  json list = json::array();
  for (const ContactRecord& r : world.contactJournal()) {
    // The given frame itself is included: with "since" 120, a contact of frame 120 is listed and
    // one of 119 is not. Reading leaves the journal as it is, so asking again from the same frame
    // repeats those entries.
    if (r.frame < since) continue;
    list.push_back({{"frame", r.frame}, {"event", r.enter ? "enter" : "exit"}, {"trigger", r.trigger}, {"a", r.a}, {"b", r.b}});
  }
  const float step = ctx.engine.time().fixedDeltaTime;
  // Contacts are dated by frame; the step rate and the world's count of dropped records go along
  // for judging the list, and a step of zero answers a rate of 0.
  return {{"stepRate", step > 0.f ? double(1.f / step) : 0.0},
          {"dropped", world.contactJournalDropped()},
          {"contacts", std::move(list)}};
}

json audioCommand(DriverContext& ctx, const json&) {
  json playing = json::array();
  for (AudioSource* s : ctx.engine.FindObjectsOfType<AudioSource>()) {
    // Sources that are not playing are left out, so silence answers an empty list. A playing
    // source without a clip is still listed, with null as its clip.
    if (!s->isPlaying()) continue;
    playing.push_back({{"object", s->gameObject().path()},
                       {"clip", s->clip ? json(s->clip->name) : json(nullptr)},
                       {"loop", s->loop},
                       {"volume", s->effectiveVolume()},
                       {"mute", s->mute}});
  }
  return playing;
}

}  // namespace cp
