// The windowed game through the real binary: the driver's screenshot and the command-line
// screenshot both write a real picture of the splash. Runs under the test display (Xvfb in CI).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "DriverProcess.h"
#include "RunOnce.h"

namespace cp::test {
namespace {

using nlohmann::json;

// Width and height from a PNG's header; 0 when the file is no PNG.
std::pair<int, int> pngSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!in || !std::equal(sig, sig + 8, h)) return {0, 0};
  auto be = [&](int at) { return int(h[at]) << 24 | int(h[at + 1]) << 16 | int(h[at + 2]) << 8 | int(h[at + 3]); };
  return {be(16), be(20)};
}

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) {
      if (std::getenv("CI")) FAIL() << "CI promises a display";
      GTEST_SKIP() << "no display";
    }
  }
  TempDir data, out;
};

TEST_F(Window, TheDriverTakesAScreenshotOfTheWindow) {
  DriverProcess game({"--data-dir", data.path().string(), "--seed", "1"}, true);
  game.value({{"cmd", "setpref"}, {"key", "GameQuality"}, {"value", 2}});  // the cheap picture: this tests the file
  game.value({{"cmd", "advance"}, {"seconds", 1}});
  const auto file = out.path() / "splash.png";
  game.value({{"cmd", "screenshot"}, {"path", file.string()}});
  EXPECT_EQ(pngSize(file), std::make_pair(1280, 720));
  json bad = game.send({{"cmd", "screenshot"}, {"path", (out.path() / "no/such/folder/x.png").string()}});
  EXPECT_EQ(bad["ok"], false) << bad;
  game.value({{"cmd", "quit"}});
  EXPECT_EQ(game.wait(), 0);
}

// The game's standard error is shown with a failure: the sanitizer build's retry of the leak
// checker's crash at exit (tools/ctest_sanitized.py) recognises that crash only by its words.
TEST_F(Window, TheCommandLineScreenshotWritesThePictureAndExits) {
  const auto file = out.path() / "shot.png";
  const RunResult run =
      runCarparkOnce({"--data-dir", data.path().string(), "--screenshot", file.string(), "--screenshot-after", "0.5"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(pngSize(file), std::make_pair(1280, 720));
}

}  // namespace
}  // namespace cp::test
