// World matrices kept between frames: a write to an object or to any ancestor shows in the next
// lookup, as the matrix built afresh would.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "present/RenderPose.h"

namespace cp {
namespace {

// Compares element by element, column first as glm indexes, with a tolerance because equal poses
// may differ in rounding.
void expectSame(const glm::mat4& a, const glm::mat4& b, const char* what) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-5f) << what << " [" << c << "][" << r << "]";
}

TEST(RenderPoseCache, FollowsWritesToTheObjectAndEveryAncestor) {
  Engine engine;
  GameObject& root = engine.CreateObject("Root");
  GameObject& mid = engine.CreateObject("Mid", &root);
  GameObject& leaf = engine.CreateObject("Leaf", &mid);
  leaf.transform().setLocalPosition({1, 0, 0});
  RenderPoseCache cache;
  // This lookup fills the cache, so the steps below test an entry that already exists.
  expectSame(cache.matrix(leaf), renderMatrix(leaf), "first lookup");

  struct Step {
    const char* what;
    void (*write)(GameObject& root, GameObject& mid, GameObject& leaf);
  };
  // The steps add up, each starting from the pose the last one left. After "leaf moved" the leaf
  // stands at (0, 6, 5): local height 3 times root scale 2, plus the root's z of 5. Reparenting
  // with false keeps the local pose, so only mid's 90 degree turn drops out.
  const Step steps[] = {
      {"root moved", [](GameObject& r, GameObject&, GameObject&) { r.transform().setPosition({0, 0, 5}); }},
      {"mid turned", [](GameObject&, GameObject& m, GameObject&) { m.transform().setLocalEulerAngles({0, 90, 0}); }},
      {"root scaled", [](GameObject& r, GameObject&, GameObject&) { r.transform().setLocalScale({2, 2, 2}); }},
      {"leaf moved", [](GameObject&, GameObject&, GameObject& l) { l.transform().setLocalPosition({0, 3, 0}); }},
      {"leaf moved to the root", [](GameObject& r, GameObject&, GameObject& l) { l.SetParent(&r, false); }},
  };
  for (const Step& s : steps) {
    const glm::mat4 before = cache.matrix(leaf);
    s.write(root, mid, leaf);
    cache.endFrame();
    const glm::mat4 now = renderMatrix(leaf);
    // Without this check, a step that changed nothing would let a stale matrix pass.
    EXPECT_NE(before, now) << s.what << ": the write moves the leaf";
    expectSame(cache.matrix(leaf), now, s.what);
  }
}

TEST(RenderPoseCache, ForgetsObjectsNoLongerDrawn) {
  Engine engine;
  RenderPoseCache cache;
  GameObject& a = engine.CreateObject("A");
  cache.matrix(a);
  EXPECT_EQ(cache.size(), 1u);
  // The object stays alive throughout, so its entry must go through lack of lookups alone; the
  // exact frame is left open.
  for (int i = 0; i < 400; ++i) cache.endFrame();
  EXPECT_EQ(cache.size(), 0u);
}

}  // namespace
}  // namespace cp
