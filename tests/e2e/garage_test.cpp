// The garage through the real binary and the shipped scenes: purchases with the exact balances,
// a sticker for one car, and the level's car dressed with what was bought.
#include <gtest/gtest.h>

#include "DriverProcess.h"

namespace cp::test {
namespace {

using nlohmann::json;

const std::string kGarage = "/Canvas/CarSelection";
const std::string kBox = kGarage + "/CarView/Customize";

class Garage : public ::testing::Test {
 protected:
  TempDir data;
  DriverProcess game{{"--data-dir", data.path().string(), "--seed", "5", "--clock", "2026-12-23T09:00:00+01:00"}};

  json get(const std::string& path) { return game.value({{"cmd", "get"}, {"path", path}}); }
  json pref(const std::string& key) { return game.value({{"cmd", "pref"}, {"key", key}}); }
  void setpref(const std::string& key, int v) { game.value({{"cmd", "setpref"}, {"key", key}, {"value", v}}); }
  void click(const std::string& path) {
    json r = game.send({{"cmd", "click"}, {"path", path}});
    ASSERT_TRUE(r["ok"].get<bool>()) << path << ": " << r.dump();
  }
  void advance(double s) { game.value({{"cmd", "advance"}, {"seconds", s}}); }
  bool active(const std::string& path) { return game.value({{"cmd", "active"}, {"path", path}}).get<bool>(); }
};

TEST_F(Garage, PurchasesReachTheLevelCar) {
  advance(10.3);
  ASSERT_EQ(game.value({{"cmd", "scene"}})["name"], "MainMenu");
  // A fresh install opens the daily prize first.
  click("/Canvas/DailyRewardPanel/Box/CloseBtn");
  click("/Canvas/StartScreen/PlayButton");
  advance(0.5);

  // Car 2 on show: the rim, paint and sticker go on it.
  click(kGarage + "/CarView/RightArrow");
  click(kGarage + "/CarView/RightArrow");
  EXPECT_EQ(get("Customization.selectedCar"), 2);

  // Rim set 1 for exactly its 1000 coins.
  setpref("Coins", 1000);
  click(kBox + "/RimsTab");
  advance(3);
  click(kBox + "/RimPanel/Viewport/rim1");
  EXPECT_TRUE(active(kBox + "/BuyButton"));
  click(kBox + "/BuyButton");
  EXPECT_EQ(pref("Coins"), 0);
  EXPECT_EQ(pref("Rim1"), 1);
  EXPECT_EQ(pref("SelectedRim"), 1);
  EXPECT_FALSE(active(kBox + "/BuyButton"));
  EXPECT_EQ(game.value({{"cmd", "text"}, {"path", kGarage + "/Notice/Text"}}), "YOU HAVE PURCHASED SUCCESSFULLY");
  EXPECT_EQ(game.value({{"cmd", "text"}, {"path", "MainMenuHandler.coinsTextUI"}}), "0");

  // Red paint, one coin short first, then with its 2000 coins.
  setpref("Coins", 1999);
  click(kBox + "/PaintTab");
  click(kBox + "/PaintPanel/Viewport/paint1");
  click(kBox + "/BuyButton");
  EXPECT_EQ(game.value({{"cmd", "text"}, {"path", kGarage + "/Notice/Text"}}), "YOU DON'T HAVE ENOUGH COINS");
  EXPECT_EQ(pref("Coins"), 1999);
  EXPECT_EQ(pref("Color1"), 0);
  setpref("Coins", 2000);
  click(kBox + "/BuyButton");
  EXPECT_EQ(pref("Color1"), 1);
  EXPECT_EQ(pref("SelectedColor"), 1);

  // Sticker 5 (30 diamonds) on car 2.
  setpref("Diamonds", 30);
  click(kBox + "/StickersTab");
  advance(3);
  click(kBox + "/StickerPanel/Viewport/sticker5");
  click(kBox + "/BuyButton");
  EXPECT_EQ(pref("Diamonds"), 0);
  EXPECT_EQ(pref("Car3Sticker"), 5);
  EXPECT_EQ(pref("Car1Sticker"), 0);

  // Play a level with car 2.
  click(kGarage + "/DriveButton");
  game.value({{"cmd", "frames"}, {"count", 3}});
  ASSERT_EQ(game.value({{"cmd", "scene"}})["index"], 2);
  advance(0.2);
  EXPECT_TRUE(get("GameManager.playerCars[2]")["active"].get<bool>());
  EXPECT_EQ(get("GameManager.playerCarsBodies[2].MeshRenderer.material"), json({{"asset", "Car3Red"}}));
  // The rim material is the one the garage dressed: one Material for the whole run.
  const std::string car = get("GameManager.playerCars[2]")["object"];
  EXPECT_EQ(get(car + "/WheelFL.MeshRenderer.material.mainTexture"), json({{"asset", "Rim1"}}));
  const std::string stickers = get("GameManager.car3StickerParent")["object"];
  for (int k = 1; k <= 15; ++k)
    EXPECT_EQ(active(stickers + "/Sticker" + std::to_string(k)), k == 5) << "sticker " << k;
  game.value({{"cmd", "quit"}});
  EXPECT_EQ(game.wait(), 0);
}

}  // namespace
}  // namespace cp::test
