// Delayed calls by bindable method name (Invoke, InvokeRepeating), in game time. A call made in
// a frame is first due in the next; calls due in one frame run in order of their due time.
#include "engine/EngineImpl.h"
#include "engine/Log.h"

namespace cp {

void Engine::Impl::cancelInvokes(Behaviour& b, std::string_view method) {
  if (b.invokeCount_ == 0) return;
  for (auto& inv : invokes)
    if (inv.owner == &b && (method.empty() || inv.name == method)) {
      inv.owner = nullptr;
      --b.invokeCount_;
    }
}

void Engine::Impl::runInvokes(const Time& t) {
  if (invokes.empty()) return;
  std::vector<std::size_t> due;
  for (std::size_t i = 0; i < invokes.size(); ++i) {
    const Invocation& inv = invokes[i];
    if (inv.owner && inv.createdFrame < t.frameCount && inv.due <= t.time) due.push_back(i);
  }
  std::stable_sort(due.begin(), due.end(), [&](std::size_t a, std::size_t b) { return invokes[a].due < invokes[b].due; });
  for (std::size_t i : due) {
    Invocation& inv = invokes[i];
    Behaviour* b = inv.owner;
    if (!b) continue;  // cancelled by an earlier call this frame
    const MethodInfo* m = inv.method;
    if (inv.repeat > 0.f) {
      inv.due += inv.repeat;
    } else {
      inv.owner = nullptr;
      --b->invokeCount_;
    }
    m->invoke(b, Value{});  // may schedule more: `inv` is not used after this
  }
  std::erase_if(invokes, [](const Invocation& inv) { return inv.owner == nullptr; });
}

void Engine::invoke(Behaviour& b, std::string_view method, float seconds, float repeatRate) {
  const MethodInfo* m = b.type().findMethod(method);
  if (!m || m->arg != ArgKind::None) {
    Log::error("Invoke: " + b.type().name + " has no method \"" + std::string(method) +
               "\" without an argument to call");
    return;
  }
  if (repeatRate < 0.f) {
    Log::error("InvokeRepeating: " + b.type().name + "." + std::string(method) + " needs a repeat rate above 0");
    return;
  }
  impl_->invokes.push_back({&b, m, std::string(method), time_.time + double(seconds), repeatRate, time_.frameCount});
  ++b.invokeCount_;
}

void Engine::cancelInvoke(Behaviour& b, std::string_view method) { impl_->cancelInvokes(b, method); }

bool Engine::isInvoking(const Behaviour& b, std::string_view method) const {
  if (b.invokeCount_ == 0) return false;
  for (auto& inv : impl_->invokes)
    if (inv.owner == &b && (method.empty() || inv.name == method)) return true;
  return false;
}

}  // namespace cp
