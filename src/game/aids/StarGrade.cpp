/*
 * Grades a park from five measures where smaller is better, and ranks two graded runs. gradePark
 * gives each measure a text and its points, sums the points and maps the sum to stars.
 * GradeLine::text joins one line for display.
 */
#include "game/aids/StarGrade.h"

#include <cmath>
#include <cstdio>

namespace cp {

namespace {

// Points for a measure where smaller is better: 2 up to `full`, 1 up to `half`, else 0.
int pointsFor(float measure, float full, float half) {
  // Comparisons with NaN are false, so the negated test catches it here; measure > half would let
  // it through to 1 point.
  if (!(measure <= half)) return 0;  // NaN scores nothing
  return measure <= full ? 2 : 1;
}

std::string fixed(float v, int digits, const char* unit) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.*f %s", digits, double(v), unit);
  return buffer;
}

}  // namespace

std::string GradeLine::text() const {
  return std::string(name) + "  " + value + "  " + std::to_string(points) + "/" + std::to_string(Grade::kMaxPoints);
}

Grade gradePark(const GradeInputs& in) {
  Grade g;
  // The sign is dropped so that -0.3 m scores 1 point like 0.3; raw, it would pass <= 0.20 and
  // score 2.
  const float offset = std::fabs(in.centreOffset), heading = std::fabs(in.headingError);
  g.lines[0] = {"Centre", fixed(offset, 2, "m"), pointsFor(offset, 0.20f, 0.50f)};
  g.lines[1] = {"Heading", fixed(heading, 1, "deg"), pointsFor(heading, 2.f, 6.f)};
  g.lines[2] = {"Turns", std::to_string(in.directionChanges), pointsFor(float(in.directionChanges), 0.f, 2.f)};
  g.lines[3] = {"Hits", std::to_string(in.hits), pointsFor(float(in.hits), 0.f, 1.f)};
  g.lines[4] = {"Time", fixed(in.seconds, 1, "s"), pointsFor(in.seconds, 20.f, 40.f)};
  g.points = 0;
  for (const GradeLine& line : g.lines) g.points += line.points;
  g.stars = g.points >= 8 ? 3 : g.points >= 5 ? 2 : 1;
  return g;
}

bool betterRun(int stars, int points, int frames, int otherStars, int otherPoints, int otherFrames) {
  if (stars != otherStars) return stars > otherStars;
  if (points != otherPoints) return points > otherPoints;
  return frames < otherFrames;
}

}  // namespace cp
