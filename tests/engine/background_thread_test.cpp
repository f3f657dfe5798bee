// A load's workers run below the frame's threads, and the threads they start inherit that.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <thread>

#include "engine/BackgroundThread.h"

namespace cp {
namespace {

int ownNice() { return getpriority(PRIO_PROCESS, id_t(gettid())); }

TEST(BackgroundThread, AWorkerAndTheThreadsItStartsRunBelowTheCallerWhoStaysAsItWas) {
  const int callerBefore = ownNice();
  int worker = callerBefore, child = callerBefore;
  std::thread([&] {
    runInBackground();
    worker = ownNice();
    std::thread([&] { child = ownNice(); }).join();
  }).join();
  EXPECT_GE(worker, 10) << "the worker's own priority is lowered";
  EXPECT_GT(worker, callerBefore);
  EXPECT_EQ(child, worker) << "a thread the worker starts (a pool of its own) inherits it";
  EXPECT_EQ(ownNice(), callerBefore) << "the calling thread of the game is untouched";
}

}  // namespace
}  // namespace cp
