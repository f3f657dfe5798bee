#pragma once
// The dashboard: speed and gear of the active player vehicle on two texts, and the gear lever,
// a three-position slider (0 Drive, 1 Neutral, 2 Reverse).
#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace cp {

class VehicleDashboard final : public Behaviour {
  CP_TYPE(VehicleDashboard, Behaviour)
 public:
  static void Reflect(TypeBuilder<VehicleDashboard>& t);
  Ref<Text> speedText;  // whole km/h
  Ref<Text> gearText;   // "R", "N", "1".."5"
  float speedKmh = 0.f;
  std::string gear;
  void Update() override;
};

// The gear lever. Bind the Slider's onValueChanged to "GearSlider.OnValueChanged" (or the
// subclass's name). OnGearSliderChanged is the handler the game extends: by default it shifts
// the active player vehicle (semi-automatic; Drive = first gear, Reverse = gear -1).
// Let go, the lever rests in the notch of its position (Drive 0, Neutral 0.5, Reverse 1), and
// every other way of choosing reverse (R on the keyboard, Y on a pad) moves the shown lever
// through select(), so it does exactly what dragging the lever does.
class GearSlider : public Behaviour {
  CP_TYPE(GearSlider, Behaviour)
 public:
  static void Reflect(TypeBuilder<GearSlider>& t);
  Ref<Slider> slider;  // none: the Slider on the same object
  int position = 0;    // the last position acted on

  // 0 Drive at the minimum's end, 1 up to the middle, 2 beyond it (value 0..1 times 2, rounded up).
  static int positionOf(float value);
  // The resting value (0..1) of a position.
  static float notchOf(int position) { return 0.5f * float(position); }
  // The lever of the dashboard shown last (none while no lever is shown).
  static GearSlider* shownLever() { return shown_.get(); }
  float value() const;
  void OnValueChanged();
  virtual void OnGearSliderChanged(float value);
  // Moves the lever to the notch of `position` (0..2), as dragging it there would.
  void select(int position);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  Slider* sliderOrOwn() const;
  static Ref<GearSlider> shown_;
};

}  // namespace cp
