/*
 * Runs the walk as a numbered step machine. Start shows the rewarded car and, after a short delay,
 * calls ItemsToBuyIndex, which acts on the current flowIndex; each accepted press adds one to
 * flowIndex and calls it again. Rims, paints and stickers go through the same rhythm: one step
 * picks an item and locks its list down to it, the next applies the item, and a third swaps the
 * buttons. The id picked in one step is kept in a member and used by the following step, so the
 * steps have to run in order.
 */
#include "game/menu/RewardNavigation.h"

#include "engine/GameObject.h"
#include "game/garage/GarageItems.h"
#include "game/ui/UiHelpers.h"
#include "game/garage/Customization.h"
#include "game/menu/MainMenuHandler.h"
#include "game/state/Prefs.h"
#include "platform/PanelAnimator.h"

namespace cp {

namespace {

void showAll(const std::vector<Ref<GameObject>>& list, bool on) {
  for (auto& o : list) ui::show(o, on);
}

// The lower bound is tested before the cast because a negative index turned into std::size_t would
// become a huge one. An index outside the list, or an empty entry, changes nothing.
void setInteractable(const std::vector<Ref<Button>>& list, int i, bool on) {
  if (i >= 0 && i < int(list.size()) && list[std::size_t(i)]) list[std::size_t(i)]->interactable = on;
}

// The first id in 0..last whose ownership key reads 0, else `current`.
int firstNotOwned(garage::ItemKind kind, int last, int current) {
  // The bound is inclusive: with last = 6 the ids 0 to 6 are tried, seven in all. If ids 0 and 1
  // are owned and 2 is not, the result is 2 and the rest are not read.
  for (int id = 0; id <= last; ++id)
    if (Prefs::readInt(garage::ownershipKey(kind, id)) == 0) return id;
  // With everything owned, the caller's earlier id is kept, so the walk still has an item to point
  // at.
  return current;
}

// Plays the garage notice out only if it is on screen, so moving to the next category does not
// start the animation on a hidden panel. Without a PanelAnimator the notice stays as it is.
void playOutNotice() {
  Customization* garage = Customization::instance.get();
  if (!garage || !ui::showing(garage->notificationPannel)) return;
  if (auto* anim = garage->notificationPannel->GetComponent<PanelAnimator>()) anim->PlayOut();
}

// Children are addressed by position, so the order of the objects under each item button matters
// here. A button with too few children is skipped.
void showChild(Button* b, std::size_t i, bool on) {
  if (!b) return;
  const auto& kids = b->gameObject().children();
  if (i < kids.size()) kids[i]->SetActive(on);
}

}  // namespace

void RewardNavigation::Reflect(TypeBuilder<RewardNavigation>& t) {
  using R = RewardNavigation;
  t.field("flowIndex", &R::flowIndex)
      .field("rimToBuy", &R::rimToBuy)
      .field("colorToBuy", &R::colorToBuy)
      .field("stickerToBuy", &R::stickerToBuy)
      .field("rewardPannelCars", &R::rewardPannelCars)
      .field("buyCarSelectionBtn", &R::buyCarSelectionBtn)
      .field("nextItemCarSelectionBtn", &R::nextItemCarSelectionBtn)
      .field("selectCarSelectionBtn", &R::selectCarSelectionBtn)
      .field("buyBackCarBtn", &R::buyBackCarBtn)
      .field("selectCarBackNextbtn", &R::selectCarBackNextbtn)
      .field("exitTopBarBtn", &R::exitTopBarBtn)
      .field("privacyTopBarBtn", &R::privacyTopBarBtn)
      .field("rimsPannel", &R::rimsPannel)
      .field("colorPannel", &R::colorPannel)
      .field("stickerPannel", &R::stickerPannel)
      .field("allCar", &R::allCar)
      .field("rimBtn", &R::rimBtn)
      .field("colorBtn", &R::colorBtn)
      .field("stickerBtn", &R::stickerBtn)
      .field("rims_HandPointers", &R::rims_HandPointers)
      .field("colors_HandPointers", &R::colors_HandPointers)
      .field("sticker_HandPointers", &R::sticker_HandPointers)
      .field("rimScrollView", &R::rimScrollView)
      .field("colorScrollView", &R::colorScrollView)
      .field("stickerScrollView", &R::stickerScrollView)
      .field("shirtBtn", &R::shirtBtn)
      .field("hairBtn", &R::hairBtn)
      .field("hatBtn", &R::hatBtn)
      .field("glassBtn", &R::glassBtn)
      .field("shirtScrollView", &R::shirtScrollView)
      .field("hairScrollView", &R::hairScrollView)
      .field("hatScrollView", &R::hatScrollView)
      .field("glassScrollView", &R::glassScrollView)
      .field("playerItemsBtns", &R::playerItemsBtns)
      .method("NextNavigationPress", &R::NextNavigationPress)
      .method("ItemsToBuyIndex", &R::ItemsToBuyIndex)
      .method("CarEnablingAtStart", &R::CarEnablingAtStart)
      .method("CarScreenFlow", &R::CarScreenFlow)
      .method("RimsReward", &R::RimsReward)
      .method("ColorsReward", &R::ColorsReward)
      .method("StickerReward", &R::StickerReward)
      .method("ShirtReward", &R::ShirtReward)
      .method("HairReward", &R::HairReward)
      .method("HatReward", &R::HatReward)
      .method("GlassReward", &R::GlassReward)
      .method("DisablePlayerItemsBtn", &R::DisablePlayerItemsBtn);
}

void RewardNavigation::Start() {
  flowIndex = 0;
  ui::show(exitTopBarBtn, false);
  ui::show(privacyTopBarBtn, false);
  CarEnablingAtStart();
  CarScreenFlow();
}

// Everything is hidden first so that exactly one car can remain visible; an index outside allCar
// leaves none shown. The static selectedCar is set before rememberSavedChoices is called, so that
// call already runs with the rewarded car selected.
void RewardNavigation::CarEnablingAtStart() {
  const int car = MainMenuHandler::rewardedCarIndex;
  showAll(allCar, false);
  if (car >= 0 && car < int(allCar.size())) ui::show(allCar[std::size_t(car)], true);
  Customization::selectedCar = car;
  if (Customization* garage = Customization::instance.get()) garage->rememberSavedChoices();
}

void RewardNavigation::CarScreenFlow() {
  ui::show(rewardPannelCars, true);
  // The step is named by a string, so renaming ItemsToBuyIndex means changing this literal and the
  // one in Reflect as well.
  Invoke("ItemsToBuyIndex", kFirstStepDelay);
}

// Presses outside the reward walk are ignored and do not move the counter. Three presses from step
// 0 go through steps 1 and 2 to step 3, the start of the paints. Past step 9 the counter still
// grows, but the switch has nothing more to do.
void RewardNavigation::NextNavigationPress() {
  if (!MainMenuHandler::isRewardNavigation) return;
  ++flowIndex;
  ItemsToBuyIndex();
}

void RewardNavigation::ItemsToBuyIndex() {
  // This local has the same name as the garage namespace. Names in front of :: are looked up
  // without regard to variables, so garage::ItemKind below still means the namespace.
  Customization* garage = Customization::instance.get();
  switch (flowIndex) {
    case 0:
      if (garage) garage->RimPannel();
      // The choice is stored in the member because step 1 applies and locks this same rim after
      // the next press.
      rimToBuy = firstNotOwned(garage::ItemKind::Rim, 6, rimToBuy);
      RimsReward(rimToBuy);
      break;
    case 1:
      if (garage) garage->RimUIBtn(rimToBuy);
      ui::show(selectCarBackNextbtn, false);
      ui::show(buyCarSelectionBtn, true);
      // RimsReward had already disabled the other rim buttons, so switching off this last one
      // leaves no rim to press while the walk goes on.
      setInteractable(rimBtn, rimToBuy, false);
      showAll(rims_HandPointers, false);
      break;
    // Rims and paints end alike: the buy button gives way to the next-item button, and the step
    // after that hides it again.
    case 2:
    case 5:
      ui::show(buyCarSelectionBtn, false);
      ui::show(nextItemCarSelectionBtn, true);
      break;
    case 3:
      ui::show(nextItemCarSelectionBtn, false);
      ui::show(rimsPannel, false);
      ui::show(colorPannel, true);
      if (garage) garage->ColorsPannel();
      // The same pattern as step 0, with paint ids 0 to 4. The rim notice is played out at the
      // end, once the paint list has been set up.
      colorToBuy = firstNotOwned(garage::ItemKind::Paint, 4, colorToBuy);
      ColorsReward(colorToBuy);
      playOutNotice();
      break;
    case 4:
      ui::show(buyCarSelectionBtn, true);
      if (garage) garage->paint(colorToBuy);
      setInteractable(colorBtn, colorToBuy, false);
      showAll(colors_HandPointers, false);
      break;
    case 6:
      ui::show(nextItemCarSelectionBtn, false);
      ui::show(colorPannel, false);
      ui::show(stickerPannel, true);
      if (garage) garage->StickerPannel();
      // Sticker ids run from 0 to 14. This is the last category, so step 8 offers the select
      // button instead of the next-item button.
      stickerToBuy = firstNotOwned(garage::ItemKind::Sticker, 14, stickerToBuy);
      StickerReward(stickerToBuy);
      playOutNotice();
      break;
    case 7:
      ui::show(buyCarSelectionBtn, true);
      if (garage) garage->StickerBtnPress(stickerToBuy);
      setInteractable(stickerBtn, stickerToBuy, false);
      showAll(sticker_HandPointers, false);
      break;
    case 8:
      ui::show(buyBackCarBtn, false);
      ui::show(buyCarSelectionBtn, false);
      ui::show(selectCarSelectionBtn, true);
      break;
    case 9:
      ui::show(rewardPannelCars, false);
      break;
    default:
      break;
  }
}

// Locks a list down to one button. Every button is first covered and disabled, then the chosen one
// is opened again, so the result does not depend on what an earlier call left enabled. With index
// 2, button 2 can be pressed and shows child 3, while the others show child 2.
void RewardNavigation::point(const Ref<ScrollView>& view, const std::vector<Ref<Button>>& buttons, int index) {
  if (ScrollView* v = view.get()) {
    v->scrollEnabled = false;
    const auto& kids = v->gameObject().children();
    // The mask is looked for on the view's first child only. Turning it off stops it from clipping
    // the list while scrolling is frozen.
    if (!kids.empty())
      if (auto* mask = kids.front()->GetComponent<Mask>()) mask->setEnabled(false);
  }
  for (auto& b : buttons) {
    showChild(b.get(), 2, true);
    if (b) b->interactable = false;
  }
  // With an index outside the list the method stops here, and all the buttons stay covered and
  // disabled.
  if (index < 0 || index >= int(buttons.size())) return;
  Button* b = buttons[std::size_t(index)].get();
  if (!b) return;
  b->interactable = true;
  showChild(b, 2, false);
  showChild(b, 3, true);
}

void RewardNavigation::RimsReward(int index) { point(rimScrollView, rimBtn, index); }
void RewardNavigation::ColorsReward(int index) { point(colorScrollView, colorBtn, index); }
void RewardNavigation::StickerReward(int index) { point(stickerScrollView, stickerBtn, index); }
// The step machine does not use this and the next three; they are registered in Reflect and apply
// the same locking to the player's own items.
void RewardNavigation::ShirtReward(int index) { point(shirtScrollView, shirtBtn, index); }
void RewardNavigation::HairReward(int index) { point(hairScrollView, hairBtn, index); }
void RewardNavigation::HatReward(int index) { point(hatScrollView, hatBtn, index); }
void RewardNavigation::GlassReward(int index) { point(glassScrollView, glassBtn, index); }

// Leaves at most one button object visible. An index outside the list, such as -1, hides them all.
void RewardNavigation::DisablePlayerItemsBtn(int index) {
  showAll(playerItemsBtns, false);
  if (index >= 0 && index < int(playerItemsBtns.size())) ui::show(playerItemsBtns[std::size_t(index)], true);
}

}  // namespace cp
