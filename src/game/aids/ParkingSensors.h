#pragma once
// Parking sensors on the player's car: a fan of rays from each bumper to the nearest solid
// collider (through the engine's PhysicsQuery), drawn as arcs of bars at both ends (one green
// bar when something is within 2 m, two yellow ones within 1.2 m, three red ones within 0.6 m;
// each arc sector follows its own ray), and a beep for the end the car is heading to (the tail
// in reverse gear) that quickens as the gap shrinks and becomes a steady tone under 0.3 m.
//
// Working while the car is slow (under kSlowSpeed) or in reverse gear, the "AidSensors" setting
// is on (absent = on) and AidState lets the aids show; otherwise everything reads clear, the
// arcs hide and the sounds stop. The readings are reflected read-only fields for the driver:
// gaps in metres from the bumper, SensorFan::kRange when nothing is within range.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Asset.h"
#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/UI.h"
#include "game/aids/AidMarks.h"
#include "game/aids/SensorFan.h"

namespace cp {

class MeshRenderer;
class PhysicsQuery;
class VehicleController;

class ParkingSensors : public Behaviour {
  CP_TYPE(ParkingSensors, Behaviour)
 public:
  static void Reflect(TypeBuilder<ParkingSensors>& t);

  static constexpr float kSlowSpeed = 2.8f;  // m/s (about 10 km/h): faster than this, only reverse
  static constexpr int kBars = 3;

  Ref<AudioSource> beepSound;  // one short beep (not looping)
  Ref<AudioSource> toneSound;  // the steady tone (looping)
  // A HUD label with the gap of the end the car heads for ("REAR 0.8 m"), in that gap's colour;
  // shown (with its backing `distanceBadge`, when given) while that gap is within 2 m: the chase
  // view cannot see the arcs behind the car.
  Ref<Text> distanceLabel;
  Ref<GameObject> distanceBadge;

  // What the sensors read now.
  bool active() const { return active_; }
  float frontDistance() const { return nearest(front_); }
  float rearDistance() const { return nearest(rear_); }
  const std::array<float, SensorFan::kRays>& frontRays() const { return front_; }
  const std::array<float, SensorFan::kRays>& rearRays() const { return rear_; }
  // Seconds between beeps now: SensorFan::kSilent, kSteady or a period.
  float beepInterval() const { return beepInterval_; }

  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  static float nearest(const std::array<float, SensorFan::kRays>& gaps);
  void clear();
  void makeStrips();
  void measure(const VehicleController& car);
  void sound(float gap);
  void silence();
  void draw(const VehicleController& car);
  void label();

  bool active_ = false;
  std::array<float, SensorFan::kRays> front_{}, rear_{};
  float beepInterval_ = SensorFan::kSilent;
  float beepTimer_ = 0.f;
  bool reversing_ = false;

  GameObject* arcs_ = nullptr;  // follows the car; the bars are its children
  // [end][sector][bar], end 0 the nose; bar 0 nearest the bumper.
  std::array<std::array<std::array<GameObject*, kBars>, SensorFan::kRays>, 2> bars_{};
  std::array<std::shared_ptr<Material>, kBars + 1> colours_{};  // by bar count (0 unused)
  // A bar's place depends on the car's footprint alone: each is laid once for the footprint it
  // was last laid for, not every frame.
  std::array<std::array<std::array<MeshRenderer*, kBars>, SensorFan::kRays>, 2> renderers_{};
  std::array<std::array<std::array<bool, kBars>, SensorFan::kRays>, 2> laid_{};
  AidMarks::Footprint laidFor_{};
  AidMarks::FootprintCache footprint_;
  // Each end's fan, made for the footprint it was made for (a pure function of it).
  std::array<std::array<SensorFan::Ray, SensorFan::kRays>, 2> fans_{};
  AidMarks::Footprint fansFor_{};
  bool fansMade_ = false;
  // What the fans last measured and from what: the physics world's revision, the scene's
  // structure, the car's transform version and footprint.
  struct MeasuredFor {
    const PhysicsQuery* physics = nullptr;
    std::uint64_t revision = 0, structure = 0, carVersion = 0;
    const VehicleController* car = nullptr;
    AidMarks::Footprint footprint{};
    bool operator==(const MeasuredFor&) const = default;
  };
  MeasuredFor measuredFor_{};
  bool measuredValid_ = false;
  std::array<float, SensorFan::kRays> measuredFront_{}, measuredRear_{};
  // The bars each sector showed when last drawn: the same count again changes nothing.
  std::array<std::array<int, SensorFan::kRays>, 2> drawnBars_{};
  bool drawn_ = false;
  // What the label shows now (written only when the gap or the end changes).
  float labelGap_ = -1.f;
  bool labelReversing_ = false, labelWritten_ = false;
};

}  // namespace cp
