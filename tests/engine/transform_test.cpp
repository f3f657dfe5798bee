// Transforms and the Euler / yaw conventions: left-handed, x right, y up, z forward; yaw 0 faces
// +z and 90 faces +x; rotation = Ry * Rx * Rz in degrees.
#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "Probe.h"

namespace cp::test {
namespace {

// Absolute tolerance on the length of the difference, used for positions, directions and angles in
// degrees alike.
constexpr float kEps = 1e-4f;

void expectNear(const glm::vec3& a, const glm::vec3& b, const std::string& what) {
  EXPECT_LT(glm::length(a - b), kEps) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                      << b.y << ", " << b.z << ")";
}
// A quaternion and its negative are the same rotation, hence the abs. For unit quaternions the dot
// product is the cosine of half the angle between them, so this limit lets through rotations up to
// about half a degree apart.
bool sameRotation(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 1.f - 1e-5f; }

TEST(Euler, AxesFollowTheConvention) {
  struct Case {
    glm::vec3 euler;
    glm::vec3 axis;      // local axis
    glm::vec3 expected;  // where it points
  };
  const glm::vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
  // In the last case, pitch 45 tips +z to (0, -0.71, 0.71), then yaw 90 carries the z part over to
  // x, giving (0.71, -0.71, 0). Yaw before pitch would leave +x unpitched, so these cases pin down
  // the order.
  const std::vector<Case> cases = {
      {{0, 90, 0}, Z, X},    // yaw 90 faces +x
      {{0, -90, 0}, Z, -X},
      {{0, 180, 0}, Z, -Z},
      {{90, 0, 0}, Z, -Y},   // pitch down
      {{0, 0, 90}, X, Y},    // roll
      {{90, 90, 0}, Z, -Y},  // pitch applied before yaw: still straight down
      {{0, 90, 90}, X, Y},   // roll before yaw: right turns up
      {{45, 90, 0}, Z, glm::normalize(glm::vec3(1, -1, 0))},
  };
  for (auto& c : cases) {
    glm::quat q = quatFromEuler(c.euler);
    expectNear(q * c.axis, c.expected, "euler " + std::to_string(c.euler.x) + "," + std::to_string(c.euler.y) + "," + std::to_string(c.euler.z));
  }
  // The composition order, spelled out.
  glm::vec3 e{20, 30, 40};
  // The rightmost factor acts first: roll, then pitch, then yaw.
  glm::quat manual = quatFromEuler({0, e.y, 0}) * quatFromEuler({e.x, 0, 0}) * quatFromEuler({0, 0, e.z});
  EXPECT_TRUE(sameRotation(quatFromEuler(e), manual));
}

TEST(Euler, RoundTripsIntoZeroTo360) {
  struct Case {
    glm::vec3 in, out;
  };
  // Negative and overlarge angles come back wrapped: -10 as 350, and 450 as 90. The pitches here
  // stay within 90 degrees of level (300 is -60), where the same three angles can be recovered.
  const std::vector<Case> cases = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, -20, -30}, {350, 340, 330}},
      {{0, 360, 0}, {0, 0, 0}},
      {{0, 450, 0}, {0, 90, 0}},
      {{80, 190, 359}, {80, 190, 359}},
      {{300, 10, 0}, {300, 10, 0}},
  };
  for (auto& c : cases) {
    glm::vec3 got = eulerFromQuat(quatFromEuler(c.in));
    // A plain distance that does not wrap: 359.9999 in place of 0 would fail, although it is
    // nearly the same angle.
    expectNear(got, c.out, "euler round trip");
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(got[i], 0.f);
      EXPECT_LT(got[i], 360.f);
    }
  }
  // Pitch beyond 90, and gimbal lock: the angles differ but the rotation is the same.
  for (glm::vec3 e : {glm::vec3(120, 30, 10), glm::vec3(90, 30, 0), glm::vec3(-90, 30, 20), glm::vec3(90, 0, 45)})
    EXPECT_TRUE(sameRotation(quatFromEuler(eulerFromQuat(quatFromEuler(e))), quatFromEuler(e)));
}

TEST(Euler, YawOfIsInMinus180To180) {
  struct Case {
    glm::quat q;
    float yaw;
  };
  // The range excludes -180 and includes 180, so a yaw of -180 reads as 180 and 270 as -90. In the
  // last case the forward axis points straight down and has no horizontal part, yet the heading of
  // 40 must still come out.
  const std::vector<Case> cases = {
      {quatFromYaw(0), 0},
      {quatFromYaw(90), 90},
      {quatFromYaw(-90), -90},
      {quatFromYaw(270), -90},
      {quatFromYaw(180), 180},
      {quatFromYaw(-180), 180},
      {quatFromEuler({30, 60, 0}), 60},   // pitch does not change the heading
      {quatFromEuler({0, 60, 25}), 60},   // nor roll
      {quatFromEuler({90, 40, 0}), 40},   // looking straight down
  };
  for (auto& c : cases) EXPECT_NEAR(yawOf(c.q), c.yaw, 1e-3f);
}

