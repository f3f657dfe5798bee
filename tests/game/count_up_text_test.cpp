// The balance label's count-up: the drawn digits run to the new balance over real time while the
// label's text holds the balance throughout.
#include <string>

#include "GameTest.h"
#include "game/menu/CountUpText.h"

namespace cp::test {
namespace {

TEST(CountUpTextCurve, ShownNumberRisesToTheTarget) {
  struct Case {
    double elapsed;
    long long shown;
  };
  // 100 -> 200 over 0.6 s, eased out: 1 - (1 - u)^2.
  const Case cases[] = {{0.0, 100}, {0.3, 175}, {0.59, 199}, {0.6, 200}, {5.0, 200}};
  for (const Case& c : cases) EXPECT_EQ(CountUpText::shownAt(100, 200, c.elapsed, 0.6), c.shown) << c.elapsed;
  EXPECT_EQ(CountUpText::shownAt(100, 200, 0.0, 0.0), 200);  // no duration: at once
}

class CountUp : public GameTest {
 protected:
  Text* label = nullptr;
  void SetUp() override {
    GameTest::SetUp();
    GameObject& o = engine->CreateObject("Coins");
    label = &o.AddComponent<Text>();
    label->text = "500";
    o.AddComponent<CountUpText>();
    tick();
  }
};

TEST_F(CountUp, ARiseIsDrawnCountingWhileTheTextHoldsTheBalance) {
  engine->time().timeScale = 0.f;  // counts on real time, also while the game is paused
  label->text = "1500";
  tick();
  long long last = 500;
  for (int frame = 0; frame < 30; ++frame) {  // half a second at 60 per second
    ASSERT_EQ(label->text, "1500");
    ASSERT_FALSE(label->drawnText.empty()) << frame;
    const long long shown = std::stoll(label->drawnText);
    EXPECT_GE(shown, last);
    EXPECT_LT(shown, 1500);
    last = shown;
    tick();
  }
  EXPECT_GT(last, 1000);
  tick(10);  // past 0.6 s
  EXPECT_TRUE(label->drawnText.empty());
  EXPECT_EQ(label->text, "1500");
}

TEST_F(CountUp, DropsAndNonNumbersShowAtOnce) {
  for (const char* text : {"200", "abc", "300"}) {  // a drop, a word, a number after a word
    label->text = text;
    tick();
    EXPECT_TRUE(label->drawnText.empty()) << text;
  }
}

TEST_F(CountUp, TheBalanceSetInTheFirstFrameShowsAtOnce) {
  // The scene's placeholder "0", replaced by the saved balance as the menu starts.
  GameObject& o = engine->CreateObject("Diamonds");
  Text& fresh = o.AddComponent<Text>();
  fresh.text = "0";
  o.AddComponent<CountUpText>();
  fresh.text = "10";
  tick();
  EXPECT_TRUE(fresh.drawnText.empty());
  fresh.text = "20";
  tick();
  EXPECT_FALSE(fresh.drawnText.empty());  // a later rise counts
}

}  // namespace
}  // namespace cp::test
