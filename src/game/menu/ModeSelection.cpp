/*
 * Keeps the chosen mode in MainMenuHandler::ModeSelected and moves the selected mark among the
 * entries to match it.
 */
#include "game/menu/ModeSelection.h"

#include "game/state/GameMode.h"
#include "game/menu/MainMenuHandler.h"

namespace cp {

namespace {
void mark(const Ref<GameObject>& entry, bool on) {
  if (!entry || entry->children().empty()) return;
  entry->children().front()->SetActive(on);
}
}  // namespace

void ModeSelection::Reflect(TypeBuilder<ModeSelection>& t) {
  t.field("ParkingMode", &ModeSelection::ParkingMode)
      .field("ReverseParkingMode", &ModeSelection::ReverseParkingMode)
      .field("VerticalParkingMode", &ModeSelection::VerticalParkingMode)
      .method("selectMode", &ModeSelection::selectMode);
}

// Replaces whatever mode was stored before, so a choice made while the panel is hidden is lost
// when it opens.
void ModeSelection::OnEnable() { selectMode(GameMode::Parking); }

void ModeSelection::selectMode(int val) {
  MainMenuHandler::ModeSelected = val;
  if (val < 0 || val > 3) return;  // stored, no mark changes
  // Mode 2 has no entry here, so selecting it turns all three marks off.
  mark(ParkingMode, val == GameMode::Parking);
  mark(ReverseParkingMode, val == GameMode::ReverseParking);
  mark(VerticalParkingMode, val == GameMode::VerticalParking);
}

}  // namespace cp
