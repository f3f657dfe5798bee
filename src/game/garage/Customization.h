#pragma once
// The garage controller of the menu scene: the car catalogue and its carousel, the driver view,
// the three item panels (rims, paint, stickers) with their previews, choices and purchases, the
// restore of the saved look at garage start and the notice popup.
//
// The remembered choices (selectedRim, selectedColor, selectedSticker) live until the app
// closes; every garage start takes them from the saved choices (the sticker: of the selected
// car), so tapping an item the player does not own writes the saved choice back, never 0.
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "engine/UI.h"
#include "game/garage/GarageHost.h"

namespace cp {

class Customization : public Behaviour {
  CP_TYPE(Customization, Behaviour)
 public:
  static void Reflect(TypeBuilder<Customization>& t);
  // Runs before MainMenuHandler, whose first-run check reaches instance.
  static constexpr int kExecutionOrder = -100;

  // The garage of the loaded menu scene: every new one replaces the last.
  static Ref<Customization> instance;
  // The car the player drives: one index into every per-car list of both scenes.
  static int selectedCar;
  static int selectedRim;
  static int selectedColor;
  static int selectedSticker;
  // Back to app-start values (tests).
  static void resetStatics();
  // The screen the garage sits in (the main menu's controller, `owner`); none while `owner` is gone.
  static void setHost(Component& owner, GarageHost& host);
  static GarageHost* host();

  static constexpr const char* kNoCoins = "YOU DON'T HAVE ENOUGH COINS";
  static constexpr const char* kNoDiamonds = "YOU DON'T HAVE ENOUGH DIAMONDS";
  static constexpr const char* kPurchased = "YOU HAVE PURCHASED SUCCESSFULLY";
  static constexpr float kNoticeSeconds = 3.f;

  // The catalogue, index = car number.
  std::vector<Ref<GameObject>> playerCars;
  std::vector<Ref<GameObject>> playerCarBodies;  // each with the body's MeshRenderer
  // Body materials by paint id: White, Red, Green, Blue, Pink, Yellow.
  std::vector<std::shared_ptr<Material>> carMaterials, carMaterials_1, carMaterials_2, carMaterials_3, carMaterials_4,
      carMaterials_5;
  std::vector<std::shared_ptr<Material>> carTyreMat;  // each car's rim material
  std::vector<Ref<GameObject>> car1Stickers, car2Stickers, car3Stickers, car4Stickers, car5Stickers, car6Stickers,
      car7Stickers, car8Stickers, car9Stickers, car10Stickers;
  // Paint-button pictures of cars 0..5 in paints 0, 1 and 2.
  std::vector<std::shared_ptr<Sprite>> car_1_sprite, car_2_sprite, car_3_sprite, car_4_sprite, car_5_sprite,
      car_6_sprite;
  std::vector<std::shared_ptr<Texture>> carRimTextures;  // one rim picture per rim id

  // Item panels.
  int currentCarPannelIndex = 0;  // open item panel: 0 rims, 1 paint, 2 stickers
  std::vector<Ref<GameObject>> carRimBtns, carColorsBtns, carStickersBtns;
  std::vector<Ref<GameObject>> rimItemLocks, colorItemLocks, stickerItemLocks;
  std::vector<Ref<GameObject>> rimItemUnlocks, colorItemUnlocks, stickerItemUnlocks;
  std::shared_ptr<Sprite> greenRectangleHighlighter, darkRectangleHighlighter;
  Ref<GameObject> rimPannel, colorsPannel, stickerPannel;
  Ref<GameObject> rimHilighter, paintHilighter, stickerHilighter;
  Ref<GameObject> buyCarItemBtn;
  int rimIndex = 0, colorIndex = 0, stickerIndex = 0;  // the item of each kind tapped last
  int currentCoins = 0, currentDiamonds = 0;

  // Views and notice.
  Ref<GameObject> garageCars;
  Ref<GameObject> playerCharacter;
  Ref<GameObject> carCustomizeUI, playerCustomizeUI;
  Ref<GameObject> notificationPannel;  // with a PanelAnimator
  Ref<Text> notifyText;

  void Awake() override;
  void Start() override;

  // Catalogue.
  void RightArrowBtn();
  void LeftArrowBtn();
  void check_sprite_btn(int index);
  void DisplayCarStatusSetup();
  void Notify(const std::string& text);
  void GarageBack();
  void PlayerCustomizeNextBtn();
  // Plays the chosen car at once, without the loading panel.
  void GarageNext();

  // Item panels.
  void RimPannel();
  void ColorsPannel();
  void StickerPannel();
  void RimUIBtn(int tyreId);
  void WhiteColor();
  void RedColor();
  void GreenColor();
  void BlueColor();
  void PinkColor();
  void YellowColor();
  void StickerBtnPress(int id);
  void BuyCarItemBtn();
  void BuyCarStatus(int itemID);
  void CheckCarStatus(int itemID);
  void EnableDisableCarItemBtn(int ID);
  void ChangeCarRim(int rimID);
  void ChangeStickers(int stickerID);
  void SetStickerValue(int stickerNo);
  void StickerEnableAtStart();
  void DisplayCarStatusAtStart();
  // Puts rim set 0 on every garage car (first run).
  void RimForFirstTime();

  // The paint operation of paint id c (another value: nothing).
  void paint(int c);
  // The body material list of paint id c; null outside 0..5.
  std::vector<std::shared_ptr<Material>>* paintMaterials(int c);
  // The sticker list of car n; null outside 0..9.
  std::vector<Ref<GameObject>>* stickerList(int car);
  // The paint-button pictures of car n; null outside 0..5.
  std::vector<std::shared_ptr<Sprite>>* spriteList(int car);
  // Takes the remembered choices from the saved ones (the sticker: of the selected car).
  void rememberSavedChoices();

 private:
  void step(int delta);
  void frame(const std::vector<Ref<GameObject>>& buttons, int marked);
  void icons(const std::vector<Ref<GameObject>>& locks, const std::vector<Ref<GameObject>>& unlocks, int kind);
  void openPanel(int index);
  Routine noticeOut();
};

}  // namespace cp
