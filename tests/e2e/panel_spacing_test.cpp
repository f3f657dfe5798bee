// Screens a player meets first, through the real binary headless at a desktop window and at two
// phone-landscape sizes: the daily reward panel stacks its rows without an empty band, and the
// first level's drive hint is not drawn across the swipe tutorial's arrows or the steering
// controls and reads on light ground; the level grid's video tag leaves the padlock and the number
// in view; a phone's landscape screen gets type it can read. Texts are measured as the renderer
// draws them (the driver's textW / textH / fontPx); the garage's items, the controls page and the
// level grid's stars read in the same type at every size, and so do the garage's reward walk's
// hints. Also: the complete panel shows no empty grade card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DriverProcess.h"
#include "LevelStart.h"

namespace cp::test {
namespace {

using nlohmann::json;

struct WindowSize {
  int w, h;
};

std::string sizeName(const WindowSize& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

struct Box {
  double x, y, w, h;
  double bottom() const { return y + h; }
  bool crosses(const Box& o) const {
    const double ix = std::min(x + w, o.x + o.w) - std::max(x, o.x), iy = std::min(y + h, o.y + o.h) - std::max(y, o.y);
    return ix > 1.0 && iy > 1.0;  // a pixel of rounding at fractional canvas scales
  }
  bool holds(const Box& o) const { return o.x >= x - 1 && o.y >= y - 1 && o.x + o.w <= x + w + 1 && o.bottom() <= bottom() + 1; }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.x << ", " << b.y << " " << b.w << "x" << b.h << ")";
}

// The contrast ratio (as the web's accessibility guidelines define it) of an opaque colour
// `front` over a backing `back` (RGBA) laid over the opaque `ground`.
double contrastOver(const json& front, const json& back, const json& ground) {
  auto luminance = [](double r, double g, double b) {
    auto lin = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
  };
  const double a = back[3];
  auto over = [&](int i) { return a * double(back[i]) + (1 - a) * double(ground[i]); };
  const double lt = luminance(front[0], front[1], front[2]), lb = luminance(over(0), over(1), over(2));
  return (std::max(lt, lb) + 0.05) / (std::min(lt, lb) + 0.05);
}
double contrastOverWhite(const json& front, const json& back) { return contrastOver(front, back, json{1, 1, 1, 1}); }

class PanelSpacing : public ::testing::TestWithParam<WindowSize> {
 protected:
  PanelSpacing()
      : game({"--data-dir", data.path().string(), "--seed", "11", "--clock", "2026-12-23T09:00:00+01:00", "--window",
              sizeName(GetParam())}) {
    game.value({{"cmd", "setpref"}, {"key", "GameQuality"}, {"value", 2}});  // nothing here looks at the picture
  }

  json rect(const std::string& path) { return game.value({{"cmd", "rect"}, {"path", path}}); }
  Box box(const std::string& path) {
    const json r = rect(path);
    return {r["x"], r["y"], r["w"], r["h"]};
  }
  // What a MiddleCenter text covers as drawn: its measured size about its rect's centre.
  Box drawn(const std::string& path) {
    const json r = rect(path);
    const double w = r.at("textW"), h = r.at("textH");
    return {double(r["x"]) + (double(r["w"]) - w) / 2, double(r["y"]) + (double(r["h"]) - h) / 2, w, h};
  }
  void call(const std::string& target) { game.value({{"cmd", "call"}, {"target", target}}); }
  void advance(double seconds) { game.value({{"cmd", "advance"}, {"seconds", seconds}}); }

  // Canvas units to window pixels here: a full-window panel spans the canvas's safe area.
  double canvasScale(const std::string& fullWindowPanel) {
    const Box b = box(fullWindowPanel);
    return std::min(b.w / 1280, b.h / 720);
  }
  // The texts and controls drawn under `root` now: type of kReadableUnits or more at `scale`,
  // each text inside its rect as the renderer draws it, all inside the window, no two crossing
  // unless one holds the other (a label in its button).
  void checkReadable(const std::string& screen, const std::string& root, double scale, std::size_t minimum) {
    SCOPED_TRACE(screen);
    std::vector<json> items;
    for (const json& item : game.value({{"cmd", "layout"}}))
      if (item["path"].get<std::string>().rfind(root + "/", 0) == 0) items.push_back(item);
    ASSERT_GE(items.size(), minimum) << "did it open?";
    const WindowSize window = GetParam();
    const Box whole{0, 0, double(window.w), double(window.h)};
    for (const json& item : items) {
      const std::string path = item["path"];
      const Box b{item["x"], item["y"], item["w"], item["h"]};
      EXPECT_TRUE(whole.holds(b)) << path << " " << b << " is off the window";
      if (item["kind"] != "text") continue;
      const std::string words = item["text"];
      EXPECT_GE(item["fontPx"].get<double>(), kReadableUnits * scale - 0.05)
          << "\"" << words << "\" (" << path << ") is " << item["fontPx"] << " px, under " << kReadableUnits << " units";
      EXPECT_LE(item["textW"].get<double>(), b.w + 1) << "\"" << words << "\" (" << path << ") runs out of " << b;
      EXPECT_LE(item["textH"].get<double>(), b.h + 1) << "\"" << words << "\" (" << path << ") runs out of " << b;
    }
    for (std::size_t i = 0; i < items.size(); ++i)
      for (std::size_t j = i + 1; j < items.size(); ++j) {
        const Box a{items[i]["x"], items[i]["y"], items[i]["w"], items[i]["h"]};
        const Box b{items[j]["x"], items[j]["y"], items[j]["w"], items[j]["h"]};
        EXPECT_FALSE(a.crosses(b) && !a.holds(b) && !b.holds(a))
            << items[i]["path"].get<std::string>() << " " << a << " crosses " << items[j]["path"].get<std::string>() << " " << b;
      }
  }

  // 13 px on a phone held sideways (844x390 under the bottom banner), as docs/ui.md asks.
  static constexpr double kReadableUnits = 26;

  TempDir data;
  DriverProcess game;
};

TEST_P(PanelSpacing, TheDailyRewardStacksTitleCellsAndClaimWithoutAnEmptyBand) {
  passSplash(game);  // a fresh install opens the daily reward by itself
  const std::string panel = "/Canvas/DailyRewardPanel/Box";
  ASSERT_TRUE(game.value({{"cmd", "active"}, {"path", panel}}));
  const Box whole = box(panel), title = drawn(panel + "/Title"), claim = box(panel + "/ClaimBtn");
  Box cells = box(panel + "/Cells/Day1");
  for (int d = 2; d <= 7; ++d) {
    const Box day = box(panel + "/Cells/Day" + std::to_string(d));
    EXPECT_NEAR(day.y, cells.y, 1.0) << "day " << d << " is off the row";
    cells.w = day.x + day.w - cells.x;
  }
  EXPECT_TRUE(whole.holds(cells)) << "cells " << cells << " outside the panel " << whole;
  EXPECT_TRUE(whole.holds(claim)) << "CLAIM " << claim << " outside the panel " << whole;
  // The gaps between the stacked rows (and under the last) stay a small part of a cell's height:
  // no band of empty panel a player would take for something missing.
  const double cell = cells.h;
  const struct {
    const char* what;
    double gap;
  } gaps[] = {{"title to cells", cells.y - title.bottom()},
              {"cells to CLAIM", claim.y - cells.bottom()},
              {"CLAIM to the panel's edge", whole.bottom() - claim.bottom()}};
  for (const auto& g : gaps) {
    EXPECT_GT(g.gap, 0.04 * cell) << g.what << ": the rows touch";
    EXPECT_LT(g.gap, 0.3 * cell) << g.what << ": an empty band of " << g.gap << " px under cells " << cell << " px tall";
  }

  // The next prize's glow (the cell's third child) is drawn under its prize, not over it.
  const json day1 = game.value({{"cmd", "children"}, {"path", panel + "/Cells/Day1"}});
  ASSERT_GE(day1.size(), 4u);
  EXPECT_EQ(day1[2], "Highlight");
  const auto prize = std::find(day1.begin(), day1.end(), "Prize");
  EXPECT_GT(prize - day1.begin(), 2) << "the glow is drawn over the prize: " << day1.dump();
  EXPECT_TRUE(game.value({{"cmd", "active"}, {"path", panel + "/Cells/Day1/Highlight"}}));

  // Claimed: the time to the next prize takes CLAIM's place, its short clock under it, both
  // inside the panel and clear of the cells; only the next day glows.
  call("DailyRewardsInterface.OnClaimClick");
  call("DailyRewardsInterface.OnCloseRewardsClick");
  game.value({{"cmd", "advance"}, {"seconds", 0.5}});
  ASSERT_FALSE(game.value({{"cmd", "active"}, {"path", panel + "/ClaimBtn"}}));
  EXPECT_FALSE(game.value({{"cmd", "active"}, {"path", panel + "/Cells/Day1/Highlight"}})) << "the claimed day still glows";
  EXPECT_TRUE(game.value({{"cmd", "active"}, {"path", panel + "/Cells/Day2/Highlight"}}));
  const Box due = drawn(panel + "/TimeDue"), clock = drawn(panel + "/PanelTime");
  EXPECT_TRUE(whole.holds(due)) << "the time due " << due << " outside the panel " << whole;
  EXPECT_TRUE(whole.holds(clock)) << "the clock " << clock << " outside the panel " << whole;
  EXPECT_FALSE(due.crosses(cells)) << "the time due " << due << " on the cells " << cells;
  EXPECT_FALSE(due.crosses(clock)) << "the time due " << due << " on the clock " << clock;
  EXPECT_LT(due.y - cells.bottom(), 0.3 * cell) << "an empty band over the time due";
}

TEST_P(PanelSpacing, TheFirstLevelsDriveHintStaysClearOfTheArrows) {
  passSplash(game);
  call("MainMenuHandler.BackMenuBtn");  // closes the daily reward
  ASSERT_TRUE(chooseLevel(game, 0, "ParkinglevelIndex", 0));
  game.value({{"cmd", "advance"}, {"seconds", 1}});
  // A first play shows the swipe tutorial over the level, the drive hint under it.
  ASSERT_TRUE(game.value({{"cmd", "active"}, {"path", "/HUD/SwipeTutorial"}}));
  ASSERT_TRUE(game.value({{"cmd", "active"}, {"path", "/HUD/DriveHint"}}));
  const Box hint = drawn("/HUD/DriveHint");
  for (const std::string path :
       {"/HUD/SwipeTutorial/ArrowLeft", "/HUD/SwipeTutorial/ArrowRight", "/HUD/MobileUI/ArrowButtons/Left",
        "/HUD/MobileUI/ArrowButtons/Right", "/HUD/MobileUI/SteeringWheelLayout/Wheel"}) {
    const Box arrow = box(path);
    EXPECT_FALSE(hint.crosses(arrow)) << "the drive hint " << hint << " is drawn across " << path << " " << arrow;
  }
  EXPECT_FALSE(hint.crosses(drawn("/HUD/SwipeTutorial/Hint"))) << "the two hints overlap";
}

// Words drawn straight over the 3D picture (not inside a button) read on the lightest ground
// there is (white cobbles, concrete, sky, the garage's wall): each sits on a dark backing of its
// own that holds the text as drawn, at a contrast ratio of 4.5 or more. The start screen's coin
// and diamond, drawn in their buttons' own colours, each stand on a disc clearly darker than the
// button.
TEST_P(PanelSpacing, WordsOverThePictureSitOnDarkBackings) {
  passSplash(game);
  const std::string countdown = "/Canvas/StartScreen/DailyRewardBtn/Countdown";
  // Before the first claim the countdown has nothing to say: no empty pill under the button.
  ASSERT_EQ(game.value({{"cmd", "text"}, {"path", countdown}}), "");
  EXPECT_FALSE(game.value({{"cmd", "get"}, {"path", countdown + ".Image.enabled"}})) << "an empty pill shows";
  call("DailyRewardsInterface.OnClaimClick");  // the countdown to the next prize starts
  call("DailyRewardsInterface.OnCloseRewardsClick");
  call("MainMenuHandler.BackMenuBtn");
  game.value({{"cmd", "advance"}, {"seconds", 0.5}});
  ASSERT_NE(game.value({{"cmd", "text"}, {"path", countdown}}), "");
  EXPECT_TRUE(game.value({{"cmd", "get"}, {"path", countdown + ".Image.enabled"}}));
  for (const std::string button : {"/Canvas/StartScreen/FreeCoinsBtn", "/Canvas/StartScreen/FreeDiamondsBtn"}) {
    SCOPED_TRACE(button);
    const json kids = game.value({{"cmd", "children"}, {"path", button}});
    const auto disc = std::find(kids.begin(), kids.end(), "Disc"), icon = std::find(kids.begin(), kids.end(), "Icon");
    ASSERT_NE(disc, kids.end()) << "no disc under the icon: " << kids.dump();
    EXPECT_LT(disc - kids.begin(), icon - kids.begin()) << "the disc is drawn over the icon";
    const json face = game.value({{"cmd", "get"}, {"path", button + ".Image.color"}});
    const json back = game.value({{"cmd", "get"}, {"path", button + "/Disc.Image.color"}});
    EXPECT_GE(contrastOver(face, back, face), 3.0) << back << " on " << face;
  }
  std::vector<std::string> words = {"/Canvas/StartScreen/Subtitle", countdown};
  auto checkWords = [&] {
    for (const std::string& path : words) {
      SCOPED_TRACE(path);
      ASSERT_TRUE(game.value({{"cmd", "active"}, {"path", path}}));
      const json backing = game.value({{"cmd", "get"}, {"path", path + ".Image.color"}});
      const json color = game.value({{"cmd", "get"}, {"path", path + ".Text.color"}});
      EXPECT_GE(contrastOverWhite(color, backing), 4.5) << color << " on " << backing << " over light ground";
      const Box text = drawn(path);
      EXPECT_TRUE(box(path).holds(text)) << "the text " << text << " runs off its backing " << box(path);
    }
  };
  checkWords();
  ASSERT_TRUE(chooseLevel(game, 0, "ParkinglevelIndex", 0));
  game.value({{"cmd", "advance"}, {"seconds", 1}});
  words = {"/HUD/DriveHint", "/HUD/MobileUI/ResetButton/Caption", "/HUD/MobileUI/TorqueResetButton/Caption",
        "/HUD/MobileUI/DragResetButton/Caption", "/HUD/MobileUI/GearLever/Drive", "/HUD/MobileUI/GearLever/Neutral",
        "/HUD/MobileUI/GearLever/Reverse"};
  checkWords();
}

// The red video tag on the level after the highest open one sits on that level's button, clear
// of the padlock drawn at the button's right end and of the level's number, in each mode's grid.
TEST_P(PanelSpacing, TheVideoTagCoversNeitherTheLockNorTheNumber) {
  passSplash(game);
  call("MainMenuHandler.BackMenuBtn");  // closes the daily reward
  call("MainMenuHandler.NextMenuBtn");  // the garage
  game.value({{"cmd", "advance"}, {"seconds", 1.5}});
  call("MainMenuHandler.NextMenuBtn");  // the mode panel
  game.value({{"cmd", "advance"}, {"seconds", 1.0}});
  const struct {
    int mode;
    const char* grid;
  } grids[] = {{0, "/Canvas/ParkingLevelSelection"}, {1, "/Canvas/ReverseParkingLevelSelection"},
               {3, "/Canvas/VerticalParkingLevelSelection"}};
  for (const auto& g : grids) {
    SCOPED_TRACE(g.grid);
    game.value({{"cmd", "call"}, {"target", "ModeSelection.selectMode"}, {"arg", g.mode}});
    call("MainMenuHandler.OnModeSelectionNext");
    game.value({{"cmd", "advance"}, {"seconds", 0.8}});
    const std::string levels = std::string(g.grid) + "/Levels";
    // A first visit: level 1 is open, the tag Video1 sits on level 2.
    const std::string tagPath = levels + "/Video1", level = levels + "/Level2";
    ASSERT_TRUE(game.value({{"cmd", "active"}, {"path", tagPath}}));
    const Box tag = box(tagPath), button = box(level);
    // The padlock of a locked tile as its picture draws it: a square from 73 % to 94 % of the
    // width, 27 % to 73 % of the height.
    const Box lock{button.x + 0.727 * button.w, button.y + 0.271 * button.h, 0.213 * button.w, 0.457 * button.h};
    EXPECT_TRUE(button.holds(tag)) << "the tag " << tag << " is off its button " << button;
    EXPECT_FALSE(tag.crosses(lock)) << "the tag " << tag << " covers the lock " << lock;
    EXPECT_FALSE(tag.crosses(drawn(level + "/Label"))) << "the tag " << tag << " covers the number";
    // The widest number of the grid, at the same place on its own button.
    const json last = game.value({{"cmd", "children"}, {"path", levels}});
    const std::string widest = levels + "/Level" + std::to_string(std::count_if(last.begin(), last.end(), [](const json& n) {
                                 return n.get<std::string>().rfind("Level", 0) == 0;
                               }));
    const Box far = box(widest), number = drawn(widest + "/Label");
    const Box moved{tag.x - button.x + far.x, tag.y - button.y + far.y, tag.w, tag.h};
    EXPECT_FALSE(moved.crosses(number)) << "a tag on " << widest << " would cover its number " << number;
    call("MainMenuHandler.BackMenuBtn");
    game.value({{"cmd", "advance"}, {"seconds", 0.5}});
  }
}

// The garage's item box on each of its tabs (paint, rims, stickers, with BUY shown under the
// last row): prices, "OWNED" and the tabs in readable type, all sixteen stickers in view without
// scrolling, nothing crossing its neighbour; and on every tab the items fill the box down to BUY,
// with no empty band under the last row.
TEST_P(PanelSpacing, TheGaragesItemsReadAtEverySize) {
  passSplash(game);
  call("MainMenuHandler.BackMenuBtn");
  call("MainMenuHandler.NextMenuBtn");
  advance(1.5);
  const std::string items = "/Canvas/CarSelection/CarView/Customize";
  const double scale = canvasScale("/Canvas/CarSelection");
  // With an item not owned chosen (BUY shows): the gap from the lowest tile to BUY.
  auto checkFilled = [&](const std::string& tab, const std::string& panel, const std::string& notOwned) {
    SCOPED_TRACE(tab);
    game.value({{"cmd", "click"}, {"path", items + "/" + panel + "/Viewport/" + notOwned}});
    advance(0.5);
    ASSERT_TRUE(game.value({{"cmd", "active"}, {"path", items + "/BuyButton"}}));
    double lowest = 0;
    for (const json& tile : game.value({{"cmd", "children"}, {"path", items + "/" + panel + "/Viewport"}}))
      lowest = std::max(lowest, box(items + "/" + panel + "/Viewport/" + tile.get<std::string>()).bottom());
    const Box whole = box(items), buy = box(items + "/BuyButton");
    EXPECT_GT(buy.y - lowest, 0) << "BUY " << buy << " is on the last row, which ends at " << lowest;
    EXPECT_LT(buy.y - lowest, 0.05 * whole.h) << "an empty band of " << buy.y - lowest << " px over BUY in the box " << whole;
  };
  checkReadable("paint", items, scale, 15);
  checkFilled("paint", "PaintPanel", "paint3");
  call("Customization.RimPannel");
  advance(1.5);
  checkReadable("rims", items, scale, 19);
  checkFilled("rims", "RimPanel", "rim1");
  call("Customization.StickerPannel");
  advance(1.5);
  const std::string last = items + "/StickerPanel/Viewport/sticker15";
  game.value({{"cmd", "click"}, {"path", last}});  // not owned: BUY shows
  advance(0.5);
  ASSERT_TRUE(game.value({{"cmd", "active"}, {"path", items + "/BuyButton"}}));
  checkReadable("stickers, BUY shown", items, scale, 36);
  EXPECT_TRUE(box(items + "/StickerPanel/Viewport").holds(box(last))) << "the last sticker is clipped off the list";
  checkFilled("stickers", "StickerPanel", "sticker15");
}

// The garage's guided reward walk (the menu opens on it when a car was won) at each of its steps:
// its hints in readable type on a dark backing of their own over the garage's picture, nothing
// on the screen crossing its neighbour (the hints, the walk's buttons, the garage's own).
TEST_P(PanelSpacing, TheRewardGuideReadsAtEveryStep) {
  game.value({{"cmd", "set"}, {"path", "MainMenuHandler.isRewardNavigation"}, {"value", true}});
  game.value({{"cmd", "set"}, {"path", "MainMenuHandler.rewardedCarIndex"}, {"value", 1}});
  passSplash(game);
  call("MainMenuHandler.DailyRewardBack");  // a fresh install opens the daily reward over it
  advance(1.5);
  const std::string garage = "/Canvas/CarSelection", guide = garage + "/RewardGuide";
  ASSERT_TRUE(game.value({{"cmd", "active"}, {"path", guide}})) << "the walk did not start";
  const double scale = canvasScale(garage);
  const struct {
    int step;  // RewardNavigation.flowIndex
    const char* hint;
  } steps[] = {{0, "RimsHint"}, {1, "RimsHint"}, {2, "RimsHint"}, {3, "PaintHint"}, {6, "StickerHint"}, {8, "StickerHint"}};
  int at = 0;
  for (const auto& s : steps) {
    for (; at < s.step; ++at) call("RewardNavigation.NextNavigationPress");
    advance(0.6);
    SCOPED_TRACE("step " + std::to_string(s.step));
    ASSERT_EQ(game.value({{"cmd", "get"}, {"path", "RewardNavigation.flowIndex"}}), s.step);
    checkReadable("the reward walk", garage, scale, 20);
    const json shown = game.value({{"cmd", "layout"}});
    for (const std::string& line : {guide + "/Hint", guide + "/" + s.hint}) {
      SCOPED_TRACE(line);
      EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const json& item) { return item["path"] == line; }))
          << "the line is not drawn";
      const Box backing = box(guide + "/HintBacking"), text = drawn(line);
      EXPECT_TRUE(backing.holds(text)) << "the line " << text << " runs off its backing " << backing;
    }
    const json back = game.value({{"cmd", "get"}, {"path", guide + "/HintBacking.Image.color"}});
    for (const std::string& line : {guide + "/Hint", guide + "/" + s.hint}) {
      const json color = game.value({{"cmd", "get"}, {"path", line + ".Text.color"}});
      EXPECT_GE(contrastOverWhite(color, back), 4.5) << line << ": " << color << " on " << back << " over light ground";
    }
  }
}

