#pragma once
// Exercises the crash reporting: raises a test error on its first frame and then every 61
// frames. Placed in no shipped scene.
#include "engine/Behaviour.h"

namespace cp {

class CrashTestTrigger final : public Behaviour {
  CP_TYPE(CrashTestTrigger, Behaviour)
 public:
  static void Reflect(TypeBuilder<CrashTestTrigger>& t);
  static constexpr const char* kMessage = "test exception please ignore";
  int updatesBeforeException = 0;
  void Start() override { updatesBeforeException = 0; }
  void Update() override;
};

}  // namespace cp
