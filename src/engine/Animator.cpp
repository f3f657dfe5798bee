/*
 * Plays keyframe animation by writing interpolated values into the transforms or active flags of
 * target objects. Each frame Animator::Update looks for a transition that applies; if none does,
 * it advances the state's time by the game's delta time multiplied by speed. Animator::evaluate
 * then wraps the time of a looping state and hands it to the tracks whose clip equals the state's
 * name. Tracks and transitions are looked up on the Animator's own object at each use, so a state
 * is no more than a name shared by tracks.
 */
#include "engine/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/EngineTypes.h"

namespace cp {

// --- paths -----------------------------------------------------------------------------------

GameObject* findByPath(GameObject& from, std::string_view path) {
  GameObject* at = &from;
  std::size_t pos = 0;
  if (!path.empty() && path.front() == '/') {
    // From the scene root: the first part names a root object.
    std::size_t end = path.find('/', 1);
    // For "/Gate/Bar", end is 5, rootName is "Gate" and pos becomes 6, where "Bar" starts. For
    // "/Gate" pos becomes the path's size, so the loop below does not run.
    std::string_view rootName = path.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
    at = nullptr;
    for (GameObject* r : from.engine().rootObjects())
      if (r->name == rootName) {
        at = r;
        break;
      }
    if (!at) return nullptr;
    pos = end == std::string_view::npos ? path.size() : end + 1;
  }
  // An empty path returns the starting object itself. Empty parts are skipped, so "A//B" means
  // "A/B", and a missing child leaves at null, which ends the walk.
  while (at && pos < path.size()) {
    std::size_t end = path.find('/', pos);
    std::string_view part = path.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (!part.empty()) at = at->child(part);
    pos = end == std::string_view::npos ? path.size() : end + 1;
  }
  return at;
}

// --- KeyframeTrack ---------------------------------------------------------------------------

void KeyframeTrack::Reflect(TypeBuilder<KeyframeTrack>& t) {
  t.field("clip", &KeyframeTrack::clip)
      .field("target", &KeyframeTrack::target)
      .field("property", &KeyframeTrack::property)
      .field("times", &KeyframeTrack::times)
      .field("values", &KeyframeTrack::values);
}

float KeyframeTrack::endTime() const { return times.empty() ? 0.f : times[std::min(times.size(), values.size()) - 1]; }

GameObject* KeyframeTrack::targetObject() {
  // A found object is kept, even if renamed, until target changes or the reference turns null. A
  // path that led nowhere is searched again on each call, so an object created later is picked up.
  if (cachedPath_ != target || !cached_) {
    cached_.reset(findByPath(gameObject(), target));
    cachedPath_ = target;
  }
  return cached_.get();
}

void KeyframeTrack::apply(float t) {
  // Only keys that have both a time and a value count; with none the track changes nothing.
  const std::size_t n = std::min(times.size(), values.size());
  if (n == 0) return;
  GameObject* o = targetObject();
  if (!o) return;
  // The keys around t: a = last key at or before t, b = the next one.
  std::size_t b = std::size_t(std::upper_bound(times.begin(), times.begin() + long(n), t) - times.begin());
  std::size_t a = b == 0 ? 0 : b - 1;
  // Past the last key b is clamped onto a, so f stays 0 and the last value holds.
  if (b >= n) b = n - 1;
  float f = 0.f;
  // With times {0, 0.5} and t = 0.2, a is 0, b is 1 and f is 0.4. The second test also keeps the
  // division away from a zero gap.
  if (b > a && times[b] > times[a]) f = std::clamp((t - times[a]) / (times[b] - times[a]), 0.f, 1.f);
  Transform& tr = o->transform();
  switch (property) {
    case TrackProperty::Position: tr.setLocalPosition(glm::mix(values[a], values[b], f)); break;
    case TrackProperty::Scale: tr.setLocalScale(glm::mix(values[a], values[b], f)); break;
    case TrackProperty::Rotation:
      // Slerp takes the shorter arc, so two keys at 0 and 270 degrees turn 90 degrees backwards; a
      // longer turn needs keys in between.
      tr.setLocalRotation(glm::slerp(quatFromEuler(values[a]), quatFromEuler(values[b]), f));
      break;
    case TrackProperty::Active: {
      bool on = values[a].x >= 0.5f;
      if (o->activeSelf() != on) o->SetActive(on);
      break;
    }
  }
}

// --- AnimatorTransition ----------------------------------------------------------------------

void AnimatorTransition::Reflect(TypeBuilder<AnimatorTransition>& t) {
  t.field("from", &AnimatorTransition::from)
      .field("to", &AnimatorTransition::to)
      .field("flag", &AnimatorTransition::flag)
      .field("value", &AnimatorTransition::value);
}

// --- Animator --------------------------------------------------------------------------------

void Animator::Reflect(TypeBuilder<Animator>& t) {
  t.field("entryState", &Animator::entryState)
      .field("loopingStates", &Animator::loopingStates)
      .field("parameters", &Animator::parameters)
      .field("speed", &Animator::speed)
      .field("holdLastPose", &Animator::holdLastPose)
      .method("Play", &Animator::Play);
}

void Animator::SetBool(std::string_view name, bool value) {
  auto it = flags_.find(name);
  if (it == flags_.end())
    flags_.emplace(std::string(name), value);
  else
    it->second = value;
}

bool Animator::GetBool(std::string_view name) const {
  auto it = flags_.find(name);
  // An unset flag reads as false, so a transition waiting for false also applies to a flag that
  // was never set.
  return it != flags_.end() && it->second;
}

bool Animator::hasFlag(std::string_view name) const { return flags_.find(name) != flags_.end(); }

float Animator::stateLength(std::string_view state) const {
  float len = 0.f;
  for (KeyframeTrack* k : gameObject().GetComponents<KeyframeTrack>())
    if (k->clip == state) len = std::max(len, k->endTime());
  return len;
}

bool Animator::loops(std::string_view state) const {
  return std::find(loopingStates.begin(), loopingStates.end(), state) != loopingStates.end();
}

// A state without tracks has length 0, so it counts as finished at once unless it loops.
bool Animator::stateFinished() const { return !loops(state_) && stateTime_ >= stateLength(state_); }

void Animator::Play(const std::string& state) {
  state_ = state;
  stateTime_ = 0.f;
  evaluate();
}

void Animator::Awake() {
  for (const std::string& p : parameters)
    if (!hasFlag(p)) flags_.emplace(p, false);
}

void Animator::OnEnable() {
  if (!entryState.empty()) Play(entryState);
}

void Animator::Update() {
  for (AnimatorTransition* tr : gameObject().GetComponents<AnimatorTransition>()) {
    // Without the first test, a flag that stays set would restart its state every frame.
    if (tr->to == state_ || (!tr->from.empty() && tr->from != state_)) continue;
    if (GetBool(tr->flag) == tr->value) {
      Play(tr->to);
      return;
    }
  }
  if (state_.empty()) return;
  // The test comes before the time step, so the frame that crosses the end still writes the final
  // pose; writing stops on the frame after.
  if (!holdLastPose && stateFinished()) return;
  stateTime_ += engine().time().deltaTime * speed;
  evaluate();
}

void Animator::evaluate() {
  if (state_.empty()) return;
  float t = stateTime_;
  if (loops(state_)) {
    float len = stateLength(state_);
    // A length of 2 and a time of 5 give t = 1. The length is that of the longest track, so
    // shorter ones hold their last key until the loop restarts. A zero length is left out because
    // fmod would return NaN.
    if (len > 0.f) t = std::fmod(t, len);
  }
  for (KeyframeTrack* k : gameObject().GetComponents<KeyframeTrack>())
    if (k->clip == state_) k->apply(t);
}

void registerAnimationTypes() {
  auto& r = Registry::get();
  r.add<KeyframeTrack>();
  r.add<AnimatorTransition>();
  r.add<Animator>();
  r.add<PlayableDirector>();
}

}  // namespace cp
