#pragma once
// Scenes and the scene manager.
//
// The build list names the scenes (0 splash, 1 "MainMenu", 2 gameplay). Loading by index or
// name takes effect at the end of the frame: the old scene's objects are disabled and destroyed
// before the new scene's Awake runs. The asynchronous load builds the scene a few objects per
// frame (inert and invisible to every lookup), reports progress 0 to 0.9, then switches. The
// free-running game builds a few batches a frame, as many as fit in a millisecond,
// and switches once the window has drawn the new scene's parts ahead (setPresenterWarming).
// Objects marked with Engine::DontDestroyOnLoad survive loads.
//
// An asynchronous load reads and checks its file on a worker thread from the call on. By
// default the end of the request's frame waits for that result (so frame counts are the same
// in every run, as headless and driven runs need); with setWaitForPreparation(false) (the
// free-running windowed game) the frames go on meanwhile and the build starts at the end of
// the first frame that finds the file ready. A synchronous load reads its file at the end of
// its frame and takes effect there. The file's document is freed on a worker after the switch.
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Asset.h"

namespace cp {

class GameObject;
class Engine;

class Scene {
 public:
  std::string name;
  int buildIndex = -1;
  AssetSet assets;
  // Every object of the scene, parents before children, in scene order.
  std::vector<std::unique_ptr<GameObject>> objects;
  // A live scene runs callbacks; a scene being built by an asynchronous load is inert.
  bool live = false;

  std::vector<GameObject*> roots() const;
};

struct AsyncOperation {
  float progress = 0.f;  // 0 .. 0.9 while building, 1 when switched
  bool isDone = false;
  bool allowSceneActivation = true;
  std::string error;     // set when the scene could not be loaded (isDone is then true)
};

struct SceneEntry {
  std::string name;
  std::string path;  // scene file, absolute or relative to the assets folder
};

// Turns a scene file into objects. The scene-file loader fills this in (SceneFile.h); tests
// may install their own builders.
class PreparedScene {
 public:
  virtual ~PreparedScene() = default;
  virtual int objectCount() const = 0;
  // Builds up to `maxObjects` more objects into `target`; returns true when everything is built
  // (references are resolved in the last step).
  virtual bool buildSome(Engine& engine, Scene& target, int maxObjects) = 0;
  virtual int builtCount() const = 0;
};
// Reads and checks a scene (nothing is built); nullptr with `error` set when it is refused.
// An asynchronous load calls it on a worker thread, while frames run: it may read what does not
// change during a frame's callbacks (the reflection registry, built-in assets) and nothing else
// of the engine.
using ScenePreparer = std::function<std::unique_ptr<PreparedScene>(const SceneEntry& entry, std::string& error)>;

class SceneManager {
 public:
  explicit SceneManager(Engine& engine) : engine_(engine) {}

  void setBuildList(std::vector<SceneEntry> scenes) { buildList_ = std::move(scenes); }
  void setPreparer(ScenePreparer p) { preparer_ = std::move(p); }

  // Deferred to the end of the frame. Unknown index or name: one error line, nothing changes.
  void LoadScene(int buildIndex);
  void LoadScene(const std::string& name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  // Loads now, outside a frame (start-up, tests). False with one error line when refused.
  bool LoadSceneNow(int buildIndex);

  Scene& activeScene();
  const Scene& activeScene() const;
  int buildIndexOf(const std::string& name) const;
  // Scene switches so far. A frame that ends in a switch leaves the new scene before its
  // first frame (no Start has run yet): the window does not show that state.
  int switchCount() const { return switches_; }
  // The scene an asynchronous load is building (inert: the objects built so far), or nullptr.
  // A window draws its parts off screen meanwhile, so their first use is not the first frame's.
  const Scene* sceneBeingBuilt() const;

  // False: asynchronous loads do not hold a frame for their file, build as many objects a frame
  // as fit in kFreeBuildMs and wait for the window's warming (see above). Default true.
  void setWaitForPreparation(bool wait) { waitForPreparation_ = wait; }
  bool waitsForPreparation() const { return waitForPreparation_; }
  // A window drawing the scene being built ahead says each frame whether parts of it are still
  // to be drawn. Without waiting for preparation the finished build switches only once none are
  // (at most kMaxWarmHoldFrames frames late: a minimised window draws nothing); a frame-exact run
  // ignores it.
  void setPresenterWarming(bool warming) { presenterWarming_ = warming; }
  static constexpr double kFreeBuildMs = 1.0;
  static constexpr int kMaxWarmHoldFrames = 240;
  // Waits for every worker (files being read, documents being freed).
  void waitForWorkers();

  // Engine frame hooks.
  void processEndOfFrame();

  // The error of the latest load whose scene file was refused (every refusal is also a log
  // line), cleared by the call; "" when none. The app ends the run on one: a game whose menu or
  // level cannot load has nowhere to go.
  std::string takeRefusal() { return std::exchange(refusal_, {}); }

 private:
  struct Prepared {
    std::unique_ptr<PreparedScene> scene;
    std::string error;
  };
  struct Pending {
    int index;
    bool async;
    std::shared_ptr<AsyncOperation> op;
    std::unique_ptr<PreparedScene> prepared;
    std::future<Prepared> preparing;  // an asynchronous load's file on its worker
    std::unique_ptr<Scene> scene;
    bool built = false;  // every object built (references resolved)
    int framesHeld = 0;  // ends of frames since it was built (it switches at the second)
  };
  bool validIndex(int buildIndex) const;
  // Reads and checks the scene; logs the refusal and returns nullptr.
  std::unique_ptr<PreparedScene> prepare(int buildIndex, std::string& error);
  // The same on a worker thread; refused() then logs what it found.
  std::future<Prepared> prepareOnWorker(int buildIndex) const;
  std::unique_ptr<PreparedScene> refused(int buildIndex, Prepared&& result, std::string& error);
  // Frees a built scene's document on a worker.
  void retire(std::unique_ptr<PreparedScene> prepared);
  // Makes `next` the active scene: destroys the old one (survivors stay), then activates `next`.
  void switchTo(std::unique_ptr<Scene> next);
  Engine& engine_;
  int switches_ = 0;
  std::unique_ptr<Scene> active_;  // set up by the Engine: an empty live scene until the first load
  std::vector<SceneEntry> buildList_;
  ScenePreparer preparer_;
  std::vector<Pending> pending_;
  std::vector<std::future<void>> retiring_;
  bool waitForPreparation_ = true;
  bool presenterWarming_ = false;
  std::string refusal_;
  friend class Engine;
};

}  // namespace cp
