// The steering feel: the wheels turn toward the input's lock at the sensitivity share of the
// tuned rate and come back toward the centre at the return share; 1 and 1 are the tuned car.
#include <gtest/gtest.h>

#include "platform/VehicleModel.h"

namespace cp {
namespace {

constexpr float kDt = 0.02f;

// The steering angle after `steps` physics steps at rest with `steer` held.
float steerAfter(VehicleModel& m, const SteeringFeel& feel, float steer, int steps) {
  VehicleModel::Controls c;
  c.steering = feel;
  DriveCommand in;
  in.steer = steer;
  for (int i = 0; i < steps; ++i) m.step(ChassisState{}, in, c, kDt);
  return m.steerAngle();
}

TEST(SteeringFeel, SharesScaleTheRateOutAndBack) {
  const float rate = VehicleTuning::kSteerRate * kDt;  // degrees per step as tuned
  struct Row {
    SteeringFeel feel;
    float outAfter3, backAfter2;  // from the centre toward full right; then let go
  };
  for (const Row& r : {Row{{1.f, 1.f}, 3 * rate, 3 * rate - 2 * rate}, Row{{2.f, 1.f}, 6 * rate, 6 * rate - 2 * rate},
                       Row{{0.5f, 1.f}, 1.5f * rate, 0.f}, Row{{1.f, 0.5f}, 3 * rate, 3 * rate - rate},
                       Row{{1.f, 2.f}, 3 * rate, 0.f}}) {
    VehicleModel m;
    EXPECT_NEAR(steerAfter(m, r.feel, 1.f, 3), r.outAfter3, 1e-3f) << r.feel.sensitivity << " " << r.feel.returnSpeed;
    EXPECT_NEAR(steerAfter(m, r.feel, 0.f, 2), r.backAfter2, 1e-3f) << r.feel.sensitivity << " " << r.feel.returnSpeed;
  }
  // Across the centre to the other side: back at the return share, then out at the sensitivity.
  VehicleModel m;
  steerAfter(m, {1.f, 1.f}, 1.f, 2);  // 2 steps right
  EXPECT_NEAR(steerAfter(m, {1.f, 0.5f}, -1.f, 1), 2 * rate - 0.5f * rate, 1e-3f);
  // The lock is the model's whatever the share.
  VehicleModel full;
  EXPECT_NEAR(steerAfter(full, {2.f, 2.f}, 1.f, 200), VehicleTuning::kMaxSteerDeg, 1e-3f);
}

}  // namespace
}  // namespace cp
