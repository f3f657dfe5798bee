/*
 * Puts the saved outfit on a driver figure when the object starts, or whenever PlayerCostume is
 * called. The shirt is a texture set on a material, while hair, hats and glasses are scene objects
 * switched on by index. Each of those lists is hidden in full before its saved pick is shown, so
 * no earlier piece stays on.
 */
#include "game/garage/PlayerConstumeHandler.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/state/PrefKeys.h"
#include "game/state/Prefs.h"

namespace cp {

namespace {
void hideAll(const std::vector<Ref<GameObject>>& list) {
  for (auto& o : list)
    if (o) o->SetActive(false);
}
void showItem(const std::vector<Ref<GameObject>>& list, int i) {
  if (i >= 0 && i < int(list.size()) && list[std::size_t(i)]) list[std::size_t(i)]->SetActive(true);
}
}  // namespace

void PlayerConstumeHandler::Reflect(TypeBuilder<PlayerConstumeHandler>& t) {
  using P = PlayerConstumeHandler;
  t.field("shirtMat", &P::shirtMat)
      .field("playerShirts", &P::playerShirts)
      .field("playerhairs", &P::playerhairs)
      .field("playerHats", &P::playerHats)
      .field("playerGlasses", &P::playerGlasses)
      .method("PlayerCostume", &P::PlayerCostume);
}

void PlayerConstumeHandler::Start() { PlayerCostume(); }

void PlayerConstumeHandler::PlayerCostume() {
  const int shirt = Prefs::readInt(PrefKeys::SelectedShirt);
  // An index outside playerShirts leaves the material with the texture it already has.
  if (shirtMat && shirt >= 0 && shirt < int(playerShirts.size())) {
    shirtMat->mainTexture = playerShirts[std::size_t(shirt)];
    ++shirtMat->version;
  }
  hideAll(playerhairs);
  // Zero means none, so saved value n is list entry n - 1: 3 shows playerhairs[2]. A value past
  // the end leaves the whole list hidden.
  if (const int h = Prefs::readInt(PrefKeys::SelectedHair); h != 0) {
    Log::info("Selected Hair" + std::to_string(h));
    showItem(playerhairs, h - 1);
  }
  // Hats come after hair because a hat may hide the hair that was just shown.
  hideAll(playerHats);
  if (const int c = Prefs::readInt(PrefKeys::SelectedCap); c != 0) {
    Log::info("Selected Hat" + std::to_string(c));
    showItem(playerHats, c - 1);
    // From the second hat on, the hat covers the hair.
    if (c >= 2) hideAll(playerhairs);
  }
  hideAll(playerGlasses);
  if (const int g = Prefs::readInt(PrefKeys::SelectedGlasses); g != 0) {
    Log::info("Selected Glasses" + std::to_string(g));
    showItem(playerGlasses, g - 1);
  }
}

}  // namespace cp
