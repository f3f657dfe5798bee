#include "game/garage/Customization.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "game/garage/Car_Selection.h"
#include "game/garage/GarageItems.h"
#include "game/ui/UiHelpers.h"
#include "game/state/PrefKeys.h"
#include "game/state/Prefs.h"
#include "platform/PanelAnimator.h"

namespace cp {

using garage::ItemKind;

Ref<Customization> Customization::instance;
int Customization::selectedCar = 0;
int Customization::selectedRim = 0;
int Customization::selectedColor = 0;
int Customization::selectedSticker = 0;

namespace {

bool owned(ItemKind k, int id) { return Prefs::readInt(garage::ownershipKey(k, id)) == 1; }

void setMainTexture(const std::shared_ptr<Material>& mat, const std::shared_ptr<Texture>& tex) {
  if (!mat) return;
  mat->mainTexture = tex;
  ++mat->version;
}

template <class V>
const typename V::value_type* at(const V& list, int i) {
  return (i >= 0 && i < int(list.size())) ? &list[std::size_t(i)] : nullptr;
}

void showAll(const std::vector<Ref<GameObject>>& list, bool on) {
  for (auto& o : list) ui::show(o, on);
}

GameObject* garageCamera() {
  GarageHost* host = Customization::host();
  return host ? host->garageCamera() : nullptr;
}

Ref<Component> hostOwner;
GarageHost* hostScreen = nullptr;

}  // namespace

void Customization::setHost(Component& owner, GarageHost& host) {
  hostOwner.reset(&owner);
  hostScreen = &host;
}

GarageHost* Customization::host() { return hostOwner ? hostScreen : nullptr; }

void Customization::resetStatics() {
  instance.reset();
  hostOwner.reset();
  hostScreen = nullptr;
  selectedCar = 0;
  selectedRim = 0;
  selectedColor = 0;
  selectedSticker = 0;
}

void Customization::Reflect(TypeBuilder<Customization>& t) {
  using C = Customization;
  t.staticField("instance", &C::instance)
      .staticField("selectedCar", &C::selectedCar)
      .staticField("selectedRim", &C::selectedRim)
      .staticField("selectedColor", &C::selectedColor)
      .staticField("selectedSticker", &C::selectedSticker)
      .field("playerCars", &C::playerCars)
      .field("playerCarBodies", &C::playerCarBodies)
      .field("carMaterials", &C::carMaterials)
      .field("carMaterials_1", &C::carMaterials_1)
      .field("carMaterials_2", &C::carMaterials_2)
      .field("carMaterials_3", &C::carMaterials_3)
      .field("carMaterials_4", &C::carMaterials_4)
      .field("carMaterials_5", &C::carMaterials_5)
      .field("carTyreMat", &C::carTyreMat)
      .field("car1Stickers", &C::car1Stickers)
      .field("car2Stickers", &C::car2Stickers)
      .field("car3Stickers", &C::car3Stickers)
      .field("car4Stickers", &C::car4Stickers)
      .field("car5Stickers", &C::car5Stickers)
      .field("car6Stickers", &C::car6Stickers)
      .field("car7Stickers", &C::car7Stickers)
      .field("car8Stickers", &C::car8Stickers)
      .field("car9Stickers", &C::car9Stickers)
      .field("car10Stickers", &C::car10Stickers)
      .field("car_1_sprite", &C::car_1_sprite)
      .field("car_2_sprite", &C::car_2_sprite)
      .field("car_3_sprite", &C::car_3_sprite)
      .field("car_4_sprite", &C::car_4_sprite)
      .field("car_5_sprite", &C::car_5_sprite)
      .field("car_6_sprite", &C::car_6_sprite)
      .field("carRimTextures", &C::carRimTextures)
      .field("currentCarPannelIndex", &C::currentCarPannelIndex)
      .field("carRimBtns", &C::carRimBtns)
      .field("carColorsBtns", &C::carColorsBtns)
      .field("carStickersBtns", &C::carStickersBtns)
      .field("rimItemLocks", &C::rimItemLocks)
      .field("colorItemLocks", &C::colorItemLocks)
      .field("stickerItemLocks", &C::stickerItemLocks)
      .field("rimItemUnlocks", &C::rimItemUnlocks)
      .field("colorItemUnlocks", &C::colorItemUnlocks)
      .field("stickerItemUnlocks", &C::stickerItemUnlocks)
      .field("greenRectangleHighlighter", &C::greenRectangleHighlighter)
      .field("darkRectangleHighlighter", &C::darkRectangleHighlighter)
      .field("rimPannel", &C::rimPannel)
      .field("colorsPannel", &C::colorsPannel)
      .field("stickerPannel", &C::stickerPannel)
      .field("rimHilighter", &C::rimHilighter)
      .field("paintHilighter", &C::paintHilighter)
      .field("stickerHilighter", &C::stickerHilighter)
      .field("buyCarItemBtn", &C::buyCarItemBtn)
      .field("rimIndex", &C::rimIndex)
      .field("colorIndex", &C::colorIndex)
      .field("stickerIndex", &C::stickerIndex)
      .field("currentCoins", &C::currentCoins)
      .field("currentDiamonds", &C::currentDiamonds)
      .field("garageCars", &C::garageCars)
      .field("playerCharacter", &C::playerCharacter)
      .field("carCustomizeUI", &C::carCustomizeUI)
      .field("playerCustomizeUI", &C::playerCustomizeUI)
      .field("notificationPannel", &C::notificationPannel)
      .field("notifyText", &C::notifyText)
      .method("RightArrowBtn", &C::RightArrowBtn)
      .method("LeftArrowBtn", &C::LeftArrowBtn)
      .method("check_sprite_btn", &C::check_sprite_btn)
      .method("DisplayCarStatusSetup", &C::DisplayCarStatusSetup)
      .method("Notify", &C::Notify)
      .method("GarageBack", &C::GarageBack)
      .method("PlayerCustomizeNextBtn", &C::PlayerCustomizeNextBtn)
      .method("GarageNext", &C::GarageNext)
      .method("RimPannel", &C::RimPannel)
      .method("ColorsPannel", &C::ColorsPannel)
      .method("StickerPannel", &C::StickerPannel)
      .method("RimUIBtn", &C::RimUIBtn)
      .method("WhiteColor", &C::WhiteColor)
      .method("RedColor", &C::RedColor)
      .method("GreenColor", &C::GreenColor)
      .method("BlueColor", &C::BlueColor)
      .method("PinkColor", &C::PinkColor)
      .method("YellowColor", &C::YellowColor)
      .method("StickerBtnPress", &C::StickerBtnPress)
      .method("BuyCarItemBtn", &C::BuyCarItemBtn)
      .method("BuyCarStatus", &C::BuyCarStatus)
      .method("CheckCarStatus", &C::CheckCarStatus)
      .method("EnableDisableCarItemBtn", &C::EnableDisableCarItemBtn)
      .method("ChangeCarRim", &C::ChangeCarRim)
      .method("ChangeStickers", &C::ChangeStickers)
      .method("SetStickerValue", &C::SetStickerValue)
      .method("StickerEnableAtStart", &C::StickerEnableAtStart)
      .method("DisplayCarStatusAtStart", &C::DisplayCarStatusAtStart)
      .method("RimForFirstTime", &C::RimForFirstTime);
}

void Customization::Awake() { instance.reset(this); }

void Customization::Start() {
  // Every menu load starts the garage on car 0, also when coming back from a level.
  selectedCar = 0;
  currentCarPannelIndex = 0;
  rememberSavedChoices();
  StickerEnableAtStart();
  check_sprite_btn(selectedCar);
  DisplayCarStatusAtStart();
  DisplayCarStatusSetup();
  if (ui::showing(rimPannel))
    EnableDisableCarItemBtn(Prefs::readInt(PrefKeys::SelectedRim));
  else if (ui::showing(colorsPannel))
    EnableDisableCarItemBtn(Prefs::readInt(PrefKeys::SelectedColor));
}

void Customization::rememberSavedChoices() {
  selectedRim = Prefs::readInt(PrefKeys::SelectedRim);
  selectedColor = Prefs::readInt(PrefKeys::SelectedColor);
  if (selectedCar >= 0 && selectedCar < PrefKeys::MaxCars)
    selectedSticker = Prefs::readInt(PrefKeys::carSticker(selectedCar));
}

// ---- lists -----------------------------------------------------------------------------------

std::vector<std::shared_ptr<Material>>* Customization::paintMaterials(int c) {
  switch (c) {
    case 0: return &carMaterials;
    case 1: return &carMaterials_1;
    case 2: return &carMaterials_2;
    case 3: return &carMaterials_3;
    case 4: return &carMaterials_4;
    case 5: return &carMaterials_5;
    default: return nullptr;
  }
}

std::vector<Ref<GameObject>>* Customization::stickerList(int car) {
  std::vector<Ref<GameObject>>* lists[] = {&car1Stickers, &car2Stickers, &car3Stickers, &car4Stickers, &car5Stickers,
                                           &car6Stickers, &car7Stickers, &car8Stickers, &car9Stickers, &car10Stickers};
  return (car >= 0 && car < 10) ? lists[car] : nullptr;
}

std::vector<std::shared_ptr<Sprite>>* Customization::spriteList(int car) {
  std::vector<std::shared_ptr<Sprite>>* lists[] = {&car_1_sprite, &car_2_sprite, &car_3_sprite,
                                                   &car_4_sprite, &car_5_sprite, &car_6_sprite};
  return (car >= 0 && car < 6) ? lists[car] : nullptr;
}

// ---- catalogue -------------------------------------------------------------------------------

void Customization::check_sprite_btn(int index) {
  auto* sprites = spriteList(index);
  if (!sprites) return;
  for (int b = 0; b < 3; ++b) {
    const auto* btn = at(carColorsBtns, b);
    const auto* pic = at(*sprites, b);
    if (!btn || !pic || !btn->get()) continue;
    const auto& kids = (*btn)->children();
    if (kids.empty()) continue;
    ui::setSprite(kids.front(), *pic);
  }
}

void Customization::DisplayCarStatusSetup() {
  const int rim = Prefs::readInt(PrefKeys::SelectedRim);
  if (const auto* tex = at(carRimTextures, rim))
    for (auto& mat : carTyreMat) setMainTexture(mat, *tex);
  // Every paint has its body material, also Blue, Pink and Yellow.
  if (auto* mats = paintMaterials(Prefs::readInt(PrefKeys::SelectedColor)))
    for (int n = 0; n < 6; ++n) {
      const auto* body = at(playerCarBodies, n);
      const auto* mat = at(*mats, n);
      if (!body || !mat || !body->get()) continue;
      if (auto* r = (*body)->GetComponent<MeshRenderer>()) r->setMaterial(*mat);
    }
  StickerEnableAtStart();
}

void Customization::step(int delta) {
  const int count = int(playerCars.size());
  if (count == 0) return;
  selectedCar = ((selectedCar + delta) % count + count) % count;
  showAll(playerCars, false);
  Car_Selection* sel = Car_Selection::instance.get();
  auto showEffect = [&] {
    if (!sel) return;
    if (const auto* fx = at(sel->FloorParticle, selectedCar))
      if (ParticleSystem* p = fx->get()) {
        p->gameObject().SetActive(true);
        p->Play();
      }
  };
  if (delta > 0) {
    showEffect();
    ui::show(playerCars[std::size_t(selectedCar)], true);
  } else {
    ui::show(playerCars[std::size_t(selectedCar)], true);
    showEffect();
  }
  // The new car's saved sticker is the remembered one from now on.
  if (selectedCar < PrefKeys::MaxCars) selectedSticker = Prefs::readInt(PrefKeys::carSticker(selectedCar));
  DisplayCarStatusAtStart();
  StickerEnableAtStart();
  check_sprite_btn(selectedCar);
  if (!sel) return;
  GameObject *cam = nullptr, *car = nullptr;
  if (ui::showing(rimPannel)) {
    cam = sel->RimsChangeCameraPos.get();
    car = sel->RimsChangeCarPos.get();
  } else if (ui::showing(stickerPannel)) {
    cam = sel->StickerChangeCameraPos.get();
    car = sel->StickerChangeCarPos.get();
  } else {
    return;
  }
  sel->spin(false);
  sel->pose(garageCamera(), selectedCar, cam, car);
}

void Customization::RightArrowBtn() { step(1); }
void Customization::LeftArrowBtn() { step(-1); }

void Customization::Notify(const std::string& text) {
  if (notifyText) notifyText->text = text;
  GameObject* panel = notificationPannel.get();
  if (!panel || panel->activeSelf()) return;
  panel->SetActive(true);
  if (auto* anim = panel->GetComponent<PanelAnimator>()) anim->PlayIn();
  StartRoutine(noticeOut());
}

Routine Customization::noticeOut() {
  co_await Wait(kNoticeSeconds);
  if (GameObject* panel = notificationPannel.get()) {
    if (auto* anim = panel->GetComponent<PanelAnimator>())
      anim->PlayOut();
    else
      panel->SetActive(false);
  }
}

void Customization::GarageBack() {
  ui::show(carCustomizeUI, false);
  ui::show(garageCars, false);
  ui::show(playerCustomizeUI, true);
  ui::show(playerCharacter, true);
}

void Customization::PlayerCustomizeNextBtn() {
  ui::show(playerCustomizeUI, false);
  ui::show(playerCharacter, false);
  ui::show(carCustomizeUI, true);
  ui::show(garageCars, true);
}

void Customization::GarageNext() { engine().scenes().LoadScene(2); }

// ---- panels ----------------------------------------------------------------------------------

void Customization::openPanel(int index) {
  Car_Selection* sel = Car_Selection::instance.get();
  if (sel) {
    if (index == 0) {
      sel->spin(false);
      sel->pose(garageCamera(), selectedCar, sel->RimsChangeCameraPos.get(), sel->RimsChangeCarPos.get());
    } else if (index == 2) {
      sel->spin(false);
      sel->pose(garageCamera(), selectedCar, sel->StickerChangeCameraPos.get(), sel->StickerChangeCarPos.get());
    } else {
      sel->pose(garageCamera(), -1, sel->PaintChangeCameraPos.get(), nullptr);
      sel->spin(true);
    }
  }
  ui::show(rimPannel, index == 0);
  ui::show(colorsPannel, index == 1);
  ui::show(stickerPannel, index == 2);
  currentCarPannelIndex = index;
  DisplayCarStatusAtStart();
  ui::show(rimHilighter, index == 0);
  ui::show(paintHilighter, index == 1);
  ui::show(stickerHilighter, index == 2);
  ui::show(buyCarItemBtn, false);
  if (GarageHost* h = host()) h->playSelectorIn(index);
}

void Customization::RimPannel() { openPanel(0); }
void Customization::ColorsPannel() { openPanel(1); }
void Customization::StickerPannel() { openPanel(2); }

void Customization::frame(const std::vector<Ref<GameObject>>& buttons, int marked) {
  for (std::size_t i = 0; i < buttons.size(); ++i)
    ui::setSprite(buttons[i].get(), int(i) == marked ? greenRectangleHighlighter : darkRectangleHighlighter);
}

void Customization::icons(const std::vector<Ref<GameObject>>& locks, const std::vector<Ref<GameObject>>& unlocks,
                          int kind) {
  const auto& buttons = kind == 0 ? carRimBtns : kind == 1 ? carColorsBtns : carStickersBtns;
  for (int i = 0; i < int(buttons.size()); ++i) {
    const bool own = owned(ItemKind(kind), i);
    if (const auto* l = at(locks, i)) ui::show(*l, !own);
    if (const auto* u = at(unlocks, i)) ui::show(*u, own);
  }
}

void Customization::DisplayCarStatusAtStart() {
  switch (currentCarPannelIndex) {
    case 0:
      frame(carRimBtns, Prefs::readInt(PrefKeys::SelectedRim));
      icons(rimItemLocks, rimItemUnlocks, 0);
      break;
    case 1:
      frame(carColorsBtns, Prefs::readInt(PrefKeys::SelectedColor));
      icons(colorItemLocks, colorItemUnlocks, 1);
      break;
    case 2:
      frame(carStickersBtns, (selectedCar >= 0 && selectedCar < PrefKeys::MaxCars)
                                 ? Prefs::readInt(PrefKeys::carSticker(selectedCar))
                                 : -1);
      icons(stickerItemLocks, stickerItemUnlocks, 2);
      break;
    default:
      break;
  }
}

// ---- previews and choices --------------------------------------------------------------------

void Customization::RimUIBtn(int tyreId) {
  ChangeCarRim(tyreId);
  CheckCarStatus(tyreId);
  rimIndex = tyreId;
  EnableDisableCarItemBtn(tyreId);
}

void Customization::ChangeCarRim(int rimID) {
  const auto* mat = at(carTyreMat, selectedCar);
  const auto* tex = at(carRimTextures, rimID);
  if (mat && tex) setMainTexture(*mat, *tex);
  frame(carRimBtns, rimID);
}

void Customization::paint(int c) {
  if (c < 0 || c >= PrefKeys::ColorCount) return;
  if (auto* mats = paintMaterials(c)) {
    const auto* body = at(playerCarBodies, selectedCar);
    const auto* mat = at(*mats, selectedCar);
    if (body && mat && body->get())
      if (auto* r = (*body)->GetComponent<MeshRenderer>()) r->setMaterial(*mat);
  }
  CheckCarStatus(c);
  frame(carColorsBtns, c);
  colorIndex = c;
  EnableDisableCarItemBtn(c);
}

void Customization::WhiteColor() { paint(0); }
void Customization::RedColor() { paint(1); }
void Customization::GreenColor() { paint(2); }
void Customization::BlueColor() { paint(3); }
void Customization::PinkColor() { paint(4); }
void Customization::YellowColor() { paint(5); }

void Customization::StickerBtnPress(int id) {
  DisplayCarStatusAtStart();
  ChangeStickers(id);
  Log::info("sitckerbtnpressed........id...." + std::to_string(id));
  CheckCarStatus(id);
  stickerIndex = id;
  EnableDisableCarItemBtn(id);
}

void Customization::ChangeStickers(int stickerID) {
  frame(carStickersBtns, stickerID);
  Log::info("Button ID in change sticker" + std::to_string(stickerID));
  if (auto* list = stickerList(selectedCar)) {
    showAll(*list, false);
    if (stickerID >= 1)
      if (const auto* o = at(*list, stickerID - 1)) ui::show(*o, true);
  }
  SetStickerValue(stickerID);
}

void Customization::SetStickerValue(int stickerNo) {
  if (selectedCar >= 0 && selectedCar < PrefKeys::MaxCars) Prefs::writeInt(PrefKeys::carSticker(selectedCar), stickerNo);
}

void Customization::StickerEnableAtStart() {
  if (selectedCar >= 0 && selectedCar < 6) ChangeStickers(Prefs::readInt(PrefKeys::carSticker(selectedCar)));
}

void Customization::CheckCarStatus(int itemID) {
  switch (currentCarPannelIndex) {
    case 0:
      if (garage::inRange(ItemKind::Rim, itemID) && owned(ItemKind::Rim, itemID)) selectedRim = itemID;
      Prefs::writeInt(PrefKeys::SelectedRim, selectedRim);
      break;
    case 1:
      if (garage::inRange(ItemKind::Paint, itemID) && owned(ItemKind::Paint, itemID)) selectedColor = itemID;
      Prefs::writeInt(PrefKeys::SelectedColor, selectedColor);
      break;
    case 2:
      if (garage::inRange(ItemKind::Sticker, itemID) && owned(ItemKind::Sticker, itemID)) selectedSticker = itemID;
      SetStickerValue(selectedSticker);
      break;
    default:
      break;
  }
}

void Customization::EnableDisableCarItemBtn(int ID) {
  if (ui::showing(rimPannel))
    ui::show(buyCarItemBtn, !owned(ItemKind::Rim, ID));
  else if (ui::showing(colorsPannel))
    ui::show(buyCarItemBtn, !owned(ItemKind::Paint, colorIndex));
  else if (ui::showing(stickerPannel))
    ui::show(buyCarItemBtn, !owned(ItemKind::Sticker, stickerIndex));
}

// ---- purchase --------------------------------------------------------------------------------

void Customization::BuyCarItemBtn() {
  int item = 0;
  ItemKind kind;
  if (ui::showing(rimPannel)) {
    item = rimIndex;
    kind = ItemKind::Rim;
  } else if (ui::showing(colorsPannel)) {
    item = colorIndex;
    kind = ItemKind::Paint;
  } else if (ui::showing(stickerPannel)) {
    item = stickerIndex;
    kind = ItemKind::Sticker;
  } else {
    return;
  }
  BuyCarStatus(item);
  if (garage::inRange(kind, item) && owned(kind, item)) ui::show(buyCarItemBtn, false);
}

void Customization::BuyCarStatus(int id) {
  currentCoins = Prefs::readInt(PrefKeys::Coins);
  currentDiamonds = Prefs::readInt(PrefKeys::Diamonds);
  if (currentCarPannelIndex < 0 || currentCarPannelIndex > 2) return;
  const auto kind = ItemKind(currentCarPannelIndex);
  const bool sticker = kind == ItemKind::Sticker;
  auto writeBack = [&] {
    if (kind == ItemKind::Rim) Prefs::writeInt(PrefKeys::SelectedRim, selectedRim);
    if (kind == ItemKind::Paint) Prefs::writeInt(PrefKeys::SelectedColor, selectedColor);
  };
  if (!garage::inRange(kind, id) || owned(kind, id)) {
    if (!sticker) writeBack();
    return;
  }
  const garage::Price p = garage::price(kind, id);
  const int balance = p.coins ? currentCoins : currentDiamonds;
  if (balance < p.amount) {
    Notify(p.coins ? kNoCoins : kNoDiamonds);
    if (!sticker) writeBack();
    return;
  }
  // Bought.
  int& remembered = kind == ItemKind::Rim ? selectedRim : kind == ItemKind::Paint ? selectedColor : selectedSticker;
  remembered = id;
  const auto& locks = kind == ItemKind::Rim ? rimItemLocks : kind == ItemKind::Paint ? colorItemLocks : stickerItemLocks;
  const auto& unlocks =
      kind == ItemKind::Rim ? rimItemUnlocks : kind == ItemKind::Paint ? colorItemUnlocks : stickerItemUnlocks;
  if (const auto* l = at(locks, id)) ui::show(*l, false);
  if (const auto* u = at(unlocks, id)) ui::show(*u, true);
  const int left = balance - p.amount;
  if (p.coins)
    currentCoins = left;
  else
    currentDiamonds = left;
  if (GarageHost* h = host()) h->showBalance(p.coins, left);
  Prefs::writeInt(p.coins ? PrefKeys::Coins : PrefKeys::Diamonds, left);
  switch (kind) {
    case ItemKind::Rim: ChangeCarRim(id); break;
    case ItemKind::Paint: paint(id); break;
    case ItemKind::Sticker: ChangeStickers(id); break;
  }
  Prefs::writeInt(garage::ownershipKey(kind, id), 1);
  switch (kind) {
    case ItemKind::Rim: EnableDisableCarItemBtn(Prefs::readInt(PrefKeys::SelectedRim)); break;
    case ItemKind::Paint: EnableDisableCarItemBtn(Prefs::readInt(PrefKeys::SelectedColor)); break;
    case ItemKind::Sticker:
      SetStickerValue(id);
      ui::show(buyCarItemBtn, false);
      break;
  }
  Notify(kPurchased);
  writeBack();
}

void Customization::RimForFirstTime() {
  if (carTyreMat.empty()) return;
  if (carRimTextures.empty() || !carRimTextures[0]) {
    Log::error("Customization.RimForFirstTime: carRimTextures has no rim set 0; the rims keep their scene texture");
    return;
  }
  for (auto& mat : carTyreMat) setMainTexture(mat, carRimTextures[0]);
}

}  // namespace cp
