// The generated mode table names what the game reflects: GameManager's world and level-list
// fields and MainMenuHandler's level index statics, so the scenes (written from the same table)
// bind the fields the game reads.
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineTypes.h"
#include "engine/Reflection.h"
#include "game/GameTypes.h"
#include "game/gameplay/GameManager.h"
#include "game/menu/ModeTable.h"
#include "platform/PlatformTypes.h"

namespace cp {
namespace {

TEST(ModeTable, NamesTheReflectedFieldsOfEveryMode) {
  Registry::get().reset();
  RegisterEngineTypes();
  RegisterPlatformTypes();
  RegisterGameTypes();
  const TypeInfo& gm = GameManager::StaticType();
  const TypeInfo& menu = MainMenuHandler::StaticType();
  for (const ModeFacts& m : kModeTable) {
    SCOPED_TRACE(m.name);
    EXPECT_NE(gm.findField(m.world), nullptr);
    EXPECT_NE(gm.findField(m.levelList), nullptr);
    EXPECT_GE(m.progressLimit, 0);
    EXPECT_LT(m.progressLimit, m.levelCount);

    // The pointer and the name are the same static: a write through one is read through the other.
    const std::string prefix = "MainMenuHandler.";
    const std::string indexName = m.levelIndexName;
    ASSERT_EQ(indexName.rfind(prefix, 0), 0u);
    const FieldInfo* index = menu.findField(indexName.substr(prefix.size()));
    ASSERT_NE(index, nullptr);
    EXPECT_TRUE(index->isStatic);
    *m.levelIndex = 40 + m.mode;
    EXPECT_EQ(index->get(nullptr).as<int>(), 40 + m.mode);
  }
  MainMenuHandler::resetStatics();
}

TEST(ModeTable, AnswersNullOutsideTheModeValues) {
  for (int mode : {-1, kModeCount, 99}) EXPECT_EQ(modeFacts(mode), nullptr) << mode;
  for (int mode = 0; mode < kModeCount; ++mode) EXPECT_EQ(modeFacts(mode)->mode, mode);
}

}  // namespace
}  // namespace cp
