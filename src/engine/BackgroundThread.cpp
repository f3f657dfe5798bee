#include "engine/BackgroundThread.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace cp {

void runInBackground() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // On Linux a nice value is the thread's own (the id is the thread's, not the process's). At
  // 10 a worker gets about a tenth of a core it shares with the frame's threads: still enough
  // that a frame which must wait for its result (a load switched before its warming ended)
  // does not wait long on a busy machine.
  constexpr int kNice = 10;
  (void)setpriority(PRIO_PROCESS, id_t(gettid()), kNice);  // refused: runs as before
#endif
}

}  // namespace cp
