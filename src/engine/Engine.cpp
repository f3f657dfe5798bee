// The engine's core: construction and teardown, the frame, systems, new objects and assets.
// The other concerns live in the Engine*.cpp files listed in EngineImpl.h.
#include "engine/Engine.h"

#include <atomic>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/EngineImpl.h"
#include "engine/Input.h"

namespace cp {

using namespace engine_parts;

namespace {

// Atomic: a scene file prepared on a worker thread looks up the current engine's built-in assets.
std::atomic<Engine*> g_current{nullptr};

// Tolerance of the fixed-step accumulator against float rounding (seconds).
constexpr double kStepEpsilon = 1e-7;

}  // namespace

// Both scenes are live from the start, so objects created in them become active without a separate
// activation. The newest engine becomes the current one.
Engine::Engine()
    : impl_(std::make_unique<Impl>()), scenes_(*this), input_(std::make_unique<Input>()), persistent_(std::make_unique<Scene>()) {
  scenes_.active_ = std::make_unique<Scene>();
  scenes_.active_->live = true;
  persistent_->name = "DontDestroyOnLoad";
  persistent_->live = true;
  g_current = this;
}

Engine::~Engine() {
  // Keeps insideFrame() true while the teardown callbacks run.
  ++impl_->dispatchDepth;
  // Scenes still being built are inert: they go without callbacks.
  scenes_.waitForWorkers();  // they may read the built-in assets
  for (auto& p : scenes_.pending_)
    if (p.scene) destroyScene(*p.scene);
  scenes_.pending_.clear();
  destroyScene(*scenes_.active_);
  destroyScene(*persistent_);
  for (auto& r : impl_->routines)
    if (r.h) r.h.destroy();
  impl_->routines.clear();
  --impl_->dispatchDepth;
  // Leaves the pointer alone when another engine has become current in the meantime.
  if (g_current.load() == this) g_current = nullptr;
}

Engine& Engine::current() {
  if (!g_current) {
    std::fputs("cp::Engine::current(): there is no engine\n", stderr);
    std::abort();
  }
  return *g_current.load();
}
Engine* Engine::currentOrNull() { return g_current; }
void Engine::makeCurrent() { g_current = this; }

bool Engine::insideFrame() const { return impl_->tickDepth > 0 || impl_->dispatchDepth > 0; }

void Engine::tick(float unscaledDt) {
  Impl& m = *impl_;
  ++m.tickDepth;
  // 1. time
  Time& t = time_;
  t.unscaledDeltaTime = unscaledDt;
  t.deltaTime = unscaledDt * t.timeScale;
  t.time += t.deltaTime;
  t.unscaledTime += unscaledDt;
  ++t.frameCount;

  // 2. frame start, Start
  m.forEachSystem([&](System& s) { s.frameStart(*this); });
  if (!m.startPending.empty()) {
    // Swapping empties startPending, so behaviours queued by a running Start wait for the next
    // tick and do not grow the list being walked. The stable sort keeps queue order between
    // equals.
    m.startRunning.swap(m.startPending);
    std::stable_sort(m.startRunning.begin(), m.startRunning.end(), lifecycleLess);
    for (std::size_t i = 0; i < m.startRunning.size(); ++i) {
      Behaviour* b = m.startRunning[i];
      // Tested at each turn because an earlier Start can change a later entry's flags. A skipped
      // entry leaves this list with the clear below.
      if (!b || b->started_ || !b->enableCalled_) continue;
      b->started_ = true;
      b->Start();
    }
    m.startRunning.clear();
  }

  // 3. fixed steps
  const double fdt = t.fixedDeltaTime;
  // A step of zero or less turns fixed stepping off and leaves fixedInterpolation as it was.
  if (fdt > 0.0) {
    m.accumulator += t.deltaTime;
    int steps = 0;
    // With a step of 0.02 and 0.05 accumulated, two steps run, 0.01 stays for the next frame and
    // fixedInterpolation becomes 0.5. The epsilon lets 0.0199999999 count as a full step.
    while (m.accumulator + kStepEpsilon >= fdt && steps < t.maxFixedStepsPerFrame) {
      t.fixedTime += fdt;
      m.fixed.run([](Behaviour* b) { b->FixedUpdate(); });
      m.forEachSystem([&](System& s) { s.fixedStep(*this, t.fixedDeltaTime); });
      m.accumulator -= fdt;
      ++steps;
    }
    // With a cap of 5 steps of 0.02, a frame of 0.25 leaves 0.15 after the loop, and this cuts it
    // to 0.01. A slow frame thus leaves no backlog, but fixedTime falls behind time.
    if (m.accumulator + kStepEpsilon >= fdt) m.accumulator = std::fmod(m.accumulator, fdt);  // beyond the cap: dropped
    // A step granted by the epsilon can leave a tiny negative remainder.
    if (m.accumulator < 0.0) m.accumulator = 0.0;
    t.fixedInterpolation = float(std::clamp(m.accumulator / fdt, 0.0, 1.0));
  }

  // 4. Update
  m.update.run([](Behaviour* b) { b->Update(); });

  // 5. delayed calls, then routines
  m.runInvokes(t);
  m.runRoutines(*this, t);

  // 6. LateUpdate, systems
  m.late.run([](Behaviour* b) { b->LateUpdate(); });
  m.forEachSystem([&](System& s) { s.lateUpdate(*this); });

  // 7. end of frame
  m.processDestroys(*this);
  --m.tickDepth;
  ++m.dispatchDepth;  // a load switched here is still "in the frame" for LoadSceneNow
  scenes_.processEndOfFrame();
  --m.dispatchDepth;
}

std::shared_ptr<Asset> Engine::findAsset(AssetKind kind, std::string_view name) const {
  if (auto a = scenes_.activeScene().assets.find(kind, name)) return a;
  return builtins_.find(kind, name);
}

// --- systems ---------------------------------------------------------------------------------

void Engine::addSystem(System* s) {
  if (!s) return;
  auto& v = impl_->systems;
  // Adding a system twice has no effect, so its hooks run once per pass. The engine keeps a plain
  // pointer and does not own the system.
  if (std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
}

void Engine::removeSystem(System* s) {
  auto& v = impl_->systems;
  auto it = std::find(v.begin(), v.end(), s);
  if (it == v.end()) return;
  // Erasing during a walk over the systems would shift the entries under it, so the slot is
  // emptied and the hole flagged instead.
  if (impl_->systemsIterating > 0) {
    *it = nullptr;
    impl_->systemHoles = true;
  } else {
    v.erase(it);
  }
}

// The flag pairs the two notifications: a component is reported added once until it is reported
// removed. It is set before the systems run, so a nested call returns at once.
void Engine::Impl::announce(Engine& e, Component& c) {
  if (c.announced_) return;
  c.announced_ = true;
  forEachSystem([&](System& s) { s.componentAdded(e, c); });
}

// A component that was never announced causes no removal call.
void Engine::Impl::unannounce(Engine& e, Component& c) {
  if (!c.announced_) return;
  c.announced_ = false;
  forEachSystem([&](System& s) { s.componentRemoved(e, c); });
}

// --- objects ---------------------------------------------------------------------------------

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
  // The parent's scene wins over the active one, so a child of a surviving object survives with
  // it.
  Scene* target = parent ? parent->scene_ : &scenes_.activeScene();
  auto obj = std::make_unique<GameObject>(*this, target, std::move(name));
  GameObject* raw = obj.get();
  target->objects.push_back(std::move(obj));
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(raw);
    detail::noteStructureChange();
  }
  // Set directly, without callbacks, as the new object has no components yet. In a scene that is
  // not live the flag is left for activation.
  if (target->live) raw->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
  return *raw;
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  // The whole tree moves, whichever of its objects was passed.
  GameObject* root = &object;
  while (root->parent_) root = root->parent_;
  Scene* from = root->scene_;
  if (from == persistent_.get()) return;
  bool wasLive = from && from->live;
  detail::moveSubtree(*root, from, persistent_.get());
  // Objects from a live scene only change owner. Those from a scene still being built have yet to
  // be brought to life, and the persistent scene is live.
  if (!wasLive) {
    ++impl_->dispatchDepth;
    impl_->bringToLife(*this, {root});
    --impl_->dispatchDepth;
  }
}

}  // namespace cp
