/*
 * Fills in the star badges of a level grid whenever the grid is enabled. For each button it reads
 * the saved best grade, writes the badge text and then moves the level number aside if there are
 * stars to make room for.
 */
#include "game/aids/LevelGradeBadges.h"

#include "engine/Log.h"
#include "game/state/PrefKeys.h"
#include "game/state/Prefs.h"

namespace cp {

void LevelGradeBadges::Reflect(TypeBuilder<LevelGradeBadges>& t) {
  t.field("mode", &LevelGradeBadges::mode).field("buttons", &LevelGradeBadges::buttons);
}

std::string LevelGradeBadges::badgeText(int stars) {
  if (stars < 1 || stars > 3) return "";
  std::string s;
  for (int i = 0; i < 3; ++i) s += i < stars ? "\u2605" : "\u2606";
  return s;
}

namespace {

// The number spans the tile, or (beside stars) the part right of them.
void placeNumber(GameObject& button, bool besideStars) {
  GameObject* label = button.child("Label");
  RectTransform* rt = label ? label->GetComponent<RectTransform>() : nullptr;
  const RectTransform* tile = button.GetComponent<RectTransform>();
  if (!rt || !tile) return;
  const float inset = besideStars ? LevelGradeBadges::kStarsShare * tile->sizeDelta.x : 0.f;
  // The label stretches with the tile, so a negative sizeDelta narrows it, and the half shift
  // keeps its right edge in place. On a tile 100 wide the inset is 60: the number gets the 40 from
  // 60 to 100, centred 30 right of the middle.
  rt->sizeDelta.x = -inset;
  rt->anchoredPosition.x = inset / 2;
}

}  // namespace

void LevelGradeBadges::OnEnable() {
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    GameObject* holder = buttons[i] ? buttons[i]->child("Grade") : nullptr;
    Text* badge = holder ? holder->GetComponent<Text>() : nullptr;
    if (!badge) continue;
    const std::string key = PrefKeys::bestGrade(mode, int(i));
    // A missing key gives 0, hence no badge and no error.
    const int stars = Prefs::store().Contains(key) ? Prefs::readInt(key) : 0;
    if (Prefs::store().Contains(key) && badgeText(stars).empty())
      Log::error("level grid: \"" + key + "\" holds " + std::to_string(stars) + ", not a grade of 1 to 3; no badge");
    badge->text = badgeText(stars);
    placeNumber(*buttons[i], !badge->text.empty());
  }
}

}  // namespace cp
