// The car carousel, the views, the garage cameras, the driver costume and the guided walk.
#include "garage_scene.h"
#include "engine/Input.h"
#include "game/garage/CameraOrbit.h"
#include "game/garage/PlayerConstumeHandler.h"
#include "game/menu/RewardNavigation.h"

namespace cp::test {
namespace {

// Opens the garage scene and calls its button handlers directly, then reads back which cars,
// panels and stickers show, where car and camera stand, and which animator flags are set.
// Customization::selectedCar is shared by tests and handlers, so a test may set it to choose the
// starting car. Saved preferences and the walk's static flags have to be written before the scene
// is loaded. Costume builds a small scene of its own, while Walk extends the garage's builder with
// the guided purchase steps.
class Catalogue : public GarageTest {};

// Seven cars, 0 to 6: right from 6 gives 0 and left from 0 gives 6.
TEST_F(Catalogue, ArrowsWrapAroundTheCatalogue) {
  struct Row {
    int from;
    bool right;
    int expected;
  };
  const std::vector<Row> rows = {{0, true, 1}, {6, true, 0}, {0, false, 6}, {3, false, 2}, {5, true, 6}};
  openGarage();
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.from) + (r.right ? " right" : " left"));
    // Changes the index without touching the cars on show. In the second row car 1 is still
    // visible while the index says 6, so the arrow has to hide more than the car it leaves.
    Customization::selectedCar = r.from;
    r.right ? g->RightArrowBtn() : g->LeftArrowBtn();
    EXPECT_EQ(Customization::selectedCar, r.expected);
    for (int c = 0; c < kCars; ++c) EXPECT_EQ(cars[std::size_t(c)]->activeSelf(), c == r.expected);
    EXPECT_TRUE(sel->FloorParticle[std::size_t(r.expected)]->isPlaying());
  }
}

TEST_F(Catalogue, PaintPanelKeepsThePoseAndRimOrStickerPanelPutsTheNewCarInItsPose) {
  struct Row {
    int panel;  // 0 rims, 1 paint, 2 stickers
    bool moved;
  };
  for (const Row& r : {Row{1, false}, Row{0, true}, Row{2, true}}) {
    SCOPED_TRACE(r.panel);
    // Reopened for each row so that car 0 is selected again and the right arrow brings in car 1.
    openGarage();
    if (r.panel == 0) g->RimPannel();
    if (r.panel == 1) g->ColorsPannel();
    if (r.panel == 2) g->StickerPannel();
    // Taken after the panel opens, since opening the rim or sticker panel already moves the
    // camera.
    const glm::vec3 camBefore = camera->transform().position();
    const glm::vec3 carBefore = cars[1]->transform().position();
    g->RightArrowBtn();
    auto* spin = turntable->GetComponent<AutoRotator>();
    if (!r.moved) {
      // Exact equality is meant here: with the paint panel open nothing may write either pose, not
      // even with the same value recomputed.
      EXPECT_EQ(camera->transform().position(), camBefore);
      EXPECT_EQ(cars[1]->transform().position(), carBefore);
      EXPECT_TRUE(spin->enabled());
    } else {
      GameObject* carAnchor = r.panel == 0 ? rimCar : stickerCar;
      GameObject* camAnchor = r.panel == 0 ? rimCam : stickerCam;
      EXPECT_NEAR(glm::distance(camera->transform().position(), camAnchor->transform().position()), 0.f, 1e-4f);
      EXPECT_NEAR(glm::distance(cars[1]->transform().position(), carAnchor->transform().position()), 0.f, 1e-4f);
      // The rim view shows the car at a yaw of 90 degrees, the sticker view at 180.
      EXPECT_NEAR(cars[1]->transform().eulerAngles().y, r.panel == 0 ? 90.f : 180.f, 0.01f);
      // A turntable still spinning would carry the car out of the pose just set.
      EXPECT_FALSE(spin->enabled());
    }
  }
}

// Going to car 6 leaves the paint buttons as car 5 set them, so the sprites still carry car 5's
// names.
TEST_F(Catalogue, PaintPicturesFollowCarsZeroToFiveAndStayForCarSix) {
  openGarage();
  auto picture = [&](int b) { return g->carColorsBtns[std::size_t(b)]->children()[0]->GetComponent<Image>()->sprite; };
  EXPECT_EQ(picture(1)->name, "car0paint1");
  // Only the index is set; the pictures change with the arrow presses, first to car 5 and then on
  // to car 6.
  Customization::selectedCar = 4;
  g->RightArrowBtn();  // car 5
  g->RightArrowBtn();  // car 6
  EXPECT_EQ(picture(0)->name, "car5paint0");
  EXPECT_EQ(picture(2)->name, "car5paint2");
  EXPECT_EQ(picture(3), nullptr);
}

