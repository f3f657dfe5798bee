// Answers kept for callers that ask the same every frame: a component lookup kept while the
// scene's structure holds, and a body's drawn yaw kept while its poses, tilt and alpha hold.
// Each must always be what asking afresh gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "Probe.h"
#include "engine/PhysicsData.h"

namespace cp::test {
namespace {

class KeptAnswers : public EngineTest {};

TEST_F(KeptAnswers, AKeptComponentIsAlwaysWhatGetComponentFinds) {
  GameObject& a = engine->CreateObject("A");
  GameObject& b = engine->CreateObject("B");
  a.AddComponent<Quiet>();
  KeptComponent<Probe> kept;
  Probe* second = nullptr;
  struct Row {
    const char* what;
    std::function<void()> change;
    GameObject* asked;
  };
  const std::vector<Row> rows = {
      {"none yet", [] {}, &a},
      {"one added", [&] { a.AddComponent<Probe>(); }, &a},
      {"another after it (the first stays the answer)", [&] { second = &a.AddComponent<EarlyProbe>(); }, &a},
      {"another object asked", [] {}, &b},
      {"back to the first", [] {}, &a},
      {"the first removed", [&] {
         engine->Destroy(*a.GetComponent<Probe>());
         engine->tick(0.02f);  // destroys wait for the end of the frame
       }, &a},
      {"the last removed", [&] {
         engine->Destroy(*second);
         engine->tick(0.02f);
       }, &a},
      {"one added to a child (not the object's own)", [&] { engine->CreateObject("C", &a).AddComponent<Probe>(); }, &a},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    r.change();
    EXPECT_EQ(kept.of(*r.asked), r.asked->GetComponent<Probe>());
    EXPECT_EQ(kept.of(*r.asked), r.asked->GetComponent<Probe>());  // asked again, unchanged
  }
}

TEST_F(KeptAnswers, AKeptDrawnYawIsAlwaysTheYawOfTheDrawnRotation) {
  Registry::get().add<Rigidbody>();  // not among the probes' types
  GameObject& o = engine->CreateObject("Body");
  Rigidbody& rb = o.AddComponent<Rigidbody>();
  struct Row {
    const char* what;
    std::function<void()> change;
    float alpha;
  };
  const std::vector<Row> rows = {
      {"at rest", [] {}, 0.5f},
      {"a step", [&] { rb.recordStep({{1.f, 0.f, 2.f}, 30.f}, {}, 0.f); }, 0.5f},
      {"the same alpha again", [] {}, 0.5f},
      {"another alpha", [] {}, 0.25f},
      {"a step across the half turn", [&] { rb.recordStep({{1.f, 0.f, 2.f}, -170.f}, {}, 0.f); }, 0.25f},
      {"a step across it back", [&] { rb.recordStep({{1.f, 0.f, 2.f}, 175.f}, {}, 0.f); }, 0.75f},
      {"a tilt", [&] { rb.tilt = quatFromEuler({5.f, 0.f, -3.f}); }, 0.75f},
      {"the poses reset", [&] { rb.resetPoses({{0.f, 0.f, 0.f}, 90.f}); }, 0.75f},
      {"zero and minus zero", [&] { rb.resetPoses({{0.f, 0.f, 0.f}, 0.f}); rb.tilt = glm::quat(1.f, 0.f, 0.f, 0.f); }, 0.f},
      {"minus zero", [&] { rb.resetPoses({{0.f, 0.f, 0.f}, -0.f}); }, -0.f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    r.change();
    const float fresh = yawOf(rb.interpolatedRotation(r.alpha)), kept = rb.interpolatedYaw(r.alpha);
    std::uint32_t freshBits, keptBits;  // bit for bit: minus zero is not zero here
    std::memcpy(&freshBits, &fresh, sizeof fresh);
    std::memcpy(&keptBits, &kept, sizeof kept);
    EXPECT_EQ(keptBits, freshBits) << fresh;
  }
}

}  // namespace
}  // namespace cp::test
