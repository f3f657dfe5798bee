// Every screen a player can reach, at four window sizes, through the real binary headless: no
// two visible texts or controls overlap unless one holds the other, every text fits its rect
// (measured with the renderer's own font metrics) and every visible control is inside the
// window. Run on the release build only (a tour of the whole game per size).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e/DriverProcess.h"

namespace cp::test {
namespace {

using nlohmann::json;

struct WindowSize {
  int w, h;
};

std::string sizeName(const WindowSize& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// Slack in pixels for rounding at fractional canvas scales.
constexpr double kSlack = 1.0;

struct Box {
  double x, y, w, h;
  static Box of(const json& item) { return {item["x"], item["y"], item["w"], item["h"]}; }
  bool holds(const Box& o) const {
    return o.x >= x - kSlack && o.y >= y - kSlack && o.x + o.w <= x + w + kSlack && o.y + o.h <= y + h + kSlack;
  }
  bool overlaps(const Box& o) const {
    const double ix = std::min(x + w, o.x + o.w) - std::max(x, o.x), iy = std::min(y + h, o.y + o.h) - std::max(y, o.y);
    return ix > kSlack && iy > kSlack;
  }
};

// What is wrong with one screen's layout: one line per fault.
std::vector<std::string> layoutFaults(const json& items, const WindowSize& window) {
  std::vector<std::string> faults;
  const Box whole{0, 0, double(window.w), double(window.h)};
  for (const json& item : items) {
    const Box b = Box::of(item);
    const std::string path = item["path"];
    if (!whole.holds(b)) faults.push_back("outside the window: " + path);
    if (item["kind"] == "text") {
      const double tw = item.value("textW", 0.0), th = item.value("textH", 0.0);
      if (tw > b.w + kSlack || th > b.h + kSlack) {
        std::ostringstream s;
        s << "text does not fit: " << path << " \"" << item["text"].get<std::string>() << "\" needs " << tw << "x" << th
          << ", has " << b.w << "x" << b.h;
        faults.push_back(s.str());
      }
    }
  }
  for (std::size_t i = 0; i < items.size(); ++i)
    for (std::size_t j = i + 1; j < items.size(); ++j) {
      const Box a = Box::of(items[i]), b = Box::of(items[j]);
      if (a.overlaps(b) && !a.holds(b) && !b.holds(a))
        faults.push_back("overlap: " + items[i]["path"].get<std::string>() + " and " + items[j]["path"].get<std::string>());
    }
  return faults;
}

class ScreensLayout : public ::testing::TestWithParam<WindowSize> {
 protected:
  ScreensLayout()
      : game({"--data-dir", data.path().string(), "--seed", "5", "--clock", "2026-12-23T09:00:00+01:00", "--window",
              sizeName(GetParam())}) {}

  void advance(double seconds) { game.value({{"cmd", "advance"}, {"seconds", seconds}}); }
  void call(const std::string& target) { game.value({{"cmd", "call"}, {"target", target}}); }
  void call(const std::string& target, int arg) { game.value({{"cmd", "call"}, {"target", target}, {"arg", arg}}); }
  void click(const std::string& path) { game.value({{"cmd", "click"}, {"path", path}}); }
  // The shown object of that name (popups share their buttons' names).
  std::string shown(const std::string& name) {
    for (const json& f : game.value({{"cmd", "find"}, {"name", name}}))
      if (f["active"]) return f["object"];
    return "";
  }
  void waitForScene(int index) {
    for (int i = 0; i < 400 && game.value({{"cmd", "scene"}})["index"] != index; ++i) game.value({{"cmd", "frames"}, {"count", 1}});
    ASSERT_EQ(game.value({{"cmd", "scene"}})["index"], index);
  }
  // Checks what is on screen now; `minimum` items at least, so a screen that failed to open
  // (or a stray modal covering it) does not pass empty.
  void check(const std::string& screen, std::size_t minimum) {
    const json items = game.value({{"cmd", "layout"}});
    EXPECT_GE(items.size(), minimum) << screen << ": too little on screen, did it open?";
    for (const std::string& f : layoutFaults(items, GetParam())) ADD_FAILURE() << screen << ": " << f;
  }

  TempDir data;
  DriverProcess game;
};

TEST_P(ScreensLayout, EveryScreenFitsWithoutOverlaps) {
  advance(0.5);
  check("splash", 3);
  advance(10);
  check("daily panel", 12);
  call("DailyRewardsInterface.OnClaimClick");
  advance(0.5);
  check("daily prize", 4);
  call("DailyRewardsInterface.OnCloseRewardsClick");
  call("MainMenuHandler.BackMenuBtn");  // closes the daily panel
  advance(0.5);
  check("start screen", 15);

  call("MainMenuHandler.SettingBtnPress");
  advance(0.6);
  check("settings", 12);
  call("ControlsPage.Open");
  advance(0.2);
  check("controls page", 30);
  call("ControlsPage.Listen", 0);
  advance(0.1);
  check("controls page, waiting for a key", 30);
  call("ControlsPage.Close");
  call("MainMenuHandler.SettingPannelOff");
  advance(0.5);
  call("MainMenuHandler.RateUsPress");
  advance(0.6);
  check("rate panel", 4);
  call("MainMenuHandler.RateUsBack");
  advance(0.5);
  call("MainMenuHandler.BackMenuBtn");  // the exit popup
  advance(0.6);
  check("exit popup", 4);
  click(shown("No"));
  advance(0.5);
  call("MainMenuHandler.WatchVideoBtnClick");
  advance(0.6);
  check("free coins", 3);
  call("MainMenuHandler.watchVideoNo");
  advance(0.5);

  call("MainMenuHandler.NextMenuBtn");
  advance(1.5);
  check("garage: paint", 20);
  call("Customization.RimPannel");
  advance(1.5);
  check("garage: rims", 20);
  call("Customization.StickerPannel");
  advance(1.5);
  check("garage: stickers", 20);
  call("Customization.ColorsPannel");
  advance(1.0);

  call("MainMenuHandler.NextMenuBtn");
  advance(1.0);
  check("mode panel", 8);
  for (int mode : {0, 1, 3}) {
    call("ModeSelection.selectMode", mode);  // the mode card's own click
    call("MainMenuHandler.OnModeSelectionNext");
    advance(0.8);
    check("level grid of mode " + std::to_string(mode), 20);
    call("MainMenuHandler.BackMenuBtn");
    advance(0.5);
  }
  call("ModeSelection.selectMode", 0);
  call("MainMenuHandler.OnModeSelectionNext");
  advance(0.5);
  call("MainMenuHandler.OnlevelNext");
  game.value({{"cmd", "frames"}, {"count", 2}});
  check("loading", 2);
  waitForScene(2);
  advance(1.0);
  check("first level, swipe hint", 2);
  click("/HUD/SwipeTutorial");
  advance(1.0);

  // A level of each mode with each control type (a retry loads the mode set now).
  for (int mode : {0, 1, 3})
    for (int control : {0, 1}) {
      const std::string what = "mode " + std::to_string(mode) + (control ? ", wheel" : ", arrows");
      game.value({{"cmd", "set"}, {"path", "MainMenuHandler.ModeSelected"}, {"value", mode}});
      game.value({{"cmd", "setpref"}, {"key", "Control"}, {"value", control}});
      call("GameManager.RetryLevelBtn");
      game.value({{"cmd", "frames"}, {"count", 3}});
      waitForScene(2);
      advance(4.0);
      check("level, " + what, 10);
      call("GameManager.OnReverseViewCam");
      advance(0.2);
      check("rear view, " + what, 10);
      call("GameManager.OffReverseViewCam");
    }

  call("MyUIManager.PauseBtnPress");
  advance(0.5);
  check("pause", 4);
  call("MyUIManager.PauseBack");
  call("MyUIManager.SettingBtnPress");
  advance(0.5);
  check("level settings", 10);
  call("MyUIManager.SaveSettingBtn");
  call("TouchLayoutEditor.Open");
  advance(0.2);
  check("touch layout editor", 8);
  call("TouchLayoutEditor.Done");
  call("MyUIManager.SettingBtnPress");
  call("MyUIManager.SettingBack");
  advance(0.2);
  call("/HUD/RatePanel.PanelAnimator.PlayIn");
  advance(1.0);
  check("level rate panel", 4);
  call("/HUD/RatePanel.PanelAnimator.PlayOut");
  advance(1.0);
  call("GameManager.LevelFailed");
  advance(1.5);
  check("failed", 4);
  call("GameManager.RetryLevelBtn");
  game.value({{"cmd", "frames"}, {"count", 3}});
  waitForScene(2);
  advance(1.0);
  const std::string car = game.value({{"cmd", "get"}, {"path", "VehicleController.ActivePlayerVehicle"}})["object"];
  call(car + ".LevelDecider.EnableCompletePanneInvoke");
  advance(7.0);
  check("complete", 6);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreensLayout,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{1920, 1080}, WindowSize{1024, 768},
                                           WindowSize{2560, 1080}),
                         [](const ::testing::TestParamInfo<WindowSize>& p) { return sizeName(p.param); });

}  // namespace
}  // namespace cp::test
