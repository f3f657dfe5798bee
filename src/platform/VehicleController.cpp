/*
 * Connects a flat vehicle model to a scene object and its Rigidbody. Update handles what follows
 * the frame: the active player's devices, the reverse key, the lamps and the wheel meshes.
 * FixedUpdate handles the physics step: it copies the body's state and the settings into the
 * model, steps it and applies the wheel forces it returns. OnEnable and OnDisable maintain the
 * shared active player car, which decides whose Update reads the devices.
 */
#include "platform/VehicleController.h"

#include "engine/Input.h"

#include <cmath>

#include "engine/Engine.h"
#include "platform/KeyBindings.h"
#include "platform/VehicleDashboard.h"
#include "platform/VehicleMobileControls.h"

namespace cp {

Ref<VehicleController> VehicleController::activePlayer_;
int VehicleController::mobileControllerType_ = 0;

namespace {
// The model works in two dimensions: world x and z become its x and y, and height is dropped.
// world() reverses this with height 0.
glm::vec2 plane(const glm::vec3& v) { return {v.x, v.z}; }
glm::vec3 world(glm::vec2 p) { return {p.x, 0.f, p.y}; }
}  // namespace

// The read-only properties have empty setters, so writing them does nothing. Writing engineRunning
// or gear goes through the same methods the game calls.
void VehicleController::Reflect(TypeBuilder<VehicleController>& t) {
  t.field("MaxEngineTorque", &VehicleController::MaxEngineTorque)
      .field("DriveType", &VehicleController::DriveType)
      .field("Indicators", &VehicleController::Indicators)
      .field("SemiAutomaticGear", &VehicleController::SemiAutomaticGear)
      .field("NeutralGear", &VehicleController::NeutralGear)
      .field("playerControlled", &VehicleController::playerControlled)
      .field("chassisMass", &VehicleController::chassisMass)
      .field("wheelbase", &VehicleController::wheelbase)
      .field("trackWidth", &VehicleController::trackWidth)
      .field("wheelRadius", &VehicleController::wheelRadius)
      .field("wheelFrontLeft", &VehicleController::wheelFrontLeft)
      .field("wheelFrontRight", &VehicleController::wheelFrontRight)
      .field("wheelRearLeft", &VehicleController::wheelRearLeft)
      .field("wheelRearRight", &VehicleController::wheelRearRight)
      .field("leftIndicatorLights", &VehicleController::leftIndicatorLights)
      .field("rightIndicatorLights", &VehicleController::rightIndicatorLights)
      .property<bool>(
          "engineRunning", [](const VehicleController& v) { return v.engineRunning(); },
          [](VehicleController& v, const bool& on) { on ? v.StartEngine() : v.KillEngine(); })
      .property<int>(
          "gear", [](const VehicleController& v) { return v.gear(); }, [](VehicleController& v, const int& g) { v.ShiftGear(g); })
      .property<std::string>(
          "gearLabel", [](const VehicleController& v) { return v.gearLabel(); }, [](VehicleController&, const std::string&) {})
      .property<float>(
          "speedKmh", [](const VehicleController& v) { return v.speedKmh(); }, [](VehicleController&, const float&) {})
      .property<float>(
          "engineRpm", [](const VehicleController& v) { return v.engineRpm(); }, [](VehicleController&, const float&) {})
      .staticField("ActivePlayerVehicle", &VehicleController::activePlayer_)
      .method("KillEngine", &VehicleController::KillEngine)
      .method("StartEngine", &VehicleController::StartEngine)
      .method("ShiftGear", &VehicleController::ShiftGear)
      .method("SetMobileControllerType", &VehicleController::setMobileControllerTypeBinding);
}

// The type is stored before the engine is looked up, so a choice made without an engine is still
// kept in MobileControllerType; the controls that exist are then laid out at once.
void VehicleController::SetMobileControllerType(int type) {
  if (type != 0 && type != 1) return;
  mobileControllerType_ = type;
  Engine* e = Engine::currentOrNull();
  if (!e) return;
  for (VehicleMobileControls* mc : e->FindObjectsOfType<VehicleMobileControls>(true)) mc->applyLayout(type);
}

void VehicleController::KillEngine() { engineRunning_ = false; }
void VehicleController::StartEngine() { engineRunning_ = true; }
void VehicleController::ShiftGear(int g) { model_.shiftGear(g); }

// Keeps the current height. With a Rigidbody the move goes through the body instead of the
// transform. The model keeps motion state of its own, so that is reset too.
void VehicleController::Teleport(float x, float z, float yaw) {
  const float y = transform().position().y;
  if (Rigidbody* rb = rb_.get())
    rb->Teleport({x, y, z}, yaw);
  else
    transform().setPositionAndRotation({x, y, z}, quatFromYaw(yaw));
  model_.resetMotion();
}

// Neutral is a flag beside the gear, so it is tested first and hides whichever gear is engaged.
// Gears count from 0: gear 2 shows as "3".
std::string VehicleController::gearLabel() const {
  if (NeutralGear) return "N";
  if (model_.gear() < 0) return "R";
  return std::to_string(model_.gear() + 1);
}

float VehicleController::speedKmh() const {
  const Rigidbody* rb = rb_.get();
  // Takes the length of the whole velocity, so sideways sliding and falling count too; 10 m/s
  // gives 36 km/h.
  return rb ? glm::length(rb->velocity()) * 3.6f : 0.f;
}

DriveCommand VehicleController::currentInput() const {
  return playerControlled ? VehicleInput::player().combined() : input;
}

void VehicleController::Awake() {
  // Uses the object's own Rigidbody if it has one and adds one otherwise. The mass is handed over
  // only here, so changing chassisMass later has no effect on the body.
  rb_.reset(GetComponent<Rigidbody>());
  if (!rb_) rb_.reset(&gameObject().AddComponent<Rigidbody>());
  rb_->mass = chassisMass;
}

void VehicleController::OnEnable() {
  // With several player cars, the last one enabled takes over.
  if (playerControlled) activePlayer_.reset(this);
}

void VehicleController::OnDisable() {
  // Clears the reference only if it is still this car, so hiding an old car does not drop a newer
  // one.
  if (activePlayer_ == this) activePlayer_.reset();
}

void VehicleController::Update() {
  // Only the active car polls the devices, so a second player car does not read them again in the
  // same frame.
  if (activePlayer_ == this) {
    const Input& input = engine().input();
    VehicleInput::player().readDevices(input);
    // The reverse-gear binding (R, pad Y) flips between reverse and first gear, through the
    // shown gear lever when there is one (its handler adds what the game does for reverse).
    if (KeyBindings::player().pressed(input, DriveAction::ReverseGear)) {
      // Any forward gear goes to reverse, and reverse goes to first: from gear 2 the lever is set
      // to position 2 or, without a lever, the gear to -1. The direct path leaves
      // SemiAutomaticGear and NeutralGear as they are.
      const bool toReverse = gear() >= 0;
      if (GearSlider* lever = GearSlider::shownLever())
        lever->select(toReverse ? 2 : 0);
      else
        ShiftGear(toReverse ? -1 : 0);
    }
  }
  updateIndicators();
  updateWheelMeshes();
}

void VehicleController::FixedUpdate() {
  Rigidbody* rb = rb_.get();
  if (!rb || rb->isKinematic) return;
  // Copied on each step, so changes to these fields take effect while driving.
  model_.wheelbase = wheelbase;
  model_.trackWidth = trackWidth;
  model_.wheelRadius = wheelRadius;
  ChassisState s;
  s.origin = plane(transform().position());
  s.centerOfMass = plane(rb->worldCenterOfMass());
  s.yaw = yawOf(transform().rotation());
  s.velocity = plane(rb->velocity());
  s.yawRate = rb->angularVelocity();
  s.mass = rb->mass;
  VehicleModel::Controls c;
  c.maxEngineTorque = MaxEngineTorque;
  c.driveType = DriveType;
  c.semiAutomatic = SemiAutomaticGear;
  c.neutral = NeutralGear;
  c.engineRunning = engineRunning_;
  // Only a player's car gets these steering settings; others keep the default in Controls.
  if (playerControlled) c.steering = VehicleInput::player().steering;
  // Each force acts at its own point rather than at the center of mass, so the forces can turn the
  // body as well as push it.
  for (const WheelForce& f : model_.step(s, currentInput(), c, engine().time().fixedDeltaTime))
    rb->AddForceAtPosition(world(f.force), world(f.point));
}

void VehicleController::updateIndicators() {
  if (Indicators == Indicator::Off)
    blinkClock_ = 0.f;  // the next press lights at once
  else
    blinkClock_ += engine().time().deltaTime;
  // One full blink lasts two half periods, lit in the first. With a half period h, a clock of 2.5h
  // wraps to 0.5h, which is lit, and 3.5h wraps to 1.5h, which is dark.
  const float half = VehicleTuning::kIndicatorHalfPeriod;
  const bool lit = Indicators != Indicator::Off && std::fmod(blinkClock_, 2.f * half) < half;
  auto show = [](const Ref<GameObject>& o, bool on) {
    // SetActive is called only when the state changes, not on every frame.
    if (GameObject* g = o.get(); g && g->activeSelf() != on) g->SetActive(on);
  };
  show(leftIndicatorLights, lit && Indicators == Indicator::Left);
  show(rightIndicatorLights, lit && Indicators == Indicator::Right);
}

// The one roll angle from the model turns all four wheels about x; the front pair also gets its
// own steering angle about y, as the two can differ. Unset meshes are skipped.
void VehicleController::updateWheelMeshes() {
  const float roll = model_.wheelRotation();
  auto pose = [&](const Ref<GameObject>& o, const glm::quat& q) {
    if (GameObject* g = o.get()) g->transform().setLocalRotation(q);
  };
  pose(wheelFrontLeft, quatFromEuler({roll, model_.wheelAngle(0), 0.f}));
  pose(wheelFrontRight, quatFromEuler({roll, model_.wheelAngle(1), 0.f}));
  const glm::quat rear = quatFromEuler({roll, 0.f, 0.f});  // both rear wheels alike
  pose(wheelRearLeft, rear);
  pose(wheelRearRight, rear);
}

}  // namespace cp
