/*
 * Feeds an Input by hand and checks what one frame of it reports for fingers, the pointer, keys
 * and pad buttons. The order matters throughout: beginFrame closes the previous frame, then events
 * are fed, then the state is read. Presses, releases and movement belong to the frame they arrived
 * in, while held state carries over until the matching release.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/Input.h"

namespace cp {
namespace {

// One frame: what the front end feeds, then what finger 1 looks like.
struct TouchFrame {
  const char* what;
  std::function<void(Input&)> feed;
  int count;
  TouchPhase phase;
  // The movement over the whole frame, not that of the last event.
  glm::vec2 delta;
};

TEST(Input, TouchPhasesFollowTheFingerFrameByFrame) {
  // The rows are one continuous story on a single Input, so each starts from where the one before
  // left the finger, and none can be moved or dropped alone. In "two moves" the finger goes from
  // (10, 10) through (15, 10) to (20, 12), a delta of (10, 2); the release at (25, 12) then adds
  // (5, 0) of its own.
  const TouchFrame frames[] = {
      {"down", [](Input& in) { in.touchDown(1, {10, 10}); }, 1, TouchPhase::Began, {0, 0}},
      {"held still", [](Input&) {}, 1, TouchPhase::Stationary, {0, 0}},
      {"two moves", [](Input& in) { in.touchMove(1, {15, 10}); in.touchMove(1, {20, 12}); }, 1, TouchPhase::Moved, {10, 2}},
      {"move to the same place", [](Input& in) { in.touchMove(1, {20, 12}); }, 1, TouchPhase::Stationary, {0, 0}},
      {"up after a move", [](Input& in) { in.touchUp(1, {25, 12}); }, 1, TouchPhase::Ended, {5, 0}},
      {"gone", [](Input&) {}, 0, TouchPhase::Began, {0, 0}},
      {"down and moved in one frame", [](Input& in) { in.touchDown(1, {0, 0}); in.touchMove(1, {3, 4}); }, 1, TouchPhase::Began, {3, 4}},
      {"down again while held is a move", [](Input& in) { in.touchDown(1, {5, 4}); }, 1, TouchPhase::Moved, {2, 0}},
      {"up", [](Input& in) { in.touchUp(1, {5, 4}); }, 1, TouchPhase::Ended, {0, 0}},
      {"tap inside one frame", [](Input& in) { in.touchDown(1, {7, 7}); in.touchUp(1, {7, 7}); }, 1, TouchPhase::Ended, {0, 0}},
      {"tap gone", [](Input&) {}, 0, TouchPhase::Began, {0, 0}},
  };
  Input in;
  for (const auto& f : frames) {
    SCOPED_TRACE(f.what);
    in.beginFrame();
    f.feed(in);
    ASSERT_EQ(in.touchCount(), f.count);
    // With no touch there is no element to index; the phase and delta in those rows are mere
    // fillers.
    if (f.count == 0) continue;
    EXPECT_EQ(in.touches()[0].fingerId, 1);
    EXPECT_EQ(in.touches()[0].phase, f.phase);
    EXPECT_EQ(in.touches()[0].deltaPosition, f.delta);
  }
}

TEST(Input, FirstFingerDrivesThePointerAndTheMouseIsFingerZero) {
  Input in;
  in.touchDown(3, {10, 20});
  in.touchDown(4, {50, 50});  // a second finger leaves the pointer alone
  EXPECT_TRUE(in.pointerHeld());
  EXPECT_TRUE(in.pointerPressedThisFrame());
  EXPECT_EQ(in.pointerPosition(), glm::vec2(10, 20));
  in.beginFrame();
  EXPECT_FALSE(in.pointerPressedThisFrame());
  // Finger 4 moves first and finger 3 second, and the pointer must end at finger 3's place.
  // Lifting finger 4 must not release the pointer either.
  in.touchMove(4, {60, 60});
  in.touchMove(3, {11, 21});
  EXPECT_EQ(in.pointerPosition(), glm::vec2(11, 21));
  in.touchUp(4, {60, 60});
  EXPECT_TRUE(in.pointerHeld());
  in.touchUp(3, {12, 22});
  EXPECT_FALSE(in.pointerHeld());
  EXPECT_TRUE(in.pointerReleasedThisFrame());

  in.beginFrame();
  in.beginFrame();
  in.pointerDown({100, 100});
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.touches()[0].fingerId, 0);
  in.beginFrame();
  // While the button is held, moving the pointer moves finger 0 as well: from 100 to 110 is a
  // delta of 10.
  in.setPointer({110, 100});
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
  EXPECT_EQ(in.touches()[0].deltaPosition, glm::vec2(10, 0));
  in.pointerUp({110, 100});
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(in.pointerReleasedThisFrame());
  in.beginFrame();
  in.setPointer({0, 0});  // hovering moves no finger
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_EQ(in.pointerPosition(), glm::vec2(0, 0));
}

TEST(Input, KeyAndButtonEdgesLastOneFrame) {
  Input in;
  in.keyDown("Space");
  in.keyDown("Space");  // auto-repeat is no new press
  EXPECT_TRUE(in.key("Space"));
  EXPECT_TRUE(in.keyPressed("Space"));
  EXPECT_FALSE(in.keyPressed("Return"));
  in.beginFrame();
  EXPECT_TRUE(in.key("Space"));
  EXPECT_FALSE(in.keyPressed("Space"));
  in.keyUp("Space");
  EXPECT_FALSE(in.key("Space"));
  EXPECT_TRUE(in.keyReleased("Space"));
  in.beginFrame();
  // The release edge lasts one frame, just as the press edge did.
  EXPECT_FALSE(in.keyReleased("Space"));
  in.keyUp("Escape");  // never went down
  EXPECT_FALSE(in.keyReleased("Escape"));

  in.buttonDown(PadButton::A);
  EXPECT_TRUE(in.buttonPressed(PadButton::A));
  in.beginFrame();
  // A repeated down on a held button is no new press, even in a later frame: it stays held, but
  // the pressed edge does not return.
  in.buttonDown(PadButton::A);
  EXPECT_TRUE(in.button(PadButton::A));
  EXPECT_FALSE(in.buttonPressed(PadButton::A));
  in.buttonUp(PadButton::A);
  EXPECT_FALSE(in.button(PadButton::A));
}

}  // namespace
}  // namespace cp
