// The settings' quality cycle reaches the renderer: each press of the QUALITY toggle in a level
// changes what the very next frame draws (the sun's shadow map and its size, blob shadows where
// there is none, smoothed edges), and a restart draws at the stored level from its first frame.
// The real binary in a window; the driver's `stats` answers what the renderer did.
#include <gtest/gtest.h>

#include <cstdlib>

#include "DriverProcess.h"

namespace cp::test {
namespace {

using nlohmann::json;

struct Level {
  int stored;  // "GameQuality"
  const char* name;
  int shadowMapSize;  // 0: no shadow map
  bool smooth;        // MSAA, or FXAA on a software rasteriser
};
constexpr Level kHigh{0, "high", 2048, true};
constexpr Level kMedium{1, "medium", 1024, true};
constexpr Level kLow{2, "low", 0, false};

class QualityLevels : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) {
      if (std::getenv("CI")) FAIL() << "CI promises a display";
      GTEST_SKIP() << "no display";
    }
  }

  static std::vector<std::string> args(const TempDir& data) {
    return {"--data-dir", data.path().string(), "--seed", "3", "--clock", "2026-12-23T09:00:00+01:00", "--window", "640x360"};
  }

  // What the last drawn frame shows of `want`, checked field by field.
  static void expectDrawn(const json& stats, const Level& want, bool levelWithBlobs) {
    SCOPED_TRACE(std::string(want.name) + " quality: " + stats.dump());
    EXPECT_GT(stats["triangles"].get<int>(), 0) << "the frame drew nothing";
    EXPECT_EQ(stats["shadowMapSize"].get<int>(), want.shadowMapSize);
    if (want.shadowMapSize > 0) {
      EXPECT_GT(stats["shadowDrawCalls"].get<int>(), 0) << "the shadow map has no casters";
      EXPECT_EQ(stats["blobShadows"].get<int>(), 0) << "blob shadows under a shadow map";
    } else {
      EXPECT_EQ(stats["shadowDrawCalls"].get<int>(), 0);
      EXPECT_EQ(stats["shadowTriangles"].get<int>(), 0);
      if (levelWithBlobs) {
        EXPECT_GT(stats["blobShadows"].get<int>(), 0) << "no blob shadows without the shadow map";
      }
    }
    const bool smooth = stats["msaaSamples"].get<int>() > 1 || stats["fxaa"].get<bool>();
    EXPECT_EQ(smooth, want.smooth);
  }

  TempDir data;
};

TEST_F(QualityLevels, TheSettingsToggleChangesTheNextFrameAndARestartKeepsIt) {
  {
    DriverProcess game(args(data), true);
    const auto value = [&](const json& cmd) { return game.value(cmd); };
    const auto frame = [&] {
      value({{"cmd", "frames"}, {"count", 1}});
      return value({{"cmd", "stats"}});
    };
    value({{"cmd", "setpref"}, {"key", "GameQuality"}, {"value", 2}});  // the cheap picture on the way
    value({{"cmd", "advance"}, {"seconds", 10.3}});
    ASSERT_EQ(value({{"cmd", "scene"}})["name"], "MainMenu");
    value({{"cmd", "setpref"}, {"key", "GameQuality"}, {"value", 2}});  // over the first-run defaults
    value({{"cmd", "set"}, {"path", "MainMenuHandler.ModeSelected"}, {"value", 0}});
    value({{"cmd", "set"}, {"path", "MainMenuHandler.ParkinglevelIndex"}, {"value", 0}});
    value({{"cmd", "call"}, {"target", "MainMenuHandler.OnlevelNext"}});
    for (int i = 0; i < 400 && value({{"cmd", "scene"}})["name"] != "Gameplay"; ++i) value({{"cmd", "frames"}, {"count", 1}});
    ASSERT_EQ(value({{"cmd", "scene"}})["name"], "Gameplay");
    value({{"cmd", "advance"}, {"seconds", 0.5}});
    value({{"cmd", "click"}, {"path", "/HUD/SwipeTutorial"}});  // a fresh install's first level opens with it
    value({{"cmd", "advance"}, {"seconds", 1.0}});
    expectDrawn(frame(), kLow, true);

    // The HUD's settings panel, then its QUALITY toggle: low -> high -> medium -> low -> high.
    const auto only = [&](const char* name, const char* under) {
      std::vector<std::string> found;
      for (const json& o : value({{"cmd", "find"}, {"name", name}})) {
        const std::string path = o["object"].get<std::string>();
        if (path.find(under) != std::string::npos) found.push_back(path);
      }
      EXPECT_EQ(found.size(), 1u) << name << " under " << under;
      return found.empty() ? std::string() : found.front();
    };
    const std::string settings = only("SettingsButton", "/HUD/");
    ASSERT_FALSE(settings.empty());
    value({{"cmd", "click"}, {"path", settings}});
    const std::string toggle = only("Toggle", "/SettingPanel/Window/Quality/");
    ASSERT_FALSE(toggle.empty());
    for (const Level* want : {&kHigh, &kMedium, &kLow, &kHigh}) {
      value({{"cmd", "click"}, {"path", toggle}});
      EXPECT_EQ(value({{"cmd", "pref"}, {"key", "GameQuality"}}), want->stored);
      expectDrawn(frame(), *want, true);
    }
    value({{"cmd", "click"}, {"path", toggle}});  // medium, kept for the restart
    ASSERT_EQ(value({{"cmd", "pref"}, {"key", "GameQuality"}}), kMedium.stored);
    value({{"cmd", "quit"}});
    ASSERT_EQ(game.wait(), 0);
  }
  DriverProcess again(args(data), true);
  again.value({{"cmd", "frames"}, {"count", 1}});
  expectDrawn(again.value({{"cmd", "stats"}}), kMedium, false);
  again.value({{"cmd", "quit"}});
  EXPECT_EQ(again.wait(), 0);
}

}  // namespace
}  // namespace cp::test
