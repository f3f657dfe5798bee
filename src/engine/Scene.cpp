#include "engine/Scene.h"

#include <chrono>
#include <climits>
#include <future>

#include "engine/BackgroundThread.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace cp {

namespace {
constexpr int kAsyncObjectsPerFrame = 64;
constexpr float kBuildProgressSpan = 0.9f;
// A browser build without threads cannot start a worker (and must never block its only thread
// waiting for one): there the scene is read at once and its result handed over ready.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kWorkerThreads = false;
#else
constexpr bool kWorkerThreads = true;
#endif
}  // namespace

std::vector<GameObject*> Scene::roots() const {
  std::vector<GameObject*> out;
  for (auto& o : objects)
    if (!o->parent()) out.push_back(o.get());
  return out;
}

bool SceneManager::validIndex(int buildIndex) const { return buildIndex >= 0 && buildIndex < int(buildList_.size()); }

int SceneManager::buildIndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i].name == name) return int(i);
  return -1;
}

Scene& SceneManager::activeScene() { return *active_; }
const Scene& SceneManager::activeScene() const { return *active_; }

static std::string indexError(int buildIndex, std::size_t count) {
  return "LoadScene: no scene with build index " + std::to_string(buildIndex) + " (the build list has " +
         std::to_string(count) + " scenes)";
}
static std::string nameError(const std::string& name) {
  return "LoadScene: no scene named \"" + name + "\" in the build list";
}

std::unique_ptr<PreparedScene> SceneManager::prepare(int buildIndex, std::string& error) {
  const SceneEntry& entry = buildList_[std::size_t(buildIndex)];
  if (!preparer_) {
    error = "cannot load scene \"" + entry.name + "\": no scene preparer is installed";
    Log::error(error);
    return nullptr;
  }
  Prepared result;
  result.scene = preparer_(entry, result.error);
  return refused(buildIndex, std::move(result), error);
}

std::future<SceneManager::Prepared> SceneManager::prepareOnWorker(int buildIndex) const {
  if (!kWorkerThreads) {
    std::promise<Prepared> done;
    Prepared result;
    if (preparer_) result.scene = preparer_(buildList_[std::size_t(buildIndex)], result.error);
    done.set_value(std::move(result));
    return done.get_future();
  }
  // The worker gets copies: the build list or the preparer may change meanwhile. Where no frame
  // waits for it (the free-running window), it runs below the frames shown meanwhile.
  return std::async(std::launch::async, [preparer = preparer_, entry = buildList_[std::size_t(buildIndex)], background = !waitForPreparation_] {
    if (background) runInBackground();
    Prepared result;
    if (preparer) result.scene = preparer(entry, result.error);
    return result;
  });
}

std::unique_ptr<PreparedScene> SceneManager::refused(int buildIndex, Prepared&& result, std::string& error) {
  if (result.scene) return std::move(result.scene);
  const SceneEntry& entry = buildList_[std::size_t(buildIndex)];
  error = !preparer_          ? "cannot load scene \"" + entry.name + "\": no scene preparer is installed"
          : result.error.empty() ? "scene \"" + entry.name + "\" was refused"
                                 : result.error;
  Log::error(error);
  if (preparer_) refusal_ = error;
  return nullptr;
}

