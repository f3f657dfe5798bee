// Scene switches (deferred, asynchronous, refused), survivors, weak references, Instantiate.
#include <chrono>
#include <thread>

#include "Probe.h"

namespace cp::test {
namespace {

// Makes n root objects (parent -1), named prefix0 up to prefix(n-1). With n = 200 the last field
// is 1 for i = 0, 50, 100 and 150, so four objects carry a probe and wake with a log line; the
// asynchronous test counts exactly those four.
std::vector<ObjSpec> many(const std::string& prefix, int n) {
  std::vector<ObjSpec> out;
  for (int i = 0; i < n; ++i) out.push_back({prefix + std::to_string(i), -1, true, i % 50 == 0 ? 1 : 0});
  return out;
}

// Fixture with four installed scenes whose list order is their build index: One 0, Two 1, Broken
// 2, Big 3. The tests load by these numbers as well as by name, so inserting a scene anywhere but
// at the end changes what they load.
class SceneFlow : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TestScenes ts;
    // An object's second field is the index of its parent in the same list, with -1 for a root: A2
    // is a child of A.
    ts.scenes = {
        {"One", {{"A", -1, true, 1}, {"A2", 0, true, 2}}},
        {"Two", {{"B", -1, true, 1}}},
        {"Broken", {}},
        {"Big", many("Big", 200)},
    };
    ts.install(*engine);
  }
  // Takes a Log::count() value read before the action under test, so that errors logged earlier,
  // by set-up or a previous case, are left out.
  std::vector<std::string> errorsSince(std::size_t from) const {
    std::vector<std::string> out;
    for (auto& l : Log::lines(from))
      if (l.level == LogLine::Level::Error) out.push_back(l.text);
    return out;
  }
};

TEST_F(SceneFlow, BeforeAnyLoadTheActiveSceneIsEmptyAndLive) {
  // The manager hands out a scene even before the first load. Its buildIndex of -1 is the same
  // value buildIndexOf gives for an unknown name.
  const Scene& s = engine->scenes().activeScene();
  EXPECT_EQ(s.name, "");
  EXPECT_EQ(s.buildIndex, -1);
  EXPECT_TRUE(s.live);
  EXPECT_TRUE(s.objects.empty());
  EXPECT_EQ(engine->scenes().buildIndexOf("Two"), 1);
  EXPECT_EQ(engine->scenes().buildIndexOf("Nope"), -1);
}

TEST_F(SceneFlow, LoadTakesEffectAtTheEndOfTheFrameOldSceneGoesFirstSurvivorsStay) {
  // Called between frames, LoadSceneNow switches before it returns; no tick is needed before
  // objects of the scene can be found.
  ASSERT_TRUE(engine->scenes().LoadSceneNow(0));
  GameObject& keeper = engine->CreateObject("Keeper");
  keeper.AddComponent<Probe>();
  engine->DontDestroyOnLoad(keeper);
  // This frame gets the pending Start calls over with, so they do not show up in the exact
  // callback list compared after the switch.
  engine->tick(kDt);
  Ref<GameObject> a(&find("A"));
  Ref<Probe> a2(find("A2").GetComponent<Probe>());
  // The survivor holds a reference into the scene about to go. It has to read empty afterwards
  // instead of dangling, which is checked below.
  probeOn(keeper).target.reset(a.get());
  int alive = 0;
  // The loop has no exit, so the Guard's destructor runs only when the coroutine frame itself is
  // destroyed. The counter therefore reads 1 while the routine exists and 0 once its owner has
  // gone. It is passed as a parameter because a coroutine copies its parameters into its frame,
  // whereas a lambda's captures stay in the lambda object, which may die first.
  auto routine = [](int* count) -> Routine {
    struct Guard {
      int* c;
      ~Guard() { --*c; }
    } g{count};
    ++*count;
    for (;;) co_await NextFrame();
  };
  probeOn(*a).StartRoutine(routine(&alive));
  // StartRoutine runs the body up to its first co_await at once, so the count is already 1 without
  // a tick.
  EXPECT_EQ(alive, 1);
  clearLog();

  // The request comes from the middle of a frame, in an Update of an object that belongs to the
  // scene being replaced. Destroying that scene on the spot would pull the running component away,
  // hence the switch at the frame's end.
  probeOn(*a).hook = [](Probe& self, std::string_view cb) {
    if (cb == "Update") self.engine().scenes().LoadScene("Two");
  };
  engine->tick(kDt);
  // The frame finished in the old scene; then A's scene went (OnDisable of all, then
  // OnDestroy), then B woke. The survivor got no callback but its per-frame ones.
  EXPECT_EQ(withoutFrames(log()), (Lines{"A2.OnDisable", "A.OnDisable", "A2.OnDestroy", "A.OnDestroy", "B.Awake", "B.OnEnable"}));
  EXPECT_EQ(engine->scenes().activeScene().name, "Two");
  EXPECT_EQ(engine->scenes().activeScene().buildIndex, 1);
  EXPECT_FALSE(a);
  EXPECT_FALSE(a2);
  EXPECT_FALSE(probeOn(keeper).target) << "a reference into the unloaded scene reads empty";
  EXPECT_EQ(alive, 0) << "its routine went with it";
  EXPECT_EQ(engine->Find("Keeper"), &keeper);
  EXPECT_EQ(engine->Find("A"), nullptr);
  EXPECT_NE(engine->Find("B"), nullptr);
  EXPECT_EQ(engine->rootObjects().back(), &keeper) << "survivors come last";
  clearLog();
  engine->tick(kDt);
  // B woke during the switch but its Start waits for the next frame, so the two ticks together
  // show the whole wake-up order.
  EXPECT_EQ(withoutFrames(log()), (Lines{"B.Start"}));
}

