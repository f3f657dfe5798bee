// The install: `cmake --install` into a fresh prefix puts the binary, the assets, the desktop
// entry, the icons and the AppStream metainfo in their standard places, and the installed game
// finds its assets there (driven through its own binary).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <fstream>
#include <sstream>

#include "DriverProcess.h"

namespace cp::test {
namespace {

using nlohmann::json;

int runQuietly(std::vector<std::string> args) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, args[0].c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Width and height from a PNG's header; {0, 0} when it is not a PNG.
std::array<int, 2> pngSize(const std::filesystem::path& p) {
  const std::string s = readAll(p);
  if (s.size() < 24 || s.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || s.compare(12, 4, "IHDR") != 0) return {0, 0};
  auto be32 = [&](std::size_t at) {
    return int((unsigned char)s[at] << 24 | (unsigned char)s[at + 1] << 16 | (unsigned char)s[at + 2] << 8 |
               (unsigned char)s[at + 3]);
  };
  return {be32(16), be32(20)};
}

TEST(Install, PutsEveryFileInItsPlaceAndTheInstalledGameFindsItsAssets) {
  TempDir prefix, data;
  ASSERT_EQ(runQuietly({CARPARK_CMAKE, "--install", CARPARK_BUILD_DIR, "--prefix", prefix.path().string()}), 0);
  const std::filesystem::path root = prefix.path();
  const std::string id = "com.carpark.game";

  EXPECT_TRUE(std::filesystem::is_regular_file(root / "bin/carpark"));
  EXPECT_TRUE(std::filesystem::is_regular_file(root / "share/carpark/assets/settings.json"));
  EXPECT_TRUE(std::filesystem::is_regular_file(root / "share/carpark/assets/scenes/MainMenu.json"));

  const std::string desktop = readAll(root / "share/applications" / (id + ".desktop"));
  for (const char* line : {"[Desktop Entry]", "\nType=Application\n", "\nExec=carpark\n", "\nIcon=com.carpark.game\n"})
    EXPECT_NE(desktop.find(line), std::string::npos) << line;

  const std::string meta = readAll(root / "share/metainfo" / (id + ".metainfo.xml"));
  EXPECT_NE(meta.find("<id>" + id + "</id>"), std::string::npos);
  EXPECT_NE(meta.find("<launchable type=\"desktop-id\">" + id + ".desktop</launchable>"), std::string::npos);
  EXPECT_EQ(meta.find('@'), std::string::npos) << "an unfilled placeholder";

  for (int size : {64, 128, 256}) {
    const auto icon = root / "share/icons/hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps" / (id + ".png");
    EXPECT_EQ(pngSize(icon), (std::array<int, 2>{size, size})) << icon;
  }

  // The installed binary, with no --assets: it finds ../share/carpark/assets and reaches the menu.
  DriverProcess game((root / "bin/carpark").string(), {"--data-dir", data.path().string(), "--seed", "1"});
  EXPECT_EQ(game.value({{"cmd", "scene"}}), (json{{"index", 0}, {"name", "Splash"}}));
  game.value({{"cmd", "advance"}, {"seconds", 11}});
  EXPECT_EQ(game.value({{"cmd", "scene"}})["name"], "MainMenu");
  EXPECT_EQ(game.value({{"cmd", "quit"}}), nullptr);
  EXPECT_EQ(game.wait(), 0);
}

}  // namespace
}  // namespace cp::test