class Transforms : public EngineTest {};

TEST_F(Transforms, WorldPoseUnderParentRotationAndScale) {
  GameObject& parent = engine->CreateObject("P");
  GameObject& child = engine->CreateObject("C", &parent);
  parent.transform().setLocalPosition({10, 0, 0});
  parent.transform().setLocalRotation(quatFromYaw(90));
  parent.transform().setLocalScale({2, 2, 2});
  child.transform().setLocalPosition({1, 0, 0});
  child.transform().setLocalRotation(quatFromYaw(90));
  // Yaw 90 turns +x into -z; scaled by 2; offset by the parent.
  expectNear(child.transform().position(), {10, 0, -2}, "child position");
  // The parent's yaw of 90 and the child's own 90 add up to 180.
  EXPECT_NEAR(yawOf(child.transform().rotation()), 180.f, 1e-3f);
  expectNear(child.transform().forward(), {0, 0, -1}, "forward");
  expectNear(child.transform().right(), {-1, 0, 0}, "right");
  expectNear(child.transform().up(), {0, 1, 0}, "up");
  expectNear(child.transform().lossyScale(), {2, 2, 2}, "scale");
  // Step by step: the child's yaw turns (0, 0, 1) into (1, 0, 0), its offset makes that (2, 0, 0),
  // the parent's scale (4, 0, 0), the parent's yaw (0, 0, -4), and the parent's position (10, 0,
  // -4).
  expectNear(child.transform().transformPoint({0, 0, 1}), {10, 0, -4}, "transformPoint");
  expectNear(child.transform().inverseTransformPoint({10, 0, -4}), {0, 0, 1}, "inverseTransformPoint");
  // World writes land exactly.
  child.transform().setPosition({3, 4, 5});
  expectNear(child.transform().position(), {3, 4, 5}, "setPosition");
  child.transform().setRotation(quatFromYaw(-30));
  EXPECT_NEAR(yawOf(child.transform().rotation()), -30.f, 1e-3f);
  // The same heading in the other range: yawOf gives -30 where the Euler angles, kept from 0 to
  // 360, give 330.
  expectNear(child.transform().eulerAngles(), {0, 330, 0}, "eulerAngles");
  // The step is along world x, taking 3 to 4, even though both the child and its parent are
  // turned.
  child.transform().translate({1, 0, 0});
  expectNear(child.transform().position(), {4, 4, 5}, "translate");
  child.transform().rotateAroundWorldY(30);
  EXPECT_NEAR(yawOf(child.transform().rotation()), 0.f, 1e-3f);
  // Clears the local rotation first, so the angles read back below are those of the single rotate
  // call.
  child.transform().setLocalEulerAngles({0, 0, 0});
  child.transform().rotate({0, 45, 0});
  expectNear(child.transform().localEulerAngles(), {0, 45, 0}, "rotate");
}

TEST_F(Transforms, SetParentKeepsTheWorldPoseOrTheLocalPose) {
  GameObject& parent = engine->CreateObject("P");
  parent.transform().setLocalPosition({5, 0, 0});
  parent.transform().setLocalRotation(quatFromYaw(90));
  parent.transform().setLocalScale({2, 1, 1});
  GameObject& a = engine->CreateObject("A");
  a.transform().setLocalPosition({1, 2, 3});
  a.transform().setLocalRotation(quatFromYaw(10));
  // To stay at (1, 2, 3) under this parent the local position has to become (-1.5, 2, -4): the
  // offset (-4, 2, 3) turned back by 90 degrees, then x halved for the scale of 2.
  a.SetParent(&parent);  // world pose stays
  expectNear(a.transform().position(), {1, 2, 3}, "world position kept");
  EXPECT_NEAR(yawOf(a.transform().rotation()), 10.f, 1e-3f);
  a.SetParent(nullptr);
  expectNear(a.transform().position(), {1, 2, 3}, "back at the root");
  GameObject& b = engine->CreateObject("B");
  b.transform().setLocalPosition({1, 0, 0});
  b.SetParent(&parent, false);  // local pose stays
  expectNear(b.transform().localPosition(), {1, 0, 0}, "local kept");
  // The local (1, 0, 0) is doubled to (2, 0, 0), turned to (0, 0, -2) and moved by the parent's
  // (5, 0, 0).
  expectNear(b.transform().position(), {5, 0, -2}, "moved with the parent");
  // A went back to the root above, so B is the parent's only child and gets index 0.
  EXPECT_EQ(b.siblingIndex(), 0);
  EXPECT_EQ(b.path(), "/P/B");
  EXPECT_TRUE(b.isChildOf(parent));
  EXPECT_FALSE(parent.isChildOf(b));
  EXPECT_EQ(parent.child("B"), &b);
  EXPECT_EQ(parent.child("Z"), nullptr);
}