// Runs each way of asking for a scene that cannot be loaded: indices outside 0 to 3, an unlisted
// name, and Broken by name and by index. Each must log exactly one error and leave One running.
TEST_F(SceneFlow, UnknownOrRefusedScenesChangeNothing) {
  ASSERT_TRUE(engine->scenes().LoadSceneNow(0));
  // The text in mentions must occur in the logged error, so a message has to name the index or
  // scene asked for, or the reason of the refusal.
  struct Case {
    std::function<void(SceneManager&)> load;
    const char* mentions;
  };
  const std::vector<Case> cases = {
      {[](SceneManager& s) { s.LoadScene(7); }, "7"},
      {[](SceneManager& s) { s.LoadScene(-1); }, "-1"},
      {[](SceneManager& s) { s.LoadScene("Nope"); }, "Nope"},
      {[](SceneManager& s) { s.LoadScene("Broken"); }, "unknown type"},
      {[](SceneManager& s) { s.LoadSceneAsync("Broken"); }, "unknown type"},
      {[](SceneManager& s) { s.LoadSceneAsync(9); }, "9"},
      {[](SceneManager& s) { EXPECT_FALSE(s.LoadSceneNow(2)); }, "unknown type"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Read before the load call, because a refusal may be logged inside the call as well as at the
    // end of a frame.
    std::size_t from = Log::count();
    clearLog();
    cases[i].load(engine->scenes());
    // Two frames give a deferred or asynchronous request time to be refused, and would also expose
    // an error that is reported again on the following frame.
    engine->tick(kDt);
    engine->tick(kDt);
    auto errs = errorsSince(from);
    ASSERT_EQ(errs.size(), 1u) << "case " << i;
    EXPECT_NE(errs[0].find(cases[i].mentions), std::string::npos) << "case " << i << ": " << errs[0];
    EXPECT_EQ(engine->scenes().activeScene().name, "One") << "case " << i;
    EXPECT_EQ(std::count(log().begin(), log().end(), "A.OnDestroy"), 0) << "case " << i;
  }
}

TEST_F(SceneFlow, AsyncLoadBuildsOverSeveralFramesInvisiblyThenSwitches) {
  ASSERT_TRUE(engine->scenes().LoadSceneNow(0));
  auto op = engine->scenes().LoadSceneAsync("Big");
  EXPECT_FLOAT_EQ(op->progress, 0.f);
  std::vector<float> progress;
  clearLog();
  // Kept to show that the counter stays put during the build and rises by exactly one with the
  // switch.
  const int switchesBefore = engine->scenes().switchCount();
  EXPECT_EQ(engine->scenes().sceneBeingBuilt(), nullptr) << "nothing built before the request's frame ends";
  // Sampled before each tick. The first of the six passes finds no scene being built, so six ticks
  // leave five sizes here.
  std::vector<std::size_t> builtSoFar;
  // The load needs six frames; the limit of 10 ends the loop if it never completes, and the size
  // check on progress then fails.
  for (int frame = 0; frame < 10 && !op->isDone; ++frame) {
    EXPECT_EQ(engine->scenes().switchCount(), switchesBefore) << "building is no switch";
    if (const Scene* building = engine->scenes().sceneBeingBuilt()) {
      EXPECT_EQ(building->name, "Big");
      EXPECT_FALSE(building->live);
      builtSoFar.push_back(building->objects.size());
    }
    EXPECT_EQ(engine->Find("Big0"), nullptr);
    EXPECT_EQ(engine->FindAllByName("Big1").size(), 0u);
    // The first batch of 64 already contains Big0 and Big50, both with probes, so a half-built
    // scene leaking into searches would give 4 here instead of the 2 of A and A2.
    EXPECT_EQ(engine->FindObjectsOfType<Probe>(true).size(), 2u) << "only One's probes";
    EXPECT_EQ(engine->scenes().activeScene().name, "One");
    engine->tick(kDt);
    progress.push_back(op->progress);
  }
  // 200 objects, 64 a frame: 3 frames of building, the fourth completes at 0.9 and holds it
  // through the fifth (so a loading bar polled then shows it full), the sixth switches.
  ASSERT_EQ(progress.size(), 6u);
  // Building fills the range up to 0.9 in proportion to the objects made: 64 of 200 gives 0.288,
  // 128 gives 0.576 and 192 gives 0.864. The last 8 objects bring it to 0.9, and the step to 1 is
  // kept for the switch.
  EXPECT_NEAR(progress[0], 0.9f * 64 / 200, 1e-5);
  EXPECT_NEAR(progress[1], 0.9f * 128 / 200, 1e-5);
  EXPECT_NEAR(progress[2], 0.9f * 192 / 200, 1e-5);
  EXPECT_FLOAT_EQ(progress[3], 0.9f);
  EXPECT_FLOAT_EQ(progress[4], 0.9f);
  EXPECT_FLOAT_EQ(progress[5], 1.f);
  // What a window can warm: the objects built so far, every frame until the switch.
  EXPECT_EQ(builtSoFar, (std::vector<std::size_t>{64, 128, 192, 200, 200}));
  EXPECT_EQ(engine->scenes().sceneBeingBuilt(), nullptr) << "the built scene is the active one now";
  EXPECT_TRUE(op->isDone);
  EXPECT_TRUE(op->error.empty());
  EXPECT_EQ(engine->scenes().switchCount(), switchesBefore + 1) << "the frame that switched tells so";
  EXPECT_EQ(engine->scenes().activeScene().name, "Big");
  EXPECT_NE(engine->Find("Big199"), nullptr);
  EXPECT_EQ(engine->Find("A"), nullptr);
  // Inert while built: the first Awake came with the switch, after One's OnDestroy.
  auto lines = withoutFrames(log());
  auto firstAwake = std::find(lines.begin(), lines.end(), "Big0.Awake");
  auto lastDestroy = std::find(lines.begin(), lines.end(), "A.OnDestroy");
  // Both must be found before their order is compared: a missing line gives lines.end(), which
  // would let the comparison below pass or fail for the wrong reason.
  ASSERT_NE(firstAwake, lines.end());
  ASSERT_NE(lastDestroy, lines.end());
  EXPECT_LT(lastDestroy, firstAwake);
  // One woke before the log was cleared, so the four lines are those of Big0, Big50, Big100 and
  // Big150.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.ends_with(".Awake"); }), 4);
}

TEST_F(SceneFlow, AFreeRunningLoadBuildsWhatFitsAFrameAndSwitchesOnceTheWindowHasWarmedIt) {
  // A frame-exact run keeps its pace and ignores a window still warming: the sixth frame
  // switches, as above.
  ASSERT_TRUE(engine->scenes().LoadSceneNow(0));
  // Warming stays on for the whole of this first load, yet the switch still comes on the sixth
  // frame, because waiting for preparation is the default here.
  engine->scenes().setPresenterWarming(true);
  auto exact = engine->scenes().LoadSceneAsync("Big");
  for (int frame = 0; frame < 6; ++frame) {
    EXPECT_FALSE(exact->isDone) << frame;
    engine->tick(kDt);
  }
  EXPECT_TRUE(exact->isDone);

  // From here on the load may take as many frames as the worker needs, so the loops below are
  // bounded by a frame count and not tied to exact frames.
  engine->scenes().setWaitForPreparation(false);
  // Big is active after the first part, so One is loaded first and Big second; each pass really
  // changes the scene.
  for (bool windowDone : {true, false}) {
    SCOPED_TRACE(windowDone ? "the window says when it is done" : "the window never says so");
    auto op = engine->scenes().LoadSceneAsync(windowDone ? "One" : "Big");
    // Building: batches of 64 while they fit in a couple of milliseconds (at least two: the
    // time is counted from the end of the first), once the worker has read the file.
    std::size_t firstBuilt = 0;
    // The 1 ms sleep in each pass gives the worker real time to finish, as ticks alone could use
    // up the 200 frames before it has run.
    for (int frame = 0; frame < 200 && op->progress < 0.9f; ++frame) {
      // Warming has to be on when the build completes, or the hold measured below would not begin.
      // The first pass ends with it off, so it is set again here.
      engine->scenes().setPresenterWarming(true);
      engine->tick(kDt);
      // Keeps the size seen after the first frame that built something; later frames do not
      // overwrite it. One has just two objects, so that pass can ask only for more than 0, while
      // Big must show more than one batch.
      if (const Scene* building = engine->scenes().sceneBeingBuilt(); building && !firstBuilt) firstBuilt = building->objects.size();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_GT(firstBuilt, windowDone ? 0u : 64u) << "more than one batch of 64 in the build's first frame";
    // Held while the window still has parts to draw ahead: a minimised window that never says
    // it is done holds it for at most kMaxWarmHoldFrames frames.
    int held = 0;
    // The five frames beyond the limit let a hold that lasts too long show up as a wrong count,
    // without the loop running on forever.
    for (; held < SceneManager::kMaxWarmHoldFrames + 5 && !op->isDone; ++held) {
      // Ten ticks have passed when held is 10. Warming ends before the eleventh tick, that tick
      // switches, and the loop's increment leaves held at 11, the number expected below.
      if (windowDone && held == 10) engine->scenes().setPresenterWarming(false);
      engine->tick(kDt);
    }
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(held, windowDone ? 11 : SceneManager::kMaxWarmHoldFrames) << "frames from the built scene to the switch";
    EXPECT_EQ(engine->scenes().activeScene().name, windowDone ? "One" : "Big");
  }
}

TEST_F(SceneFlow, AsyncLoadWaitsForActivationAtNinetyPercent) {
  ASSERT_TRUE(engine->scenes().LoadSceneNow(0));
  auto op = engine->scenes().LoadSceneAsync(1);
  op->allowSceneActivation = false;
  // Two has a single object and would be active well within five frames, so still finding One
  // shows that the flag is what holds it.
  for (int i = 0; i < 5; ++i) engine->tick(kDt);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(engine->scenes().activeScene().name, "One");
  EXPECT_EQ(engine->Find("B"), nullptr);
  op->allowSceneActivation = true;
  // One tick is enough: the scene is already built, and the frames spent waiting are not repeated
  // after the release.
  engine->tick(kDt);
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.f);
  EXPECT_NE(engine->Find("B"), nullptr);
}

TEST_F(SceneFlow, LoadSceneNowInsideAFrameWaitsForItsEnd) {
  ASSERT_TRUE(engine->scenes().LoadSceneNow(0));
  engine->tick(kDt);
  // Set only inside the hook, so it proves both that Update ran and that One was still active
  // right after the call.
  bool sawOld = false;
  probeOn(find("A")).hook = [&](Probe& self, std::string_view cb) {
    if (cb == "Update") {
      // Inside a frame, true means the request was accepted and not that the switch has happened.
      // Code after the call still runs in the old scene.
      EXPECT_TRUE(self.engine().scenes().LoadSceneNow(1));
      sawOld = self.engine().scenes().activeScene().name == "One";
    }
  };
  engine->tick(kDt);
  EXPECT_TRUE(sawOld);
  EXPECT_EQ(engine->scenes().activeScene().name, "Two");
}

TEST_F(SceneFlow, ObjectsMadeByTheOldScenesOnDestroyWakeWithTheNewScene) {
  ASSERT_TRUE(engine->scenes().LoadSceneNow(0));
  probeOn(find("A")).hook = [](Probe& self, std::string_view cb) {
    // The object is made while its creator's scene is being torn down. It must neither go with
    // that scene nor wake between the old objects' callbacks.
    if (cb == "OnDestroy") self.engine().CreateObject("Orphan").AddComponent<Probe>();
  };
  clearLog();
  // Called outside a frame, so the full sequence below happens within this one call, without a
  // tick. Orphan wakes after the new scene's own B.
  ASSERT_TRUE(engine->scenes().LoadSceneNow(1));
  EXPECT_EQ(log(), (Lines{"A2.OnDisable", "A.OnDisable", "A2.OnDestroy", "A.OnDestroy", "B.Awake", "B.OnEnable",
                          "Orphan.Awake", "Orphan.OnEnable"}));
  EXPECT_NE(engine->Find("Orphan"), nullptr);
}

// Builds a prototype with references of each kind, pointing both inside and outside its own tree,
// then checks that the copy points to its own parts where the original did and to the same outside
// objects elsewhere.
TEST_F(SceneFlow, InstantiateCopiesTheTreeAndRemapsReferencesIntoIt) {
  ASSERT_TRUE(engine->scenes().LoadSceneNow(1));
  GameObject& outside = find("B");
  GameObject& proto = engine->CreateObject("Proto");
  proto.tag = "Car";
  proto.transform().setLocalPosition({1.f, 2.f, 3.f});
  GameObject& wheel = engine->CreateObject("Wheel", &proto);
  GameObject& hidden = engine->CreateObject("Hidden", &proto);
  hidden.SetActive(false);
  hidden.transform().setLocalScale({2.f, 2.f, 2.f});
  Probe& p = proto.AddComponent<Probe>();
  // Held as a Probe but created as an EarlyProbe: the copy must have the derived type, which the
  // dynamic_cast below checks.
  Probe& w = wheel.AddComponent<EarlyProbe>();
  w.setEnabled(false);
  p.value = 42;
  // The label replaces the object's name in log lines and is copied too, so the copy logs as "P".
  // Wheel's probe has no label and logs under its object name.
  p.label = "P";
  p.target.reset(&wheel);     // inside: remapped
  p.buddy.reset(&w);          // inside: remapped
  // One list mixes all three outcomes: outside is kept, hidden becomes the copied child, and proto
  // itself becomes the root of the copy.
  p.targets = {Ref<GameObject>(&outside), Ref<GameObject>(&hidden), Ref<GameObject>(&proto)};
  p.onPing = {Binding{&wheel, "Probe.Ping", nullptr}, Binding{&outside, "Probe.Ping", nullptr}};
  w.target.reset(&outside);   // outside: kept
  clearLog();

  GameObject& copy = engine->Instantiate(proto);
  // A run-time object: Awake / OnEnable now (the disabled copy gets Awake only).
  EXPECT_EQ(log(), (Lines{"Wheel.Awake", "P.Awake", "P.OnEnable"}));
  EXPECT_EQ(copy.name, "Proto(Clone)");
  EXPECT_EQ(copy.tag, "Car");
  EXPECT_EQ(copy.parent(), nullptr);
  EXPECT_EQ(copy.transform().localPosition(), glm::vec3(1.f, 2.f, 3.f));
  ASSERT_EQ(copy.children().size(), 2u);
  // Children are copied in order, so index 0 is the wheel and index 1 the hidden object, as they
  // were created above.
  GameObject& wheelCopy = *copy.children()[0];
  GameObject& hiddenCopy = *copy.children()[1];
  EXPECT_EQ(wheelCopy.name, "Wheel");
  EXPECT_FALSE(hiddenCopy.activeSelf());
  EXPECT_EQ(hiddenCopy.transform().localScale(), glm::vec3(2.f));
  Probe& pc = *copy.GetComponent<Probe>();
  Probe& wc = *wheelCopy.GetComponent<Probe>();
  EXPECT_NE(&pc, &p);
  EXPECT_EQ(pc.value, 42);
  EXPECT_EQ(pc.target.get(), &wheelCopy);
  EXPECT_EQ(pc.buddy.get(), &wc);
  ASSERT_EQ(pc.targets.size(), 3u);
  EXPECT_EQ(pc.targets[0].get(), &outside);
  EXPECT_EQ(pc.targets[1].get(), &hiddenCopy);
  EXPECT_EQ(pc.targets[2].get(), &copy);
  ASSERT_EQ(pc.onPing.size(), 2u);
  EXPECT_EQ(pc.onPing[0].target, &wheelCopy);
  EXPECT_EQ(pc.onPing[1].target, &outside);
  EXPECT_FALSE(wc.enabled());
  EXPECT_EQ(wc.target.get(), &outside);
  EXPECT_TRUE(dynamic_cast<EarlyProbe*>(&wc));
  // The original is untouched.
  EXPECT_EQ(p.target.get(), &wheel);
  EXPECT_EQ(p.buddy.get(), &w);
  // Under a parent, copies keep their local pose and only the top gets "(Clone)".
  GameObject& copy2 = engine->Instantiate(wheel, &outside);
  EXPECT_EQ(copy2.parent(), &outside);
  EXPECT_EQ(copy2.name, "Wheel(Clone)");
  EXPECT_EQ(copy2.scene(), outside.scene());
  // Started next frame like any run-time object.
  clearLog();
  // The prototype has not seen a frame since it was made, so its own Start is pending along with
  // the copy's. Both log as "P", which makes the two P.Start lines counted below.
  engine->tick(0.f);
  EXPECT_EQ(std::count(log().begin(), log().end(), "P.Start"), 2);
}

TEST_F(SceneFlow, InstantiatingAnInactiveOriginalStaysAsleep) {
  ASSERT_TRUE(engine->scenes().LoadSceneNow(1));
  GameObject& proto = engine->CreateObject("Proto");
  proto.AddComponent<Probe>();
  proto.SetActive(false);
  // Drops the original's callbacks, as it was active when its probe was added; whatever is logged
  // after this belongs to the copy.
  clearLog();
  GameObject& copy = engine->Instantiate(proto);
  EXPECT_TRUE(log().empty());
  EXPECT_FALSE(copy.activeInHierarchy());
  // Awake was put off until this first activation, so it comes now, followed by OnEnable.
  copy.SetActive(true);
  EXPECT_EQ(log(), (Lines{"Proto(Clone).Awake", "Proto(Clone).OnEnable"}));
}

TEST_F(SceneFlow, SurvivorsAreNotDestroyedByRepeatedLoads) {
  ASSERT_TRUE(engine->scenes().LoadSceneNow(0));
  GameObject& music = engine->CreateObject("Music");
  engine->CreateObject("Child", &music).AddComponent<Probe>();
  engine->DontDestroyOnLoad(*engine->Find("Child"));  // a child: its root survives with it
  Ref<GameObject> ref(&music);
  // Loads One, Two and One again. The first pass reloads the scene that is already active, which
  // has to replace it without touching the survivors.
  for (int i = 0; i < 3; ++i) {
    engine->scenes().LoadScene(i % 2);
    engine->tick(kDt);
  }
  EXPECT_TRUE(ref);
  EXPECT_NE(engine->Find("Music/Child"), nullptr);
  EXPECT_EQ(std::count(log().begin(), log().end(), "Child.OnDestroy"), 0);
  EXPECT_EQ(&engine->persistentScene(), music.scene());
}

}  // namespace
}  // namespace cp::test

