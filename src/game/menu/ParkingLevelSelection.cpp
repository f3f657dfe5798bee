/*
 * Turns a mode's saved progress into the state of its level grid. UnlockLevels hides the
 * video-unlock objects, limits the saved value, shows the one object at that index, opens the
 * buttons up to it and hands the highest level to the menu controller. It only opens buttons and
 * never closes one, so it can run again after the progress grows.
 */
#include "game/menu/ParkingLevelSelection.h"

#include <string>

#include "engine/Log.h"
#include "game/ui/UiHelpers.h"
#include "game/menu/MainMenuHandler.h"
#include "game/state/Prefs.h"

namespace cp {

Ref<ParkingLevelSelection> ParkingLevelSelection::instance;

void ParkingLevelSelection::Reflect(TypeBuilder<ParkingLevelSelection>& t) {
  t.staticField("instance", &ParkingLevelSelection::instance)
      .field("levelButtons", &ParkingLevelSelection::levelButtons)
      .field("levelButtons_Vedioad", &ParkingLevelSelection::levelButtons_Vedioad)
      .method("UnlockLevels", &ParkingLevelSelection::UnlockLevels);
}

void ParkingLevelSelection::Awake() { instance.reset(this); }

void ParkingLevelSelection::Start() { UnlockLevels(); }

void ParkingLevelSelection::UnlockLevels() {
  for (auto& v : levelButtons_Vedioad) ui::show(v, false);

  const int mode = MainMenuHandler::ModeSelected;
  const MenuMode* m = menuMode(mode);
  if (!m) return;

  // Writes the limit back to the preferences, so the later reads of the same key all get a value
  // within the mode's levels.
  if (Prefs::readInt(m->progressKey) > m->highest) Prefs::writeInt(m->progressKey, m->highest);

  const int p = Prefs::readInt(m->progressKey);
  if (p >= 0 && p < int(levelButtons_Vedioad.size()))
    ui::show(levelButtons_Vedioad[std::size_t(p)], true);
  else
    Log::error(gameObject().name + ": no video-unlock object for " + m->progressKey + " " + std::to_string(p));

  auto* handler = MainMenuHandler::instance.get();
  // The bound is inclusive because progress is a level index: progress 3 opens buttons 0 to 3.
  for (int i = 0; i <= Prefs::readInt(m->progressKey); ++i) {
    if (i >= int(levelButtons.size())) {
      Log::error(gameObject().name + ": no level button " + std::to_string(i) + " for " + m->progressKey + " " +
                 std::to_string(Prefs::readInt(m->progressKey)));
      break;
    }
    auto& b = levelButtons[std::size_t(i)];
    // An unset slot is skipped, while running past the list's end logs and stops the loop; the
    // selection below still follows.
    if (!b) continue;
    b->interactable = true;
    if (handler) ui::setSprite(&b->gameObject(), handler->clearLevelSprite);
  }

  if (!handler) {
    Log::error(gameObject().name + ": no menu controller to select level " + std::to_string(Prefs::readInt(m->progressKey)));
    return;
  }
  handler->selectLevel(mode, Prefs::readInt(m->progressKey));
}

}  // namespace cp