// The world matrix is kept between reads: every write up the chain (and a reparenting) must
// show in the next read, as the product of the chain's local matrices.
TEST_F(Transforms, WorldMatrixReadAgainFollowsEveryWriteUpTheChain) {
  GameObject& root = engine->CreateObject("R");
  GameObject& mid = engine->CreateObject("M", &root);
  GameObject& leaf = engine->CreateObject("L", &mid);
  GameObject& other = engine->CreateObject("O");
  leaf.transform().setLocalPosition({0, 0, 2});
  // Composes translation, rotation and scale from the plain local values, so the expected matrix
  // does not depend on any kept world matrix.
  auto local = [](const Transform& t) {
    return glm::translate(glm::mat4(1.f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(glm::mat4(1.f), t.localScale());
  };
  auto expected = [&](const GameObject& o) {
    glm::mat4 m(1.f);
    // Walks from the object to its root and multiplies each ancestor on the left, so the root's
    // matrix ends up outermost.
    for (const GameObject* a = &o; a; a = a->parent()) m = local(a->transform()) * m;
    return m;
  };
  struct Case {
    const char* what;
    std::function<void()> write;
  };
  // The writes add up and their order matters: the old parent moves while the leaf hangs
  // elsewhere, and the last case puts the leaf back under mid, where that earlier move must show.
  const std::vector<Case> cases = {
      {"nothing yet", [] {}},
      {"root rotation", [&] { root.transform().setRotation(quatFromYaw(30)); }},
      {"mid scale", [&] { mid.transform().setLocalScale({2, 1, 3}); }},
      {"mid position", [&] { mid.transform().setLocalPosition({1, 2, 3}); }},
      {"leaf world pose", [&] { leaf.transform().setPositionAndRotation({4, 0, 4}, quatFromYaw(-50)); }},
      {"root back to the identity", [&] { root.transform().setRotation(glm::quat(1, 0, 0, 0)); }},
      {"reparent, pose kept", [&] { leaf.SetParent(&other); }},
      {"new parent moves", [&] { other.transform().setLocalPosition({0, 0, 7}); }},
      {"old parent moves", [&] { mid.transform().setLocalPosition({9, 9, 9}); }},
      {"back under mid, local pose kept", [&] { leaf.SetParent(&mid, false); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    (void)leaf.transform().localToWorld();  // read (and kept) before the write
    (void)mid.transform().localToWorld();
    c.write();
    // Both sides are taken after the write; the reads above made sure a matrix from before it was
    // there to go stale.
    const glm::mat4 got = leaf.transform().localToWorld(), want = expected(leaf);
    for (int col = 0; col < 4; ++col)
      for (int row = 0; row < 4; ++row) EXPECT_NEAR(got[col][row], want[col][row], 1e-4f) << col << "," << row;
    expectNear(leaf.transform().position(), glm::vec3(want[3]), "position");
    expectNear(leaf.transform().transformPoint({1, 0, 0}), glm::vec3(want * glm::vec4(1, 0, 0, 1)), "transformPoint");
  }
}

TEST_F(Transforms, VersionChangesOnEveryWriteUpTheChain) {
  GameObject& root = engine->CreateObject("R");
  GameObject& mid = engine->CreateObject("M", &root);
  GameObject& leaf = engine->CreateObject("L", &mid);
  GameObject& other = engine->CreateObject("O");
  struct Case {
    const char* what;
    std::function<void()> write;
    // False where the leaf's version must stay the same, so that a version bumped without need
    // fails the test just as a missed change does.
    bool leafChanges;
  };
  // Runs as one sequence: after the reparenting a move of mid no longer concerns the leaf, while a
  // move of other does. Plain reads leave the version alone.
  const std::vector<Case> cases = {
      {"leaf local position", [&] { leaf.transform().setLocalPosition({1, 0, 0}); }, true},
      {"root rotation", [&] { root.transform().setRotation(quatFromYaw(5)); }, true},
      {"mid scale", [&] { mid.transform().setLocalScale({2, 2, 2}); }, true},
      {"root world position", [&] { root.transform().setPosition({0, 1, 0}); }, true},
      {"reparent", [&] { leaf.SetParent(&other); }, true},
      {"old parent moves", [&] { mid.transform().setLocalPosition({3, 0, 0}); }, false},
      {"new parent moves", [&] { other.transform().translate({0, 0, 1}); }, true},
      {"reads only", [&] { (void)leaf.transform().position(); (void)root.transform().rotation(); }, false},
  };
  for (auto& c : cases) {
    // Read afresh for each case, since the earlier writes have already moved it on. The test asks
    // only whether it differs, not by how much.
    std::uint64_t before = leaf.transform().version();
    EXPECT_EQ(before, leaf.hierarchyVersion());
    c.write();
    EXPECT_EQ(leaf.transform().version() != before, c.leafChanges) << c.what;
  }
}

}  // namespace
}  // namespace cp::test