namespace cp::test {
namespace {

// An asynchronous load's file read on a worker: a preparer held at a gate stands for a slow
// file. Waiting runs (the default) take its result at the end of the request's frame; a
// free-running game keeps its frames going and builds once the file is ready.
class WorkerLoad : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine->scenes().setBuildList({{"Start", "start"}, {"Slow", "slow"}, {"Refused", "refused"}});
    // Captures its own share of the gate and not the fixture, so a call on a worker thread reaches
    // the gate without going through the test object. A null result together with a filled error
    // is how it refuses a scene.
    engine->scenes().setPreparer([gate = gate_](const SceneEntry& e, std::string& error) -> std::unique_ptr<PreparedScene> {
      if (e.path == "slow") gate->wait();
      if (e.path == "refused") {
        error = "refused: /scene: not a scene";
        return nullptr;
      }
      return std::make_unique<TestScene>(std::vector<ObjSpec>{{e.name + "Object", -1, true, 0}});
    });
    ASSERT_TRUE(engine->scenes().LoadSceneNow(0));
  }
  void TearDown() override {
    open();  // a worker still at the gate would hold the engine's end
    EngineTest::TearDown();
  }
  // Setting a promise twice throws, and TearDown calls this after tests that have already opened
  // the gate, hence the flag.
  void open() {
    if (!opened_) gateOpen_.set_value();
    opened_ = true;
  }
  std::promise<void> gateOpen_;
  // Members are initialised in declaration order: the future comes from the promise above and the
  // gate copies this future, so these lines cannot be reordered.
  std::shared_future<void> gateFuture_ = gateOpen_.get_future().share();
  std::shared_ptr<std::shared_future<void>> gate_ = std::make_shared<std::shared_future<void>>(gateFuture_);
  bool opened_ = false;
};

