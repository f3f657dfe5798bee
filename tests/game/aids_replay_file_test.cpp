// Replay files: a recorded attempt reads back pose for pose (within the stored precision), stays
// a few bytes a step, and any damage is refused with a reason while nothing half-read is kept;
// the saved-file layer replaces files whole and keeps names inside the data folder.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "TempDir.h"
#include "engine/Log.h"
#include "game/aids/ReplayFiles.h"
#include "game/aids/RunRecord.h"
#include "platform/SavedFile.h"

namespace cp::test {
namespace {

// 30 s of driving: a curve through the ±180 degree seam, a teleport, and two hits.
RunRecord sampleRun() {
  RunRecord run;
  run.mode = 1, run.level = 7, run.car = 3, run.parked = true, run.stars = 2, run.points = 6;
  float x = -12.34f, z = 40.f, yaw = 170.f;
  // 1500 steps in 30 s are 50 a second, and 0.1 m a step makes 5 m/s. Yaw starts at 170 and gains
  // 0.4 a step, so it first reaches the seam after about 25 steps and turns 600 degrees in all.
  for (int i = 0; i < 1500; ++i) {
    const float r = yaw * float(M_PI) / 180.f;
    x += 0.1f * std::sin(r);
    z += 0.1f * std::cos(r);
    yaw += 0.4f;
    // Keeps yaw above -180 and at most 180, the same range the round trip test demands of decoded
    // poses.
    if (yaw > 180.f) yaw -= 360.f;
    // One step of about 25 m among steps of at most 0.1 m, so the encoding must also carry a jump
    // far outside its usual range. Later poses continue from the new place.
    if (i == 700) x += 25.f;  // teleported
    run.poses.push_back({x, z, yaw});
  }
  run.hitSteps = {120, 701};
  return run;
}

// Measures the shorter way round the circle. For 179.9 and -179.9 the plain difference is 359.8,
// but the result is 0.2; without this, a tiny rounding across the seam would look like a full
// turn.
float yawGap(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 360.f);
  return d > 180.f ? 360.f - d : d;
}

TEST(ReplayFile, RoundTripKeepsEveryPoseAndTheGrade) {
  const RunRecord run = sampleRun();
  const auto bytes = encodeRun(run);
  // For 1500 poses the limit is 3 * 1500 + 200 = 4700 bytes.
  EXPECT_LT(bytes.size(), 3u * run.poses.size() + 200u) << "about three bytes a step";
  RunRecord back;
  std::string why;
  ASSERT_TRUE(decodeRun(bytes, back, why)) << why;
  EXPECT_EQ(back.mode, 1);
  EXPECT_EQ(back.level, 7);
  EXPECT_EQ(back.car, 3);
  EXPECT_TRUE(back.parked);
  EXPECT_EQ(back.stars, 2);
  EXPECT_EQ(back.points, 6);
  EXPECT_EQ(back.hitSteps, run.hitSteps);
  // Must stop the test on a mismatch, since the loop indexes both lists by the same counter.
  ASSERT_EQ(back.poses.size(), run.poses.size());
  for (std::size_t i = 0; i < run.poses.size(); ++i) {
    // The tolerances allow half a centimetre and half of 0.05 degrees, plus a little float error.
    // Each pose is compared with its original, so rounding errors that add up from step to step
    // would soon exceed them.
    ASSERT_NEAR(back.poses[i].x, run.poses[i].x, 0.0051f) << i;
    ASSERT_NEAR(back.poses[i].z, run.poses[i].z, 0.0051f) << i;
    ASSERT_LE(yawGap(back.poses[i].yaw, run.poses[i].yaw), 0.026f) << i;
    ASSERT_GT(back.poses[i].yaw, -180.f);
    ASSERT_LE(back.poses[i].yaw, 180.f);
  }
}

TEST(ReplayFile, DamageIsRefusedWithAReasonAndNothingKept) {
  const auto good = encodeRun(sampleRun());
  struct Row {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Row> rows;
  rows.push_back({"empty", {}});
  rows.push_back({"not a replay", {'P', 'K', 3, 4, 0, 0, 0, 0}});
  // The cuts range from 10 bytes to a file that lacks only its last byte.
  for (std::size_t cut : {std::size_t(10), std::size_t(40), good.size() / 2, good.size() - 1})
    rows.push_back({"cut off", std::vector<std::uint8_t>(good.begin(), good.begin() + long(cut))});
  for (std::size_t at : {std::size_t(4), std::size_t(14), std::size_t(30), good.size() / 2, good.size() - 2}) {
    auto flipped = good;
    // Flips a single bit, at places from near the start to near the end, while the length stays
    // right.
    flipped[at] ^= 0x20;
    rows.push_back({"a byte changed", flipped});
  }
  auto longer = good;
  longer.push_back(0);
  rows.push_back({"a byte added", longer});

  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.what) + ", " + std::to_string(r.bytes.size()) + " bytes");
    RunRecord out;
    out.level = 42;  // must survive a refusal
    std::string why;
    EXPECT_FALSE(decodeRun(r.bytes, out, why));
    // The reason has to say where in the data decoding gave up.
    EXPECT_NE(why.find("at byte"), std::string::npos) << why;
    EXPECT_EQ(out.level, 42);
    EXPECT_TRUE(out.poses.empty());
  }
}

