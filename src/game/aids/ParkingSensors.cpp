/*
 * Measures the gaps around the driven car and turns them into beeps, arcs of bars and a text
 * label. Update decides whether the sensors work, casts the rays and runs the sound; LateUpdate
 * then draws from the stored gaps, so the picture follows the car's final place in the frame.
 * Three caches avoid repeated work: gaps are reused while the world and car are unchanged, bars
 * are redrawn only when a count changes, and each bar is laid once per footprint. When inactive,
 * the gaps read SensorFan::kRange and the sound is off.
 */
#include "game/aids/ParkingSensors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/PhysicsQuery.h"
#include "engine/Render.h"
#include "game/aids/AidMarks.h"
#include "game/aids/AidState.h"
#include "game/aids/AidToggle.h"
#include "game/state/PrefKeys.h"
#include "platform/VehicleController.h"

namespace cp {

namespace {
using Gaps = std::array<float, SensorFan::kRays>;

std::vector<float> listOf(const Gaps& g) { return {g.begin(), g.end()}; }

bool sensorsSwitchedOn() { return AidToggle::settingOn(PrefKeys::AidSensors); }

// The arcs: bar k of an end lies on a circle about a point half the car's width behind the
// bumper, so the bars bow out around the car's corners like the sound of the sensors.
constexpr float kArcGap = 0.22f, kBarPitch = 0.16f, kBarWidth = 0.09f, kSectorFill = 0.8f;
}  // namespace

void ParkingSensors::Reflect(TypeBuilder<ParkingSensors>& t) {
  t.field("beepSound", &ParkingSensors::beepSound)
      .field("toneSound", &ParkingSensors::toneSound)
      .field("distanceLabel", &ParkingSensors::distanceLabel)
      .field("distanceBadge", &ParkingSensors::distanceBadge)
      .readOnlyProperty<bool>("active", [](const ParkingSensors& s) { return s.active(); })
      .readOnlyProperty<float>("frontDistance", [](const ParkingSensors& s) { return s.frontDistance(); })
      .readOnlyProperty<float>("rearDistance", [](const ParkingSensors& s) { return s.rearDistance(); })
      .readOnlyProperty<std::vector<float>>("frontRays", [](const ParkingSensors& s) { return listOf(s.frontRays()); })
      .readOnlyProperty<std::vector<float>>("rearRays", [](const ParkingSensors& s) { return listOf(s.rearRays()); })
      .readOnlyProperty<int>("frontBars", [](const ParkingSensors& s) { return SensorFan::barsFor(s.frontDistance()); })
      .readOnlyProperty<int>("rearBars", [](const ParkingSensors& s) { return SensorFan::barsFor(s.rearDistance()); })
      .readOnlyProperty<float>("beepInterval", [](const ParkingSensors& s) { return s.beepInterval(); });
}

// The array has a fixed size of at least one ray, so the result of min_element can be
// dereferenced.
float ParkingSensors::nearest(const Gaps& gaps) { return *std::min_element(gaps.begin(), gaps.end()); }

void ParkingSensors::Awake() {
  // The gap arrays start as zeroes, which would read as touching something, so they are set to
  // full range before anyone reads them.
  clear();
  // The index is the number of lit bars: 1 green, 2 yellow, 3 red. Slot 0 stays null, so code that
  // picks a colour must first rule out a count of 0.
  colours_[1] = AidMarks::makeMaterial("SensorGreen", {0.2f, 0.95f, 0.35f, 1.f});
  colours_[2] = AidMarks::makeMaterial("SensorYellow", {1.f, 0.8f, 0.1f, 1.f});
  colours_[3] = AidMarks::makeMaterial("SensorRed", {1.f, 0.18f, 0.12f, 1.f});
}

void ParkingSensors::makeStrips() {
  // Made on the first frame that shows them, not while the scene is still being woken.
  arcs_ = &engine().CreateObject("SensorArcs", &gameObject());
  for (std::size_t end = 0; end < bars_.size(); ++end)
    for (std::size_t i = 0; i < bars_[end].size(); ++i)
      for (std::size_t k = 0; k < bars_[end][i].size(); ++k) {
        GameObject& bar = AidMarks::makeStrip(*arcs_, "SensorBar", colours_[1]);
        bars_[end][i][k] = &bar;
        // Kept beside the bar so that draw can change its colour without looking the component up
        // each time.
        renderers_[end][i][k] = bar.GetComponent<MeshRenderer>();
      }
}

void ParkingSensors::clear() {
  front_.fill(SensorFan::kRange);
  rear_.fill(SensorFan::kRange);
}

void ParkingSensors::Update() {
  VehicleController* car = AidState::drivenCar(engine());
  const bool reversing = car && car->gear() < 0;
  // Kept for label, which runs later in LateUpdate and must name the same end that was sounded
  // here.
  reversing_ = reversing;
  active_ = car && sensorsSwitchedOn() && (reversing || std::abs(car->forwardSpeed()) < kSlowSpeed);
  if (!active_) {
    clear();
    silence();
    return;
  }
  measure(*car);
  sound(reversing ? rearDistance() : frontDistance());
}

void ParkingSensors::measure(const VehicleController& car) {
  // Rays that hit nothing write no gap below, so every gap must start at full range. This also
  // leaves everything clear when there is no physics world.
  clear();
  const PhysicsQuery* physics = engine().physicsQuery();
  if (!physics) return;
  const AidMarks::Footprint f = footprint_.of(car);
  const Transform& t = car.gameObject().transform();
  // The same fans cast into the same world give the same gaps: a frame without a physics step
  // (nothing moved, nothing changed) reads what the last one read.
  const MeasuredFor now{physics, physics->revision(), structureStamp(), t.version(), &car, f};
  // A revision of 0 is not accepted as proof that the world stood still, so the rays are then cast
  // every time.
  if (now.revision != 0 && measuredValid_ && now == measuredFor_) {
    front_ = measuredFront_, rear_ = measuredRear_;
    return;
  }
  const glm::quat turn = t.rotation();
  const glm::vec3 right = turn * glm::vec3(1.f, 0.f, 0.f), nose = turn * glm::vec3(0.f, 0.f, 1.f);
  const glm::vec3 at = t.position();
  const auto world = [&](glm::vec2 p) { return at + right * p.x + nose * p.y; };
  if (!fansMade_ || !(f == fansFor_)) {
    for (int end = 0; end < 2; ++end)
      fans_[std::size_t(end)] = SensorFan::fan(end == 0, f.halfWidth, end == 0 ? f.front : f.rear);
    fansFor_ = f;
    fansMade_ = true;
  }
  // Both ends' fans in one call: one look at the world for the ten rays (each ray still tests
  // only what lies near it).
  constexpr std::size_t n = SensorFan::kRays;
  // One flat list holds both ends, front first: ray i of an end sits at end * n + i. With five
  // rays per end, rear ray 2 is entry 7. The hits are read back by the same formula.
  std::array<PhysicsRay, 2 * n> cast{};
  std::array<std::optional<PhysicsHit>, 2 * n> hits{};
  for (std::size_t end = 0; end < 2; ++end)
    for (std::size_t i = 0; i < n; ++i) {
      const SensorFan::Ray& r = fans_[end][i];
      cast[end * n + i] = {world(r.origin), world(r.origin + r.direction * (SensorFan::kRange + r.inset))};
    }
  physics->castRays(cast, &car.gameObject(), hits);
  for (std::size_t end = 0; end < 2; ++end) {
    Gaps& gaps = end == 0 ? front_ : rear_;
    for (std::size_t i = 0; i < n; ++i) {
      const SensorFan::Ray& r = fans_[end][i];
      const float length = SensorFan::kRange + r.inset;
      // The ray starts r.inset before the point gaps are counted from, so that part is taken off
      // again. With a range of 2 m and an inset of 0.3 m, a hit at fraction 0.5 lies 1.15 m along
      // the ray and gives a gap of 0.85 m. A hit within the inset would come out negative and is
      // clamped to 0.
      if (const auto& hit = hits[end * n + i]) gaps[i] = std::clamp(hit->fraction * length - r.inset, 0.f, SensorFan::kRange);
    }
  }
  measuredFor_ = now, measuredValid_ = true;
  measuredFront_ = front_, measuredRear_ = rear_;
}

void ParkingSensors::sound(float gap) {
  beepInterval_ = SensorFan::beepInterval(gap);
  if (beepInterval_ == SensorFan::kSilent) {
    silence();
    return;
  }
  AudioSource* tone = toneSound.get();
  if (beepInterval_ == SensorFan::kSteady) {
    if (tone && !tone->isPlaying()) tone->Play();
    // With no time left on the timer, a beep sounds at once when the gap grows out of the steady
    // range.
    beepTimer_ = 0.f;
    return;
  }
  if (tone && tone->isPlaying()) tone->Stop();
  // A shorter period takes effect at once; the first beep sounds as soon as something is near.
  beepTimer_ = std::min(beepTimer_ - engine().time().deltaTime, beepInterval_);
  // If 0.4 s were left and the period drops to 0.2 s, the wait becomes 0.2 s at most. After
  // silence the timer is 0, so the first frame with something near takes it below 0 and beeps.
  if (beepTimer_ <= 0.f) {
    if (AudioSource* beep = beepSound.get()) beep->Play();
    beepTimer_ = beepInterval_;
  }
}

void ParkingSensors::silence() {
  beepInterval_ = SensorFan::kSilent;
  beepTimer_ = 0.f;
  if (AudioSource* tone = toneSound.get(); tone && tone->isPlaying()) tone->Stop();
}

void ParkingSensors::LateUpdate() {
  VehicleController* car = VehicleController::ActivePlayerVehicle();
  // The car is looked up again because active_ dates from Update and the car is dereferenced
  // below.
  const bool shown = active_ && car;
  // Called before the early return, since it must also hide the badge when the sensors stop.
  label();
  if (!arcs_ && shown) makeStrips();
  if (arcs_) AidMarks::show(*arcs_, shown);
  if (!shown) return;
  AidMarks::followCar(*arcs_, *car);
  draw(*car);
}

void ParkingSensors::draw(const VehicleController& car) {
  const AidMarks::Footprint f = footprint_.of(car);
  // A new footprint moves every bar. Clearing drawn_ as well matters: otherwise equal counts would
  // end the function below with the bars still in their old places.
  if (!(f == laidFor_)) {
    for (auto& end : laid_)
      for (auto& sector : end) sector.fill(false);
    laidFor_ = f;
    drawn_ = false;
  }
  std::array<std::array<int, SensorFan::kRays>, 2> counts{};
  for (int i = 0; i < SensorFan::kRays; ++i) {
    counts[0][std::size_t(i)] = SensorFan::barsFor(front_[std::size_t(i)]);
    counts[1][std::size_t(i)] = SensorFan::barsFor(rear_[std::size_t(i)]);
  }
  if (drawn_ && counts == drawnBars_) return;  // every bar is as it was
  drawn_ = true;
  drawnBars_ = counts;
  const float sector = SensorFan::kFanHalfAngle * 2.f / float(SensorFan::kRays - 1);
  for (int end = 0; end < 2; ++end) {
    const float along = end == 0 ? 1.f : -1.f;
    const glm::vec2 centre(0.f, (end == 0 ? f.front : f.rear) - along * f.halfWidth);
    for (int i = 0; i < SensorFan::kRays; ++i) {
      const int lit = counts[std::size_t(end)][std::size_t(i)];
      // Spreads the sectors evenly over the fan. With five rays the middles lie at -1, -0.5, 0,
      // 0.5 and 1 times kFanHalfAngle.
      const float mid = (float(i) / float(SensorFan::kRays - 1) * 2.f - 1.f) * SensorFan::kFanHalfAngle;
      // With one lit bar only k = 2 shows, with two k = 1 and 2, with three all of them.
      for (int k = 0; k < kBars; ++k) {
        GameObject& bar = *bars_[std::size_t(end)][std::size_t(i)][std::size_t(k)];
        // The far bar lights first; the nearer ones join as the gap closes.
        const bool on = lit > 0 && k >= kBars - lit;
        AidMarks::show(bar, on);
        if (!on) continue;
        MeshRenderer* renderer = renderers_[std::size_t(end)][std::size_t(i)][std::size_t(k)];
        if (renderer->material() != colours_[std::size_t(lit)]) renderer->setMaterial(colours_[std::size_t(lit)]);
        bool& laid = laid_[std::size_t(end)][std::size_t(i)][std::size_t(k)];
        // A bar is laid when it first lights, so bars that have not lit yet for this footprint
        // remain unlaid.
        if (laid) continue;
        laid = true;
        // For a half width of 0.9 m the radii are 1.12, 1.28 and 1.44 m. Straight ahead that puts
        // the bars 0.22, 0.38 and 0.54 m beyond the bumper.
        const float radius = f.halfWidth + kArcGap + kBarPitch * float(k);
        const auto point = [&](float deg) {
          const float a = glm::radians(deg);
          // Only the lengthwise part is mirrored for the tail, so a positive angle points to the
          // car's right at both ends.
          return centre + glm::vec2(std::sin(a), along * std::cos(a)) * radius;
        };
        const float half = sector * kSectorFill * 0.5f;
        AidMarks::lay(bar, point(mid - half), point(mid + half), kBarWidth);
      }
    }
  }
}

void ParkingSensors::label() {
  Text* text = distanceLabel.get();
  if (!text) return;
  const float gap = reversing_ ? rearDistance() : frontDistance();
  const int bars = active_ ? SensorFan::barsFor(gap) : 0;
  GameObject& shown = distanceBadge ? *distanceBadge.get() : text->gameObject();
  AidMarks::show(shown, bars > 0);
  // Past this line bars is at least 1, so the colour lookup below cannot meet the empty slot 0.
  if (bars == 0) return;
  if (labelWritten_ && gap == labelGap_ && reversing_ == labelReversing_) return;  // as it reads
  labelWritten_ = true, labelGap_ = gap, labelReversing_ = reversing_;
  char line[32];
  std::snprintf(line, sizeof line, "%s %.1f m", reversing_ ? "REAR" : "FRONT", double(gap));
  text->text = line;
  // The bars' colour, lightened to read on the dark badge.
  text->color = glm::vec4(glm::mix(glm::vec3(colours_[std::size_t(bars)]->color), glm::vec3(1.f), 0.3f), 1.f);
}

void ParkingSensors::OnDisable() {
  active_ = false;
  clear();
  silence();
  // Switched off while its object stays (a setting, a benchmark): the arcs go with it.
  if (gameObject().activeInHierarchy()) {
    if (arcs_) AidMarks::show(*arcs_, false);
    if (GameObject* badge = distanceBadge.get()) AidMarks::show(*badge, false);
    if (Text* text = distanceLabel.get(); text && !distanceBadge) AidMarks::show(text->gameObject(), false);
  }
}

}  // namespace cp
