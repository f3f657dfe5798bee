// The star grade: each criterion's bands at their edges, the stars from the sum, the breakdown
// lines, and which of two runs counts as the better one.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/aids/LevelGradeBadges.h"
#include "game/aids/StarGrade.h"

namespace cp::test {
namespace {

// A park that earns full points everywhere; rows change one criterion at a time.
GradeInputs perfect() { return GradeInputs{0.05f, 1.f, 0, 0, 12.f}; }

// Each row spoils one criterion of a perfect park. The other four must keep their 2 points, which
// shows that the criteria do not affect one another.
TEST(StarGrade, EachCriterionScoresByItsBands) {
  struct Row {
    const char* what;
    // Index into the grade's lines: 0 centre, 1 heading, 2 direction changes, 3 hits, 4 time.
    int criterion;
    void (*change)(GradeInputs&);
    int points;
  };
  // The upper edge belongs to the better band: 0.20 m still earns 2 points and 0.21 m earns 1.
  // Heading is judged by its size, so -3 degrees scores 1, and an unmeasured centre (NaN) must
  // score 0 and not slip through a comparison.
  const Row rows[] = {
      {"centre at 0.20 m", 0, [](GradeInputs& g) { g.centreOffset = 0.20f; }, 2},
      {"centre at 0.21 m", 0, [](GradeInputs& g) { g.centreOffset = 0.21f; }, 1},
      {"centre at 0.50 m", 0, [](GradeInputs& g) { g.centreOffset = 0.50f; }, 1},
      {"centre at 0.51 m", 0, [](GradeInputs& g) { g.centreOffset = 0.51f; }, 0},
      {"centre unmeasured", 0, [](GradeInputs& g) { g.centreOffset = std::numeric_limits<float>::quiet_NaN(); }, 0},
      {"heading 2 deg", 1, [](GradeInputs& g) { g.headingError = 2.f; }, 2},
      {"heading -3 deg", 1, [](GradeInputs& g) { g.headingError = -3.f; }, 1},
      {"heading 6.5 deg", 1, [](GradeInputs& g) { g.headingError = 6.5f; }, 0},
      {"one direction change", 2, [](GradeInputs& g) { g.directionChanges = 1; }, 1},
      {"two direction changes", 2, [](GradeInputs& g) { g.directionChanges = 2; }, 1},
      {"three direction changes", 2, [](GradeInputs& g) { g.directionChanges = 3; }, 0},
      {"one hit", 3, [](GradeInputs& g) { g.hits = 1; }, 1},
      {"two hits", 3, [](GradeInputs& g) { g.hits = 2; }, 0},
      {"20 s", 4, [](GradeInputs& g) { g.seconds = 20.f; }, 2},
      {"40 s", 4, [](GradeInputs& g) { g.seconds = 40.f; }, 1},
      {"41 s", 4, [](GradeInputs& g) { g.seconds = 41.f; }, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    GradeInputs in = perfect();
    r.change(in);
    const Grade g = gradePark(in);
    for (int c = 0; c < Grade::kCriteria; ++c) EXPECT_EQ(g.lines[c].points, c == r.criterion ? r.points : 2) << c;
    // The four untouched criteria give 4 * 2 = 8, so a row worth 1 point totals 9.
    EXPECT_EQ(g.points, 8 + r.points);
  }
}

TEST(StarGrade, StarsFollowThePointTotal) {
  struct Row {
    GradeInputs in;
    int points, stars;
  };
  // The inputs are centre offset, heading error, direction changes, hits and seconds. The third
  // row scores 1 + 1 + 1 + 2 + 2 = 7, just under the 8 that still earns three stars. Likewise 5
  // points keep two stars and 4 drop to one.
  const Row rows[] = {
      {perfect(), 10, 3},
      {{0.3f, 3.f, 0, 0, 12.f}, 8, 3},    // two criteria at 1
      {{0.3f, 3.f, 1, 0, 12.f}, 7, 2},
      {{0.3f, 3.f, 1, 1, 30.f}, 5, 2},
      {{0.3f, 3.f, 1, 1, 50.f}, 4, 1},
      {{0.9f, 12.f, 5, 2, 90.f}, 0, 1},  // a park is always worth a star
  };
  for (const Row& r : rows) {
    const Grade g = gradePark(r.in);
    EXPECT_EQ(g.points, r.points);
    EXPECT_EQ(g.stars, r.stars) << g.points;
  }
}

TEST(StarGrade, BreakdownLinesNameTheMeasureAndItsPoints) {
  // The inputs have more digits than the lines show, so this also fixes the rounding: 4.26 becomes
  // 4.3 and 33.333 becomes 33.3.
  const Grade g = gradePark({0.123f, 4.26f, 2, 1, 33.333f});
  EXPECT_EQ(g.lines[0].text(), "Centre  0.12 m  2/2");
  EXPECT_EQ(g.lines[1].text(), "Heading  4.3 deg  1/2");
  EXPECT_EQ(g.lines[2].text(), "Turns  2  1/2");
  EXPECT_EQ(g.lines[3].text(), "Hits  1  1/2");
  EXPECT_EQ(g.lines[4].text(), "Time  33.3 s  1/2");
}

TEST(StarGrade, BetterRunComparesStarsThenPointsThenTime) {
  // The arguments are stars, points and time of the new run, then the same for the kept one. The
  // times here favour the losing side, 900 against 100, so a comparison that looked at time too
  // early would fail.
  EXPECT_TRUE(betterRun(3, 8, 900, 2, 7, 100));
  EXPECT_FALSE(betterRun(2, 7, 100, 3, 8, 900));
  EXPECT_TRUE(betterRun(2, 7, 900, 2, 6, 100));
  EXPECT_TRUE(betterRun(2, 7, 100, 2, 7, 101));
  EXPECT_FALSE(betterRun(2, 7, 101, 2, 7, 101));  // a tie keeps the run already kept
}

TEST(StarGrade, GridBadgeShowsOnlyGradesOneToThree) {
  EXPECT_EQ(LevelGradeBadges::badgeText(1), "\u2605\u2606\u2606");
  EXPECT_EQ(LevelGradeBadges::badgeText(3), "\u2605\u2605\u2605");
  // Numbers outside 1 to 3 must give an empty text, not a row of hollow stars or more than three.
  for (int odd : {0, -1, 4, 999}) EXPECT_EQ(LevelGradeBadges::badgeText(odd), "") << odd;
}

}  // namespace
}  // namespace cp::test