class SavedReplays : public ::testing::Test {
 protected:
  TempDir data;
  void SetUp() override {
    SavedFile::setFolder(data.path());
    Log::setEcho(false);
  }
  void TearDown() override {
    // The folder and the memory are shared by the whole process, so they are reset here for later
    // tests. The data member is still alive at this point, because members are destroyed after
    // TearDown.
    SavedFile::setFolder({});
    SavedFile::clearMemory();
    Log::setEcho(true);
  }
};

TEST_F(SavedReplays, ADamagedFileSaysSoOnceAndAMissingOneNothing) {
  const std::string name = ReplayFiles::bestName(0, 4);
  EXPECT_EQ(name, "replays/best-0-4.rpl");
  RunRecord out;
  // The log is judged by how much it grows: a missing file must add no line, and a damaged one
  // exactly one.
  std::size_t before = Log::count();
  EXPECT_EQ(ReplayFiles::load(name, out, "no ghost"), ReplayFiles::Loaded::Missing);
  EXPECT_EQ(Log::count(), before);

  ASSERT_TRUE(ReplayFiles::save(name, sampleRun()));
  ASSERT_EQ(ReplayFiles::load(name, out, "no ghost"), ReplayFiles::Loaded::Ok);
  EXPECT_EQ(out.poses.size(), 1500u);
  // No temporary file may remain beside the replay after a successful save.
  EXPECT_FALSE(std::filesystem::exists(data.path() / (name + ".tmp")));

  // Cuts the valid file short on disk, so the next load finds a file that exists but cannot be
  // decoded.
  std::filesystem::resize_file(data.path() / name, 100);
  before = Log::count();
  RunRecord again;
  EXPECT_EQ(ReplayFiles::load(name, again, "no ghost"), ReplayFiles::Loaded::Damaged);
  ASSERT_EQ(Log::count(), before + 1);
  // The line must carry both the file name and the text the caller passed in, here "no ghost".
  const std::string line = Log::lines(before)[0].text;
  EXPECT_NE(line.find("best-0-4.rpl"), std::string::npos) << line;
  EXPECT_NE(line.find("no ghost"), std::string::npos) << line;
  EXPECT_TRUE(again.poses.empty());
}

TEST_F(SavedReplays, NamesStayInsideTheDataFolder) {
  std::string error;
  // Covers an empty name, climbing out at the start and in the middle, an absolute path and a
  // leading dot.
  for (const char* bad : {"", "../outside.rpl", "/tmp/abs.rpl", "replays/../../x", "./x.rpl"}) {
    // Without this, a message left by the previous name could satisfy the check below.
    error.clear();
    EXPECT_FALSE(SavedFile::write(bad, {1, 2, 3}, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  EXPECT_FALSE(std::filesystem::exists(data.path().parent_path() / "outside.rpl"));
  ASSERT_TRUE(SavedFile::write("replays/x.rpl", {1, 2, 3}, error)) << error;
  // The second content is shorter on purpose: writing over the old bytes in place would leave 4,
  // 5, 3.
  ASSERT_TRUE(SavedFile::write("replays/x.rpl", {4, 5}, error)) << error;  // replaced whole
  SavedFile::Bytes back;
  ASSERT_TRUE(SavedFile::read("replays/x.rpl", back, 100, error)) << error;
  EXPECT_EQ(back, (SavedFile::Bytes{4, 5}));
  // The file holds 2 bytes, so a limit of 1 must refuse it, while the limit of 100 above let it
  // through.
  EXPECT_FALSE(SavedFile::read("replays/x.rpl", back, 1, error));  // over the size limit
}

}  // namespace
}  // namespace cp::test