TEST_F(Catalogue, GarageStartsOnCarZeroWithTheSavedStickerAndRim) {
  Prefs::writeInt("IsGameStartedFirstTime", 0);
  // One rim is saved for the whole garage, so every car is expected to wear it.
  Prefs::writeInt("SelectedRim", 4);
  // Sticker keys count cars from 1 while the list counts from 0: Car1Sticker belongs to cars[0]
  // and Car2Sticker to cars[1].
  Prefs::writeInt("Car1Sticker", 3);
  Prefs::writeInt("Car2Sticker", 7);
  // A leftover selection from elsewhere, which opening the garage must reset to 0.
  Customization::selectedCar = 4;
  openGarage();
  EXPECT_EQ(Customization::selectedCar, 0);
  for (int c = 0; c < kCars; ++c) EXPECT_EQ(rimOf(c), "Rim4");
  EXPECT_EQ(stickersShown(0), std::vector<int>{3});
  g->RightArrowBtn();
  EXPECT_EQ(stickersShown(1), std::vector<int>{7});
}

// The two views exclude each other: each switch has to flip all four objects, and the second press
// must undo the first completely.
TEST_F(Catalogue, ViewSwitchesShowTheDriverOrTheCars) {
  openGarage();
  g->GarageBack();
  EXPECT_FALSE(g->carCustomizeUI->activeSelf());
  EXPECT_FALSE(g->garageCars->activeSelf());
  EXPECT_TRUE(g->playerCustomizeUI->activeSelf());
  EXPECT_TRUE(g->playerCharacter->activeSelf());
  g->PlayerCustomizeNextBtn();
  EXPECT_TRUE(g->carCustomizeUI->activeSelf());
  EXPECT_TRUE(g->garageCars->activeSelf());
  EXPECT_FALSE(g->playerCustomizeUI->activeSelf());
  EXPECT_FALSE(g->playerCharacter->activeSelf());
}

// ---- cameras ---------------------------------------------------------------------------------

TEST_F(Catalogue, RimTurnLocksTheButtonsUntilTheYawIsWithinADegreeOfNinety) {
  openGarage();
  blend->lerpSpeed = 6.f;  // a tenth of a frame per frame: the turn takes a few dozen frames
  blend->RimsBtnPress();
  // The car's own rotation is off during the turn, or both would write its yaw.
  EXPECT_FALSE(cars[0]->GetComponent<SelectionCameraRotation>()->enabled());
  int frames = 0;
  // The cap keeps a turn that never settles from hanging the test; the check after the loop then
  // fails.
  while (blend->canLerpRims && frames < 600) {
    for (auto& b : blend->carCustomizeBtns) ASSERT_FALSE(b->interactable);
    tick();
    ++frames;
  }
  EXPECT_FALSE(blend->canLerpRims);
  const float yaw = cars[0]->transform().eulerAngles().y;
  EXPECT_GE(yaw, 89.f);
  EXPECT_LE(yaw, 91.f);
  // Rules out a jump straight to the target, which would also end inside the yaw range.
  EXPECT_GT(frames, 5);
  for (auto& b : blend->carCustomizeBtns) EXPECT_TRUE(b->interactable);
}

TEST_F(Catalogue, CarAlreadyFacingTheStickerViewUnlocksInTheNextFrame) {
  openGarage();
  // Both sources of rotation are stopped so that the car is still at 180 degrees, the sticker
  // view's yaw, when the button is pressed.
  turntable->GetComponent<AutoRotator>()->setEnabled(false);
  cars[0]->transform().setEulerAngles({0, 180, 0});
  cars[0]->GetComponent<SelectionCameraRotation>()->setEnabled(false);
  blend->StickerBtnPress();
  // Even with nothing left to turn, the press locks the buttons; the next frame's check releases
  // them.
  EXPECT_FALSE(blend->carCustomizeBtns[0]->interactable);
  tick();
  EXPECT_FALSE(blend->canLerpSticker);
  EXPECT_TRUE(blend->carCustomizeBtns[0]->interactable);
}

