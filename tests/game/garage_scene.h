/*
 * Registers build() as the content of the menu scene, so the garage is made again on each load of
 * that scene and the fixture's pointers move to the new objects. A test sets options such as the
 * starting panel first, calls openGarage() to load and run one frame, then acts through `g` and
 * reads the outcome with the helpers at the end. Lists are filled in matching order, so one index
 * means the same car or the same item throughout.
 */
#pragma once
// The garage built in code for the garage tests: seven cars on a turntable (bodies, six paint
// materials each, rim materials, fifteen stickers, a floor effect, a spin behaviour), the three
// item panels with frames, lock icons and the buy button, the anchors, the notice popup, the
// driver view and the camera rig, next to a bare menu controller.
#include <memory>
#include <string>
#include <vector>

#include "GameTest.h"
#include "engine/Animator.h"
#include "engine/Render.h"
#include "game/garage/CameraBlending.h"
#include "game/garage/Car_Selection.h"
#include "game/garage/SelectionCameraRotation.h"
#include "game/state/PrefKeys.h"
#include "platform/AutoRotator.h"
#include "platform/PanelAnimator.h"

namespace cp::test {

// The position is the paint id. build() appends the car number to form material names, so paint 4
// on car 2 is "pink2", and tests compare those names.
inline const char* const kPaintNames[6] = {"white", "red", "green", "blue", "pink", "yellow"};

// The raw pointers do not own anything. They are null until the first load and refer to the
// objects of the latest one, so a pointer copied before a reload must not be used after it.
class GarageTest : public GameTest {
 protected:
  // build() indexes its ten sticker lists by car, so this cannot go above ten without extending
  // them.
  static constexpr int kCars = 7;

  Customization* g = nullptr;
  Car_Selection* sel = nullptr;
  CameraBlending* blend = nullptr;
  Animator* rig = nullptr;
  MainMenuHandler* menuCtl = nullptr;
  GameObject *camera = nullptr, *turntable = nullptr;
  GameObject *rimCar = nullptr, *rimCam = nullptr, *stickerCar = nullptr, *stickerCam = nullptr, *paintCam = nullptr;
  std::vector<GameObject*> cars;
  // Filled once per test and handed to each build, unlike the tyre materials, which are new on
  // each load.
  std::vector<std::shared_ptr<Texture>> rimTex;
  std::shared_ptr<Material> sceneMat;
  // Button frames are recognised by comparing these pointers, not the names, so the garage must be
  // given these very objects.
  std::shared_ptr<Sprite> green, dark;
  Text *coinsLabel = nullptr, *diamondsLabel = nullptr;
  // Read while the scene is being built, so it has to be set before openGarage(). It chooses
  // between the rim and the colour panel; the sticker panel starts hidden either way.
  bool startInRimPanel = false;

  static std::shared_ptr<Material> mat(const std::string& name) {
    auto m = std::make_shared<Material>();
    m->name = name;
    return m;
  }
  static std::shared_ptr<Sprite> sprite(const std::string& name) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    return s;
  }

  void SetUp() override {
    GameTest::SetUp();
    // These instances are static and outlast a test, so they are emptied before a new garage
    // registers its own.
    CameraBlending::instance.reset();
    Car_Selection::instance.reset();
    for (int r = 0; r < 8; ++r) {
      auto t = std::make_shared<Texture>();
      t->name = "Rim" + std::to_string(r);
      rimTex.push_back(t);
    }
    sceneMat = mat("scene");
    green = sprite("green");
    dark = sprite("dark");
    // Only stores the builder; nothing is created until the scene is loaded.
    content[kMenu] = [this](Engine& e, Scene& s) { build(e, s); };
    filler[kMenu] = 0;
  }
  void TearDown() override {
    // Cleared before the base class tears down, so the statics do not carry this test's garage
    // into the next one.
    CameraBlending::instance.reset();
    Car_Selection::instance.reset();
    GameTest::TearDown();
  }

  // The extra frame lets the garage do its start work before a test looks at it. A second call
  // replaces the whole scene and leaves the saved values alone.
  void openGarage() {
    loadNow(kMenu);
    tick();
  }

  GameObject& child(Engine& e, Scene& s, const std::string& name, GameObject* parent, bool active = true) {
    GameObject& o = addObject(e, s, name, parent);
    // Switched off before the caller adds components, so those land on an object that is already
    // inactive.
    if (!active) o.SetActive(false);
    return o;
  }

  // An item button with its frame image and a picture child.
  GameObject& itemButton(Engine& e, Scene& s, const std::string& name, GameObject* parent) {
    GameObject& b = child(e, s, name, parent);
    // The frame sits on the button itself and the picture on a child, so looking up the Image of a
    // button finds the frame that greenOf() checks.
    b.AddComponent<Image>().sprite = dark;
    b.AddComponent<Button>();
    child(e, s, "Picture", &b).AddComponent<Image>();
    return b;
  }

