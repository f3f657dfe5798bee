#pragma once
// The controls page of the settings: a row per driving action with two key slots and a pad
// button slot, the steering sensitivity and return sliders, and a reset. Clicking a slot waits
// for the next key (or pad button, in the pad column) and binds it; a key another slot holds
// swaps into that slot, which the hint line says. While a slot waits, Delete or Backspace (or
// the page's CLEAR button) unbinds it, unless it is its action's last key or button, which the
// hint line says instead. Escape (pad B) stops waiting, or closes the page. While the page shows, the object of the screen's own shortcuts (`shortcuts`) is hidden,
// so the keys the player presses here only bind.
//
// Slot i is action i / 3 (DriveAction order), slot i % 3 (Key1, Key2, Pad); `slotTexts[i]` is
// the caption of slot i's button (the Image on the caption's parent is lit while waiting).
#include <vector>

#include "engine/Behaviour.h"
#include "engine/UI.h"
#include "platform/KeyBindings.h"

namespace cp {

class ControlsPage final : public Behaviour {
  CP_TYPE(ControlsPage, Behaviour)
 public:
  static void Reflect(TypeBuilder<ControlsPage>& t);

  std::vector<Ref<Text>> slotTexts;
  Ref<Text> hintText;
  Ref<Slider> sensitivitySlider, returnSlider;  // whole percent, 50..200
  Ref<Text> sensitivityText, returnText;
  Ref<GameObject> shortcuts;

  // Shows the page (a call on its hidden object) and reads the saved settings.
  void Open();
  void Close();
  // Waits for the key (or pad button) for slot `slot`; out of range: nothing.
  void Listen(int slot);
  // Unbinds the waiting slot (the CLEAR button; Delete and Backspace do the same).
  void ClearSlot();
  // Every binding and the steering feel back to the defaults.
  void ResetDefaults();
  // A slider moved: saves both values.
  void OnSteeringChanged();

  // The slot waiting for a key, -1 when none (for the driver and tests).
  int listening() const { return listening_; }

  void OnDisable() override;
  void Update() override;

 private:
  void refresh();
  void showHint(const std::string& text);
  void stopListening();
  void bindFromInput();
  int listening_ = -1;
  bool hidShortcuts_ = false;
};

}  // namespace cp
