// Every shipped scene file passes the loader's checks with the project's real types: no unknown
// type or field, no dangling reference, no wrong value.
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineTypes.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "engine/Asset.h"
#include "engine/SceneFile.h"
#include "engine/SharedAssets.h"
#include "game/GameTypes.h"
#include "platform/PlatformTypes.h"

namespace cp {
namespace {

TEST(ShippedScenes, PrepareWithoutErrors) {
  Registry::get().reset();
  RegisterEngineTypes();
  RegisterPlatformTypes();
  RegisterGameTypes();
  // The app loads the shared assets once at boot; the scenes fall back to them.
  AssetSet shared;
  std::string sharedError;
  ASSERT_TRUE(loadSharedAssets(sharedAssetsPath(std::string(CARPARK_SOURCE_DIR) + "/assets"), shared, sharedError))
      << sharedError;
  for (const char* file : {"Splash.json", "MainMenu.json", "Gameplay.json"}) {
    SCOPED_TRACE(file);
    std::string error;
    auto prepared = prepareSceneFile(std::string(CARPARK_SOURCE_DIR) + "/assets/scenes/" + file, error, &shared);
    EXPECT_TRUE(prepared) << error;
    EXPECT_EQ(error, "");
  }
}

}  // namespace
}  // namespace cp
