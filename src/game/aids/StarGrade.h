#pragma once
// The star grade of a park: five criteria, each worth 0, 1 or 2 points, and 1 to 3 stars from
// the sum. A car that parked always earns at least one star.
//
//   criterion            2 points      1 point       0 points
//   centre (m off)       <= 0.20       <= 0.50       more
//   heading (degrees)    <= 2          <= 6          more (the judge allows 15)
//   direction changes    0             1 or 2        3 or more
//   hits                 0             1             2 (3 fail the level)
//   time (s)             <= 20         <= 40         more
//
// Stars: 8 to 10 points three, 5 to 7 two, otherwise one.
#include <array>
#include <string>

namespace cp {

struct GradeInputs {
  float centreOffset = 0.f;  // metres from the car's centre to the bay's, in the ground plane
  float headingError = 0.f;  // degrees between the car's heading and the bay's axis
  int directionChanges = 0;  // forward <-> reverse while moving
  int hits = 0;              // obstacles hit
  float seconds = 0.f;       // from the level's first step with the car to the park
};

struct GradeLine {
  const char* name;   // "Centre", "Heading", "Turns", "Hits", "Time"
  std::string value;  // the measure with its unit ("0.12 m")
  int points = 0;     // 0..kMaxPoints
  // "Centre  0.12 m  2/2": the line the complete panel shows.
  std::string text() const;
};

struct Grade {
  static constexpr int kMaxPoints = 2;  // per criterion
  static constexpr int kCriteria = 5;
  int stars = 1;   // 1..3
  int points = 0;  // 0..10
  std::array<GradeLine, kCriteria> lines{};
};

Grade gradePark(const GradeInputs& in);

// Which of two graded runs is better: more stars, then more points, then quicker.
bool betterRun(int stars, int points, int frames, int otherStars, int otherPoints, int otherFrames);

}  // namespace cp
