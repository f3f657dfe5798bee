// Behaviour lifecycle: activation, showing and hiding, Start, frame phases, destroys, time and
// fixed steps, lookups and systems.
#include "Probe.h"

namespace cp::test {
namespace {

// The fixture holds chaosRun as a member because its body is long and needs the engine and scene
// helpers inherited from EngineTest; each TEST_F below is a class derived from this one.
class Lifecycle : public EngineTest {
 protected:
  // Takes a seed so that a failing run can be repeated exactly. It destroys the engine before
  // returning, so a caller needs a new SetUp before using the fixture again.
  void chaosRun(std::uint32_t seed);
};

// Parent (Probe) > Child (EarlyProbe), then Other (Probe), Off (inactive), Lazy (disabled).
std::vector<ObjSpec> familyScene() {
  // Each row is name, index of the parent's row (-1 for a root), active flag, behaviour kind (0
  // none, 1 Probe, 2 EarlyProbe) and, last and optional, whether the behaviour is enabled. Child's
  // 0 thus points at Parent, and a parent's row stands before its children's.
  return {
      {"Parent", -1, true, 1},
      {"Child", 0, true, 2},
      {"Other", -1, true, 1},
      {"Off", -1, false, 1},
      {"Lazy", -1, true, 1, false},
  };
}

TEST_F(Lifecycle, ActivationRunsAwakeAndOnEnableInExecutionThenSceneOrder) {
  loadScene(familyScene());
  // EarlyProbe first; then scene order; Awake and OnEnable interleave; the disabled one gets
  // Awake only; the inactive object gets nothing.
  EXPECT_EQ(log(), (Lines{"Child.Awake", "Child.OnEnable", "Parent.Awake", "Parent.OnEnable", "Other.Awake",
                          "Other.OnEnable", "Lazy.Awake"}));
  EXPECT_TRUE(find("Child").activeInHierarchy());
  EXPECT_FALSE(engine->FindAllByName("Off")[0]->activeInHierarchy());
}

TEST_F(Lifecycle, HidingAndShowingRunOnlyRealChangesForTheSubtree) {
  loadScene(familyScene());
  GameObject& parent = find("Parent");
  GameObject& child = find("Child");
  struct Step {
    GameObject* object;
    bool active;
    Lines expected;
  };
  // The rows share one scene and build on each other. The third turns Child's own flag off while
  // Parent already hides it, which is why the fourth wakes Parent alone and the fifth is needed to
  // bring Child back.
  const std::vector<Step> steps = {
      {&parent, false, {"Child.OnDisable", "Parent.OnDisable"}},
      {&parent, false, {}},                                    // no change
      {&child, false, {}},                                     // already inactive in hierarchy
      {&parent, true, {"Parent.OnEnable"}},                    // the child stays hidden by itself
      {&child, true, {"Child.OnEnable"}},                      // no second Awake
      {&parent, true, {}},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // Emptied before each change, so a row that expects no lines proves that this change ran no
    // callback.
    clearLog();
    steps[i].object->SetActive(steps[i].active);
    EXPECT_EQ(log(), steps[i].expected) << "step " << i;
  }
}

TEST_F(Lifecycle, InactiveObjectWakesWhenFirstShown) {
  loadScene(familyScene());
  GameObject& off = *engine->FindAllByName("Off")[0];
  EXPECT_EQ(engine->Find("Off"), nullptr);  // Find sees active objects only
  clearLog();
  off.SetActive(true);
  EXPECT_EQ(log(), (Lines{"Off.Awake", "Off.OnEnable"}));
  // The log is not cleared here, so the last check covers the whole history since the first
  // showing: one Awake, but an OnEnable for each time it was shown.
  off.SetActive(false);
  off.SetActive(true);
  EXPECT_EQ(log(), (Lines{"Off.Awake", "Off.OnEnable", "Off.OnDisable", "Off.OnEnable"}));
}

TEST_F(Lifecycle, DisabledBehaviourGetsNothingButAwakeUntilEnabled) {
  loadScene(familyScene());
  Probe& lazy = probeOn(find("Lazy"));
  engine->tick(kDt);
  EXPECT_EQ(std::count(log().begin(), log().end(), "Lazy.Update"), 0);
  EXPECT_FALSE(lazy.started());
  clearLog();
  // Through the reflected field, as scene files and the driver do.
  std::string error;
  // Setting the field must act like setEnabled, not just write a flag: OnEnable is expected at
  // once, while Start waits for the next tick.
  ASSERT_TRUE(Probe::StaticType().findField("enabled")->set(&lazy, Value(true), error)) << error;
  EXPECT_EQ(log(), (Lines{"Lazy.OnEnable"}));
  clearLog();
  engine->tick(kDt);
  EXPECT_EQ(withoutFrames(log()), (Lines{"Lazy.Start"}));
  EXPECT_TRUE(lazy.started());
  clearLog();
  lazy.setEnabled(false);
  EXPECT_EQ(log(), (Lines{"Lazy.OnDisable"}));
  // Read back through reflection after the direct setter, so both ways must agree on the same
  // state.
  EXPECT_FALSE(Probe::StaticType().findField("enabled")->get(&lazy).as<bool>());
}

TEST_F(Lifecycle, TogglingEnabledBetweenAndWithinFramesRunsUpdateOnlyWhileEnabled) {
  loadScene({{"A", -1, true, 1}, {"B", -1, true, 1}});
  Probe& a = probeOn(find("A"));
  // A first frame gets both Starts done, so the rows below look at Updates of behaviours that are
  // already running.
  engine->tick(kDt);
  auto updatesOf = [&](const std::string& who) { return std::count(log().begin(), log().end(), who + ".Update"); };
  struct Step {
    const char* what;
    std::vector<bool> toggles;  // enabled values set one after another before the frame
    int updates;                // A.Update lines in that frame
  };
  // Only the last toggle before the frame counts: {false, true, false} ends off and gives 0
  // Updates, {true, false, true} ends on and gives 1. A behaviour entered twice by the quick
  // toggles would show up as 2.
  const std::vector<Step> steps = {
      {"disabled", {false}, 0},
      {"enabled again", {true}, 1},
      {"off, on and off before one frame", {false, true, false}, 0},
      {"on, off and on before one frame", {true, false, true}, 1},
      {"off once more after the holes settled", {false}, 0},
  };
  for (const Step& s : steps) {
    for (bool on : s.toggles) a.setEnabled(on);
    clearLog();
    engine->tick(kDt);
    EXPECT_EQ(updatesOf("A"), s.updates) << s.what;
    // B is never touched, so it must update exactly once in every row. A slot freed or filled for
    // A must not make its neighbour skip a frame or run twice.
    EXPECT_EQ(updatesOf("B"), 1) << s.what;
  }
}

TEST_F(Lifecycle, StartRunsOnceBeforeTheFirstUpdateThenFramesRunInPhaseOrder) {
  // B stands second in the scene but is an EarlyProbe, so it leads in every phase. A whole phase
  // finishes for both before the next one begins.
  loadScene({{"A", -1, true, 1}, {"B", -1, true, 2}});
  clearLog();
  engine->tick(kDt);  // one fixed step (dt == fixedDeltaTime)
  EXPECT_EQ(log(), (Lines{"B.Start", "A.Start", "B.FixedUpdate", "A.FixedUpdate", "B.Update", "A.Update",
                          "B.LateUpdate", "A.LateUpdate"}));
  clearLog();
  engine->tick(kDt);
  EXPECT_EQ(log(), (Lines{"B.FixedUpdate", "A.FixedUpdate", "B.Update", "A.Update", "B.LateUpdate", "A.LateUpdate"}));
}

TEST_F(Lifecycle, ExecutionOrderHoldsForBehavioursAddedAtRunTime) {
  // Starts from an empty scene so that creation order is the only order at hand: B moves to the
  // front by execution order, while A and C, which are equal in that, stay as they were made.
  loadScene({});
  GameObject& a = engine->CreateObject("A");
  a.AddComponent<Probe>();
  GameObject& b = engine->CreateObject("B");
  b.AddComponent<EarlyProbe>();
  GameObject& c = engine->CreateObject("C");
  c.AddComponent<Probe>();
  // Uses up the three Starts and a fixed step, leaving only Update and LateUpdate for the frame
  // that is checked.
  engine->tick(kDt);
  clearLog();
  engine->tick(0.f);  // no fixed step
  EXPECT_EQ(log(), (Lines{"B.Update", "A.Update", "C.Update", "B.LateUpdate", "A.LateUpdate", "C.LateUpdate"}));
}

TEST_F(Lifecycle, BehaviourDestroyedDuringItsOwnUpdateFinishesTheFrame) {
  loadScene({{"A", -1, true, 1}, {"B", -1, true, 1}});
  Probe& a = probeOn(find("A"));
  // The Refs turn false once their target is gone, so they can be tested after the destroy, when
  // the plain reference a may no longer be used.
  Ref<Probe> ref(&a);
  Ref<GameObject> objRef(&find("A"));
  engine->tick(kDt);  // starts
  // The hook is told the name of each callback as it runs. Destroy only marks the object here: A
  // still gets its LateUpdate, and OnDisable and OnDestroy come after B's LateUpdate.
  a.hook = [&](Probe& self, std::string_view cb) {
    if (cb == "Update") self.engine().Destroy(self.gameObject());
  };
  clearLog();
  engine->tick(0.f);
  EXPECT_EQ(log(), (Lines{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objRef);
  EXPECT_EQ(engine->Find("A"), nullptr);
  clearLog();
  engine->tick(0.f);
  EXPECT_EQ(log(), (Lines{"B.Update", "B.LateUpdate"}));
}

TEST_F(Lifecycle, PendingDestroyIsStillFoundUntilTheEndOfTheFrame) {
  loadScene({{"A", -1, true, 1}});
  GameObject& a = find("A");
  engine->Destroy(a);
  engine->Destroy(a);  // twice: one destroy
  EXPECT_TRUE(a.destroyPending());
  EXPECT_EQ(engine->Find("A"), &a);
  EXPECT_EQ(engine->FindObjectsOfType<Probe>().size(), 1u);
  engine->tick(0.f);
  EXPECT_EQ(engine->Find("A"), nullptr);
  EXPECT_TRUE(engine->FindObjectsOfType<Probe>(true).empty());
  // The log has not been cleared since the scene was loaded, so this counts every OnDestroy of A:
  // one, though Destroy was called twice.
  EXPECT_EQ(std::count(log().begin(), log().end(), "A.OnDestroy"), 1);
}

TEST_F(Lifecycle, BehaviourCreatedDuringAnotherUpdateWaitsForTheNextFrame) {
  loadScene({{"A", -1, true, 1}, {"B", -1, true, 1}});
  engine->tick(kDt);
  // The search for "New" keeps this to a single object, as the hook runs again in the next frame's
  // Update. Awake and OnEnable run inside AddComponent and so land between A.Update and B.Update,
  // but Start, Update and LateUpdate all wait a frame.
  probeOn(find("A")).hook = [&](Probe& self, std::string_view cb) {
    if (cb == "Update" && !self.engine().Find("New")) {
      GameObject& n = self.engine().CreateObject("New");
      n.AddComponent<EarlyProbe>();  // earlier order than A and B: must still not update now
    }
  };
  clearLog();
  engine->tick(0.f);
  EXPECT_EQ(log(), (Lines{"A.Update", "New.Awake", "New.OnEnable", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
  clearLog();
  engine->tick(0.f);
  EXPECT_EQ(log(), (Lines{"New.Start", "New.Update", "A.Update", "B.Update", "New.LateUpdate", "A.LateUpdate",
                          "B.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyingAParentDestroysItsChildrenAndUnlinksIt) {
  // The parent indices give Root > P > C, with Keep beside P. Destroying P must take C along and
  // leave Keep.
  loadScene({{"Root", -1, true, 0}, {"P", 0, true, 1}, {"C", 1, true, 2}, {"Keep", 0, true, 1}});
  GameObject& root = find("Root");
  Ref<GameObject> c(&find("C"));
  // Destroyed before the first frame has run. The removal waits for the end of that frame, so P
  // and C still get their Start in it.
  engine->Destroy(find("P"));
  clearLog();
  engine->tick(0.f);
  // Execution order applies to the final callbacks too: C (EarlyProbe) first.
  EXPECT_EQ(withoutFrames(log()), (Lines{"C.Start", "P.Start", "Keep.Start", "C.OnDisable", "P.OnDisable",
                                         "C.OnDestroy", "P.OnDestroy"}));
  EXPECT_FALSE(c);
  ASSERT_EQ(root.children().size(), 1u);
  EXPECT_EQ(root.children()[0]->name, "Keep");
  // Root and Keep are left. P and C must be gone from the scene's container too, not just from
  // Root's children.
  EXPECT_EQ(engine->scenes().activeScene().objects.size(), 2u);
}

TEST_F(Lifecycle, DelayedDestroyWaitsGameSeconds) {
  loadScene({{"A", -1, true, 1}});
  Ref<GameObject> a(&find("A"));
  // Four ticks of 0.1 reach 0.4 of the 0.5 seconds. The ten ticks at time scale 0 add nothing,
  // though a full second of unscaled time goes by, and the last tick brings the sum to 0.5.
  engine->Destroy(*a, 0.5f);
  for (int i = 0; i < 4; ++i) engine->tick(0.1f);
  EXPECT_TRUE(a);
  engine->time().timeScale = 0.f;
  for (int i = 0; i < 10; ++i) engine->tick(0.1f);
  EXPECT_TRUE(a) << "game time is held at time scale 0";
  engine->time().timeScale = 1.f;
  engine->tick(0.1f);
  EXPECT_FALSE(a);
}

TEST_F(Lifecycle, DestroyingAComponentWaitsForTheEndOfTheFrame) {
  loadScene({{"A", -1, true, 1}});
  GameObject& a = find("A");
  Quiet& q = a.AddComponent<Quiet>();
  Ref<Quiet> qRef(&q);
  Probe& p = probeOn(a);
  // Lets the probe start first, so the later frame's log holds nothing but its final callbacks.
  engine->tick(0.f);
  engine->Destroy(p);
  // The destroyed probe still counts as a component until the frame ends; after the tick only
  // Quiet is left, and its Ref must still hold.
  EXPECT_EQ(a.components().size(), 2u);
  clearLog();
  engine->tick(0.f);
  EXPECT_EQ(withoutFrames(log()), (Lines{"A.OnDisable", "A.OnDestroy"}));
  ASSERT_EQ(a.components().size(), 1u);
  EXPECT_EQ(a.GetComponent<Probe>(), nullptr);
  EXPECT_TRUE(qRef);
}

// Behaviours destroyed while they wait to start leave the others' start order as it was.
TEST_F(Lifecycle, DestroyedWaitingBehavioursNeverStartAndTheRestStartInOrder) {
  loadScene({{"A", -1, true, 1}});
  engine->tick(kDt);
  // Made in an Update, so they wait for the next frame; some are destroyed at this frame's end
  // (whole objects and a lone behaviour), one is switched off and on again while it waits.
  probeOn(find("A")).hook = [&](Probe& self, std::string_view cb) {
    // Runs in one Update only: once N0 exists, later calls return at once.
    if (cb != "Update" || self.engine().Find("N0")) return;
    Engine& e = self.engine();
    std::vector<Probe*> made;
    for (int i = 0; i < 8; ++i) {
      GameObject& n = e.CreateObject("N" + std::to_string(i));
      // Indices 1, 4 and 7 become EarlyProbes. The destroys below take 1, 4 and 6 with their
      // objects and the lone behaviour of 2, which leaves 0, 3, 5 and 7. N7 is then the one early
      // starter, and the others follow in the order they were made.
      made.push_back(i % 3 == 1 ? &n.AddComponent<EarlyProbe>() : &n.AddComponent<Probe>());
    }
    e.Destroy(made[1]->gameObject());
    e.Destroy(made[4]->gameObject());
    e.Destroy(*made[2]);
    e.Destroy(made[6]->gameObject());
    // Switching off and on while waiting must not cost N3 its place: it is still expected between
    // N0 and N5.
    made[3]->setEnabled(false);
    made[3]->setEnabled(true);
  };
  engine->tick(0.f);
  probeOn(find("A")).hook = nullptr;
  clearLog();
  engine->tick(0.f);
  // Only Start lines are compared, as the same frame also logs the Updates of A and of the
  // survivors.
  Lines starts;
  for (auto& l : log())
    if (l.ends_with(".Start")) starts.push_back(l);
  EXPECT_EQ(starts, (Lines{"N7.Start", "N0.Start", "N3.Start", "N5.Start"}));
}

// A scene replaced before it ran a frame: its behaviours never start; a kept one and the new
// scene's start in execution order, then creation order.
TEST_F(Lifecycle, SceneReplacedBeforeItsFirstFrameStartsOnlyWhatSurvives) {
  TestScenes ts;
  ts.scenes.push_back({"First", {{"A", -1, true, 1}, {"Keep", -1, true, 2}, {"C", -1, true, 1}, {"D", -1, true, 2}}});
  ts.scenes.push_back({"Second", {{"E", -1, true, 1}, {"F", -1, true, 2}}});
  ts.install(*engine);
  ASSERT_TRUE(engine->scenes().LoadSceneNow(0));
  // Taken out of the first scene before the switch, so Keep lives on and its pending Start with
  // it. A, C and D go without ever having had a frame.
  engine->DontDestroyOnLoad(find("Keep"));
  ASSERT_TRUE(engine->scenes().LoadSceneNow(1));
  clearLog();
  engine->tick(0.f);
  Lines starts;
  for (auto& l : log())
    if (l.ends_with(".Start")) starts.push_back(l);
  // Keep and F are both EarlyProbes, so they come before E, and Keep leads F because it was made
  // earlier.
  EXPECT_EQ(starts, (Lines{"Keep.Start", "F.Start", "E.Start"}));
  clearLog();
  engine->tick(0.f);
  // A second frame must start nothing, so no behaviour was left waiting or listed twice.
  EXPECT_EQ(withoutFrames(log()), Lines{});
}

// A teardown tells the systems of each object's components children first, while the parent is
// still there to be looked at (a system or a component's last look up the tree), and an object
// that a final callback parents under a dying one goes too. Both the whole scene's teardown and
// a destroyed subtree; run under the sanitizers, a freed parent read here is a failure.
TEST_F(Lifecycle, TeardownsTellTheSystemsChildrenFirstWhileTheParentIsThere) {
  struct Spy : System {
    Lines* out;
    // Writes the object's name, then the parent's name and how many components that parent still
    // has: "removed:A2<A,1" says A was there with its one component when A2's was removed. A root
    // leaves nothing after the "<".
    void componentRemoved(Engine&, Component& c) override {
      const GameObject* p = c.gameObject().parent();
      out->push_back("removed:" + c.gameObject().name + "<" + (p ? p->name + "," + std::to_string(p->components().size()) : ""));
    }
  } spy;
  // The spy writes into the same log as the probes. The loop below picks out its lines by their
  // "removed:" prefix.
  spy.out = &probeLog();
  engine->addSystem(&spy);
  struct Case {
    const char* what;
    bool wholeScene;
    Lines removed;
  };
  // Moving A under Late puts A's family behind it, so the scene reads Root, B, Late, A, A1, A2.
  // The expected lists are that order backwards, which meets each child before its parent; the
  // second one stops at Late, since Root and B stay.
  const Case cases[] = {
      // A moved under Late (made after it) at run time: the scene keeps parents first.
      {"scene switch", true,
       {"removed:A2<A,1", "removed:A1<A,1", "removed:A<Late,1", "removed:Late<", "removed:B<Root,1", "removed:Root<"}},
      {"destroyed subtree", false, {"removed:A2<A,1", "removed:A1<A,1", "removed:A<Late,1", "removed:Late<"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestScenes ts;
    ts.scenes = {{"Tree", {{"Root", -1, true, 1}, {"A", 0, true, 1}, {"A1", 1, true, 1}, {"A2", 1, true, 1},
                           {"B", 0, true, 1}, {"Late", -1, true, 1}}},
                 {"Empty", {}}};
    ts.install(*engine);
    ASSERT_TRUE(engine->scenes().LoadSceneNow(0));
    find("A").SetParent(&find("Late"));
    GameObject& late = find("Late");
    // Taken after the move and before the teardown, as Refs, so that looking at them afterwards is
    // allowed even when their objects are gone.
    std::vector<Ref<GameObject>> all;
    for (auto& o : engine->scenes().activeScene().objects) all.emplace_back(o.get());
    Ref<GameObject> adopted;
    // A1's last callback puts a new object under Late while Late itself is on its way out. A
    // teardown that worked only from a list made beforehand would leave it behind.
    probeOn(find("A1")).hook = [&](Probe&, std::string_view cb) {
      if (cb == "OnDestroy") adopted = Ref<GameObject>(&engine->CreateObject("Adopted", &late));
    };
    clearLog();
    if (c.wholeScene) {
      ASSERT_TRUE(engine->scenes().LoadSceneNow(1));
    } else {
      engine->Destroy(late);
      engine->tick(0.f);
    }
    Lines removed;
    for (auto& l : log())
      if (l.starts_with("removed:")) removed.push_back(l);
    EXPECT_EQ(removed, c.removed);
    EXPECT_FALSE(adopted);
    if (c.wholeScene) {
      for (auto& r : all) EXPECT_FALSE(r);
    } else {
      // A had moved out of Root to Late, so B is Root's only child, and Root and B are the two
      // objects left in the scene.
      EXPECT_EQ(find("Root").children().size(), 1u);
      EXPECT_EQ(engine->scenes().activeScene().objects.size(), 2u);
    }
  }
  // The spy is a local and the engine was given its address, so it must be taken off before the
  // test body ends; the fixture's teardown comes later.
  engine->removeSystem(&spy);
}

TEST_F(Lifecycle, TimeAdvancesScaledAndUnscaled) {
  loadScene({});
  Time& t = engine->time();
  t.timeScale = 0.5f;
  engine->tick(0.1f);
  engine->tick(0.1f);
  // The deltas describe the last frame only, 0.1 * 0.5 = 0.05 of game time, while the totals cover
  // both frames: 0.1 scaled and 0.2 unscaled.
  EXPECT_FLOAT_EQ(t.deltaTime, 0.05f);
  EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 0.1f);
  EXPECT_NEAR(t.time, 0.1, 1e-6);
  EXPECT_NEAR(t.unscaledTime, 0.2, 1e-6);
  EXPECT_EQ(t.frameCount, 2);
}

TEST_F(Lifecycle, FixedStepsUseAnAccumulatorWithACap) {
  struct Case {
    std::vector<float> dts;
    int expectedSteps;      // over all frames
    float interpolation;    // after the last frame
  };
  // With steps of 0.02, a frame of 0.05 gives two and leaves 0.01, half a step, hence 0.5. A frame
  // of 1.0 would be 50 steps; it runs 8 and keeps no remainder, so the 0.01 after it again gives
  // 0.5 and no ninth step.
  const std::vector<Case> cases = {
      {{0.02f}, 1, 0.f},
      {{0.01f}, 0, 0.5f},
      {{0.01f, 0.01f}, 1, 0.f},
      {{0.05f}, 2, 0.5f},
      {{1.0f}, 8, 0.f},          // capped at 8, the excess dropped
      {{1.0f, 0.01f}, 8, 0.5f},  // nothing carried over from the dropped excess
      {{0.f, 0.f}, 0, 0.f},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Set up and torn down by hand around each case, so that time left over in one case cannot add
    // a step to the next.
    SetUp();
    loadScene({{"A", -1, true, 1}});
    // Counts steps on the system side. The count is compared with A.FixedUpdate too, so systems
    // and behaviours must get the same number of steps.
    struct Counter : System {
      int steps = 0;
      float dt = 0.f;
      void fixedStep(Engine&, float d) override {
        ++steps;
        dt = d;
      }
    } counter;
    engine->addSystem(&counter);
    for (float dt : cases[i].dts) engine->tick(dt);
    EXPECT_EQ(counter.steps, cases[i].expectedSteps) << "case " << i;
    EXPECT_EQ(std::count(log().begin(), log().end(), "A.FixedUpdate"), cases[i].expectedSteps) << "case " << i;
    EXPECT_NEAR(engine->time().fixedInterpolation, cases[i].interpolation, 1e-4) << "case " << i;
    // In cases without a step dt still has its initial 0, so the step's length is checked only
    // when one ran.
    if (counter.steps) {
      EXPECT_FLOAT_EQ(counter.dt, 0.02f);
    }
    // The counter lives only for one turn of the loop, so the engine must let go of its address
    // before that turn ends.
    engine->removeSystem(&counter);
    TearDown();
  }
  // The framework calls TearDown once more after the body. This gives it a set-up fixture to work
  // on, since the loop has just torn down its last one.
  SetUp();
}

TEST_F(Lifecycle, TimeScaleZeroStopsFixedSteps) {
  loadScene({{"A", -1, true, 1}});
  engine->time().timeScale = 0.f;
  for (int i = 0; i < 5; ++i) engine->tick(0.02f);
  EXPECT_EQ(std::count(log().begin(), log().end(), "A.FixedUpdate"), 0);
  // Time scale 0 stops game time but not frames: Update still runs in each of the five.
  EXPECT_EQ(std::count(log().begin(), log().end(), "A.Update"), 5);
}

TEST_F(Lifecycle, SystemsHearOfComponentsOfLiveScenesOnlyAndFrameStartComesBeforeStart) {
  struct Spy : System {
    Lines* out;
    void frameStart(Engine&) override { out->push_back("sys.frameStart"); }
    void lateUpdate(Engine&) override { out->push_back("sys.lateUpdate"); }
    void componentAdded(Engine&, Component& c) override { out->push_back("sys.added:" + c.gameObject().name); }
    void componentRemoved(Engine&, Component& c) override { out->push_back("sys.removed:" + c.gameObject().name); }
  } spy;
  spy.out = &probeLog();
  // Added before the scene is loaded, otherwise the spy would miss the additions that the load
  // announces.
  engine->addSystem(&spy);
  loadScene({{"A", -1, true, 1}, {"Off", -1, false, 1}});
  // Announced on activation (inactive objects too), before any Awake.
  EXPECT_EQ(log(), (Lines{"sys.added:A", "sys.added:Off", "A.Awake", "A.OnEnable"}));
  clearLog();
  // Keeps A's per-frame lines out of the log, so the order of the system calls around Start can be
  // compared exactly.
  probeOn(find("A")).logUpdates = false;
  engine->tick(0.f);
  EXPECT_EQ(log(), (Lines{"sys.frameStart", "A.Start", "sys.lateUpdate"}));
  clearLog();
  engine->Destroy(find("A"));
  engine->tick(0.f);
  EXPECT_EQ(log(), (Lines{"sys.frameStart", "sys.lateUpdate", "A.OnDisable", "A.OnDestroy", "sys.removed:A"}));
  engine->removeSystem(&spy);
}

TEST_F(Lifecycle, FindWalksPathsAndSeesActiveObjectsOnly) {
  // Makes two children of A named B: the active one holds C, the inactive one holds D. D's own
  // flag is on, but its parent hides it.
  loadScene({{"A", -1, true, 0}, {"B", 0, true, 0}, {"C", 1, true, 1}, {"B", 0, false, 0}, {"D", 3, true, 0}});
  struct Case {
    const char* query;
    const char* expectedPath;  // nullptr: not found
  };
  // A query without a leading slash may begin at any depth, so "C" and "B/C" both reach /A/B/C. A
  // leading slash ties it to the roots, so "/B" finds nothing. D stays unfound by name and by path
  // because it is not active in the hierarchy.
  const std::vector<Case> cases = {
      {"A", "/A"}, {"C", "/A/B/C"}, {"A/B/C", "/A/B/C"}, {"/A/B", "/A/B"}, {"B/C", "/A/B/C"},
      {"/B", nullptr}, {"D", nullptr}, {"A/B/D", nullptr}, {"Z", nullptr}, {"A/Z", nullptr},
  };
  for (auto& c : cases) {
    GameObject* o = engine->Find(c.query);
    std::string got = o ? o->path() : "(none)";
    EXPECT_EQ(got, c.expectedPath ? c.expectedPath : "(none)") << c.query;
  }
  EXPECT_EQ(engine->FindAllByName("B").size(), 2u);
  EXPECT_EQ(engine->FindAllByName("B", false).size(), 1u);
  EXPECT_EQ(engine->FindObjectsOfType<Probe>().size(), 1u);
  EXPECT_EQ(engine->FindComponentsOfType(Behaviour::StaticType(), true).size(), 1u);
  EXPECT_EQ(engine->rootObjects().size(), 1u);
}

TEST_F(Lifecycle, TagsAndComponentLookups) {
  loadScene({{"A", -1, true, 1}, {"B", 0, true, 2}, {"C", -1, false, 1}});
  find("A").tag = "Player";
  // C is inactive with the same tag, so the two searches below would show it if they looked at
  // hidden objects.
  engine->FindAllByName("C")[0]->tag = "Player";
  EXPECT_EQ(engine->FindWithTag("Player"), &find("A"));
  EXPECT_EQ(engine->FindGameObjectsWithTag("Player").size(), 1u);
  EXPECT_TRUE(find("A").CompareTag("Player"));
  EXPECT_EQ(find("B").tag, "Untagged");
  EXPECT_EQ(find("A").GetComponentsInChildren<Probe>().size(), 2u);
  EXPECT_NE(find("B").GetComponentInParent<Probe>(), nullptr);
  // A base does not answer for a derived class: A holds a plain Probe, so asking for EarlyProbe
  // gives null, while asking it for Behaviour finds the probe.
  EXPECT_EQ(find("A").GetComponent(EarlyProbe::StaticType()), nullptr);
  EXPECT_NE(find("B").GetComponent(EarlyProbe::StaticType()), nullptr);
  EXPECT_NE(find("A").GetComponent(Behaviour::StaticType()), nullptr);
}

// The class lookups remember each concrete class's answer: asked again, for a base, a derived
// and an unrelated class, on objects holding either, they answer as the first time.
TEST_F(Lifecycle, ClassLookupsAnswerAlikeWhenAskedAgain) {
  loadScene({{"A", -1, true, 1}, {"B", 0, true, 2}});
  GameObject& a = find("A");  // a Probe
  GameObject& b = find("B");  // an EarlyProbe, derived from Probe
  b.AddComponent<Quiet>();
  // The later rounds repeat questions already answered, misses as well as hits, so a kept "no" is
  // tested just like a kept "yes".
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    EXPECT_NE(a.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(a.GetComponent<EarlyProbe>(), nullptr);
    EXPECT_EQ(a.GetComponent<Quiet>(), nullptr);
    EXPECT_EQ(b.GetComponent<Probe>(), b.GetComponent<EarlyProbe>());
    EXPECT_NE(b.GetComponent<EarlyProbe>(), nullptr);
    EXPECT_NE(b.GetComponent<Quiet>(), nullptr);
    EXPECT_EQ(b.GetComponents<Behaviour>().size(), 2u);
    EXPECT_EQ(a.GetComponentsInChildren<Probe>().size(), 2u);
    EXPECT_EQ(a.GetComponentsInChildren<EarlyProbe>().size(), 1u);
    EXPECT_EQ(a.GetComponentsInChildren<Quiet>().size(), 1u);
  }
}

TEST_F(Lifecycle, ContactsReachEnabledAwokenBehavioursOfActiveObjects) {
  loadScene({{"R", -1, true, 1}, {"Other", -1, true, 0}});
  GameObject& r = find("R");
  GameObject& other = find("Other");
  Probe& second = r.AddComponent<Probe>();
  // A label of its own, so that any line from the disabled second probe would stand out from R's.
  // The expected log has none.
  second.label = "R2";
  second.setEnabled(false);
  clearLog();
  engine->deliverCollisionEnter(r, other);
  engine->deliverTriggerEnter(r, other);
  engine->deliverTriggerExit(r, other);
  EXPECT_EQ(log(), (Lines{"R.OnCollisionEnter:Other", "R.OnTriggerEnter:Other", "R.OnTriggerExit:Other"}));
  clearLog();
  r.SetActive(false);
  // Cleared again because hiding R logs its OnDisable, which would spoil the check for an empty
  // log.
  clearLog();
  engine->deliverTriggerEnter(r, other);
  EXPECT_TRUE(log().empty());
}

TEST_F(Lifecycle, CallMethodFindsTheClassAndNamesWhatIsMissing) {
  loadScene({{"A", -1, true, 1}, {"Plain", -1, true, 0}});
  GameObject& a = find("A");
  std::string error;
  clearLog();
  EXPECT_TRUE(engine->callMethod(a, "Probe.Ping", Value{}, error));
  EXPECT_TRUE(engine->callMethod(a, "Add", Value(3), error));
  EXPECT_TRUE(engine->callMethod(a, "Behaviour.Ping", Value{}, error));  // isA: the probe is a Behaviour
  EXPECT_EQ(log(), (Lines{"A.Ping", "A.Add", "A.Ping"}));
  // Shows that the argument reached the method, which the log line alone does not.
  EXPECT_EQ(probeOn(a).value, 3);
  struct Case {
    GameObject* target;
    const char* call;
    const char* mentions;
  };
  // The rows fail in turn on an unknown class, a known class without that method, a bare unknown
  // method, and a class the object does not carry. Each message has to name the part that failed.
  const std::vector<Case> cases = {
      {&a, "Nope.Ping", "Nope"},
      {&a, "Probe.Nope", "Nope"},
      {&a, "Nope", "Nope"},
      {&find("Plain"), "Probe.Ping", "Probe"},
  };
  for (auto& c : cases) {
    // Emptied for every row, so that the message of an earlier row cannot satisfy the search.
    error.clear();
    EXPECT_FALSE(engine->callMethod(*c.target, c.call, Value{}, error)) << c.call;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.call << ": " << error;
  }
}

TEST_F(Lifecycle, ComponentAddedAtRunTimeWakesInsideAddComponent) {
  loadScene({{"A", -1, true, 0}, {"Off", -1, false, 0}});
  GameObject& a = find("A");
  clearLog();
  a.AddComponent<Probe>();
  EXPECT_EQ(log(), (Lines{"A.Awake", "A.OnEnable"}));
  clearLog();
  engine->FindAllByName("Off")[0]->AddComponent<Probe>();
  EXPECT_TRUE(log().empty());
  // By registered type too.
  Component* c = a.AddComponent(EarlyProbe::StaticType());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(log(), (Lines{"A.Awake", "A.OnEnable"}));
  // A type made here with nothing but a name gives AddComponent nothing to build from: it returns
  // null and reports one error.
  TypeInfo abstract;
  abstract.name = "Abstract";
  EXPECT_EQ(a.AddComponent(abstract), nullptr);
  EXPECT_EQ(errors().size(), 1u);
}

TEST_F(Lifecycle, ReparentingUnderAHiddenParentHidesAndKeepsWorldPose) {
  loadScene({{"Hidden", -1, false, 0}, {"A", -1, true, 1}});
  GameObject& hidden = *engine->FindAllByName("Hidden")[0];
  GameObject& a = find("A");
  hidden.transform().setLocalPosition({10.f, 0.f, 0.f});
  a.transform().setLocalPosition({1.f, 2.f, 3.f});
  clearLog();
  // World pose is kept by default: with the parent at x = 10, A's local x must become 1 - 10 = -9
  // for its world position to stay (1, 2, 3).
  a.SetParent(&hidden);
  EXPECT_EQ(log(), (Lines{"A.OnDisable"}));
  EXPECT_NEAR(glm::length(a.transform().position() - glm::vec3(1.f, 2.f, 3.f)), 0.f, 1e-5f);
  EXPECT_EQ(a.parent(), &hidden);
  clearLog();
  a.SetParent(nullptr, false);
  EXPECT_EQ(log(), (Lines{"A.OnEnable"}));
  // Parents stay before children in the scene's container.
  auto& objs = engine->scenes().activeScene().objects;
  // Put back under Hidden after having been a root. This also sets up the cycle tried below, where
  // Hidden would go under its own child.
  a.SetParent(&hidden);
  std::ptrdiff_t ih = -1, ia = -1;
  for (std::size_t i = 0; i < objs.size(); ++i) {
    if (objs[i].get() == &hidden) ih = std::ptrdiff_t(i);
    if (objs[i].get() == &a) ia = std::ptrdiff_t(i);
  }
  EXPECT_LT(ih, ia);
  // A cycle is refused with an error and changes nothing.
  hidden.SetParent(&a);
  EXPECT_EQ(hidden.parent(), nullptr);
  EXPECT_EQ(errors().size(), 1u);
}

TEST_F(Lifecycle, CallbacksMayHideWhatIsAboutToWake) {
  // A's Awake hides B (same activation): B must get nothing; later showing B wakes it once.
  loadScene({});
  GameObject& root = engine->CreateObject("Root");
  // Hidden before any probe is added, so adding them wakes nothing. That leaves time to set A's
  // hook, which AddComponent would otherwise return too late for A's Awake.
  root.SetActive(false);
  GameObject& a = engine->CreateObject("A", &root);
  GameObject& b = engine->CreateObject("B", &root);
  a.AddComponent<Probe>().hook = [&](Probe&, std::string_view cb) {
    if (cb == "Awake") b.SetActive(false);
  };
  b.AddComponent<Probe>();
  clearLog();
  // Both probes wake in this one activation. A goes first and switches B off in its Awake, so the
  // activation must look at B's state again when its turn comes.
  root.SetActive(true);
  EXPECT_EQ(log(), (Lines{"A.Awake", "A.OnEnable"}));
  clearLog();
  b.SetActive(true);
  EXPECT_EQ(log(), (Lines{"B.Awake", "B.OnEnable"}));
}

TEST_F(Lifecycle, EngineDestructorRunsFinalCallbacks) {
  loadScene({{"A", -1, true, 1}, {"Lazy", -1, true, 1, false}});
  GameObject& keep = engine->CreateObject("Keeper");
  keep.AddComponent<Probe>();
  engine->DontDestroyOnLoad(keep);
  clearLog();
  EXPECT_EQ(Engine::currentOrNull(), engine.get());
  // Lazy was never enabled, so it gets OnDestroy without OnDisable. The kept object goes after the
  // scene's own objects.
  engine.reset();
  EXPECT_EQ(withoutFrames(log()), (Lines{"A.OnDisable", "A.OnDestroy", "Lazy.OnDestroy", "Keeper.OnDisable",
                                         "Keeper.OnDestroy"}));
  EXPECT_EQ(Engine::currentOrNull(), nullptr);
}

// Callbacks that create, destroy, show, hide, reparent, copy and schedule at random, inside
// every phase: nothing may crash (run under the sanitizers) and the lifecycle state must stay
// consistent after every frame.
TEST_F(Lifecycle, RandomCallbacksKeepTheInvariants) {
  for (std::uint32_t seed0 : {12345u, 1u, 2u, 3u, 4u, 5u, 6u, 7u}) {
    SCOPED_TRACE("seed " + std::to_string(seed0));
    // The framework has already set up once before the first seed, and each chaosRun ends with its
    // engine gone, so every seed begins by clearing up and building anew.
    TearDown();
    SetUp();
    chaosRun(seed0);
  }
}

void Lifecycle::chaosRun(std::uint32_t seed0) {
  loadScene({});
  std::uint32_t seed = seed0;
  // A small generator of its own, so a seed gives the same run on every platform. The unsigned
  // arithmetic wraps by definition, and the low 8 bits are dropped because they repeat soonest in
  // this kind of generator. n must not be 0.
  auto rnd = [&](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  // Refs rather than pointers, as any action may destroy any object. A dead entry gives null from
  // get(), so every user of pick() has to check the result.
  std::vector<Ref<GameObject>> pool;
  // Counts hooks running inside one another: an action such as SetActive runs further callbacks,
  // whose hooks act again. Without a limit this could recurse without end.
  int depth = 0;
  auto pick = [&]() -> GameObject* {
    if (pool.empty()) return nullptr;
    return pool[rnd(std::uint32_t(pool.size()))].get();
  };
  // Declared ahead of its body because addProbe and chaos refer to each other. It must be assigned
  // before the first addProbe call, since hooks get a copy and a copy of an empty function would
  // do nothing.
  std::function<void(Probe&, std::string_view)> chaos;
  // Captures nothing on purpose: a coroutine lambda's captures live in the lambda, not in the
  // coroutine's frame, while the parameters p and n are kept in the frame. With n = 4 it waits 0,
  // then a frame, then 0.02 seconds, then a frame.
  auto routine = [](Probe& p, int n) -> Routine {
    for (int i = 0; i < n; ++i) {
      p.value++;
      if (i % 2) co_await NextFrame();
      else co_await Wait(0.01f * float(i));
    }
  };
  auto addProbe = [&](GameObject& o) {
    Probe& p = rnd(3) == 0 ? o.AddComponent<EarlyProbe>() : o.AddComponent<Probe>();
    p.logUpdates = false;
    // Set after AddComponent has returned, so on an active object the probe's own Awake and first
    // OnEnable pass without chaos.
    p.hook = chaos;
    return &p;
  };
  chaos = [&](Probe& self, std::string_view cb) {
    // Three levels may nest, at depth 0, 1 and 2. OnDestroy does nothing, so teardowns are not fed
    // with new work, and of the remaining callbacks about one in four acts.
    if (depth > 2 || cb == "OnDestroy" || rnd(4) != 0) return;
    ++depth;
    Engine& e = self.engine();
    GameObject* o = pick();
    switch (rnd(11)) {
      case 0:
        // The limit on the pool keeps creation and copying, here and in case 7, from growing the
        // scene without bound.
        if (pool.size() < 200) {
          GameObject& n = e.CreateObject("N", rnd(2) ? o : nullptr);
          pool.emplace_back(&n);
          addProbe(n);
        }
        break;
      case 1: if (o) e.Destroy(*o); break;
      case 2: if (o) o->SetActive(!o->activeSelf()); break;
      case 3: if (auto* p = o ? o->GetComponent<Probe>() : nullptr) p->setEnabled(!p->enabled()); break;
      case 4: if (o && o->activeInHierarchy()) if (auto* p = o->GetComponent<Probe>()) p->StartRoutine(routine(*p, int(rnd(5)))); break;
      case 5: if (auto* p = o ? o->GetComponent<Probe>() : nullptr) p->Invoke("Ping", 0.01f * float(rnd(3))); break;
      // q may lie below o, and that move would be a cycle, so it is left out; SetParent's refusal
      // has its own test.
      case 6: if (o) { GameObject* q = pick(); if (q && !q->isChildOf(*o)) o->SetParent(q); } break;
      case 7: if (o && pool.size() < 200) pool.emplace_back(&e.Instantiate(*o)); break;
      case 8: if (auto* p = o ? o->GetComponent<Probe>() : nullptr) e.Destroy(*p); break;
      case 9: if (o) o->SetParent(nullptr, rnd(2)); break;
      case 10: self.StopAllRoutines(); break;
    }
    --depth;
  };
  for (int i = 0; i < 30; ++i) {
    GameObject& o = engine->CreateObject("Seed" + std::to_string(i));
    pool.emplace_back(&o);
    addProbe(o);
  }
  std::size_t maxObjects = 0;
  for (int frame = 0; frame < 300; ++frame) {
    // Mixes empty frames with ones shorter than a fixed step of 0.02, so some frames run fixed
    // callbacks and others do not.
    engine->tick(rnd(3) == 0 ? 0.f : 0.013f);
    // Dropping dead entries between frames keeps most picks on living objects; entries that die
    // during a frame stay until here.
    std::erase_if(pool, [](auto& r) { return !r; });
    // Random destroys could empty the scene, and the remaining frames would then test nothing.
    if (pool.size() < 5)
      for (int i = 0; i < 10; ++i) {
        GameObject& o = engine->CreateObject("Refill");
        pool.emplace_back(&o);
        addProbe(o);
      }
    maxObjects = std::max(maxObjects, engine->scenes().activeScene().objects.size());
    for (auto& up : engine->scenes().activeScene().objects) {
      GameObject& o = *up;
      // Worked out afresh from the object's own flag and its parent's state. As the parent is
      // checked in the same loop, this covers the whole chain up to the root.
      bool expected = o.activeSelf() && (!o.parent() || o.parent()->activeInHierarchy());
      ASSERT_EQ(o.activeInHierarchy(), expected) << "frame " << frame;
      if (o.parent()) {
        ASSERT_EQ(o.parent()->scene(), o.scene());
        // The link has to hold in both directions: an object that names a parent must be among
        // that parent's children.
        auto& sib = o.parent()->children();
        ASSERT_NE(std::find(sib.begin(), sib.end(), &o), sib.end());
      }
      for (auto& c : o.components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b) continue;
        // OnEnable must be in force exactly for behaviours that are awake, enabled and on an
        // active object, so a missed or doubled OnEnable or OnDisable shows up in the frame it
        // happens.
        ASSERT_EQ(b->enableCalled(), b->isActiveAndEnabled() && b->awoken()) << "frame " << frame;
        // Holds for disabled behaviours too, as they also get Awake once their object is active.
        ASSERT_TRUE(!o.activeInHierarchy() || b->awoken());
      }
    }
  }
  // More than the 30 objects made at the start, so the run really did create and copy.
  EXPECT_GT(maxObjects, 30u);
  // Must come before the return: the hooks refer to this function's locals, such as pool and
  // depth, and the final callbacks still run them.
  engine.reset();  // final callbacks with hooks still armed
}

}  // namespace
}  // namespace cp::test
