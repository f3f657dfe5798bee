#include "game/behaviours/LoadingBarScript.h"

#include <algorithm>

#include "engine/Engine.h"

namespace cp {

void LoadingBarScript::Reflect(TypeBuilder<LoadingBarScript>& t) {
  t.field("LoadingSceneName", &LoadingBarScript::LoadingSceneName).field("loadingText", &LoadingBarScript::loadingText);
}

void LoadingBarScript::OnEnable() {
  if (loadingText) loadingText->text = "Loading...";
  StartRoutine(LoadNewScene(LoadingSceneName));
}

Routine LoadingBarScript::LoadNewScene(std::string sceneName) {
  auto op = engine().scenes().LoadSceneAsync(sceneName);
  // "Loading..." stays up for the frame the panel is shown in; the percentage follows.
  co_await NextFrame();
  // The load reports 0..0.9 while it builds and switches scenes by itself when done, which
  // ends this routine with the panel; 0.9 reads "100%" just before the switch.
  while (!op->isDone) {
    const float p = std::clamp(op->progress / 0.9f, 0.f, 1.f);
    if (loadingText) loadingText->text = std::to_string(int(p * 100.f)) + "%";
    co_await NextFrame();
  }
}

}  // namespace cp