// The rows form one sequence and each builds on the flags left before it. In the third row
// StickerTrigger is still true from the sticker press, because the rims button does not clear it.
// Flags a row leaves out are not checked.
TEST_F(Catalogue, AnimatorFlagsFollowTheViewButtons) {
  struct Row {
    const char* press;
    std::map<std::string, bool> flags;
  };
  const std::vector<Row> rows = {
      {"rims", {{"RimTrigger", true}, {"RimReverse", false}, {"StickerTrigger", false}}},
      {"sticker", {{"RimTrigger", false}, {"RimReverse", true}, {"StickerTrigger", true}}},
      {"rims", {{"RimTrigger", true}, {"RimReverse", false}, {"StickerTrigger", true}, {"StickerReverse", true}}},
      {"paint", {{"RimTrigger", false}, {"RimReverse", true}, {"StickerTrigger", false}, {"StickerReverse", true}}},
      {"sticker", {{"StickerTrigger", true}, {"StickerReverse", false}, {"FirstState", true}}},
  };
  openGarage();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.press);
    const std::string p = r.press;
    if (p == "rims") blend->RimsBtnPress();
    if (p == "sticker") blend->StickerBtnPress();
    if (p == "paint") blend->PaintBtnPress();
    for (const auto& [name, value] : r.flags) EXPECT_EQ(rig->GetBool(name), value) << name;
  }
  // The last row pressed sticker, which leaves the car's own rotation off; only the paint view
  // gives it back.
  EXPECT_TRUE(cars[0]->GetComponent<SelectionCameraRotation>()->enabled() == false);
  blend->PaintBtnPress();
  EXPECT_TRUE(cars[0]->GetComponent<SelectionCameraRotation>()->enabled());
}

TEST_F(Catalogue, SpinDriftsToTheIdleTurnAndClampsFastSwipes) {
  openGarage();
  auto* spin = cars[0]->GetComponent<SelectionCameraRotation>();
  turntable->GetComponent<AutoRotator>()->setEnabled(false);
  spin->x = 3.f;
  tick();
  // Each frame closes a share kDt * 3 of the gap to the idle value 0.1. At 60 frames a second that
  // is 0.05, so 3 becomes 3 - 2.9 * 0.05 = 2.855.
  EXPECT_NEAR(spin->x, 3.f + (0.1f - 3.f) * kDt * 3.f, 1e-4f);
  // A swipe of 50 units a frame turns as fast as one of 2.
  engine->input().touchDown(0, {900, 600});
  tick();
  // Cleared because the frame of the touch itself has already moved x; only the swipe should
  // count.
  spin->x = 0.f;
  engine->input().beginFrame();
  engine->input().touchMove(0, {950, 600});
  tick();
  // The 50 units are cut to 2 and multiplied by 5, giving a target of 10; one frame at 60 a second
  // covers 0.05 of it, so x is 0.5. Uncut, it would be 12.5.
  EXPECT_NEAR(spin->x, 2.f * 5.f * kDt * 3.f, 1e-4f);
}

TEST_F(Catalogue, OrbitCutsThePitchAtTheLimitAndSettlesTheDistance) {
  openGarage();
  GameObject& camObj = *camera;
  auto& orbit = camObj.AddComponent<CameraOrbit>();
  orbit.distance = 20.f;
  orbit.Init();
  // Init takes the current distance as the target, so the camera starts at rest.
  EXPECT_EQ(orbit.targetDistance, 20.f);
  orbit.y = 55.f;
  orbit.yVelocity = 10.f;
  orbit.UpdateCamera();
  // 55 plus a velocity of 10 would be 65, so the pitch stops at 60. Of the velocity 5 remains,
  // damped by 0.9 to 4.5.
  EXPECT_FLOAT_EQ(orbit.y, 60.f);
  EXPECT_FLOAT_EQ(orbit.yVelocity, 5.f * 0.9f);
  EXPECT_FLOAT_EQ(orbit.targetDistance, 15.f);
  // Each update halves the gap to the target of 15: 20 goes to 17.5, then to 16.25.
  EXPECT_FLOAT_EQ(orbit.distance, 17.5f);
  orbit.UpdateCamera();
  EXPECT_FLOAT_EQ(orbit.distance, 16.25f);
  // The leftover velocity still pushes upward, but the limit holds on the second update too.
  EXPECT_FLOAT_EQ(orbit.y, 60.f);
  // With no target given, the orbit is centred on the origin, so the length of the position equals
  // the distance.
  EXPECT_NEAR(glm::length(camObj.transform().position()), 16.25f, 1e-3f);
}

