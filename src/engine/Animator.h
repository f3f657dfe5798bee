#pragma once
// Keyframe animation: tracks of local position, rotation, scale or the active flag of an object,
// played by an Animator (named states, switched by code or by boolean flags) or by a timeline
// director (PlayableDirector, Director.h). Everything runs in game time.
//
// A scene gives an animated object one KeyframeTrack component per animated property:
//   {"type": "KeyframeTrack", "clip": "reverse_Gate", "target": "Bar", "property": "Rotation",
//    "times": [0, 0.5], "values": [[0, 0, 0], [0, 0, 80]]}
#include <map>
#include <string>
#include <vector>

#include "engine/Behaviour.h"

namespace cp {

enum class TrackProperty { Position, Rotation, Scale, Active };

// One animated property of one object. Values are local: positions and scales as they are,
// rotations as Euler degrees (interpolated as rotations), active flags as x >= 0.5 (held until
// the next key).
class KeyframeTrack final : public Component {
  CP_TYPE(KeyframeTrack, Component)
 public:
  static void Reflect(TypeBuilder<KeyframeTrack>& t);

  std::string clip;    // the Animator state it belongs to (a director plays every track)
  std::string target;  // "" its own object, "A/B" below it, "/A/B" from the scene root
  TrackProperty property = TrackProperty::Position;
  std::vector<float> times;        // seconds, ascending
  std::vector<glm::vec3> values;   // one per time

  float endTime() const;
  // Sets the target's property to its value at `t` (before the first key: the first value).
  void apply(float t);
  // The animated object (nullptr when the path leads nowhere).
  GameObject* targetObject();

 private:
  Ref<GameObject> cached_;
  std::string cachedPath_;
};

// Finds an object by a track path from `from` (see KeyframeTrack::target); inactive objects too.
GameObject* findByPath(GameObject& from, std::string_view path);

// Moves the Animator to state `to` when `flag` has `value` while it is in state `from` (empty:
// any state). Checked every frame in component order; the first that applies wins.
class AnimatorTransition final : public Component {
  CP_TYPE(AnimatorTransition, Component)
 public:
  static void Reflect(TypeBuilder<AnimatorTransition>& t);
  std::string from;
  std::string to;
  std::string flag;
  bool value = true;
};

// Named states made of the KeyframeTrack components on its object (tracks whose `clip` is the
// state's name). A state lasts until its last key, then holds (or loops, when listed in
// loopingStates). Boolean flags by name drive the AnimatorTransition components.
class Animator final : public Behaviour {
  CP_TYPE(Animator, Behaviour)
 public:
  static void Reflect(TypeBuilder<Animator>& t);

  std::string entryState;                 // played each time the object is shown
  std::vector<std::string> loopingStates;
  std::vector<std::string> parameters;    // flags the scene declares (start false)
  float speed = 1.f;
  // When false, a state that has reached its end (and does not loop) stops writing its pose, so
  // other code may move the animated objects until the next state starts.
  bool holdLastPose = true;

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  bool hasFlag(std::string_view name) const;
  const std::map<std::string, bool, std::less<>>& flags() const { return flags_; }

  // Starts a state from its beginning (its pose at time 0 is applied at once).
  void Play(const std::string& state);
  const std::string& currentState() const { return state_; }
  float stateLength(std::string_view state) const;
  bool stateFinished() const;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void evaluate();
  bool loops(std::string_view state) const;
  std::map<std::string, bool, std::less<>> flags_;
  std::string state_;
  float stateTime_ = 0.f;
};

}  // namespace cp

CP_ENUM_NAMES(cp::TrackProperty, "Position", "Rotation", "Scale", "Active")