  void build(Engine& e, Scene& s) {
    // The fixture lives through several loads. Without this, index 0 would still point to a car of
    // the previous scene.
    cars.clear();
    GameObject& garageObj = addObject(e, s, "Garage");
    g = &garageObj.AddComponent<Customization>();
    sel = &garageObj.AddComponent<Car_Selection>();
    GameObject& rigObj = addObject(e, s, "CameraRig");
    rig = &rigObj.AddComponent<Animator>();
    blend = &rigObj.AddComponent<CameraBlending>();

    GameObject& menuObj = addObject(e, s, "MenuManager");
    menuCtl = &menuObj.AddComponent<MainMenuHandler>();
    camera = &addObject(e, s, "CarSelectionCamera");
    camera->transform().setPosition({0, 2, -8});
    coinsLabel = &addObject(e, s, "Coins").AddComponent<Text>();
    diamondsLabel = &addObject(e, s, "Diamonds").AddComponent<Text>();
    menuCtl->CarSelectionCamera = camera;
    menuCtl->coinsTextUI = coinsLabel;
    menuCtl->diamondTextUI = diamondsLabel;

    GameObject& garageCars = addObject(e, s, "GarageCars");
    turntable = &child(e, s, "Turntable", &garageCars);
    turntable->AddComponent<AutoRotator>();
    menuCtl->garageCars = &garageCars;
    g->garageCars = &garageCars;
    // Ten lists for seven cars: the last three stay empty.
    std::vector<std::vector<Ref<GameObject>>*> stickerLists = {
        &g->car1Stickers, &g->car2Stickers, &g->car3Stickers, &g->car4Stickers, &g->car5Stickers,
        &g->car6Stickers, &g->car7Stickers, &g->car8Stickers, &g->car9Stickers, &g->car10Stickers};
    // One list per paint, indexed by car, so paints[4][2] is pink for car 2. The sticker and
    // picture lists are the other way round, one per car.
    std::vector<std::vector<std::shared_ptr<Material>>*> paints = {&g->carMaterials,   &g->carMaterials_1,
                                                                   &g->carMaterials_2, &g->carMaterials_3,
                                                                   &g->carMaterials_4, &g->carMaterials_5};
    std::vector<std::vector<std::shared_ptr<Sprite>>*> pics = {&g->car_1_sprite, &g->car_2_sprite, &g->car_3_sprite,
                                                               &g->car_4_sprite, &g->car_5_sprite, &g->car_6_sprite};
    for (int c = 0; c < kCars; ++c) {
      GameObject& car = child(e, s, "Car" + std::to_string(c), turntable, c == 0);
      cars.push_back(&car);
      auto& spin = car.AddComponent<SelectionCameraRotation>();
      spin.GunRootPos = &car;
      // The body must stay the first child of the car, because bodyMat() reads child 0.
      GameObject& body = child(e, s, "Body", &car);
      // All cars start with the same material, so the name "scene" on a body means that no paint
      // has been applied.
      body.AddComponent<MeshRenderer>().materials = {sceneMat};
      g->playerCars.push_back(&car);
      g->playerCarBodies.push_back(&body);
      sel->PlayerCars.push_back(&car);
      blend->playerCars.push_back(&car);
      for (int p = 0; p < 6; ++p) paints[std::size_t(p)]->push_back(mat(kPaintNames[p] + std::to_string(c)));
      // A new material without a texture on each load, so a rim seen after a reload was put there
      // by the garage start and not left over from a preview.
      g->carTyreMat.push_back(mat("rim" + std::to_string(c)));
      GameObject& stickers = child(e, s, "Stickers", &car);
      // Counting starts at 1 because sticker 0 means none; sticker k therefore sits at index k -
      // 1.
      for (int k = 1; k <= 15; ++k)
        stickerLists[std::size_t(c)]->push_back(&child(e, s, "Sticker" + std::to_string(k), &stickers, false));
      // There are only six picture lists, so the seventh car gets no pictures.
      if (c < 6)
        for (int p = 0; p < 3; ++p)
          pics[std::size_t(c)]->push_back(sprite("car" + std::to_string(c) + "paint" + std::to_string(p)));
      // Hangs beside the turntable, not under it, so it does not turn with the cars.
      GameObject& floor = child(e, s, "Floor" + std::to_string(c), &garageCars, false);
      auto& fx = floor.AddComponent<ParticleSystem>();
      fx.playOnAwake = false;
      sel->FloorParticle.push_back(&fx);
    }
    g->carRimTextures = rimTex;
    sel->Rotator = turntable;
    // Returns the address of the scene object, not of the local reference, so the result stays
    // valid after the lambda ends.
    auto anchor = [&](const char* name, glm::vec3 p, float yaw) {
      GameObject& a = addObject(e, s, name);
      a.transform().setPosition(p);
      a.transform().setEulerAngles({0, yaw, 0});
      return &a;
    };
    rimCar = anchor("RimsChangeCarPos", {4, 0, 1}, 90);
    rimCam = anchor("RimsChangeCameraPos", {6, 1.5f, -3}, 0);
    stickerCar = anchor("StickerChangeCarPos", {-4, 0, 1}, 180);
    stickerCam = anchor("StickerChangeCameraPos", {-6, 1.5f, -3}, 0);
    paintCam = anchor("PaintChangeCameraPos", {0, 2.5f, -7.5f}, 0);
    sel->RimsChangeCarPos = rimCar;
    sel->RimsChangeCameraPos = rimCam;
    sel->StickerChangeCarPos = stickerCar;
    sel->StickerChangeCameraPos = stickerCam;
    sel->PaintChangeCameraPos = paintCam;

    GameObject& ui = addObject(e, s, "CarCustomizeUI");
    g->carCustomizeUI = &ui;
    auto panelWith = [&](const char* name, int count, std::vector<Ref<GameObject>>& buttons,
                         std::vector<Ref<GameObject>>& locks, std::vector<Ref<GameObject>>& unlocks, bool shown) {
      GameObject& p = child(e, s, name, &ui, shown);
      for (int i = 0; i < count; ++i) {
        GameObject& b = itemButton(e, s, "Item" + std::to_string(i), &p);
        buttons.push_back(&b);
        // Icons start as locked for each item, whatever is saved, so an unlocked icon in a test is
        // the work of the garage code.
        locks.push_back(&child(e, s, "Lock", &b));
        unlocks.push_back(&child(e, s, "Unlocked", &b, false));
        // Collects the buttons of the three panels in one list, in the order of the calls below:
        // rims at 0 to 7, colours at 8 to 13, stickers at 14 to 29.
        blend->carCustomizeBtns.push_back(b.GetComponent<Button>());
      }
      return &p;
    };
    g->rimPannel = panelWith("RimPanel", 8, g->carRimBtns, g->rimItemLocks, g->rimItemUnlocks, startInRimPanel);
    g->colorsPannel =
        panelWith("ColorPanel", 6, g->carColorsBtns, g->colorItemLocks, g->colorItemUnlocks, !startInRimPanel);
    g->stickerPannel =
        panelWith("StickerPanel", 16, g->carStickersBtns, g->stickerItemLocks, g->stickerItemUnlocks, false);
    g->rimHilighter = &child(e, s, "RimTab", &ui);
    g->paintHilighter = &child(e, s, "PaintTab", &ui);
    g->stickerHilighter = &child(e, s, "StickerTab", &ui);
    g->buyCarItemBtn = &child(e, s, "BuyButton", &ui, false);
    g->greenRectangleHighlighter = green;
    g->darkRectangleHighlighter = dark;
    GameObject& notice = child(e, s, "Notice", &ui, false);
    notice.AddComponent<PanelAnimator>();
    g->notificationPannel = &notice;
    g->notifyText = &child(e, s, "Text", &notice).AddComponent<Text>();
    g->playerCustomizeUI = &child(e, s, "PlayerCustomizeUI", nullptr, false);
    g->playerCharacter = &child(e, s, "Driver", nullptr, false);
  }

