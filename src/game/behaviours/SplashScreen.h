#pragma once
// The splash scene: fills its bar at 10 % a second and loads the menu 10 s after it starts.
// The bar and the load run side by side; neither waits for the other.
#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace cp {

class SplashScreen : public Behaviour {
  CP_TYPE(SplashScreen, Behaviour)
 public:
  static void Reflect(TypeBuilder<SplashScreen>& t);

  float progressPercentage = 0.f;  // 0..1
  Ref<Image> barFiller;
  Ref<Text> percentageText;

  void Start() override;
  void Update() override;
  void LoadMainMenu();
};

}  // namespace cp
