#include "game/services/CrashTestTrigger.h"

#include "engine/Log.h"
#include "platform/CloudService.h"

namespace cp {

void CrashTestTrigger::Reflect(TypeBuilder<CrashTestTrigger>& t) {
  t.field("updatesBeforeException", &CrashTestTrigger::updatesBeforeException);
}

void CrashTestTrigger::Update() {
  if (updatesBeforeException > 0) {
    --updatesBeforeException;
    return;
  }
  updatesBeforeException = 60;
  // The error ends this step: logged like any error of a frame and sent to the crash reports.
  Log::error(std::string("CrashTestTrigger: ") + kMessage);
  CloudService::get().RecordCrash(kMessage);
}

}  // namespace cp