  // Helpers on the built garage.
  std::string bodyMat(int car) const {
    // Relies on the body being child 0 of the car. A renderer without a material gives an empty
    // name.
    auto m = cars[std::size_t(car)]->children()[0]->GetComponent<MeshRenderer>()->material();
    return m ? m->name : "";
  }
  std::string rimOf(int car) const {
    // The rim is visible as the texture of the car's tyre material, so an empty name means that
    // none was set.
    auto t = g->carTyreMat[std::size_t(car)]->mainTexture;
    return t ? t->name : "";
  }
  // The sticker objects shown on `car` (1-based).
  std::vector<int> stickersShown(int car) {
    std::vector<int> out;
    auto* list = g->stickerList(car);
    // The car is given from 0 but the results are sticker numbers from 1. The check reads each
    // sticker's own flag, so it also works for a car that is hidden.
    for (std::size_t i = 0; i < list->size(); ++i)
      if ((*list)[i]->activeSelf()) out.push_back(int(i) + 1);
    return out;
  }
  // Looks at the button's own flag only, not at whether the panels above it are shown.
  bool buyShown() const { return g->buyCarItemBtn->activeSelf(); }
  bool noticeShown() const { return g->notificationPannel->activeSelf(); }
  std::string noticeText() const { return g->notifyText->text; }
  // The buttons of a panel whose frame is the green one.
  static std::vector<int> greenOf(const std::vector<Ref<GameObject>>& buttons, const std::shared_ptr<Sprite>& green) {
    std::vector<int> out;
    // The returned positions are item ids. An empty result means that no frame is highlighted, and
    // two entries would mean that an old highlight was left on.
    for (std::size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i]->GetComponent<Image>()->sprite == green) out.push_back(int(i));
    return out;
  }
};

}  // namespace cp::test