// The controls page (from the settings) with the longest captions a slot can show and a swap's
// two-part hint: every word readable, each inside its slot or line.
TEST_P(PanelSpacing, TheControlsPageReadsAtEverySize) {
  game.value({{"cmd", "setpref"}, {"key", "Bind_Throttle_Key1"}, {"value", "Right Shift"}});
  game.value({{"cmd", "setpref"}, {"key", "Bind_ReverseGear_Pad"}, {"value", "DpadRight"}});
  passSplash(game);
  call("MainMenuHandler.BackMenuBtn");
  call("MainMenuHandler.SettingBtnPress");
  advance(0.6);
  call("ControlsPage.Open");
  advance(0.2);
  const std::string page = "/Canvas/ControlsPanel", rows = page + "/ControlsGui/Bindings";
  ASSERT_EQ(game.value({{"cmd", "text"}, {"path", rows + "/Throttle/SlotKey1/Label"}}), "Right Shift");
  ASSERT_EQ(game.value({{"cmd", "text"}, {"path", rows + "/ReverseGear/SlotPad/Label"}}), "D-pad Right");
  const double scale = canvasScale(page);
  checkReadable("controls page", page, scale, 40);
  // The brake's key 2 takes W from the throttle: the hint names both slots.
  game.value({{"cmd", "call"}, {"target", "ControlsPage.Listen"}, {"arg", 4}});
  game.value({{"cmd", "key"}, {"key", "W"}, {"action", "tap"}});
  advance(0.1);
  ASSERT_NE(game.value({{"cmd", "text"}, {"path", page + "/ControlsGui/HintBar/Hint"}}).get<std::string>().find("now has"),
            std::string::npos);
  checkReadable("controls page, a swap's hint", page, scale, 40);
}

