#include "game/gameplay/GameplayCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/PhysicsData.h"
#include "engine/PhysicsQuery.h"
#include "engine/Render.h"
#include "game/gameplay/ParkingBay.h"
#include "platform/VehicleController.h"
#include "platform/VehicleInput.h"

namespace cp {

namespace {
constexpr float kEyeHeight = 1.f;         // the line of sight starts this high over the car
constexpr float kLeastPull = 0.5f;        // a camera is never pulled closer to the car's centre than this (m)
// A pulled-in camera rises this much per metre (m/m): close behind a car against a wall it
// looks down over the roof.
constexpr float kRisePerMetre = 0.3f;
// What stands taller than this between car and camera blocks the view (a low wall, a parked
// car, a barrier: they would fill the lower part of the picture); lower things (cones, kerbs)
// only when they rise into the line of sight.
constexpr float kBlockingHeight = 0.9f;
// A chase camera pulled in looks this much further ahead per metre pulled (m/m).
constexpr float kLookAheadPerMetre = 1.2f;
constexpr float kCarBelowCentreDeg = 20.f;  // the vertical field of view is 60 degrees
// Looking behind in reverse, the car's middle stays at most this far above the view's middle.
constexpr float kCarAboveCentreDeg = 14.f;
constexpr float kSightRadius = 0.3f;      // the cast's half width: the camera's near plane and a little
constexpr float kPastHit = 0.05f;         // a walk along a line of sight goes on this far past a low hit (m)
constexpr float kTargetInset = 0.4f;      // the nose and tail targets lie this far inside the body's ends (m)
constexpr float kTopViewMargin = 6.f;     // room around car and bay in the top view (m)
constexpr float kFlyOverHeight = 14.f;    // the fly-over starts this high ...
constexpr float kFlyOverBack = 10.f;      // ... and this far before the bay's open end

glm::vec3 flat(const glm::vec3& v) { return {v.x, 0.f, v.z}; }

// GetComponentsInChildren<MeshRenderer>(includeInactive) in the same order, without the list.
template <class F>
void forEachMeshRenderer(const GameObject& o, bool includeInactive, F&& f) {
  if (!includeInactive && !o.activeInHierarchy()) return;
  for (auto& c : o.components())
    if (auto* m = detail::componentAs<MeshRenderer>(c.get())) f(*m);
  for (const GameObject* child : o.children()) forEachMeshRenderer(*child, includeInactive, f);
}

float smoothstep(float t) {
  t = std::clamp(t, 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

// The height of a collider's top. The planar world keeps no heights, so it is read from the
// shape: a box is as tall as its size.y, standing on its object's height when that is below the
// box's half height (a wall or a parked car on the ground) and centred on it otherwise (a
// pillar); a disc is about as tall as it is wide (a cone).
float topOf(const GameObject& o) {
  const Collider* c = o.GetComponent<Collider>();
  const float y = o.transform().position().y;
  const glm::vec3 scale = glm::abs(o.transform().lossyScale());
  if (!c) return y + scale.y * 0.5f;
  if (c->shape() == ColliderShape::Circle) return std::max(y, 0.f) + 2.f * c->radius() * std::max(scale.x, scale.z);
  const float tall = std::abs(c->size().y) * scale.y;
  const float base = y + c->center().y * scale.y;
  return base < tall * 0.5f ? std::max(base, 0.f) + tall : base + tall * 0.5f;
}
}  // namespace

void GameplayCamera::Reflect(TypeBuilder<GameplayCamera>& t) {
  t.field("target", &GameplayCamera::target)
      .field("distance", &GameplayCamera::distance)
      .field("height", &GameplayCamera::height)
      .field("lookAhead", &GameplayCamera::lookAhead)
      .field("lookHeight", &GameplayCamera::lookHeight)
      .field("followSharpness", &GameplayCamera::followSharpness)
      .field("reverseLookBack", &GameplayCamera::reverseLookBack)
      .field("reverseLookHeight", &GameplayCamera::reverseLookHeight)
      .field("reverseTilt", &GameplayCamera::reverseTilt)
      .field("viewPitch", &GameplayCamera::viewPitch)
      .field("topViewHeight", &GameplayCamera::topViewHeight)
      .field("topView", &GameplayCamera::topView)
      .field("highView", &GameplayCamera::highView)
      .field("highDistance", &GameplayCamera::highDistance)
      .field("highHeight", &GameplayCamera::highHeight)
      .field("highSideDeg", &GameplayCamera::highSideDeg)
      .field("flyOverSeconds", &GameplayCamera::flyOverSeconds)
      .field("flyingOver", &GameplayCamera::flyingOver)
      .field("wallMargin", &GameplayCamera::wallMargin)
      .field("roofedArea", &GameplayCamera::roofedArea)
      .field("roofHeight", &GameplayCamera::roofHeight)
      .field("fadeOpacity", &GameplayCamera::fadeOpacity)
      .field("roofOpacity", &GameplayCamera::roofOpacity)
      .field("roofGroups", &GameplayCamera::roofGroups)
      .field("fadeSeconds", &GameplayCamera::fadeSeconds)
      .field("faded", &GameplayCamera::faded)
      .field("sightBlocked", &GameplayCamera::sightBlocked)
      .method("ToggleTopView", &GameplayCamera::ToggleTopView)
      .method("Snap", &GameplayCamera::Snap)
      .method("StartFlyOver", &GameplayCamera::StartFlyOver);
}

GameObject* GameplayCamera::followed() const {
  if (GameObject* t = target.get()) return t->activeInHierarchy() ? t : nullptr;
  VehicleController* v = VehicleController::ActivePlayerVehicle();
  return v ? &v->gameObject() : nullptr;
}

GameObject* GameplayCamera::goal() {
  // The shown bay, else the building's door (Vertical Parking before the cutscene). A shown
  // bay wins over a door still shown behind the car indoors.
  if (GameObject* g = goal_.get(); g && g->activeInHierarchy() && g->tag == "ParkingTrigger") return g;
  GameObject* g = engine().FindWithTag("ParkingTrigger");
  if (!g) g = engine().FindWithTag("PlayCutscene");
  goal_.reset(g);
  return g;
}

void GameplayCamera::carPose(const GameObject& car, glm::vec3& p, float& yaw) const {
  if (const Rigidbody* rb = carBody_.of(car); rb && !rb->isKinematic && rb->isActiveAndEnabled()) {
    const float alpha = engine().time().fixedInterpolation;
    p = rb->interpolatedPosition(alpha);
    yaw = rb->interpolatedYaw(alpha);
  } else {
    p = car.transform().position();
    yaw = yawOf(car.transform().rotation());
  }
}

GameplayCamera::Pose GameplayCamera::wanted(const GameObject& /*car*/, const glm::vec3& p, float yaw) {
  const float r = glm::radians(yaw);
  const glm::vec3 forward(std::sin(r), 0.f, std::cos(r));
  Pose pose;
  if (topView) {
    // Above the middle of car and bay, high enough for both with room around them.
    glm::vec3 centre = p;
    float reach = 0.f;
    if (GameObject* g = goal()) {
      const glm::vec3 b = g->transform().position();
      centre = (p + glm::vec3(b.x, p.y, b.z)) * 0.5f;
      reach = glm::length(flat(b - p)) * 0.5f;
    }
    float fov = 60.f;
    if (const auto* cam = GetComponent<Camera>()) fov = cam->fieldOfView;
    const float needed = (reach + kTopViewMargin) / std::tan(glm::radians(fov) * 0.5f);
    pose.position = centre + glm::vec3(0.f, std::max(topViewHeight, needed), 0.f);
    pose.lookAt = centre;
  } else if (highView) {
    const float s = glm::radians(yaw + highSideDeg);
    const glm::vec3 back(-std::sin(s), 0.f, -std::cos(s));
    pose.position = p + back * highDistance + glm::vec3(0.f, highHeight, 0.f);
    pose.lookAt = p + forward * 1.5f + glm::vec3(0.f, 0.3f, 0.f);
  } else {
    pose.position = p - forward * distance + glm::vec3(0.f, height, 0.f);
    pose.lookAt = p + forward * lookAhead + glm::vec3(0.f, lookHeight, 0.f);
  }
  return pose;
}

glm::vec3 GameplayCamera::unblocked(const GameObject& car, const glm::vec3& carPosition, const glm::vec3& from) const {
  const PhysicsQuery* physics = engine().physicsQuery();
  if (!physics || topView) return from;
  const glm::vec3 eye = carPosition + glm::vec3(0.f, kEyeHeight, 0.f);
  const glm::vec3 span = flat(from - eye);
  const float length = glm::length(span);
  if (length < kLeastPull) return from;
  // Every cast below runs along the line from the eye to `from` (at most a step past it). The
  // camera ends up on that line, and inTheWay's casts then run from it to the car's body: the
  // box also covers those, so one query serves both.
  const glm::vec3 reach(kSightRadius + kPastHit * 2.f);
  // (A centimetre more, so that rounding in the sums cannot leave inTheWay's box a hair outside.)
  const glm::vec3 body(std::abs(halfLength_ - kTargetInset) + kPastHit * 2.f + 0.01f);
  const glm::vec3 lo = glm::min(glm::min(eye, from) - reach, carPosition - body);
  const glm::vec3 hi = glm::max(glm::max(eye, from) + reach, carPosition + body);
  if (!nearSightCovers(*physics, lo, hi, car)) gatherNearSight(*physics, lo, hi, car);
  if (nearSight_.empty()) return from;
  // Walk out from the car: each hit lower than the line of sight there is looked past.
  glm::vec3 start = eye;
  for (int step = 0; step < 8; ++step) {
    auto hit = physics->castAmong(nearSight_, start, from, kSightRadius);
    if (!hit) return from;
    const float along = glm::length(flat(hit->point - eye));
    const float sight = eye.y + (from.y - eye.y) * (along / length);
    const float top = topOf(*hit->object);
    if (top > kBlockingHeight || top + 0.1f >= sight) {
      const float keep = std::max(along - wallMargin, kLeastPull);
      if (keep >= length) return from;
      const glm::vec3 pulled = eye + span * (keep / length);
      // A little higher for each metre pulled in, so the car stays framed from above rather
      // than filling the picture.
      return glm::vec3(pulled.x, from.y + kRisePerMetre * (length - keep), pulled.z);
    }
    // Past this one: go on from just beyond its hit point.
    start = hit->point + span / length * kPastHit;
    start.y = eye.y;
  }
  return from;
}

void GameplayCamera::lookPastPullIn(Pose& pose, const glm::vec3& p, float yaw) const {
  if (topView || highView) return;
  // Pulled in close behind the car (against a wall), the chase view would look down at the
  // floor by the wheels; looking further ahead keeps the way ahead in the picture.
  const float back = glm::length(flat(pose.position - p));
  const float pulled = distance - back - 1.f;
  if (pulled <= 0.f) return;
  const float r = glm::radians(yaw);
  const glm::vec3 forward(std::sin(r), 0.f, std::cos(r));
  pose.lookAt += forward * (pulled * kLookAheadPerMetre);
  // ... but never so far that the car leaves the picture: its middle stays kCarBelowCentre
  // under the middle of the view.
  const float carDown = std::atan2(pose.position.y - (p.y + 0.8f), back);
  const glm::vec3 d = pose.lookAt - pose.position;
  const float lookDown = std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z));
  const float least = carDown - glm::radians(kCarBelowCentreDeg);
  if (lookDown < least) {
    const glm::vec3 along = glm::normalize(flat(d));
    pose.lookAt = pose.position + (along * std::cos(least) - glm::vec3(0.f, std::sin(least), 0.f)) * 10.f;
  }
}

void GameplayCamera::lookBehindInReverse(Pose& pose, const glm::vec3& p, float yaw) const {
  if (topView || highView || reverseTilt <= 0.f) return;
  const float r = glm::radians(yaw);
  const glm::vec3 forward(std::sin(r), 0.f, std::cos(r));
  // Never past the camera itself, which may be pulled in close behind the car.
  const float back = glm::length(flat(pose.position - p));
  const float lookBack = std::min(reverseLookBack, back * 0.5f);
  const glm::vec3 behind = p - forward * lookBack + glm::vec3(0.f, reverseLookHeight, 0.f);
  glm::vec3 look = glm::mix(pose.lookAt, behind, reverseTilt);
  // The car's middle stays in the picture, at most kCarAboveCentreDeg over the view's middle.
  const float carDown = std::atan2(pose.position.y - (p.y + 0.8f), back);
  const glm::vec3 d = look - pose.position;
  const float flatLength = std::sqrt(d.x * d.x + d.z * d.z);
  const float most = carDown + glm::radians(kCarAboveCentreDeg);
  if (flatLength > 1e-3f && std::atan2(-d.y, flatLength) > most) {
    const glm::vec3 along = d / flatLength * glm::vec3(1.f, 0.f, 1.f);
    look = pose.position + (along * std::cos(most) - glm::vec3(0.f, std::sin(most), 0.f)) * 10.f;
  }
  pose.lookAt = look;
}

void GameplayCamera::place(Pose pose, float yaw) {
  // Under the roof, except the top view: a top view capped there would show a few metres
  // of floor; it looks down through the faded roof instead.
  if (GameObject* roofed = roofedArea.get(); roofed && roofed->activeInHierarchy() && !(topView && !flyingOver))
    pose.position.y = std::min(pose.position.y, roofHeight - 0.5f);
  // Placed and turned in one write.
  Transform& t = transform();
  if (topView && !flyingOver) {
    // Straight down, the car's nose at the top of the picture.
    t.setPositionAndRotation(pose.position, quatFromEuler(glm::vec3(90.f, yaw, 0.f)));
    viewPitch = 90.f;
    return;
  }
  const glm::vec3 d = pose.lookAt - pose.position;
  const float flatLength = std::sqrt(d.x * d.x + d.z * d.z);
  const float pitch = glm::degrees(std::atan2(-d.y, flatLength));
  const float lookYaw = flatLength > 1e-3f ? glm::degrees(std::atan2(d.x, d.z)) : yaw;
  t.setPositionAndRotation(pose.position, quatFromEuler(glm::vec3(pitch, lookYaw, 0.f)));
  viewPitch = pitch;
}

void GameplayCamera::gatherNearSight(const PhysicsQuery& physics, const glm::vec3& lo, const glm::vec3& hi,
                                     const GameObject& car) const {
  physics.gather(lo, hi, &car, nearSight_);
  gathered_ = {&physics, &car, glm::vec2(lo.x, lo.z), glm::vec2(hi.x, hi.z), physics.revision(), structureStamp()};
}

bool GameplayCamera::nearSightCovers(const PhysicsQuery& physics, const glm::vec3& lo, const glm::vec3& hi,
                                     const GameObject& car) const {
  // The world and the scene as they were (a query that keeps no revision never matches), the
  // same car left out, and the box inside the one gathered: the same colliders, in the same order.
  const Gathered& g = gathered_;
  return g.physics == &physics && g.ignore == &car && g.revision != 0 && g.revision == physics.revision() &&
         g.structure == structureStamp() && lo.x >= g.lo.x && lo.z >= g.lo.y && hi.x <= g.hi.x && hi.z <= g.hi.y;
}

void GameplayCamera::inTheWay(const GameObject& car, const glm::vec3& p, float yaw, std::vector<GameObject*>& out) const {
  out.clear();
  const PhysicsQuery* physics = engine().physicsQuery();
  if (!physics) return;
  const glm::vec3 eye = transform().position();
  const float r = glm::radians(yaw);
  const glm::vec3 forward(std::sin(r), 0.f, std::cos(r));
  const float halfLength = halfLength_;
  // The body's middle low and high, its nose and its tail.
  const glm::vec3 targets[] = {p + glm::vec3(0.f, 0.5f, 0.f), p + glm::vec3(0.f, 1.2f, 0.f),
                               p + forward * (halfLength - kTargetInset) + glm::vec3(0.f, 0.8f, 0.f),
                               p - forward * (halfLength - kTargetInset) + glm::vec3(0.f, 0.8f, 0.f)};
  // Every cast below runs along a line from the eye to a target (at most a step past a hit).
  glm::vec3 lo = eye, hi = eye;
  for (const glm::vec3& target : targets) {
    lo = glm::min(lo, target);
    hi = glm::max(hi, target);
  }
  const glm::vec3 reach(kPastHit * 2.f);
  if (!nearSightCovers(*physics, lo - reach, hi + reach, car)) gatherNearSight(*physics, lo - reach, hi + reach, car);
  if (nearSight_.empty()) return;
  for (const glm::vec3& target : targets) {
    const glm::vec3 span = flat(target - eye);
    const float length = glm::length(span);
    if (length < 0.05f) continue;
    glm::vec3 start = eye;
    for (int step = 0; step < 8; ++step) {
      auto hit = physics->castAmong(nearSight_, start, target, 0.f);
      if (!hit || !hit->object) break;
      const float along = glm::length(flat(hit->point - eye));
      const float sight = eye.y + (target.y - eye.y) * std::min(along / length, 1.f);
      if (topOf(*hit->object) > sight && std::find(out.begin(), out.end(), hit->object) == out.end())
        out.push_back(hit->object);
      start = hit->point + span / length * kPastHit;
      start.y = eye.y;
      if (glm::dot(flat(target - start), span) <= 0.f) break;
    }
  }
}

void GameplayCamera::updateFades(const GameObject& car, const glm::vec3& p, float yaw, float dt) {
  std::vector<Want>& want = want_;
  want.clear();
  const std::vector<GameObject*>& blocking = blocking_;
  inTheWay(car, p, yaw, blocking_);
  for (GameObject* o : blocking) want.push_back({o, fadeOpacity});
  // Looking down from above an indoor area's roof: whatever of it stands at the roof.
  GameObject* roofed = roofedArea.get();
  if (roofed && roofed->activeInHierarchy() && transform().position().y > roofHeight - 0.5f) {
    auto inRoofGroup = [&](const GameObject* o) {
      for (; o && o != roofed; o = o->parent())
        for (const std::string& g : roofGroups)
          if (o->name == g) return true;
      return false;
    };
    forEachMeshRenderer(*roofed, false, [&](MeshRenderer& m) {
      if (m.transform().position().y >= roofHeight - 0.5f || inRoofGroup(&m.gameObject()))
        want.push_back({&m.gameObject(), roofOpacity});
    });
  }
  const float rate = fadeSeconds > 0.f ? dt / fadeSeconds : 1.f;
  auto wanted = [&](const GameObject* o) {
    for (const Want& w : want)
      if (w.object == o) return w.opacity;
    return 1.f;
  };
  for (const Want& w : want) {
    bool known = false;
    for (const Fade& f : fades_) known = known || f.object.get() == w.object;
    if (!known) fades_.push_back({Ref<GameObject>(w.object), 1.f});
  }
  faded.clear();
  for (auto it = fades_.begin(); it != fades_.end();) {
    GameObject* o = it->object.get();
    if (!o) {
      it = fades_.erase(it);
      continue;
    }
    const float target = o->activeInHierarchy() ? wanted(o) : 1.f;
    it->opacity = target < it->opacity ? std::max(target, it->opacity - rate) : std::min(target, it->opacity + rate);
    forEachMeshRenderer(*o, true, [&](MeshRenderer& m) { m.fade = it->opacity; });
    if (it->opacity >= 1.f) {
      it = fades_.erase(it);
      continue;
    }
    faded.emplace_back(o);
    ++it;
  }
  // What still hides the car: solids in the way not yet drawn see-through.
  sightBlocked = 0;
  for (GameObject* o : blocking) {
    bool seeThrough = true;
    forEachMeshRenderer(*o, false, [&](MeshRenderer& m) { seeThrough = seeThrough && m.fade < 1.f; });
    sightBlocked += seeThrough ? 0 : 1;
  }
}

bool GameplayCamera::anyInput() const {
  const DriveCommand c = VehicleInput::player().combined();
  if (c.throttle > 0.f || c.brake > 0.f || c.steer != 0.f || c.handbrake) return true;
  return engine().input().anythingPressed();
}

void GameplayCamera::ToggleTopView() {
  if (!topView && !highView) {
    topView = true;
  } else if (topView) {
    topView = false;
    highView = true;
  } else {
    highView = false;
  }
  flyingOver = false;
  Snap();
}

void GameplayCamera::Snap() { snapped_ = false; }

void GameplayCamera::StartFlyOver() {
  flyOverPending_ = true;
  flyingOver = false;
}

void GameplayCamera::Start() {
  snapped_ = false;
  reverseTilt = 0.f;
  flyOverPending_ = flyOverSeconds > 0.f;
  flyingOver = false;
}

void GameplayCamera::LateUpdate() {
  const GameObject* car = followed();
  if (!car) return;
  halfLength_ = 2.f;
  if (const Collider* body = footprintBody_.of(*car)) halfLength_ = footprintHalfLength(*body);
  glm::vec3 p;
  float yaw = 0.f;
  carPose(*car, p, yaw);
  Pose pose = wanted(*car, p, yaw);
  const float dt = engine().time().unscaledDeltaTime;
  const auto* vehicle = carVehicle_.of(*car);
  const float tiltWanted = vehicle && vehicle->gear() < 0 ? 1.f : 0.f;
  reverseTilt += (tiltWanted - reverseTilt) * (1.f - std::exp(-followSharpness * dt));
  if (std::abs(tiltWanted - reverseTilt) < 1e-3f) reverseTilt = tiltWanted;

  if (flyOverPending_) {
    flyOverPending_ = false;
    if (GameObject* g = goal()) {
      // From above and before the goal, looking at it.
      const glm::vec3 b = g->transform().position();
      const float r = glm::radians(yawOf(g->transform().rotation()));
      const glm::vec3 axis(std::sin(r), 0.f, std::cos(r));
      const glm::vec3 ground(b.x, p.y, b.z);
      flyFrom_.position = ground - axis * kFlyOverBack + glm::vec3(0.f, kFlyOverHeight, 0.f);
      flyFrom_.lookAt = ground;
      flyOverTime_ = 0.f;
      flyingOver = true;
    }
  }
  if (flyingOver) {
    flyOverTime_ += dt;
    if (anyInput() || flyOverTime_ >= flyOverSeconds) {
      flyingOver = false;
      snapped_ = false;
    } else {
      const float k = smoothstep(flyOverTime_ / flyOverSeconds);
      Pose blend;
      blend.position = glm::mix(flyFrom_.position, unblocked(*car, p, pose.position), k);
      blend.lookAt = glm::mix(flyFrom_.lookAt, pose.lookAt, k);
      last_ = car;
      place(blend, yaw);
      updateFades(*car, p, yaw, dt);
      return;
    }
  }

  if (car != last_ || !snapped_) {
    last_ = car;
    snapped_ = true;
    pose.position = unblocked(*car, p, pose.position);
    lookPastPullIn(pose, p, yaw);
    lookBehindInReverse(pose, p, yaw);
    place(pose, yaw);
    updateFades(*car, p, yaw, dt);
    return;
  }
  // Ease towards the wanted position at a rate that does not depend on the frame rate (real
  // time, so the view settles while paused too), then look at the car.
  const float k = 1.f - std::exp(-followSharpness * dt);
  const glm::vec3 from = transform().position();
  glm::vec3 eased = from + (pose.position - from) * k;
  // A big jump (teleport, reappearing indoors) is taken at once.
  if (glm::length(pose.position - from) > 40.f) eased = pose.position;
  // Whatever the easing left, nothing solid stands between the camera and the car.
  pose.position = unblocked(*car, p, eased);
  lookPastPullIn(pose, p, yaw);
  lookBehindInReverse(pose, p, yaw);
  place(pose, yaw);
  updateFades(*car, p, yaw, dt);
}

}  // namespace cp