void SceneManager::retire(std::unique_ptr<PreparedScene> prepared) {
  if (!prepared) return;
  if (!kWorkerThreads) {
    prepared.reset();
    return;
  }
  std::erase_if(retiring_, [](std::future<void>& f) { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  retiring_.push_back(std::async(std::launch::async, [doomed = std::move(prepared)]() mutable {
    runInBackground();  // nothing waits for it but the end of the run
    doomed.reset();
  }));
}

void SceneManager::waitForWorkers() {
  for (Pending& p : pending_)
    if (p.preparing.valid()) p.preparing.wait();
  retiring_.clear();  // each future's destructor waits for its worker
}

void SceneManager::LoadScene(int buildIndex) {
  if (!validIndex(buildIndex)) {
    Log::error(indexError(buildIndex, buildList_.size()));
    return;
  }
  pending_.push_back(Pending{buildIndex, false, nullptr, nullptr, {}, nullptr});
}

void SceneManager::LoadScene(const std::string& name) {
  int i = buildIndexOf(name);
  if (i < 0) {
    Log::error(nameError(name));
    return;
  }
  LoadScene(i);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  if (!validIndex(buildIndex)) {
    op->error = indexError(buildIndex, buildList_.size());
    op->isDone = true;
    Log::error(op->error);
    return op;
  }
  pending_.push_back(Pending{buildIndex, true, op, nullptr, prepareOnWorker(buildIndex), nullptr});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  int i = buildIndexOf(name);
  if (i < 0) {
    auto op = std::make_shared<AsyncOperation>();
    op->error = nameError(name);
    op->isDone = true;
    Log::error(op->error);
    return op;
  }
  return LoadSceneAsync(i);
}

static std::unique_ptr<Scene> newSceneFor(const SceneEntry& entry, int buildIndex) {
  auto s = std::make_unique<Scene>();
  s->name = entry.name;
  s->buildIndex = buildIndex;
  s->live = false;
  return s;
}

bool SceneManager::LoadSceneNow(int buildIndex) {
  if (!validIndex(buildIndex)) {
    Log::error(indexError(buildIndex, buildList_.size()));
    return false;
  }
  std::string error;
  auto prepared = prepare(buildIndex, error);
  if (!prepared) return false;
  if (engine_.insideFrame()) {
    // Inside a frame the switch cannot happen under the running callbacks: do it at its end.
    pending_.push_back(Pending{buildIndex, false, nullptr, std::move(prepared), {}, nullptr});
    return true;
  }
  auto scene = newSceneFor(buildList_[std::size_t(buildIndex)], buildIndex);
  while (!prepared->buildSome(engine_, *scene, INT_MAX)) {
  }
  switchTo(std::move(scene));
  retire(std::move(prepared));
  return true;
}

void SceneManager::switchTo(std::unique_ptr<Scene> next) {
  // The new scene becomes the active one (still inert) before the old one goes, so objects made
  // by the old scene's OnDisable / OnDestroy land in the new scene and wake with it.
  ++switches_;
  std::unique_ptr<Scene> old = std::move(active_);
  active_ = std::move(next);
  engine_.destroyScene(*old);
  old.reset();
  engine_.activateScene(*active_);
}

const Scene* SceneManager::sceneBeingBuilt() const {
  for (const Pending& p : pending_)
    if (p.async && p.scene) return p.scene.get();
  return nullptr;
}

void SceneManager::processEndOfFrame() {
  // Loads requested while this runs (by callbacks of a switch) wait for the next frame.
  std::vector<Pending> work = std::move(pending_);
  pending_.clear();
  std::vector<Pending> keep;
  for (std::size_t i = 0; i < work.size(); ++i) {
    Pending& p = work[i];
    if (!p.prepared && p.preparing.valid() && !waitForPreparation_ &&
        p.preparing.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      keep.push_back(std::move(p));  // the file is still being read: the frames go on
      continue;
    }
    if (!p.prepared) {
      std::string error;
      p.prepared = p.preparing.valid() ? refused(p.index, p.preparing.get(), error) : prepare(p.index, error);
      if (!p.prepared) {
        if (p.op) {
          p.op->error = error;
          p.op->isDone = true;
        }
        continue;
      }
    }
    if (!p.scene) p.scene = newSceneFor(buildList_[std::size_t(p.index)], p.index);
    if (!p.async) {
      while (!p.prepared->buildSome(engine_, *p.scene, INT_MAX)) {
      }
      switchTo(std::move(p.scene));
      retire(std::move(p.prepared));
      continue;
    }
    // A finished load holds 0.9 through one whole frame before it switches: a loading bar that
    // polls the progress in frame N+1 shows its full value in that frame's picture, and the
    // switch comes at the end of frame N+2.
    if (!p.built) {
      p.built = p.prepared->buildSome(engine_, *p.scene, kAsyncObjectsPerFrame);
      int total = p.prepared->objectCount();
      int built = p.prepared->builtCount();
      float frac = p.built ? 1.f : (total > 0 ? float(built) / float(total) : 0.f);
      if (frac > 1.f) frac = 1.f;
      p.op->progress = kBuildProgressSpan * frac;
    } else {
      ++p.framesHeld;
    }
    if (p.built && p.framesHeld >= 2 && p.op->allowSceneActivation) {
      switchTo(std::move(p.scene));
      retire(std::move(p.prepared));
      p.op->progress = 1.f;
      p.op->isDone = true;
      continue;
    }
    keep.push_back(std::move(p));
  }
  // Unfinished asynchronous loads go first, before loads queued meanwhile.
  for (auto& p : pending_) keep.push_back(std::move(p));
  pending_ = std::move(keep);
}

}  // namespace cp