// A level grid with best grades, on the widest numbers too: the stars in readable type on their
// own backing inside the tile, clear of the number as drawn.
TEST_P(PanelSpacing, TheLevelGridsStarsReadBesideTheNumbers) {
  const int graded[] = {0, 9, 24};  // levels 1, 10 and 25
  for (int i : graded) game.value({{"cmd", "setpref"}, {"key", "BestGrade0_" + std::to_string(i)}, {"value", 1 + i % 3}});
  passSplash(game);
  call("MainMenuHandler.BackMenuBtn");
  openParkingGrid(game);
  const std::string grid = "/Canvas/ParkingLevelSelection";
  const double scale = canvasScale(grid);
  for (int i : graded) {
    const std::string tile = grid + "/Levels/Level" + std::to_string(i + 1);
    SCOPED_TRACE(tile);
    ASSERT_NE(game.value({{"cmd", "text"}, {"path", tile + "/Grade"}}), "");
    const json all = game.value({{"cmd", "layout"}});
    const auto stars = std::find_if(all.begin(), all.end(), [&](const json& item) { return item["path"] == tile + "/Grade"; });
    ASSERT_NE(stars, all.end()) << "the stars are not drawn";
    EXPECT_GE((*stars)["fontPx"].get<double>(), kReadableUnits * scale - 0.05) << "stars of " << (*stars)["fontPx"] << " px";
    const Box drawnStars = drawn(tile + "/Grade"), number = drawn(tile + "/Label"), button = box(tile);
    EXPECT_TRUE(box(tile + "/Grade").holds(drawnStars)) << "the stars " << drawnStars << " run off their backing";
    EXPECT_TRUE(button.holds(box(tile + "/Grade"))) << "the stars are off their tile " << button;
    EXPECT_TRUE(button.holds(number)) << "the number " << number << " is off its tile " << button;
    EXPECT_FALSE(drawnStars.crosses(number)) << "the stars " << drawnStars << " cross the number " << number;
    const json backing = game.value({{"cmd", "get"}, {"path", tile + "/Grade.Image.color"}});
    const json gold = game.value({{"cmd", "get"}, {"path", tile + "/Grade.Text.color"}});
    // Over the chosen level's orange, the lightest tile there is.
    EXPECT_GE(contrastOver(gold, backing, json{1, 0.6, 0.1, 1}), 3.0) << gold << " on " << backing;
  }
  // An ungraded tile keeps its number in the middle and shows no empty backing.
  const std::string plain = grid + "/Levels/Level2";
  EXPECT_FALSE(game.value({{"cmd", "get"}, {"path", plain + "/Grade.Image.enabled"}}));
  const Box number = drawn(plain + "/Label"), button = box(plain);
  EXPECT_NEAR(number.x + number.w / 2, button.x + button.w / 2, 1.0) << "an ungraded number is off the middle";
}

