// Routines and delayed calls: when they run, what stops them, time scale against real time.
#include "Probe.h"

namespace cp::test {
namespace {

// Fixture with two live objects, A and B, each carrying a Probe that logs its callbacks. A test
// acts through those Probes, ticks the engine by hand and compares the log or its own list of
// lines.
class Routines : public EngineTest {
 protected:
  Probe& probe() { return probeOn(find("A")); }
  void SetUp() override {
    EngineTest::SetUp();
    loadScene({{"A", -1, true, 1}, {"B", -1, true, 1}});
    // The zero step uses up the start-up callbacks without moving the clock. Clearing the log
    // afterwards lets expected logs begin at Update.
    engine->tick(0.f);  // Start
    clearLog();
  }
  // Counts how many routine frames were destroyed (a local of each routine).
  struct Alive {
    // Borrowed, not owned: the counter must outlive every routine frame that holds an Alive.
    int* count;
    explicit Alive(int* c) : count(c) { ++*count; }
    ~Alive() { --*count; }
  };
};

// Appends "<tag><step>" at each step of the routine.
Routine steps(Lines& out, std::string tag, WaitAwaiter wait, int n) {
  // The list is held by reference and must outlive the routine, while the tag and the wait are
  // copies kept in its frame. With n = 2 and tag "s" the lines are s0, s1 and sdone, with a wait
  // before each of the last two.
  for (int i = 0; i < n; ++i) {
    out.push_back(tag + std::to_string(i));
    // One awaiter serves every step, so each await has to begin a fresh wait instead of reusing
    // the end of the previous one.
    co_await wait;
  }
  out.push_back(tag + "done");
}

TEST_F(Routines, RunsAtOnceToTheFirstWaitAndResumesNextFrame) {
  struct Case {
    const char* name;
    WaitAwaiter wait;
  };
  for (const Case& c : {Case{"Wait(0)", Wait(0.f)}, Case{"NextFrame", NextFrame()}, Case{"WaitRealtime(0)", WaitRealtime(0.f)}}) {
    Lines out;
    RoutineId id = probe().StartRoutine(steps(out, "s", c.wait, 2));
    EXPECT_TRUE(bool(id)) << c.name;
    EXPECT_EQ(out, (Lines{"s0"})) << c.name;
    engine->tick(0.01f);
    EXPECT_EQ(out, (Lines{"s0", "s1"})) << c.name;
    engine->tick(0.01f);
    EXPECT_EQ(out, (Lines{"s0", "s1", "sdone"})) << c.name;
    // A routine that runs off its end must leave the engine's count without being stopped by hand.
    EXPECT_EQ(engine->liveRoutineCount(), 0u) << c.name;
  }
}

TEST_F(Routines, AWaitBegunDuringAFrameIsFirstCheckedInTheNext) {
  for (WaitAwaiter wait : {Wait(0.f), NextFrame(), WaitRealtime(0.f)}) {
    Lines out;
    bool started = false;
    probe().hook = [&](Probe& self, std::string_view cb) {
      // The flag limits the hook to one start. Without it the second tick's Update would start
      // another routine and add a second s0.
      if (cb == "Update" && !started) {
        started = true;
        self.StartRoutine(steps(out, "s", wait, 1));
      }
    };
    engine->tick(0.01f);
    // Routines are resumed after Update within the same tick, so a zero wait begun in Update would
    // already be over by then if it were checked at once.
    EXPECT_EQ(out, (Lines{"s0"})) << "not resumed in the frame it began waiting";
    engine->tick(0.01f);
    EXPECT_EQ(out, (Lines{"s0", "sdone"}));
    // The hook refers to this iteration's locals, so it has to go before they do.
    probe().hook = nullptr;
  }
}

TEST_F(Routines, GameTimeWaitsHoldAtTimeScaleZeroRealTimeWaitsDoNot) {
  Lines out;
  probe().StartRoutine(steps(out, "game", Wait(0.5f), 1));
  probe().StartRoutine(steps(out, "real", WaitRealtime(0.5f), 1));
  probe().Invoke("Ping", 0.5f);
  // The scale drops to zero after all three waits have begun, so it must affect waits already in
  // progress as well as new ones.
  engine->time().timeScale = 0.f;
  for (int i = 0; i < 4; ++i) engine->tick(0.1f);
  EXPECT_EQ(out, (Lines{"game0", "real0"}));
  engine->tick(0.1f);  // 0.5 s of real time
  EXPECT_EQ(out, (Lines{"game0", "real0", "realdone"}));
  for (int i = 0; i < 20; ++i) engine->tick(0.1f);
  EXPECT_EQ(out.size(), 3u);
  EXPECT_TRUE(probe().IsInvoking("Ping"));
  EXPECT_TRUE(withoutFrames(log()).empty()) << "the delayed call is held too";
  engine->time().timeScale = 1.f;
  // Game time stood still throughout the pause, so the full 0.5 s is still owed: four ticks of 0.1
  // fall short and the fifth releases both the routine and the call.
  for (int i = 0; i < 4; ++i) engine->tick(0.1f);
  EXPECT_EQ(out.size(), 3u);
  engine->tick(0.1f);
  EXPECT_EQ(out, (Lines{"game0", "real0", "realdone", "gamedone"}));
  EXPECT_EQ(withoutFrames(log()), (Lines{"A.Ping"}));
  EXPECT_FALSE(probe().IsInvoking("Ping"));
}

TEST_F(Routines, WhatStopsARoutine) {
  struct Case {
    const char* name;
    // Runs once the routine has reached its first wait, before any further tick.
    std::function<void(Engine&, Probe&)> act;
    bool stops;
  };
  // Disabling alone leaves a routine running, yet a disabled behaviour still loses its routines
  // when its object is hidden. The last case checks that, and also that showing the object again
  // does not bring them back.
  const std::vector<Case> cases = {
      {"hiding the object", [](Engine&, Probe& p) { p.gameObject().SetActive(false); }, true},
      {"hiding the parent", [](Engine& e, Probe& p) { p.gameObject().SetParent(&e.CreateObject("P")); p.gameObject().parent()->SetActive(false); }, true},
      {"disabling the behaviour", [](Engine&, Probe& p) { p.setEnabled(false); }, false},
      {"destroying the object", [](Engine& e, Probe& p) { e.Destroy(p.gameObject()); }, true},
      {"destroying the behaviour", [](Engine& e, Probe& p) { e.Destroy(p); }, true},
      {"StopAllRoutines", [](Engine&, Probe& p) { p.StopAllRoutines(); }, true},
      {"disabling, then hiding and showing again", [](Engine&, Probe& p) { p.setEnabled(false); p.gameObject().SetActive(false); p.gameObject().SetActive(true); }, true},
  };
  // Outside the loop: a routine that is not stopped lives until the engine of its case goes.
  int alive = 0;
  Lines out;
  for (const Case& c : cases) {
    // The test framework has already run SetUp once and will run TearDown after the last case, so
    // each round tears down first to keep the calls paired.
    TearDown();  // destroys the previous case's routines
    EXPECT_EQ(alive, 0);
    SetUp();
    out.clear();
    // The list and the counter are passed as parameters because a coroutine lambda's captures live
    // in the lambda, not in the frame. In the case that does not stop, the frame outlives this
    // loop body's lambda.
    auto routine = [&](Lines& o, int* count) -> Routine {
      Alive guard(count);
      for (int i = 0;; ++i) {
        o.push_back("tick");
        co_await NextFrame();
      }
    };
    probe().StartRoutine(routine(out, &alive));
    EXPECT_EQ(alive, 1) << c.name;
    c.act(*engine, probe());
    engine->tick(0.01f);  // a destroy takes effect at the end of this frame, after the resumption
    engine->tick(0.01f);
    engine->tick(0.01f);
    if (c.stops) {
      // One line comes from the start. A second is allowed because a deferred destroy lets the
      // first tick resume the routine once more.
      EXPECT_LE(out.size(), 2u) << c.name;
      EXPECT_EQ(alive, 0) << c.name << ": the frame is destroyed";
      EXPECT_EQ(engine->liveRoutineCount(), 0u) << c.name;
    } else {
      // One line at the start and one for each of the three ticks.
      EXPECT_EQ(out.size(), 4u) << c.name;
      EXPECT_EQ(alive, 1) << c.name;
    }
  }
}

TEST_F(Routines, StopRoutineStopsOnlyThatOne) {
  Lines out;
  RoutineId a = probe().StartRoutine(steps(out, "a", NextFrame(), 3));
  probe().StartRoutine(steps(out, "b", NextFrame(), 3));
  EXPECT_EQ(engine->liveRoutineCount(), 2u);
  probe().StopRoutine(a);
  probe().StopRoutine(a);  // again: nothing
  // The id belongs to a routine of A, so passing it to B's behaviour must not disturb the routine
  // that is left.
  probeOn(find("B")).StopRoutine(a);  // not B's
  engine->tick(0.01f);
  EXPECT_EQ(out, (Lines{"a0", "b0", "b1"}));
  EXPECT_EQ(engine->liveRoutineCount(), 1u);
}

TEST_F(Routines, ARoutineThatHidesItsOwnObjectRunsToItsNextWaitAndNoFurther) {
  int alive = 0;
  Lines out;
  auto routine = [&](Lines& o, int* count, GameObject& self) -> Routine {
    Alive guard(count);
    co_await NextFrame();
    // The frame is executing here and cannot be destroyed under itself, so its removal waits for
    // the next co_await.
    self.SetActive(false);
    o.push_back("after hide");  // the step goes on to its next wait
    co_await NextFrame();
    o.push_back("never");
  };
  probe().StartRoutine(routine(out, &alive, find("A")));
  GameObject& a = find("A");
  engine->tick(0.01f);
  EXPECT_EQ(out, (Lines{"after hide"}));
  EXPECT_EQ(alive, 0);
  // The hide happens in the routine phase, after both Updates, so A gets OnDisable and misses its
  // LateUpdate in this same frame.
  EXPECT_EQ(log(), (Lines{"A.Update", "B.Update", "A.OnDisable", "B.LateUpdate"}));
  // Showing the object again must not revive the routine, whose frame is already gone.
  a.SetActive(true);
  engine->tick(0.01f);
  EXPECT_EQ(out, (Lines{"after hide"}));
}

TEST_F(Routines, ARoutineThatStopsItselfIsDestroyedOnceSuspended) {
  int alive = 0;
  Lines out;
  auto routine = [&](Lines& o, int* count, Probe& p) -> Routine {
    Alive guard(count);
    // This runs inside StartRoutine, before the caller has an id, so the stop has to catch a
    // routine that is still on its first step.
    p.StopAllRoutines();
    o.push_back("still here");
    co_await NextFrame();
    o.push_back("never");
  };
  probe().StartRoutine(routine(out, &alive, probe()));
  EXPECT_EQ(out, (Lines{"still here"}));
  EXPECT_EQ(alive, 0);
  engine->tick(0.01f);
  EXPECT_EQ(out, (Lines{"still here"}));
}

TEST_F(Routines, StartingOnAnInactiveObjectIsAnErrorAndRunsNothing) {
  find("A").SetActive(false);
  Lines out;
  Probe& p = *engine->FindAllByName("A")[0]->GetComponent<Probe>();
  // The coroutine object is created before StartRoutine can refuse it. An empty list therefore
  // shows that creating it runs none of its body.
  RoutineId id = p.StartRoutine(steps(out, "s", NextFrame(), 1));
  EXPECT_FALSE(bool(id));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(errors(), (Lines{"Routine could not be started because the object is inactive"}));
}

TEST_F(Routines, ResumeInStartOrderAndStartsDuringTheSweepWaitForTheNextFrame) {
  Lines out;
  Probe& a = probe();
  auto spawner = [&](Lines& o, Probe& p) -> Routine {
    o.push_back("spawner0");
    co_await NextFrame();
    o.push_back("spawner1");
    p.StartRoutine(steps(o, "child", NextFrame(), 1));  // runs at once to its first wait
    co_await NextFrame();
    o.push_back("spawner2");
  };
  // The three starts span two objects, so the expected order is that of the whole engine, not one
  // grouped by object.
  a.StartRoutine(steps(out, "x", NextFrame(), 2));
  a.StartRoutine(spawner(out, a));
  probeOn(find("B")).StartRoutine(steps(out, "y", NextFrame(), 2));
  EXPECT_EQ(out, (Lines{"x0", "spawner0", "y0"}));
  out.clear();
  engine->tick(0.01f);
  // The child's first step runs nested inside the spawner's, which puts child0 before y1. Its wait
  // is not checked in this sweep, or childdone would appear here too.
  EXPECT_EQ(out, (Lines{"x1", "spawner1", "child0", "y1"}));
  out.clear();
  engine->tick(0.01f);
  // The child was started last, so it resumes after y even though its parent comes before y.
  EXPECT_EQ(out, (Lines{"xdone", "spawner2", "ydone", "childdone"}));
}

TEST_F(Routines, RoutinesResumeAfterDelayedCallsAndBeforeLateUpdate) {
  Probe& a = probe();
  a.hook = [](Probe& self, std::string_view cb) {
    if (cb == "Ping") self.record("(ping)");
  };
  auto r = [](Probe& p) -> Routine {
    co_await NextFrame();
    p.record("routine");
  };
  a.StartRoutine(r(a));
  // The call is made after the routine was started and still runs first: the phase of the frame
  // decides, not the order of requests.
  a.Invoke("Ping", 0.f);
  engine->tick(0.01f);
  EXPECT_EQ(log(), (Lines{"A.Update", "B.Update", "A.Ping", "A.(ping)", "A.routine", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(Routines, GameTimeWaitEndsWhenTimeReachesItsEnd) {
  Lines out;
  probe().StartRoutine(steps(out, "s", Wait(0.3f), 1));
  engine->tick(0.1f);
  engine->tick(0.1f);
  EXPECT_EQ(out.size(), 1u);
  // Three float steps of 0.1 may land on either side of 0.3, so nothing is checked until the
  // fourth.
  engine->tick(0.1f);
  engine->tick(0.1f);  // float time reaches 0.3 here at the latest
  EXPECT_EQ(out, (Lines{"s0", "sdone"}));
}

TEST_F(Routines, WaitsUseTheClockOfTheRoutinesOwnEngine) {
  Lines out;
  probe().StartRoutine(steps(out, "s", Wait(1.f), 2));
  {
    Engine other;  // now the current engine, with its own clock
    other.tick(0.5f);
    engine->tick(0.6f);
    // The second wait therefore ends at 2.2, which the tick to 1.8 does not reach and the tick to
    // 2.4 passes.
    engine->tick(0.6f);  // t = 1.2: the second wait begins, on this engine's clock
    EXPECT_EQ(out, (Lines{"s0", "s1"}));
    engine->tick(0.6f);  // 1.8 (the other clock would say the wait ended at 1.5)
    EXPECT_EQ(out, (Lines{"s0", "s1"}));
    engine->tick(0.6f);  // 2.4
    EXPECT_EQ(out, (Lines{"s0", "s1", "sdone"}));
  }
  // The engine that was current died with the block, so the fixture's engine has to be made
  // current again.
  engine->makeCurrent();
  EXPECT_EQ(&Engine::current(), engine.get());
}

TEST_F(Routines, DelayedCalls) {
  Probe& a = probe();
  // Unknown name, or a method that needs an argument: one error naming class and method.
  a.Invoke("Nope", 0.f);
  a.Invoke("Add", 0.f);
  ASSERT_EQ(errors().size(), 2u);
  EXPECT_NE(errors()[0].find("Probe"), std::string::npos);
  EXPECT_NE(errors()[0].find("Nope"), std::string::npos);
  EXPECT_NE(errors()[1].find("Add"), std::string::npos);
  EXPECT_FALSE(a.IsInvoking("Nope"));

  // Invoke(0) made during a frame is first checked the next frame.
  a.hook = [](Probe& self, std::string_view cb) {
    // The value check keeps the hook from queuing a second call once the first has run and
    // IsInvoking is false again.
    if (cb == "Update" && !self.IsInvoking("Ping") && self.value == 0) {
      self.value = 1;
      self.Invoke("Ping", 0.f);
    }
  };
  engine->tick(0.01f);
  EXPECT_EQ(std::count(log().begin(), log().end(), "A.Ping"), 0);
  engine->tick(0.01f);
  EXPECT_EQ(std::count(log().begin(), log().end(), "A.Ping"), 1);
  a.hook = nullptr;
}

TEST_F(Routines, InvokeRepeatingCancelAndHiddenObjects) {
  Probe& a = probe();
  // Due at 0.125, 0.375 and 0.625. These are exact binary fractions, so the ticks meet the due
  // times without rounding.
  a.InvokeRepeating("Ping", 0.125f, 0.25f);
  // This shares the name with the repeating call but is due far beyond the test's end. Cancelling
  // by name must remove both, or IsInvoking would stay true.
  a.Invoke("Ping", 10.f);
  EXPECT_TRUE(a.IsInvoking("Ping"));
  auto pings = [&] { return std::count(log().begin(), log().end(), "A.Ping"); };
  engine->tick(0.125f);  // t = 0.125
  EXPECT_EQ(pings(), 1);
  find("A").SetActive(false);  // delayed calls go on while the object exists
  engine->tick(0.125f);  // 0.25
  EXPECT_EQ(pings(), 1);
  engine->tick(0.125f);  // 0.375
  EXPECT_EQ(pings(), 2);
  engine->tick(0.25f);  // 0.625
  EXPECT_EQ(pings(), 3);
  a.CancelInvoke("Ping");
  EXPECT_FALSE(a.IsInvoking("Ping"));
  engine->tick(1.f);
  EXPECT_EQ(pings(), 3);
  a.InvokeRepeating("Ping", 0.f, 0.f);  // a repeat rate must be positive
  EXPECT_EQ(errors().size(), 1u);
  EXPECT_FALSE(a.IsInvoking("Ping"));
}

TEST_F(Routines, DelayedCallsAreCancelledWhenTheBehaviourIsDestroyed) {
  Probe& a = probe();
  a.Invoke("Ping", 0.5f);
  Probe& b = probeOn(find("B"));
  b.InvokeRepeating("Ping", 0.f, 0.1f);
  // Without a name, every pending call of this behaviour is dropped, though the behaviour itself
  // lives on.
  b.CancelInvoke();
  EXPECT_FALSE(b.IsInvoking("Ping"));
  engine->Destroy(find("A"));
  engine->tick(0.1f);
  clearLog();
  // About one second in all, well past the 0.5 s at which A's call would have been due.
  for (int i = 0; i < 10; ++i) engine->tick(0.1f);
  EXPECT_EQ(std::count(log().begin(), log().end(), "A.Ping"), 0);
  EXPECT_EQ(std::count(log().begin(), log().end(), "B.Ping"), 0);
}

TEST_F(Routines, DueCallsOfOneFrameRunInDueOrder) {
  Probe& a = probe();
  Probe& b = probeOn(find("B"));
  // The later call is queued first and one long tick makes both due, so running them in queue
  // order would put A ahead of B.
  a.Invoke("Ping", 0.3f);
  b.Invoke("Ping", 0.1f);
  engine->tick(0.5f);
  EXPECT_EQ(withoutFrames(log()), (Lines{"B.Ping", "A.Ping"}));
}

}  // namespace
}  // namespace cp::test