TEST_F(WorkerLoad, AFreeRunningGameKeepsItsFramesWhileTheFileIsRead) {
  engine->scenes().setWaitForPreparation(false);
  auto op = engine->scenes().LoadSceneAsync("Slow");
  // Each tick must return although the gate is shut. In the waiting mode the first one would block
  // for good, since open() comes only after this loop.
  for (int i = 0; i < 5; ++i) engine->tick(kDt);
  EXPECT_FLOAT_EQ(op->progress, 0.f) << "nothing built while the file is read";
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(engine->scenes().activeScene().name, "Start");
  open();
  for (int i = 0; i < 200 && !op->isDone; ++i) {
    engine->tick(kDt);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(op->isDone);
  EXPECT_TRUE(op->error.empty()) << op->error;
  EXPECT_EQ(engine->scenes().activeScene().name, "Slow");
  EXPECT_NE(engine->Find("SlowObject"), nullptr);
}

TEST_F(WorkerLoad, AWaitingRunTakesTheFileAtTheEndOfTheRequestsFrame) {
  auto op = engine->scenes().LoadSceneAsync("Slow");
  // The main thread is blocked inside tick until the gate opens, so another thread has to open it.
  std::thread opener([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    open();
  });
  engine->tick(kDt);  // waits at its end for the worker, then builds the one object
  // Joined before the test ends, because TearDown reads opened_, a plain bool that this thread
  // writes.
  opener.join();
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  // The same pace as for a large scene once it is built: this frame holds it at 0.9 and the next
  // one switches.
  engine->tick(kDt);
  engine->tick(kDt);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(engine->scenes().activeScene().name, "Slow");
}

TEST_F(WorkerLoad, ARefusalFoundOnTheWorkerIsReportedAtTheFramesEnd) {
  for (bool wait : {true, false}) {
    engine->scenes().setWaitForPreparation(wait);
    // The checks below expect exactly one line in the whole log, so the previous pass's line has
    // to go first.
    Log::clear();
    auto op = engine->scenes().LoadSceneAsync("Refused");
    for (int i = 0; i < 200 && !op->isDone; ++i) {
      engine->tick(kDt);
      if (wait) {
        EXPECT_TRUE(op->isDone) << "a waiting run knows at the first frame's end";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A refused load also ends with isDone true, so a caller has to look at error to tell it from
    // a success. The same text reaches the operation, takeRefusal and the log.
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(op->error, "refused: /scene: not a scene");
    EXPECT_EQ(engine->scenes().takeRefusal(), "refused: /scene: not a scene");
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::lines()[0].text, "refused: /scene: not a scene");
    EXPECT_EQ(engine->scenes().activeScene().name, "Start");
  }
}

}  // namespace
}  // namespace cp::test
