// Scene files: preparing any text either refuses it with errors or gives a plan that builds.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSetup.h"
#include "engine/Engine.h"
#include "engine/SceneFile.h"
#include "engine/SharedAssets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace cp;
  fuzz::setUpOnce();
  static Engine* engine = [] {
    auto* e = new Engine();
    e->makeCurrent();
    std::string error;
    loadSharedAssets(sharedAssetsPath(CARPARK_SOURCE_DIR "/assets"), e->builtinAssets(), error);
    return e;
  }();
  std::string error;
  auto prepared = prepareSceneText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", error,
                                   &engine->builtinAssets());
  if (prepared) {
    if (!error.empty()) __builtin_trap();  // a plan comes without errors
    Scene scene;
    while (!prepared->buildSome(*engine, scene, 256)) {
    }
    if (prepared->builtCount() != prepared->objectCount()) __builtin_trap();
    engine->destroyScene(scene);
  } else if (error.empty()) {
    __builtin_trap();  // a refusal always says why
  }
  fuzz::forgetLog();
  return 0;
}