// At a phone's landscape size (under the bottom banner) the type of the screens a player meets
// first is large enough to read: the start screen, the daily reward, a level grid, the first
// level's HUD with its tips and the complete panel.
TEST(PhoneType, TextsOnThePlayersFirstScreensAreReadable) {
  constexpr double kMinPx = 12.9;  // 26 canvas units at 844x390 under the banner
  TempDir data;
  DriverProcess game({"--data-dir", data.path().string(), "--seed", "11", "--clock", "2026-12-23T09:00:00+01:00",
                      "--window", "844x390"});
  game.value({{"cmd", "setpref"}, {"key", "GameQuality"}, {"value", 2}});
  auto call = [&](const std::string& target) { game.value({{"cmd", "call"}, {"target", target}}); };
  auto advance = [&](double s) { game.value({{"cmd", "advance"}, {"seconds", s}}); };
  auto check = [&](const std::string& screen) {
    int texts = 0;
    for (const json& item : game.value({{"cmd", "layout"}})) {
      if (item["kind"] != "text") continue;
      ++texts;
      EXPECT_GE(item["fontPx"].get<double>(), kMinPx)
          << screen << ": \"" << item["text"].get<std::string>() << "\" (" << item["path"].get<std::string>() << ") is "
          << item["fontPx"] << " px";
    }
    EXPECT_GE(texts, 3) << screen << ": did it open?";
  };
  passSplash(game);
  check("daily reward");
  call("MainMenuHandler.BackMenuBtn");
  advance(0.5);
  check("start screen");
  openParkingGrid(game);
  check("level grid");
  ASSERT_TRUE(chooseLevel(game, 0, "ParkinglevelIndex", 0));
  advance(1.0);
  game.value({{"cmd", "click"}, {"path", "/HUD/SwipeTutorial"}});
  advance(0.5);
  ASSERT_TRUE(game.value({{"cmd", "active"}, {"path", "/HUD/TutorialPanel"}}));
  check("first level with its tips");
  const std::string car = game.value({{"cmd", "get"}, {"path", "VehicleController.ActivePlayerVehicle"}})["object"];
  call(car + ".LevelDecider.EnableCompletePanneInvoke");
  advance(7);
  check("complete panel");
}

