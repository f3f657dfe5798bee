/*
 * Fills a progress bar from frame time, while a timer set in Start loads scene 1.
 */
#include "game/behaviours/SplashScreen.h"

#include <cmath>
#include <string>

#include "engine/Engine.h"

namespace cp {

void SplashScreen::Reflect(TypeBuilder<SplashScreen>& t) {
  t.field("progressPercentage", &SplashScreen::progressPercentage)
      .field("barFiller", &SplashScreen::barFiller)
      .field("percentageText", &SplashScreen::percentageText)
      .method("LoadMainMenu", &SplashScreen::LoadMainMenu);
}

void SplashScreen::Start() {
  engine().time().timeScale = 1.f;
  Invoke("LoadMainMenu", 10.f);
}

void SplashScreen::Update() {
  // Once full, the bar and text are left alone. The value is not clamped: a 0.02 s frame adds
  // 0.002, so 0.999 ends at 1.001.
  if (progressPercentage >= 1.f) return;
  progressPercentage += engine().time().deltaTime * 0.1f;
  if (barFiller) barFiller->fillAmount = progressPercentage;
  // Whole percent, rounded: 0.47 reads "47 %". The last step may overshoot to "100 %".
  if (percentageText) percentageText->text = std::to_string(std::lround(progressPercentage * 100.f)) + " %";
}

void SplashScreen::LoadMainMenu() { engine().scenes().LoadScene(1); }

}  // namespace cp
