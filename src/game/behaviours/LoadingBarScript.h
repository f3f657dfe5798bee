#pragma once
// The loading panel's scene loader: every time its panel is shown it loads the gameplay scene
// in the background and shows the progress as a whole percentage.
#include <string>

#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace cp {

class LoadingBarScript : public Behaviour {
  CP_TYPE(LoadingBarScript, Behaviour)
 public:
  static void Reflect(TypeBuilder<LoadingBarScript>& t);

  std::string LoadingSceneName;  // the gameplay scene, by name
  Ref<Text> loadingText;

  void OnEnable() override;
  Routine LoadNewScene(std::string sceneName);
};

}  // namespace cp