// ---- driver ----------------------------------------------------------------------------------

class Costume : public GameTest {};

// Hair, cap and glasses are saved from 1, with 0 for none, while the shirt is saved from 0. Hair 2
// with cap 1 therefore shows hairs[1] and hats[0]; hair 2 with cap 2 shows hats[1] and no hair at
// all.
TEST_F(Costume, CapOneKeepsTheHairAndCapTwoHidesIt) {
  struct Row {
    int shirt, hair, cap, glasses;
    std::vector<bool> hairs, hats, glassesShown;
  };
  const std::vector<Row> rows = {
      {0, 0, 0, 0, {false, false}, {false, false}, {false}},
      {1, 2, 1, 0, {false, true}, {true, false}, {false}},
      {0, 2, 2, 1, {false, false}, {false, true}, {true}},
      {1, 1, 0, 0, {true, false}, {false, false}, {false}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE("hair " + std::to_string(r.hair) + " cap " + std::to_string(r.cap));
    Prefs::writeInt("SelectedShirt", r.shirt);
    Prefs::writeInt("SelectedHair", r.hair);
    Prefs::writeInt("SelectedCap", r.cap);
    Prefs::writeInt("SelectedGlasses", r.glasses);
    // Filled by the builder below when loadNow runs it, and valid only for the scene of this row.
    PlayerConstumeHandler* h = nullptr;
    auto shirtMat = std::make_shared<Material>();
    // Captures this row's locals by reference, so it has to run in the loadNow below, before they
    // go out of scope.
    content[kMenu] = [&](Engine& e, Scene& s) {
      GameObject& fig = addObject(e, s, "Driver");
      h = &fig.AddComponent<PlayerConstumeHandler>();
      // The test keeps its own reference to the material so that it can read the texture the
      // handler put on it.
      h->shirtMat = shirtMat;
      for (int i = 0; i < 2; ++i) {
        auto t = std::make_shared<Texture>();
        t->name = "Shirt" + std::to_string(i);
        h->playerShirts.push_back(t);
        h->playerhairs.push_back(&addObject(e, s, "Hair" + std::to_string(i), &fig));
        h->playerHats.push_back(&addObject(e, s, "Hat" + std::to_string(i), &fig));
      }
      h->playerGlasses.push_back(&addObject(e, s, "Glasses", &fig));
    };
    loadNow(kMenu);
    tick();
    EXPECT_EQ(shirtMat->mainTexture->name, "Shirt" + std::to_string(r.shirt));
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(h->playerhairs[std::size_t(i)]->activeSelf(), r.hairs[std::size_t(i)]) << "hair " << i;
      EXPECT_EQ(h->playerHats[std::size_t(i)]->activeSelf(), r.hats[std::size_t(i)]) << "hat " << i;
    }
    EXPECT_EQ(h->playerGlasses[0]->activeSelf(), r.glassesShown[0]);
  }
}

// ---- reward walk -----------------------------------------------------------------------------

class Walk : public GarageTest {
 protected:
  // Set each time the scene is built; null until startWalk opens the garage.
  RewardNavigation* nav = nullptr;
  void SetUp() override {
    GarageTest::SetUp();
    // Copied before the entry is replaced, and captured by value; calling content[kMenu] from
    // inside the new builder would make it call itself without end.
    auto garage = content[kMenu];
    content[kMenu] = [this, garage](Engine& e, Scene& s) {
      // Comes first because the lines after it use the menu object and car list of the finished
      // garage.
      garage(e, s);
      nav = &menuCtl->gameObject().AddComponent<RewardNavigation>();
      nav->setEnabled(false);
      nav->allCar = g->playerCars;
      auto buttons = [&](const char* name, int count, std::vector<Ref<Button>>& list) {
        GameObject& parent = addObject(e, s, name);
        for (int i = 0; i < count; ++i) {
          GameObject& b = addObject(e, s, "Btn" + std::to_string(i), &parent);
          list.push_back(&b.AddComponent<Button>());
          // Four children are needed because the walk marks buttons through children 2 and 3. They
          // start hidden so that a visible one is the walk's doing.
          for (int k = 0; k < 4; ++k) addObject(e, s, "Child" + std::to_string(k), &b).SetActive(false);
        }
      };
      buttons("Rims", 8, nav->rimBtn);
      buttons("Colors", 6, nav->colorBtn);
      buttons("Stickers", 16, nav->stickerBtn);
      GameObject& view = addObject(e, s, "RimScroll");
      nav->rimScrollView = &view.AddComponent<ScrollView>();
      addObject(e, s, "Viewport", &view).AddComponent<Mask>();
      nav->buyCarSelectionBtn = &addObject(e, s, "Buy");
      nav->nextItemCarSelectionBtn = &addObject(e, s, "NextItem");
      nav->rewardPannelCars = &addObject(e, s, "RewardLayer");
      nav->rewardPannelCars->SetActive(false);
    };
  }
  void startWalk(int car) {
    // The flag and the car index are static and are read as the garage opens, so they must be set
    // before openGarage.
    MainMenuHandler::isRewardNavigation = true;
    MainMenuHandler::rewardedCarIndex = car;
    openGarage();
    tick();  // the walk's first frame
    advance(0.6f);
  }
};

