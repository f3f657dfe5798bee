/*
 * Runs the controls page around one piece of state, listening_, which holds the slot waiting for
 * input or -1. Listen starts a wait, Update polls the input each frame and sends it to cancelling,
 * clearing or bindFromInput, and stopListening or OnDisable ends the wait. Bindings are changed in
 * KeyBindings::player() first and then saved through ControlPrefs slot by slot. refresh redraws
 * captions, colours and sliders from the live settings, so it has to follow a change to either.
 */
#include "game/menu/ControlsPage.h"

#include <cmath>

#include "engine/Input.h"
#include "game/state/ControlPrefs.h"
#include "platform/VehicleInput.h"

namespace cp {

namespace {

constexpr int kSlots = kDriveActionCount * kBindingSlotCount;
const glm::vec4 kSlotColor{0.2f, 0.25f, 0.36f, 1.f};
const glm::vec4 kWaitingColor{1.f, 0.72f, 0.15f, 1.f};

// With three slots per action, slot 7 is action 7 / 3 = 2 and slot 7 % 3 = 1, the second key of
// the third action.
DriveAction actionOf(int slot) { return DriveAction(slot / kBindingSlotCount); }
BindingSlot slotOf(int slot) { return BindingSlot(slot % kBindingSlotCount); }

// The pad's buttons as a player knows them.
std::string padCaption(const std::string& name) {
  if (name == "LeftShoulder") return "Pad LB";
  if (name == "RightShoulder") return "Pad RB";
  // Drops the four letters of "Dpad", so "DpadUp" reads "D-pad Up".
  if (name.rfind("Dpad", 0) == 0) return "D-pad " + name.substr(4);
  return "Pad " + name;
}

std::string caption(BindingSlot s, const std::string& name) {
  // An empty name is a slot with nothing bound.
  if (name.empty()) return "-";
  return s == BindingSlot::Pad ? padCaption(name) : name;
}

std::string slotPhrase(DriveAction a, BindingSlot s) {
  std::string out(KeyBindings::actionLabel(a));
  if (s == BindingSlot::Pad) return out + " (pad)";
  return out + (s == BindingSlot::Key1 ? " (key 1)" : " (key 2)");
}

}  // namespace

void ControlsPage::Reflect(TypeBuilder<ControlsPage>& t) {
  // The setter of "listening" does nothing, so reflection can read the waiting slot but cannot
  // start or stop a wait.
  t.field("slotTexts", &ControlsPage::slotTexts)
      .field("hintText", &ControlsPage::hintText)
      .field("sensitivitySlider", &ControlsPage::sensitivitySlider)
      .field("returnSlider", &ControlsPage::returnSlider)
      .field("sensitivityText", &ControlsPage::sensitivityText)
      .field("returnText", &ControlsPage::returnText)
      .field("shortcuts", &ControlsPage::shortcuts)
      .property<int>(
          "listening", [](const ControlsPage& p) { return p.listening(); }, [](ControlsPage&, const int&) {})
      .method("Open", &ControlsPage::Open)
      .method("Close", &ControlsPage::Close)
      .method("Listen", &ControlsPage::Listen)
      .method("ClearSlot", &ControlsPage::ClearSlot)
      .method("ResetDefaults", &ControlsPage::ResetDefaults)
      .method("OnSteeringChanged", &ControlsPage::OnSteeringChanged);
}

void ControlsPage::Open() {
  ControlPrefs::loadBindings();
  ControlPrefs::loadSteering();
  // The flag is set only if the shortcuts were showing, so OnDisable does not switch on an object
  // that was already hidden. A second Open finds them inactive and keeps the flag.
  if (GameObject* s = shortcuts.get(); s && s->activeSelf()) {
    s->SetActive(false);
    hidShortcuts_ = true;
  }
  if (!gameObject().activeSelf()) gameObject().SetActive(true);
  stopListening();
  showHint("Click a slot, then press the key or pad button for it.");
  refresh();
}

void ControlsPage::Close() {
  if (gameObject().activeSelf()) gameObject().SetActive(false);  // OnDisable gives the shortcuts back
}

void ControlsPage::OnDisable() {
  // Set directly, without a redraw; the next Open refreshes the captions.
  listening_ = -1;
  if (GameObject* s = shortcuts.get(); s && hidShortcuts_) s->SetActive(true);
  hidShortcuts_ = false;
}

void ControlsPage::Listen(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  if (listening_ == slot) {  // the same slot again: stop waiting
    stopListening();
    showHint("Click a slot, then press the key or pad button for it.");
    return;
  }
  // Picking another slot during a wait just moves the wait; the slot left behind keeps its
  // binding.
  listening_ = slot;
  refresh();
  showHint(slotOf(slot) == BindingSlot::Pad ? "Press a pad button for " + slotPhrase(actionOf(slot), slotOf(slot)) +
                                                   ". Delete clears, Escape cancels."
                                             : "Press a key for " + slotPhrase(actionOf(slot), slotOf(slot)) +
                                                   ". Delete clears, Escape cancels.");
}

void ControlsPage::ClearSlot() {
  if (listening_ < 0) {
    showHint("Click a slot first, then CLEAR.");
    return;
  }
  // Both are worked out before stopListening sets listening_ to -1, after which the slot could no
  // longer be told.
  const DriveAction action = actionOf(listening_);
  const BindingSlot slot = slotOf(listening_);
  const KeyBindings::ClearResult result = KeyBindings::player().clear(action, slot);
  stopListening();  // shows the slots as they are now
  // Only Cleared changed a binding, so only that case saves; the other two just explain
  // themselves.
  switch (result) {
    case KeyBindings::ClearResult::Cleared:
      ControlPrefs::saveBinding(action, slot);
      showHint(slotPhrase(action, slot) + " is cleared.");
      break;
    case KeyBindings::ClearResult::AlreadyClear:
      showHint(slotPhrase(action, slot) + " has nothing bound.");
      break;
    case KeyBindings::ClearResult::LastBinding:
      showHint(std::string(KeyBindings::actionLabel(action)) + " needs a key or pad button: bind another first.");
      break;
  }
}

void ControlsPage::ResetDefaults() {
  ControlPrefs::resetBindings();
  // Whole percent, so 100 and 100 stand for a factor of 1 each.
  ControlPrefs::saveSteering(100, 100);
  stopListening();
  showHint("Every control is back to its default.");
  refresh();
}

void ControlsPage::OnSteeringChanged() {
  const Slider* sens = sensitivitySlider.get();
  const Slider* ret = returnSlider.get();
  const SteeringFeel& feel = VehicleInput::player().steering;
  // A slider that is not wired up keeps its current setting: the stored factor is turned back into
  // percent, 1.25 into 125, and saved again unchanged.
  const int s = sens ? int(std::lround(sens->value())) : int(std::lround(feel.sensitivity * 100.f));
  const int r = ret ? int(std::lround(ret->value())) : int(std::lround(feel.returnSpeed * 100.f));
  ControlPrefs::saveSteering(s, r);
  refresh();
}

void ControlsPage::Update() {
  const Input& in = engine().input();
  // Read ahead of bindFromInput, so during a wait Escape and pad B cancel and are never bound.
  // With no slot waiting the same press closes the page.
  const bool escape = in.keyPressed("Escape") || in.buttonPressed(PadButton::B);
  if (listening_ < 0) {
    if (escape) Close();
    return;
  }
  if (escape) {
    stopListening();
    showHint("Nothing changed.");
    return;
  }
  // Tested before binding for the same reason: these two keys clear the slot instead of being
  // bound to it.
  if (in.keyPressed("Delete") || in.keyPressed("Backspace")) {
    ClearSlot();
    return;
  }
  bindFromInput();
}

// Needs a waiting slot, since actionOf and slotOf work on listening_; Update calls it only when
// listening_ is 0 or more.
void ControlsPage::bindFromInput() {
  const Input& in = engine().input();
  const DriveAction action = actionOf(listening_);
  const BindingSlot slot = slotOf(listening_);
  std::string name;
  if (slot == BindingSlot::Pad) {
    // Indexed by the PadButton value, so the names must stay in the order of that enum, with one
    // for each value below Count.
    static constexpr const char* kPad[] = {"A", "B", "X", "Y", "Back", "Start", "LeftShoulder", "RightShoulder",
                                           "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};
    // Stops at the first hit, so of several buttons pressed in one frame the lowest PadButton
    // value wins.
    for (int b = 0; b < int(PadButton::Count) && name.empty(); ++b)
      if (in.buttonPressed(PadButton(b))) name = kPad[b];
    // Nothing pressed yet: the slot keeps waiting and the next frame tries again.
    if (name.empty()) return;
  } else {
    const std::vector<std::string> keys = in.keysPressedThisFrame();
    if (keys.empty()) return;
    name = keys.front();
  }
  const KeyBindings::BindResult r = KeyBindings::player().bind(action, slot, name);
  // This refusal and the next return without stopListening, so the player can press something else
  // straight away.
  if (r.leavesUnbound) {
    showHint(caption(slot, name) + " is " + std::string(KeyBindings::actionLabel(r.otherAction)) +
             "'s only control: bind another to it first.");
    return;
  }
  if (!r.ok) {
    showHint(caption(slot, name) + " cannot be bound. Try another " + (slot == BindingSlot::Pad ? "button." : "key."));
    return;
  }
  ControlPrefs::saveBinding(action, slot);
  std::string hint = slotPhrase(action, slot) + ": " + caption(slot, name) + ".";
  // A swap changes two slots, so the other one is saved as well. Its caption is read back from the
  // bindings because it now holds a different name.
  if (r.swapped) {
    ControlPrefs::saveBinding(r.otherAction, r.otherSlot);
    hint += " " + slotPhrase(r.otherAction, r.otherSlot) + " now has " +
            caption(r.otherSlot, KeyBindings::player().name(r.otherAction, r.otherSlot)) + ".";
  }
  stopListening();
  showHint(hint);
}

void ControlsPage::stopListening() {
  listening_ = -1;
  refresh();
}

void ControlsPage::showHint(const std::string& text) {
  if (Text* t = hintText.get()) t->text = text;
}

void ControlsPage::refresh() {
  const KeyBindings& b = KeyBindings::player();
  // Bounded by both counts, so a shorter slotTexts list simply shows fewer slots.
  for (int i = 0; i < kSlots && i < int(slotTexts.size()); ++i) {
    Text* t = slotTexts[std::size_t(i)].get();
    if (!t) continue;
    t->text = i == listening_ ? "Press..." : caption(slotOf(i), b.name(actionOf(i), slotOf(i)));
    if (GameObject* button = t->gameObject().parent())
      if (Image* img = button->GetComponent<Image>()) img->color = i == listening_ ? kWaitingColor : kSlotColor;
  }
  const SteeringFeel& feel = VehicleInput::player().steering;
  // Rounded, not cut off, so a product such as 114.99999 still shows as 115.
  const int s = int(std::lround(feel.sensitivity * 100.f)), r = int(std::lround(feel.returnSpeed * 100.f));
  // Set without notifying, so that a redraw does not come back as a slider move and save again
  // through OnSteeringChanged.
  if (Slider* sl = sensitivitySlider.get()) sl->setValueWithoutNotify(float(s));
  if (Slider* sl = returnSlider.get()) sl->setValueWithoutNotify(float(r));
  if (Text* t = sensitivityText.get()) t->text = std::to_string(s) + " %";
  if (Text* t = returnText.get()) t->text = std::to_string(r) + " %";
}

}  // namespace cp
