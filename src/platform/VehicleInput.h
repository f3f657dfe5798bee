#pragma once
// The driving input of the player's car. One process-wide source (VehicleInput::player())
// with a channel per feeder: the keyboard and the gamepad (read from the engine's input model
// each frame by the active player vehicle), the on-screen controls (VehicleMobileControls) and
// the automation driver (`input` command). The car reads the combination: the strongest
// throttle, the strongest brake, the largest steer, and the handbrake when any feeder pulls it.
// Each channel holds its values until its feeder changes them.

namespace cp {

class Input;

struct DriveCommand {
  float throttle = 0.f;  // 0..1
  float brake = 0.f;     // 0..1 (never selects reverse)
  float steer = 0.f;     // -1 full left .. 1 full right
  bool handbrake = false;
};

// How the player's steering follows the input, as shares of the model's steering rate: toward
// the input's lock (sensitivity) and back toward the centre (return). 1 and 1 are the car as
// tuned; the settings keep both inside kSteerShareMin..kSteerShareMax.
struct SteeringFeel {
  static constexpr float kSteerShareMin = 0.5f, kSteerShareMax = 2.f;
  float sensitivity = 1.f;
  float returnSpeed = 1.f;
};

class VehicleInput {
 public:
  enum class Source { Keyboard, Gamepad, OnScreen, Driver, Count };

  static VehicleInput& player();

  void set(Source s, const DriveCommand& c);
  const DriveCommand& get(Source s) const { return channels_[int(s)]; }
  DriveCommand combined() const;
  // Every channel back to rest (a new run, a test).
  void reset();

  // On-screen arrow buttons held (left, right, gas, brake).
  void setButtonsHeld(bool left, bool right, bool gas, bool brake);
  // On-screen steering wheel: its turn as a share of full lock (-1..1), and the two pedals.
  void setWheel(float steer, bool gas, bool brake);
  // Keyboard and gamepad through KeyBindings::player() (by default arrows or WASD, Space
  // handbrake; pad triggers, left stick, A handbrake).
  void readDevices(const Input& input);

  // The player's steering feel (the player's car and its on-screen wheel read it).
  SteeringFeel steering;

 private:
  DriveCommand channels_[int(Source::Count)];
};

}  // namespace cp