// The second row owns rims 0 to 6 and expects 0: rim 7 is not chosen although it is not owned, and
// the walk falls back to the first. The last row shows that a gap counts, with rim 1 chosen before
// the unowned rims above 3.
TEST_F(Walk, FirstStepPointsAtTheFirstRimNotOwned) {
  struct Row {
    std::vector<int> owned;
    int expected;
  };
  const std::vector<Row> rows = {{{0, 1}, 2}, {{0, 1, 2, 3, 4, 5, 6}, 0}, {{0}, 1}, {{0, 2, 3}, 1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.expected);
    // Drops the rims owned in the previous row; otherwise they would add up and change the
    // expected choice.
    PrefStore::instance().reopenInMemory();
    Prefs::writeInt("IsGameStartedFirstTime", 0);
    for (int id : r.owned) Prefs::writeInt("Rim" + std::to_string(id), 1);
    startWalk(3);
    EXPECT_EQ(nav->flowIndex, 0);
    EXPECT_EQ(nav->rimToBuy, r.expected);
    EXPECT_EQ(Customization::selectedCar, 3);
    EXPECT_TRUE(cars[3]->activeSelf());
    EXPECT_FALSE(cars[0]->activeSelf());
    EXPECT_TRUE(nav->rewardPannelCars->activeSelf());
    EXPECT_FALSE(nav->rimScrollView->scrollEnabled);
    // Exactly one button may be pressed. Child 2 marks the blocked buttons and child 3 the one to
    // press.
    for (int i = 0; i < 8; ++i) {
      auto& kids = nav->rimBtn[std::size_t(i)]->gameObject().children();
      EXPECT_EQ(nav->rimBtn[std::size_t(i)]->interactable, i == r.expected) << i;
      EXPECT_EQ(kids[2]->activeSelf(), i != r.expected) << i;
      EXPECT_EQ(kids[3]->activeSelf(), i == r.expected) << i;
    }
    EXPECT_TRUE(g->rimPannel->activeSelf());
  }
}

// Presses advance flowIndex from 0 to 3 through rim preview, purchase and paint. With no rims
// saved, the walk still offers rim 1, as it does when only rim 0 is owned.
TEST_F(Walk, StepsRunOnePerPressAndOnlyWhileTheFlagIsSet) {
  startWalk(1);
  nav->NextNavigationPress();  // step 1: the rim is previewed, the buy button offered
  EXPECT_EQ(nav->flowIndex, 1);
  EXPECT_EQ(rimOf(1), "Rim1");
  EXPECT_TRUE(nav->buyCarSelectionBtn->activeSelf());
  // Once the rim is previewed its button is blocked too, leaving the buy button as the way on.
  EXPECT_FALSE(nav->rimBtn[1]->interactable);
  nav->NextNavigationPress();  // step 2
  EXPECT_FALSE(nav->buyCarSelectionBtn->activeSelf());
  EXPECT_TRUE(nav->nextItemCarSelectionBtn->activeSelf());
  // Raises the purchase notice by hand, so that the check after step 3 can see it disappear.
  g->Notify(Customization::kPurchased);
  nav->NextNavigationPress();  // step 3: paint, and the notice plays out
  EXPECT_EQ(nav->colorToBuy, 1);
  EXPECT_TRUE(g->colorsPannel->activeSelf());
  advance(0.5f);
  EXPECT_FALSE(noticeShown());
  // With the flag cleared a press must do nothing, so flowIndex stays at 3.
  MainMenuHandler::isRewardNavigation = false;
  nav->NextNavigationPress();
  EXPECT_EQ(nav->flowIndex, 3);
}

}  // namespace
}  // namespace cp::test
