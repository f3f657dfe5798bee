#pragma once
// The guided garage walk: shows a given car, then leads the player one press at a time to a
// rim set, a paint and a sticker not owned yet, freezing each item list and pointing at the
// one item. Enabled by the menu start when MainMenuHandler.isRewardNavigation is set.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace cp {

class RewardNavigation : public Behaviour {
  CP_TYPE(RewardNavigation, Behaviour)
 public:
  static void Reflect(TypeBuilder<RewardNavigation>& t);
  static constexpr float kFirstStepDelay = 0.5f;

  int flowIndex = 0;
  int rimToBuy = 0, colorToBuy = 0, stickerToBuy = 0;
  Ref<GameObject> rewardPannelCars;
  Ref<GameObject> buyCarSelectionBtn, nextItemCarSelectionBtn, selectCarSelectionBtn;
  Ref<GameObject> buyBackCarBtn, selectCarBackNextbtn;
  Ref<GameObject> exitTopBarBtn, privacyTopBarBtn;
  Ref<GameObject> rimsPannel, colorPannel, stickerPannel;
  std::vector<Ref<GameObject>> allCar;
  std::vector<Ref<Button>> rimBtn, colorBtn, stickerBtn;
  std::vector<Ref<GameObject>> rims_HandPointers, colors_HandPointers, sticker_HandPointers;
  Ref<ScrollView> rimScrollView, colorScrollView, stickerScrollView;
  std::vector<Ref<Button>> shirtBtn, hairBtn, hatBtn, glassBtn;
  Ref<ScrollView> shirtScrollView, hairScrollView, hatScrollView, glassScrollView;
  std::vector<Ref<GameObject>> playerItemsBtns;

  void Start() override;

  void NextNavigationPress();
  void ItemsToBuyIndex();
  void CarEnablingAtStart();
  void CarScreenFlow();
  void RimsReward(int index);
  void ColorsReward(int index);
  void StickerReward(int index);
  void ShirtReward(int index);
  void HairReward(int index);
  void HatReward(int index);
  void GlassReward(int index);
  void DisablePlayerItemsBtn(int index);

 private:
  static void point(const Ref<ScrollView>& view, const std::vector<Ref<Button>>& buttons, int index);
};

}  // namespace cp