// A level finished without a graded park (here the complete panel asked for at once) has no
// breakdown to show: its card stays away instead of standing empty beside the panel.
TEST(CompletePanel, ShowsNoEmptyGradeCardWithoutAGrade) {
  TempDir data;
  DriverProcess game({"--data-dir", data.path().string(), "--seed", "11"});
  game.value({{"cmd", "setpref"}, {"key", "GameQuality"}, {"value", 2}});
  passSplash(game);
  game.value({{"cmd", "call"}, {"target", "MainMenuHandler.BackMenuBtn"}});
  ASSERT_TRUE(chooseLevel(game, 0, "ParkinglevelIndex", 0));
  game.value({{"cmd", "advance"}, {"seconds", 1}});
  const std::string car = game.value({{"cmd", "get"}, {"path", "VehicleController.ActivePlayerVehicle"}})["object"];
  game.value({{"cmd", "call"}, {"target", car + ".LevelDecider.EnableCompletePanneInvoke"}});
  game.value({{"cmd", "advance"}, {"seconds", 7}});
  ASSERT_TRUE(game.value({{"cmd", "active"}, {"path", "CompleteEndScreen.starsPannel"}}));
  ASSERT_FALSE(game.value({{"cmd", "get"}, {"path", "RunRecorder.graded"}}));
  EXPECT_FALSE(game.value({{"cmd", "active"}, {"path", "GradeDisplay.card"}}));
  // With no best run kept, its button is refused; it stands over the pedals, which must not show
  // through its dimmed colour.
  const std::string best = "/HUD/LevelCompletePanel/Window/ButtonsPanel/BestRunButton";
  ASSERT_TRUE(game.value({{"cmd", "active"}, {"path", best}}));
  ASSERT_FALSE(game.value({{"cmd", "get"}, {"path", best + ".Button.interactable"}}));
  const double alpha = game.value({{"cmd", "get"}, {"path", best + ".Image.color"}})[3].get<double>() *
                       game.value({{"cmd", "get"}, {"path", best + ".Button.disabledColor"}})[3].get<double>();
  EXPECT_EQ(alpha, 1.0) << "the refused button is see-through";
}

INSTANTIATE_TEST_SUITE_P(Sizes, PanelSpacing,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{844, 390}, WindowSize{1600, 720}),
                         [](const ::testing::TestParamInfo<WindowSize>& p) { return sizeName(p.param); });

}  // namespace
}  // namespace cp::test
