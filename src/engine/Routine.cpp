#include "engine/Routine.h"

#include "engine/Engine.h"

namespace cp {

void WaitAwaiter::await_suspend(Routine::Handle h) const noexcept {
  if (Engine* e = Engine::currentOrNull()) {
    e->noteWait(h, kind, seconds);
  } else {
    h.promise().wait = {kind, 0.0, 0};
  }
}

}  // namespace cp
